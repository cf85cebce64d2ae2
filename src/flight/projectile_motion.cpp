// Projectile motion: the player's shots, then the enemy rounds.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: shots and rounds do not move.

void Flight::_update_projectiles() {}

}  // namespace tolvane
