#pragma once
// The telegraphs of ordinary enemy fire: the warning dots before a salvo and the muzzle flash
// when a round leaves.

#include <cstdint>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace EnemyTelegraphs {

// A warning dot: a smoothed disc of this radius and colour.
inline constexpr double DOT_RADIUS = 2.2;
inline constexpr Color DOT_COLOR{1.0f, 0.58f, 0.46f, 0.44f};
// A muzzle flash: an outer glow under a hot core, both fading over the effect's life.
inline constexpr double FLASH_RADIUS = 3.5;
inline constexpr Color FLASH_COLOR{1.0f, 0.58f, 0.46f, 0.18f};
inline constexpr double FLASH_CORE_RADIUS = 1.4;
inline constexpr Color FLASH_CORE_COLOR{1.0f, 0.88f, 0.73f, 0.7f};

// Where the dots of the enemy's coming salvo stand, for the attack `profile`, from the enemy's
// position, heading, gap and salvo counter: one per lane but the gap at the enemy's height for
// lanes; for a fan one per round along its directions at a reach of max(10, body extent + 4)
// (a boss: max(38, body extent + 12), extent 40 without a body); for a ring one per direction
// but the gap, turned by the ring's spin, at a reach of 25 (a boss as for a fan).
std::vector<Vec2> markers(const Flight& flight, const EnemyRecord& enemy, const AttackProfile& profile);
// The same for the enemy's current attack profile.
std::vector<Vec2> markers(Flight& flight, EnemyRecord& enemy);

// ---- Drawing ----
// The dots of a warned enemy's coming salvo, for the profile its fire step read this tick.
void draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);
// One warning dot.
void draw_dot(Canvas& canvas, Vec2 point);
// The flash at an enemy's barrel (an effect entry marked `enemy_muzzle`), fading with its age.
void muzzle(Canvas& canvas, const Flight& flight, const EffectRecord& effect, bool quiet);

}  // namespace EnemyTelegraphs
}  // namespace tolvane
