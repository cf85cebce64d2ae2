// The effect list and player damage.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: effects do not age.

void Flight::_age_effects() {}

}  // namespace tolvane
