#include "flight/type95.h"

#include "flight/flight.h"

namespace tolvane::Type95 {

// Not built yet: the stream's cadence; it does not fire.
void fire(Flight& /*flight*/) {}

// Not built yet: the stream's lanes; one lane straight ahead.
std::vector<FireLane> pattern(const Json& /*weapon*/, const Json& /*effect*/) {
    return {FireLane{}};
}

}  // namespace tolvane::Type95
