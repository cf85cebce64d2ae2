// The collision pass.

#include "flight/flight.h"

namespace tolvane {

// Hits between shots, rounds, enemies and the aircraft are found by the collision pass.

void Flight::_collisions() {}

}  // namespace tolvane
