// Enemy attack cycles and the fire plan.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: no salvo is released from the fire plan.

void Flight::_emit_due_salvos() {}

}  // namespace tolvane
