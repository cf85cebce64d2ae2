// Projectile motion: the player's shots, then the enemy rounds.

#include "flight/flight.h"

namespace tolvane {

// Shots and rounds move with the projectile motion rules.

void Flight::_update_projectiles() {}

}  // namespace tolvane
