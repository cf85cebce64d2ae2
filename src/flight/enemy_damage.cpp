// Enemy damage, statuses and resistance.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: the ice around a thawed hull does not shatter; it only lets go of the hull.
void Flight::_thaw_enemy(EnemyRecord& enemy) {
    enemy.freeze_visual_active = false;
    enemy.freeze_anchor.reset();
}

}  // namespace tolvane
