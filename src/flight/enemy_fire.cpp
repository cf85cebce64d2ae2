// Enemy attack cycles and the fire plan.

#include <cmath>
#include <numbers>

#include "enemies/enemy_expansion.h"
#include "flight/flight.h"

namespace tolvane {

// Not built yet: no salvo is released from the fire plan.

void Flight::_emit_due_salvos() {}

// ---- The attack cycles as the motion pass calls them ----

// Not built yet: bosses keep their first phase.
void Flight::_boss_phase(EnemyRecord& /*boss*/, std::int64_t /*age*/) {}

// Not built yet: enemies hold their fire.
void Flight::_enemy_fire(EnemyRecord& /*enemy*/, const std::optional<CrossingAim>& /*aim*/) {}

double Flight::_crossing_yaw(const EnemyRecord& enemy, Vec2 heading) const {
    // The angle from straight down to the heading; an aft gun points the hull the other way.
    double yaw = std::atan2(-static_cast<double>(heading.x), static_cast<double>(heading.y));
    if (EnemyExpansion::crossing_muzzle(enemy) == "aft") yaw += std::numbers::pi;
    return yaw;
}

}  // namespace tolvane
