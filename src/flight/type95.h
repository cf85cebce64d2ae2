#pragma once
// The W11 rapid stream: parallel lanes fired on a real-valued cadence, so a period below one tick
// fires several volleys in a tick and a fractional one keeps its average rate. Evolved, every
// third volley that fired adds a golden beam that strikes the nearest enemy ahead at once.

#include <cstdint>
#include <functional>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"

namespace tolvane {

class Flight;

namespace Type95 {

inline constexpr std::string_view WEAPON = "W11";
// Most volleys the stream fires in one tick; beyond them the due time moves on as at the shot cap.
inline constexpr std::int64_t MOST_VOLLEYS_PER_TICK = 8;

// The weapon's critical chance.
double critical_chance(const Flight& flight);
// Ticks between two volleys, a real number.
double interval(const Flight& flight);
// The stream's step of this tick, firing its volleys through the flight's volley.
void fire(Flight& flight);
// The same step with the volley given: `volley` fires one W11 volley and says whether it fired.
void fire(Flight& flight, const std::function<bool()>& volley);
// The stream's lanes, `lane_gap` apart.
std::vector<FireLane> pattern(const Json& weapon, const Json& effect);
// A card's chance of an extra lane, drawn from the wave's type95 stream into the card's effect.
void roll_lane_bonus(Flight& flight, const Json& card, Json& effect);

}  // namespace Type95
}  // namespace tolvane
