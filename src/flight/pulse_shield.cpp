// The pulse shield.

#include "flight/flight.h"

namespace tolvane {

// A pulse request waits for the pulse shield's rules, which test the energy and open it.

void Flight::_serve_pulse_request() {}

void Flight::_update_pulse_fields() {}

}  // namespace tolvane
