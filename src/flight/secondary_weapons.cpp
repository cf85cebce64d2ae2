// Secondary weapons: cadence and volleys.

#include <algorithm>
#include <cmath>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane {

// Not built yet: no volley cooldown is refreshed.

void Flight::_refresh_volley_cooldowns() {}

// ---- The volley rules the missile rack and the rapid stream stand on ----
// Not built yet: a volley fires nothing; the waits are the weapon's own interval and rest, without
// cards or the fire-rate bonus.

bool Flight::_fire_player_weapon(std::string_view /*weapon*/, std::int64_t /*rank*/, Vec2 /*origin*/,
                                 std::optional<Vec2> /*port*/, std::int64_t /*missile_limit*/) {
    return false;
}

std::int64_t Flight::_secondary_fire_interval(std::string_view weapon) const {
    return std::max<std::int64_t>(1, json_int(data_.entry("weapons", weapon), "interval", 6));
}

std::int64_t Flight::_secondary_rest_interval(std::string_view weapon) const {
    return std::max<std::int64_t>(6, json_int(data_.entry("weapons", weapon), "rest_ticks", 0));
}
// ---- End of the volley rules ----

double Flight::_lightning_range(const RoundMotion& spec) const {
    if (spec.full_range) return std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));
    return static_cast<double>(arena.y) * spec.range_height_ratio;
}

// Not built yet: the evolved scalpel; a blade keeps its heading.
Vec2 Flight::_scalpel_heading(ProjectileRecord& /*blade*/, Vec2 heading) {
    return heading;
}

}  // namespace tolvane
