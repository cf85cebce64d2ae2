#include "enemies/enemy_expansion.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::EnemyExpansion {

void reserve(Flight& /*flight*/) {}

void apply(Flight& /*flight*/) {}

}  // namespace tolvane::EnemyExpansion
