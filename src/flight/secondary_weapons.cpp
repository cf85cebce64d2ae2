// Secondary weapons: cadence and volleys.

#include <cmath>

#include "flight/flight.h"

namespace tolvane {

// Not built yet: no volley cooldown is refreshed.

void Flight::_refresh_volley_cooldowns() {}

double Flight::_lightning_range(const RoundMotion& spec) const {
    if (spec.full_range) return std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));
    return static_cast<double>(arena.y) * spec.range_height_ratio;
}

}  // namespace tolvane
