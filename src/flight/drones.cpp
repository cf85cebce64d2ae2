// The drones beside the aircraft.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: the drones neither fly nor fire.

void Flight::_update_drones() {}

}  // namespace tolvane
