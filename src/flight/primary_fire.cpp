// The primary weapon and the drones' shots.

#include "flight/flight.h"

namespace tolvane {

// The aircraft's weapons fire with the primary-fire rules.

void Flight::_fire_player_weapons() {}

}  // namespace tolvane
