#pragma once
// What the weapon painters keep of the player's shots between ticks: the trails of the blades.

#include <cstddef>
#include <memory>
#include <vector>

namespace tolvane {

struct ProjectileRecord;

namespace WeaponVisuals {

// Points a blade's trail keeps, and under reduced effects.
inline constexpr std::size_t TRAIL_POINTS = 12;
inline constexpr std::size_t QUIET_TRAIL_POINTS = 2;

// Appends the position and heading of every W07 shot to its trail, dropping the oldest points
// beyond 12 (beyond 2 when quiet).
void record_trails(std::vector<std::shared_ptr<ProjectileRecord>>& shots, bool quiet);

// Not built yet: the weapon painters.

}  // namespace WeaponVisuals
}  // namespace tolvane
