// Black holes and what they hold.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: no black hole pulls.

void Flight::_update_black_holes() {}

// Not built yet: no black hole holds or shakes an enemy, so the motion pass keeps its position.

void Flight::_undo_capture_shake(EnemyRecord& /*enemy*/) {}

void Flight::_black_hole_pull(EnemyRecord& /*enemy*/, Vec2& /*position*/) {}

bool Flight::_black_hole_holds(const EnemyRecord& /*enemy*/) const {
    return false;
}

}  // namespace tolvane
