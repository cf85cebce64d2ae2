#pragma once
// Gear in a flight: the bonuses a run opens with from the equipped gear, and the gear cards that
// raise one gear's bonus a level at a time for the rest of the run. The catalogue, the saved
// levels and the bonus a run opens with are the profile's (services/equipment.h).
//
// A gear's bonus moves in thirds of its cap, from 0 (not equipped) to the cap (level 3). Damage
// reduction never passes 0.3, whatever its sources.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace tolvane {

class Flight;

namespace Equipment {

// The most damage reduction a flight may have, from gear, drones and training together.
inline constexpr double DEFENSE_LIMIT = 0.3;

// At the start of a run that is not the prologue, once the attack and damage reduction from
// training and drones are known: the equipped gear's opening bonus becomes the run's, and it
// acts on the attack, the damage reduction and the fire rate.
void initialize(Flight& flight);
// The flight's current bonus of gear `id`, within 0 and its cap (0 for a gear without a cap).
double bonus(const Flight& flight, std::string_view id);
// The bonus of gear `id` after `picks` picks of its card in this run: one level above the level
// the run opened with per pick, at most the cap.
double next_value(const Flight& flight, std::string_view id, std::int64_t picks);
// The current in-flight level of gear `id`, 0 .. 3.
std::int64_t level(const Flight& flight, std::string_view id);
// Whether the gear card `card` may be offered: its gear is in the catalogue and below its cap,
// and for damage reduction the flight is below the limit.
bool available(const Flight& flight, const Json& card);
// Applies a pick of the gear card `card`; `picks` counts this pick.
void apply(Flight& flight, const Json& card, std::int64_t picks);
// The card's text: the bonus before and after the next pick, its level and its cap. `picks` is
// the number of picks so far.
std::string description(const Flight& flight, const Json& card, std::int64_t picks);

}  // namespace Equipment
}  // namespace tolvane
