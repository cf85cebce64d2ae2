// The effect list and player damage.

#include "flight/flight.h"

namespace tolvane {

// Effects age with the effect list's rules.

void Flight::_age_effects() {}

}  // namespace tolvane
