// Enemy arrivals: due requests become enemies, return passes, and the first sightings of a run.

#include "enemies/desert_ground_units.h"
#include "flight/flight.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane {

// Not built yet: due requests do not become enemies, so the plan waits and no enemy is
// released.
void Flight::_release_due_spawns() {}

// Not built yet: no boss is announced to the story (no enemy enters the field).
void Flight::_apply_story_boss_rule() {}

bool Flight::_save_incentive_sightings(bool drop_on_failure) {
    if (incentive_sightings.empty()) return true;
    const bool accepted = profile_ != nullptr && profile_->record_incentive_discoveries(incentive_sightings);
    if (accepted || drop_on_failure) incentive_sightings = Json::object();
    return accepted;
}

std::int64_t Flight::_enemy_cap() const {
    std::int64_t cap = clamp_to_int64(data_.constant("enemy_cap", 0.0), 0);
    if (desert_units) cap -= desert_units->pending_count();
    return cap;
}

}  // namespace tolvane
