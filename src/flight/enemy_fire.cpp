// Enemy attack cycles and the fire plan.

#include "flight/flight.h"

namespace tolvane {

// Salvos are released from the fire plan with the enemy attack cycles.

void Flight::_emit_due_salvos() {}

}  // namespace tolvane
