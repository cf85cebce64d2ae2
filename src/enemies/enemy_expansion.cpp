#include "enemies/enemy_expansion.h"

#include "flight/flight.h"

namespace tolvane::EnemyExpansion {

// These planning steps keep the wave's own spawn events as the flight planned them.
void reserve(Flight& /*flight*/) {}

void apply(Flight& /*flight*/) {}

bool entering_side(const EnemyRecord& enemy) {
    return enemy.expansion_side.has_value() && !enemy.expansion_entered;
}

std::string_view crossing_muzzle(const EnemyRecord& enemy) {
    const Json& expansion = json_at(enemy.definition, "expansion");
    return json_string(expansion, "style", "") == "returnshot" ? "aft" : "muzzle";
}

EnemyRef commander(const Flight& flight, const EnemyRecord& escort) {
    if (!escort.escort_leader) return nullptr;
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->hp > 0 && !enemy->returning && enemy->id == "E56" &&
            enemy->source_wave == escort.source_wave && enemy->placement_sequence == escort.escort_leader) {
            return enemy;
        }
    }
    return nullptr;
}

}  // namespace tolvane::EnemyExpansion
