// Black holes and what they hold.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: no black hole pulls.

void Flight::_update_black_holes() {}

}  // namespace tolvane
