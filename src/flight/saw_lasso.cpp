#include "flight/saw_lasso.h"

#include "flight/flight_records.h"

namespace tolvane::SawLasso {

// Not built yet: saw discs. A list holds none, and a disc stays where it is.

void advance(Flight& /*flight*/, std::vector<std::shared_ptr<ProjectileRecord>>& /*list*/) {}

bool move(Flight& /*flight*/, ProjectileRecord& disc) {
    disc.prior = disc.pos;
    ++disc.age;
    return true;
}

// Not built yet: the disc count of a saw group; until then no disc count holds back a card.
std::int64_t disc_count(const Json& /*weapon*/, const Json& /*effect*/) {
    return 0;
}

}  // namespace tolvane::SawLasso
