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

}  // namespace tolvane::SawLasso
