// The collision pass.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: nothing hits anything.

void Flight::_collisions() {}

}  // namespace tolvane
