#pragma once
// The drones' part of a run: what the flight's steps ask of the drones beside the aircraft. Their
// catalogue and stats are the services' (services/drone_catalog.h).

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

}  // namespace DroneSystem
}  // namespace tolvane
