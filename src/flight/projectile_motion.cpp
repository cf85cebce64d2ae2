// Projectile motion: the player's shots, then the enemy rounds.

#include "flight/flight.h"

namespace tolvane {

void Flight::_update_projectiles() {
    _update_projectiles(shots);
    _update_projectiles(bullets);
}

void Flight::_update_projectiles(std::vector<ProjectileRef>& /*list*/) {}

}  // namespace tolvane
