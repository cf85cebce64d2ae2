#pragma once
// The candidate grid of the collision pass: which enemies each player shot is tested against. It
// only narrows the tests, never their outcome; one grid lives as long as the flight and is
// refilled every tick.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "flight/flight_records.h"

namespace tolvane {

class CollisionCandidates {
  public:
    static constexpr double CELL = 64.0;

    // Refills the grid from the enemies in the field and the number of player shots.
    void rebuild(const std::vector<EnemyRef>& enemies, std::size_t shot_count);
    // The indices into `enemies` to test against the shot with hit radius `reach`, ascending.
    const std::vector<std::size_t>& query(const ProjectileRecord& shot, double reach);

    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells;
    std::vector<std::size_t> all_indices;
    std::vector<std::uint32_t> seen;
    std::uint32_t generation = 0;
    bool enabled = false;

  private:
    std::vector<std::size_t> found;  // the answer of the last grid query
};

}  // namespace tolvane
