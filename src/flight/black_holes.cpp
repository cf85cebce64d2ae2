// Black holes and what they hold.

#include "flight/flight.h"

namespace tolvane {

// Black holes pull with their own rules.

void Flight::_update_black_holes() {}

}  // namespace tolvane
