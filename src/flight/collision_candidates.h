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
    // A hull whose box covers more cells than this is filed in none: every shot is tested
    // against it (a hull far larger than the field, or far out of it, costs no more than that).
    static constexpr std::int64_t WIDE_CELLS = 64;
    // The farthest cell from the field's origin along each axis; a place beyond it (a hand-edited
    // size or place) files as this cell.
    static constexpr std::int64_t FARTHEST_CELL = std::int64_t{1} << 20;

    // Refills the grid from the enemies in the field and the number of player shots.
    void rebuild(const std::vector<EnemyRef>& enemies, std::size_t shot_count);
    // The indices into `enemies` to test against the shot with hit radius `reach`, ascending.
    const std::vector<std::size_t>& query(const ProjectileRecord& shot, double reach);

    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells;
    std::vector<std::size_t> all_indices;
    std::vector<std::size_t> wide;  // the hulls filed in no cell, ascending
    std::vector<std::uint32_t> seen;
    std::uint32_t generation = 0;
    bool enabled = false;

  private:
    std::vector<std::size_t> found;  // the answer of the last grid query
};

}  // namespace tolvane
