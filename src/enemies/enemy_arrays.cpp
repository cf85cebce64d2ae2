#include "enemies/enemy_arrays.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::EnemyArrays {

void append_to(Flight& /*flight*/) {}

}  // namespace tolvane::EnemyArrays
