#pragma once
// The modular hulls of the boss fleet: which bosses have one, their poses, their turret mounts and
// the threshold of their transformation.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"

#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;

class Flight;
struct EnemyRecord;

namespace BossFleetVisuals {

// The boss fleet's model record of an id (the flagship for B20, else the fleet's model of that
// id); its `side` is the drawn side length at scale 1. Empty when the id has none.
// Not built yet: no modular hull models are packaged, so every id reads as empty.
Json model(std::string_view id);
// A neutral pose of a model for drawing a boss without a flight: yaw, roll and bank 0, every
// module at its position at the clock, the hull at the opening (0 closed).
Json front_pose(const Json& model, std::int64_t phase = 1, double clock = 0.0, double opening = 0.0);

// True when the boss-fleet data hold a hull model for the enemy's asset.
bool has_model(const EnemyRecord& enemy);
// Poses the modular hull of a boss with a model; false for any other enemy.
bool update(Flight& flight, EnemyRecord& enemy, double roll);

// ---- Declared for EnemySpecialAttacks ----
// The screen point of the named emitter of a boss-fleet model in the pose `fleet_pose` (for the
// flagship its side emitters or model sockets; an empty name is "fore"). A flagship beam starts here.
Vec2 muzzle(const EnemyRecord& boss, std::string_view port_name, const Json& fleet_pose);
// ---- end of the block declared for EnemySpecialAttacks ----

// ---- Declared for BossFleetAttacks ----
// Ticks of the hull opening of the boss's model at its second phase (0 without one).
std::int64_t opening_ticks(const EnemyRecord& enemy);
// ---- end of the block declared for BossFleetAttacks ----

// ---- Drawing ----
// Tells the painter which enemies this frame shows, before any is drawn.
void prepare(const Flight& flight, std::span<const EnemyRecord* const> enemies);
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The modular hull of a boss with a model, tinted, with a flash of `flash` in `flash_tint`.
bool draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, Vec2 at, Color tint, double flash,
          Color flash_tint, bool quiet);

}  // namespace BossFleetVisuals

// ---- Declared for BossFleetAttacks ----
namespace Motion {

// Patrol time units per tick.
inline constexpr double LOOP_SPEED = 0.7;
// Ticks before an attack over which the hull levels out.
inline constexpr std::int64_t ATTACK_POSE_LEAD = 20;
// Where a fleet boss stands on its patrol at `age` (ticks since spawn, less the ticks it held).
Vec2 patrol(const Flight& flight, const EnemyRecord& boss, std::int64_t age);

}  // namespace Motion
// ---- end of the block declared for BossFleetAttacks ----

namespace Mounts {

// The turret mounts of a boss, and the muzzle of one barrel of a mount as drawn.
std::int64_t count(const EnemyRecord& boss);
Vec2 shown_muzzle(const EnemyRecord& boss, std::int64_t mount, std::int64_t barrel, std::int64_t run_tick,
                  bool quiet);

// ---- Declared for BossFleetAttacks ----
// The barrels of a mount: 3 for a triple turret, 2 for a twin.
std::int64_t barrel_count(const EnemyRecord& boss, std::int64_t mount);
// The barrel tip on screen when the turret points along `heading`.
Vec2 muzzle(const EnemyRecord& boss, std::int64_t mount, std::int64_t barrel, Vec2 heading);
// The unit heading that puts that barrel's line through `target`.
Vec2 target_heading(const EnemyRecord& boss, std::int64_t mount, std::int64_t barrel, Vec2 target);
// Records a shot of the mount along `heading` at `run_tick`, which turns and kicks the turret.
void mark_fired(EnemyRecord& boss, std::int64_t mount, Vec2 heading, std::int64_t run_tick);
// True when the mount's last shot was on `run_tick`.
bool fired_on_tick(const EnemyRecord& boss, std::int64_t mount, std::int64_t run_tick);
// ---- end of the block declared for BossFleetAttacks ----

}  // namespace Mounts

namespace Transformations {

// The share of its hit points (percent) at which a transforming boss enters its second phase.
inline constexpr std::int64_t THRESHOLD = 60;
// The hull asset the flagship shows now, whose atlas a frame must hold: B20_P2 with the hull
// open, else B20.
std::string flagship_asset(const EnemyRecord& boss);

// ---- Declared for BossFleetAttacks ----
// Not built yet: the transformation models, the unfolding parts and their drawing. Until they
// land no boss has a model, none is eligible or deploying, and the painters draw nothing.
// The transformation model of a boss id; empty when it has none.
Json model(std::string_view boss_id);
// True when the boss transforms as the final boss of the chapter numbered `chapter`.
bool eligible(std::string_view boss_id, std::int64_t chapter);
// True in phase 2 for a modular-hull boss that is not the final fleet boss, and for the final
// fleet boss only when it transforms.
bool opens_hull(const EnemyRecord& boss);
// True while the boss's transformation unfolds.
bool deploying(const EnemyRecord& boss, std::int64_t run_tick);
// Poses the unfolding parts into `transform_pose`.
void update(EnemyRecord& boss, const Json& fleet_pose, const Json& modules, std::int64_t run_tick,
            double hull_scale, bool quiet);
// Draws one layer ("back", "front" or "effect") of the unfolded parts.
void draw(Canvas& canvas, const EnemyRecord& boss, std::string_view layer, Color tint, double flash,
          Color flash_tint, std::int64_t run_tick, bool quiet);
// ---- end of the block declared for BossFleetAttacks ----

}  // namespace Transformations

// ---- Declared for BossFleetAttacks ----
namespace Attachments {

// Not built yet: the payloads of attached parts. Until they land no plan carries one: the plan's
// rounds may begin at `start`.
std::int64_t append_payload(Flight& flight, EnemyRecord& boss, std::vector<SalvoAction>& actions,
                            std::int64_t start);
// The projectile spec of a payload action's round.
std::shared_ptr<const Json> payload_spec(const Flight& flight, const SalvoAction& action);
// Marks a released payload round and, for a thrown zone, records it as the action's shell.
void bind_payload(SalvoAction& action, const ProjectileRef& round, std::int64_t run_tick);
// Where an escort ship's rounds leave from at its age.
Vec2 escort_muzzle(const Flight& flight, const SalvoAction& escort, std::int64_t age);
// Records an attached part's port as fired at `run_tick`.
void mark_fired(EnemyRecord& boss, std::int64_t port, std::int64_t run_tick);

}  // namespace Attachments
// ---- end of the block declared for BossFleetAttacks ----
}  // namespace tolvane
