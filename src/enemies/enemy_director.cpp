#include "enemies/enemy_director.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::EnemyDirector {

void assign_midwave_boss(Flight& /*flight*/) {}

void plan(Flight& /*flight*/) {}

void compress_initial_timing(Flight& /*flight*/) {}

void refresh_material(Flight& /*flight*/, SpawnRequest& /*request*/) {}

void assign_entrances(Flight& /*flight*/) {}

}  // namespace tolvane::EnemyDirector
