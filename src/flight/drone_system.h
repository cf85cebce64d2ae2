#pragma once
// The drones' part of a run: what the flight's steps ask of the drones beside the aircraft. Their
// catalogue and stats are the services' (services/drone_catalog.h).

#include <cstdint>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;

namespace DroneSystem {

// The heading of a guided drone shot for this tick.
Vec2 steer(Flight& flight, ProjectileRecord& shot, Vec2 heading);
// What a drone shot does when it hits `enemy`. Not built yet: the drones' hits; a drone shot that
// hits does nothing.
void resolve(Flight& flight, ProjectileRecord& shot, EnemyRecord& enemy);
// A volley of the drone on `side` left from these offsets from the drone's centre. Not built yet:
// the drone's muzzle flash and recoil.
void fired(Flight& flight, std::string_view drone, std::int64_t side, const std::vector<Vec2>& offsets);

}  // namespace DroneSystem
}  // namespace tolvane
