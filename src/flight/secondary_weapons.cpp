// Secondary weapons: cadence and volleys.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: no volley cooldown is refreshed.

void Flight::_refresh_volley_cooldowns() {}

}  // namespace tolvane
