#include "enemies/enemy_reinforcements.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::EnemyReinforcements {

void plan(Flight& /*flight*/) {}

}  // namespace tolvane::EnemyReinforcements
