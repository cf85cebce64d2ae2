#pragma once
// Gear: the catalogue, what an equipped gear is worth at its saved level, the bonus a flight
// starts with, and the conversion of old saves (the retired GE03 is refunded; old gear ranks
// become the three gear levels). A gear level is worth a third of the gear's cap.
//
// What gear does in a flight (the bases a run starts from, and the in-flight gear cards when the
// flight has them) belongs to the flight: flight/equipment_run.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace tolvane {

class FlightData;
class PilotProfile;

namespace Equipment {

// The gear whose bonus was taken out of the game; saves that hold it are refunded.
inline constexpr std::string_view RETIRED_GEAR = "GE03";
// The gear every profile owns, equipped when nothing else is.
inline constexpr std::string_view STARTER_GEAR = "GE01";
inline constexpr std::int64_t REVISION = 2;

// The `equipment` table: gear id -> `cap` (the bonus at level 3) and `label`.
const Json& catalog(const FlightData& data);

// The saved level of a gear, 1..3 (missing = 1).
std::int64_t saved_level(const Json& state, std::string_view id);

// cap x level / 3 for a catalogue gear, 0 for any other id.
double value(const PilotProfile& profile, std::string_view id);

// {equipped gear: its value} when the equipped gear is owned and in the catalogue, else empty.
Json opening(const PilotProfile& profile);

// A share as a percentage with one decimal, a trailing ".0" cut: 0.05 -> "5%", 0.075 -> "7.5%".
std::string percent(double amount);

bool needs_migration(const Json& save);
Json migrate(const FlightData& data, const Json& save);

}  // namespace Equipment
}  // namespace tolvane
