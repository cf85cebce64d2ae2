// Hit geometry and the blink jump.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: a blink request is never served.

void Flight::_serve_blink_request() {}

// Not built yet: the hit radii of black holes, fire pools, beams, bubbles and grown or saw shots;
// every round hits with the radius of its record.
double Flight::_projectile_hit_radius(const ProjectileRecord& round) const {
    return round.motion.radius;
}

}  // namespace tolvane
