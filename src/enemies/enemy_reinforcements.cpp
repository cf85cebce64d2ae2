#include "enemies/enemy_reinforcements.h"

#include <algorithm>

namespace tolvane::EnemyReinforcements {

// This planning step keeps the wave's own spawn events as the flight planned them.
void plan(Flight& /*flight*/) {}

bool is_heavy(std::string_view enemy_id, CombatRole role) {
    return role == CombatRole::tank || enemy_id == "E12" ||
           std::find(CAPITALS.begin(), CAPITALS.end(), enemy_id) != CAPITALS.end();
}

}  // namespace tolvane::EnemyReinforcements
