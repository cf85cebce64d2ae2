#pragma once
// Authored opening formations with entry beats and routes.

#include <cstdint>

namespace tolvane {

class Flight;

namespace OpeningFormations {

// Ticks after a route's fire stop before a crossing enemy may fire at it (its turn), and after
// which the stop's salvo is no longer fired (its hold).
inline constexpr std::int64_t CROSSING_TURN_TICKS = 18;
inline constexpr std::int64_t CROSSING_HOLD_TICKS = 37;

// In an ordinary wave rebuilds the groups as authored formations.
void apply(Flight& flight);

}  // namespace OpeningFormations
}  // namespace tolvane
