#include "enemies/enemy_director.h"

#include "flight/flight.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::EnemyDirector {

void assign_midwave_boss(Flight& /*flight*/) {}

void plan(Flight& /*flight*/) {}

void compress_initial_timing(Flight& /*flight*/) {}

void refresh_material(Flight& /*flight*/, SpawnRequest& /*request*/) {}

void assign_entrances(Flight& /*flight*/) {}

bool fully_entered(const Flight& flight, const EnemyRecord& enemy) {
    if (enemy.group_id.empty()) return true;
    const Rect2 hull = flight._enemy_rect(enemy, 3.0);
    return hull.position.x >= 0.0f && hull.position.y >= 0.0f && hull.end().x <= flight.arena.x &&
           hull.end().y <= flight.arena.y;
}

}  // namespace tolvane::EnemyDirector
