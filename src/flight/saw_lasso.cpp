#include "flight/saw_lasso.h"

#include <algorithm>

#include "flight/flight.h"
#include "flight/flight_records.h"

namespace tolvane::SawLasso {

// Not built yet: saw discs. A list holds none, and a disc stays where it is.

void advance(Flight& /*flight*/, std::vector<std::shared_ptr<ProjectileRecord>>& /*list*/) {}

bool move(Flight& /*flight*/, ProjectileRecord& disc) {
    disc.prior = disc.pos;
    ++disc.age;
    return true;
}

}  // namespace tolvane::SawLasso

namespace tolvane::SawLasso {

// Not built yet: the disc group; W10 starts none.
bool launch(Flight& /*flight*/, const std::shared_ptr<const Json>& /*spec*/, std::int64_t /*damage*/,
            const std::vector<FireLane>& /*pattern*/) {
    return false;
}

// Not built yet: the disc count of the cards; the weapon's own count.
std::int64_t disc_count(const Json& weapon, const Json& /*effect*/) {
    return std::max<std::int64_t>(1, json_int(weapon, "base_count", 1));
}

// Not built yet: the close circle of the discs; one reference hull width times the gap.
double attached_radius(const Flight& flight, double /*disc_radius*/, double gap_multiplier) {
    return flight.player_reference_width * gap_multiplier;
}

}  // namespace tolvane::SawLasso
