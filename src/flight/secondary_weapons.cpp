// Secondary weapons: cadence and volleys.

#include "flight/flight.h"

namespace tolvane {

// Volley cooldowns come with the secondary weapons.

void Flight::_refresh_volley_cooldowns() {}

}  // namespace tolvane
