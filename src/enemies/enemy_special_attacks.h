#pragma once
// The special attacks: capital-ship beams, boss skills, dashes and the hazards they leave.

#include <array>
#include <string_view>

#include "flight/flight_records.h"
#include "platform/math2d.h"

#include <cstdint>
namespace tolvane {

class Canvas;

class Flight;
struct EnemyRecord;

namespace EnemySpecialAttacks {

// Hulls whose ordinary rounds leave from their light muzzle when they have no barrel ports.
inline constexpr std::array<std::string_view, 2> LIGHT_GUNNERS{"E15", "E19"};
bool is_light_gunner(const EnemyRecord& enemy);

// Once per tick: boss skills of the final wave, hazard ageing and hazard hits on the player.
void advance(Flight& flight);
// In the final boss wave above the baseline chapter, sets the chapter boss's period and skills.
void configure_final_boss(Flight& flight);
// Scales hazard and warning targets by the per-axis arena scale.
void resize(Flight& flight, Vec2 scale);
// Whether a live hazard that has begun covers the player's collision outlines placed at `point`.
bool overlaps(const Flight& flight, Vec2 point);
// The death effect of a destroyed E16 or E20 (not an array unit, only while flying): four BP01
// rounds diagonally outward, within the ordinary fire budget when it manages the hull.
// Not built yet: the poison zone of a hull whose death pattern is "poison"; it leaves nothing.
void on_destroyed(Flight& flight, EnemyRecord& enemy);
// Moves a frozen capital ship's pending volley one tick later.
void delay_capital_volley(EnemyRecord& enemy);

// Runs the capital ship's warning and release and answers true; false for anything but `E14`
// and attacks without a `capital_mode`, which the ordinary cycle then fires.
bool cycle(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile);
// From the third salvo on, every `boss_special_every` salvos, queues the boss's next skill.
void queue_boss_skill(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile);
// The front muzzle of a light gunner: its campaign hull's "muzzle" hardpoint, else the point
// (0, 0.32) of its drawn size toward the nose, posed at its roll and yaw.
Vec2 light_muzzle(Flight& flight, const EnemyRecord& enemy);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// Every live hazard of the special attacks.
bool draw_hazards(Canvas& canvas, const Flight& flight, bool quiet);
// The warning of an enemy's coming special attack.
bool draw_warning(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, std::int64_t run_tick,
                  bool quiet);

}  // namespace EnemySpecialAttacks
}  // namespace tolvane
