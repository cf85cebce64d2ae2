#pragma once
// The boss fleet's attack driver: salvo cycles, dashes and zones of the final bosses.

#include <cstdint>

#include <optional>
#include <string_view>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;

class Flight;
struct EnemyRecord;

namespace BossFleetAttacks {

// The factor on the hit points of a boss-fleet final boss.
inline constexpr int FINAL_HEALTH_MULTIPLIER = 2;
// The extra gap kept between a new round and every live bullet at launch.
inline constexpr double BARREL_CLEARANCE = 1.25;
// The least patrol time between the end of one salvo plan and the next warning.
inline constexpr std::int64_t MOVE_TICKS = 32;
// The most ticks a blocked volley group is delayed before it is dropped.
inline constexpr std::int64_t GROUP_RETRY_TICKS = 12;
// A mine zone arms for this many ticks: it shows its fuse ring and hurts nobody.
inline constexpr std::int64_t MINE_FUSE = 17;
// Half the width of the ring that a mine zone hurts with, pixels.
inline constexpr double MINE_BAND = 5.0;

// In the final boss wave of a chapter with a boss-fleet encounter for its boss, rewrites the boss's
// two attack entries and returns the encounter; otherwise an empty record and no change.
Json configure(Flight& flight);
// Once per tick: the first active fleet action that covers the aircraft hurts it, unless the
// aircraft is still invulnerable from its last hit.
void advance(Flight& flight);
// Whether an active action of a fleet boss's attack cycle covers `point` (the blink's test).
bool overlaps(const Flight& flight, Vec2 point);

// ---- Hazard geometry ----
// The height of a sweep `age` ticks after it began, in arena pixels.
double sweep_height(const Flight& flight, const SalvoAction& sweep, std::int64_t age);
// The radius of a zone `age` ticks after it formed: a mine grows from 3 px once armed, another
// zone grows by its `grow` over the first 70 % of its life.
double zone_radius(const SalvoAction& zone, std::int64_t age);
// Whether the action, `age` ticks into its life, hits an aircraft centred on `point`.
bool _intersects(const Flight& flight, const SalvoAction& action, std::int64_t age, Vec2 point);
// The first active action that hits an aircraft at `point`, with the boss that owns it.
struct Threat {
    const EnemyRecord* owner = nullptr;
    const SalvoAction* action = nullptr;
};
// The first threat at `point`, scanning bosses in list order and their actions in plan order;
// none outside a fleet encounter.
std::optional<Threat> _threat_at(const Flight& flight, Vec2 point);
// Keeps the fleet attack plans in step with a new arena size.
void resize(Flight& flight, Vec2 arena_size);

// The attack of a mid-wave boss: a three-round fleet phase every 390 ticks, warned 36 ticks ahead,
// the first 80 ticks after its entry.
Json miniboss_attack();
// The position of a boss with a boss-fleet model at `age`: held for a plan, ramming in a dash,
// else on its patrol.
Vec2 position(Flight& flight, EnemyRecord& boss, std::int64_t age);
// The patrol clock: `age` less the ticks the boss has held; counts this tick when `holding`.
std::int64_t patrol_age(Flight& flight, EnemyRecord& boss, std::int64_t age, bool holding);
// True while `fire_plan` holds a request of this very boss for its current phase.
bool has_pending_rounds(const Flight& flight, const EnemyRecord& boss);
// Moves a frozen boss's phase, transformation and fleet cycle stamps one tick later.
void delay(EnemyRecord& boss);
// True during the ram of a boss's running salvo plan.
bool charge_in_progress(const EnemyRecord& boss, std::int64_t run_tick);
// Ticks until the boss's next attack action, for its pose.
std::int64_t pose_windup(Flight& flight, const EnemyRecord& boss, std::int64_t age);
// Runs a fleet boss's salvo cycle for its attack.
void cycle(Flight& flight, EnemyRecord& boss, const AttackProfile& profile);
// True while the boss's salvo plan has not ended.
bool round_in_progress(const EnemyRecord& boss, std::int64_t run_tick);
// The round fired from the first free barrel of the boss's mounts, or none when no mount could
// fire this tick or the bullet cap is reached. `target` is infinite for none.
ProjectileRef launch_mounted_round(Flight& flight, EnemyRecord& boss, std::string_view projectile,
                                   const std::shared_ptr<const Json>& spec, Vec2 direction,
                                   std::int64_t index, std::int64_t preferred_mount, Vec2 target);

// ---- Drawing ----
// What a boss's running plan announces and does, in world coordinates: the next-volley dot, the
// dash warning, the outlines of pending actions and the active beams, sweeps, zones and escort
// ships. `quiet` reaches the painters of the active hazards; the warnings never change with it.
// False when the boss has no plan.
bool draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);

}  // namespace BossFleetAttacks
}  // namespace tolvane
