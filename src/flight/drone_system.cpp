#include "flight/drone_system.h"

#include "services/flight_data.h"

namespace tolvane::DroneSystem {

const Json& catalog(const FlightData& data) {
    return data.records("drone_catalog");
}

const Json& drones(const FlightData& data) {
    static const Json none = Json::object();
    const Json& entries = json_at(catalog(data), "drones");
    return entries.is_object() ? entries : none;
}

}  // namespace tolvane::DroneSystem
