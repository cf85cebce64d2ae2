#include "enemies/enemy_density.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::EnemyDensity {

void append_to(Flight& /*flight*/) {}

}  // namespace tolvane::EnemyDensity
