#pragma once
// The rapid stream W11: its real-valued cadence, its lanes and its critical chance.

#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"

namespace tolvane {

class Flight;

namespace Type95 {

// The stream's fire of this tick; called every tick while the player holds W11.
void fire(Flight& flight);
// The stream's lanes for the weapon record and its card effect.
std::vector<FireLane> pattern(const Json& weapon, const Json& effect);

}  // namespace Type95
}  // namespace tolvane
