#pragma once
// Wing drones: up to two fly beside the player's aircraft and fire volleys of their own. This
// module holds what is particular to drones. So far: the drone catalogue, which the profile reads
// for the bag and the hangar reads for the workshop.

#include "platform/json.h"

namespace tolvane {

class FlightData;

namespace DroneSystem {

// The `drone_catalog` table: `drones` (drone id -> its entry, in catalogue order) and `reference`
// (the hit caps). An empty record when the game data has none.
const Json& catalog(const FlightData& data);

// The catalogue's drone entries; an empty record when there are none.
const Json& drones(const FlightData& data);

}  // namespace DroneSystem
}  // namespace tolvane
