#include "enemies/enemy_carrier.h"

// No enemy of this kind takes part in a flight yet, so each tick has nothing to advance.
namespace tolvane::EnemyCarrier {

void advance(Flight& /*flight*/) {}

}  // namespace tolvane::EnemyCarrier
