// The primary weapon and the drones' shots.

#include "flight/flight.h"
#include "services/pilot_profile.h"

namespace tolvane {

// Not built yet: the aircraft and its drones do not fire.

void Flight::_fire_player_weapons() {}

// ---- The volley rules the laser sync and the rapid stream stand on ----
// Not built yet: a shot deals nothing; a weapon is evolved when the profile says so outside the
// prologue.

std::int64_t Flight::_weapon_attack(std::string_view /*weapon*/, std::int64_t /*rank*/,
                                    double /*base_override*/) const {
    return 0;
}

bool Flight::_weapon_evolved(std::string_view weapon) const {
    return !is_prologue() && profile_ != nullptr && profile_->weapon_evolved(weapon);
}
// ---- End of the volley rules ----

}  // namespace tolvane
