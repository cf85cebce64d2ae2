#include "flight/collision_candidates.h"

namespace tolvane {

// The grid's cells come with the collision pass; until then every shot is tested against every
// enemy, which gives the same hits at a higher cost.
void CollisionCandidates::rebuild(const std::vector<EnemyRef>& enemies, std::size_t /*shot_count*/) {
    cells.clear();
    all_indices.resize(enemies.size());
    for (std::size_t i = 0; i < enemies.size(); ++i) all_indices[i] = i;
    seen.assign(enemies.size(), 0);
    enabled = false;
}

const std::vector<std::size_t>& CollisionCandidates::query(const ProjectileRecord& /*shot*/,
                                                           double /*reach*/) {
    ++generation;
    return all_indices;
}

}  // namespace tolvane
