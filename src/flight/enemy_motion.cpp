// Enemy motion and poses.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: enemies hold their place.

void Flight::_move_enemies() {}

// Not built yet: hull poses come with the motion pass; the roll is noted and the outline stays.
void Flight::_set_enemy_pose(EnemyRecord& enemy, double roll) {
    enemy.pose_roll = roll;
    enemy.collision_body = enemy.body;
}

}  // namespace tolvane
