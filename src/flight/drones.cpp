// The drones beside the aircraft: their damage over time, once per tick before the collision
// pass. Their volleys are the fire step's (primary_fire.cpp).

#include "flight/drone_system.h"
#include "flight/flight.h"

namespace tolvane {

void Flight::_update_drones() {
    DroneSystem::update(*this);
}

}  // namespace tolvane
