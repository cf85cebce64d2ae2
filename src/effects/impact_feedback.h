#pragma once
// The flash and shake of a hull that was hit.

#include <cstdint>

namespace tolvane {

struct EnemyRecord;

namespace ImpactFeedback {

// Stamps the hit's flash on the enemy and, when the hull may move, a short shake against its
// motion (length clamp(body extent x 0.16, 1.5, 4)); a hull that may not move loses its shake.
// Not built yet: the ray contact that keeps a hull from shaking under a held ray.
void record_enemy_hit(EnemyRecord& enemy, std::int64_t run_tick, bool may_move = true);

}  // namespace ImpactFeedback
}  // namespace tolvane
