#pragma once
// How a hit is felt and seen: the handset vibration of a hurt and of the aircraft's loss, and
// the flash and shake of a hull that was hit.

#include <cstdint>

namespace tolvane {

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
}  // namespace ImpactFeedback
}  // namespace tolvane
