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
#include "bosses/boss_turret_mounts.h"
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

// ---- Drawing ----
// Tells the painter which enemies this frame shows, before any is drawn.
void prepare(const Flight& flight, std::span<const EnemyRecord* const> enemies);
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The modular hull of a boss with a model, tinted, with a flash of `flash` in `flash_tint`.
bool draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, Vec2 at, Color tint, double flash,
          Color flash_tint, bool quiet);

}  // namespace BossFleetVisuals

namespace Transformations {

// The share of its hit points (percent) at which a transforming boss enters its second phase.
inline constexpr std::int64_t THRESHOLD = 60;
// The hull asset the flagship shows now, whose atlas a frame must hold.
// Not built yet: the transformations' own hulls; until they land, the boss's own asset.
std::string flagship_asset(const EnemyRecord& boss);

// ---- Declared for Salvos ----
// The transformation model of a boss id (its `attack` and `ports`); empty when none.
Json model(std::string_view boss_id);
// The screen transform of port `index` of a transformed boss's attached parts.
Transform2D port(const EnemyRecord& boss, std::int64_t index);
// ---- end of the block declared for Salvos ----

}  // namespace Transformations

namespace Attachments {

// ---- Declared for Salvos ----
// May append an attached part's payload action to a salvo plan's actions from plan age `start`;
// returns the age at which the plan's rounds may begin.
std::int64_t append_payload(Flight& flight, EnemyRecord& boss, std::vector<SalvoAction>& actions,
                            std::int64_t start);
// ---- end of the block declared for Salvos ----

}  // namespace Attachments
}  // namespace tolvane
