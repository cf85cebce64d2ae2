#pragma once
// The saw discs of W10: a group of discs that circles the aircraft, casts out and returns.

#include <cstdint>
#include <memory>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"

namespace tolvane {

class Flight;
struct ProjectileRecord;

namespace SawLasso {

// The step of the list's saw group, once per pass before any record moves.
void advance(Flight& flight, std::vector<std::shared_ptr<ProjectileRecord>>& list);
// One disc's move; false when the disc is gone.
bool move(Flight& flight, ProjectileRecord& disc);

// ---- What the volley asks of the discs ----
// Starts a disc group when W10 fires; true when it started.
bool launch(Flight& flight, const std::shared_ptr<const Json>& spec, std::int64_t damage,
            const std::vector<FireLane>& pattern);
// The discs of a group for the weapon record and its card effect.
std::int64_t disc_count(const Json& weapon, const Json& effect);
// The circle's radius for discs of `disc_radius` close about the aircraft.
double attached_radius(const Flight& flight, double disc_radius, double gap_multiplier);

}  // namespace SawLasso
}  // namespace tolvane
