// The blink jump.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: a blink request is never served.

void Flight::_serve_blink_request() {}

}  // namespace tolvane
