// Black holes and what they hold.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: no black hole pulls, hunts, slows a round or holds an enemy.

void Flight::_update_black_holes() {}

// Not built yet: no black hole holds or shakes an enemy, so the motion pass keeps its position.

void Flight::_undo_capture_shake(EnemyRecord& /*enemy*/) {}

void Flight::_black_hole_pull(EnemyRecord& /*enemy*/, Vec2& /*position*/) {}

bool Flight::_black_hole_holds(const EnemyRecord& /*enemy*/) const {
    return false;
}

void Flight::_move_hunting_black_hole(ProjectileRecord& hole) {
    hole.prior = hole.pos;
    ++hole.age;
}

void Flight::_release_black_hole_poison(ProjectileRecord& /*hole*/) {}

double Flight::_black_hole_bullet_factor(const ProjectileRecord& /*round*/) const {
    return 1.0;
}

bool Flight::_held_by_black_hole(const EnemyRecord& /*enemy*/) const {
    return false;
}

}  // namespace tolvane
