#pragma once
// How a hit is felt and seen: the handset vibration of a hurt and of the aircraft's loss, and
// the flash and shake of a hull that was hit.

#include <cstdint>

#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;
class Flight;

struct EnemyRecord;

namespace ImpactFeedback {

inline constexpr std::int64_t LIGHT_HAPTIC_MS = 35;
inline constexpr double LIGHT_HAPTIC_STRENGTH = 0.3;
inline constexpr std::int64_t DEATH_HAPTIC_MS = 250;
inline constexpr double DEATH_HAPTIC_STRENGTH = 0.95;

// Stamps the hit's flash on the enemy and, when the hull may move, a short shake against its
// motion (length clamp(body extent x 0.16, 1.5, 4)); a hull that may not move loses its shake.
// Not built yet: the ray contact that keeps a hull from shaking under a held ray.
void record_enemy_hit(EnemyRecord& enemy, std::int64_t run_tick, bool may_move = true);

// The white flash of a hit `ticks` ago, from 0 to 1: full at the hit, gone from 8 ticks on, lower
// for bosses and under reduced effects.
double white_strength(std::int64_t ticks, bool quiet, bool boss = false);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// Ticks since the hit that moves the enemy's hull, or none.
std::int64_t motion_age(const EnemyRecord& enemy, std::int64_t run_tick);
// The squash of a hit `age` ticks ago: (1, 1) under reduced effects and from 6 ticks on.
Vec2 enemy_scale(std::int64_t age, bool quiet);
// The recoil offset of a hit: zero under reduced effects and from 6 ticks on.
Vec2 enemy_offset(const EnemyRecord& enemy, std::int64_t run_tick, bool quiet);

}  // namespace ImpactFeedback
}  // namespace tolvane
