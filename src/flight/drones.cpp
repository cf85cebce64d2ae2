// The drones beside the aircraft.

#include "flight/flight.h"

namespace tolvane {

// The drones fly and fire with their own rules.

void Flight::_update_drones() {}

}  // namespace tolvane
