// The pulse shield.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: a pulse request is never served and no pulse shield opens or ages.

void Flight::_serve_pulse_request() {}

void Flight::_update_pulse_fields() {}

}  // namespace tolvane
