#pragma once
// Authored opening formations with entry beats and routes.

#include <cstdint>
#include <optional>

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

namespace OpeningFormations {

// Ticks after a route's fire stop before a crossing enemy may fire at it (its turn), and after
// which the stop's salvo is no longer fired (its hold).
inline constexpr std::int64_t CROSSING_TURN_TICKS = 18;
inline constexpr std::int64_t CROSSING_HOLD_TICKS = 37;

// In an ordinary wave rebuilds the groups as authored formations.
void apply(Flight& flight);

// Where a request starts: its own position, or for a member of an opening formation (not a
// return) its group's anchor plus its slot.
Vec2 start(Flight& flight, const SpawnRequest& request);
// The aim of the route an enemy is crossing the screen on, while it has fire stops left.
std::optional<CrossingAim> active_crossing(const Flight& flight, const EnemyRecord& enemy);
// The bank of a sideways movement: +-pi/4 by the sign of x when |x| > max(0.03, |y|), else 0.
double crossing_bank(Vec2 movement);
// Moves an opening group (or a crossing route) by one tick; the group motion calls it once per
// wave tick for every opening group with a member on screen.
void advance(Flight& flight, HostileGroup& group);
// Places a returning formation member back at its slot above its pass group.
void place_return(Flight& flight, EnemyRecord& enemy);
// Moves a leaving formation member's return request into the group of the formation's next pass.
void queue_return(Flight& flight, EnemyRecord& enemy, SpawnRequest& request);

}  // namespace OpeningFormations
}  // namespace tolvane
