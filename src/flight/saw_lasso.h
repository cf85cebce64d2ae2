#pragma once
// The saw discs of W10: a group of discs that circles the aircraft, casts out and returns.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/json.h"

namespace tolvane {

class Flight;
struct ProjectileRecord;

namespace SawLasso {

// The step of the list's saw group, once per pass before any record moves.
void advance(Flight& flight, std::vector<std::shared_ptr<ProjectileRecord>>& list);
// One disc's move; false when the disc is gone.
bool move(Flight& flight, ProjectileRecord& disc);
// ---- Called by the card offer ----
// How many discs W10's group should have for its weapon record and its current card effect.
std::int64_t disc_count(const Json& weapon, const Json& effect);
// ---- end of the card offer's calls ----

}  // namespace SawLasso
}  // namespace tolvane
