#pragma once
// The saw discs of W10: a group of discs that circles the aircraft, casts out and returns.

#include <memory>
#include <vector>

namespace tolvane {

class Flight;
struct ProjectileRecord;

namespace SawLasso {

// The step of the list's saw group, once per pass before any record moves.
void advance(Flight& flight, std::vector<std::shared_ptr<ProjectileRecord>>& list);
// One disc's move; false when the disc is gone.
bool move(Flight& flight, ProjectileRecord& disc);

}  // namespace SawLasso
}  // namespace tolvane
