// The blink jump.

#include "flight/flight.h"

namespace tolvane {

// A blink request waits for the blink's landing rules.

void Flight::_serve_blink_request() {}

}  // namespace tolvane
