// The primary weapon and the drones' shots.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: the aircraft and its drones do not fire.

void Flight::_fire_player_weapons() {}

}  // namespace tolvane
