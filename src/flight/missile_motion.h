#pragma once
// How a W03 missile flies: its ejection and ignition, its acceleration and its steering.

#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;
struct ProjectileRecord;

namespace MissileMotion {

// True while the missile is still being ejected or ignited (its stage is not `flight`).
bool deploying(const ProjectileRecord& missile);
// One step of its ejection and ignition.
void deploy(Flight& flight, ProjectileRecord& missile);
// The factor on its pace in flight.
double acceleration(const ProjectileRecord& missile);
// Its heading for this tick.
Vec2 steer(Flight& flight, ProjectileRecord& missile, Vec2 heading);
// Notes where it flew this tick.
void record_flight(ProjectileRecord& missile);

// ---- What the volley and the launch ask of the rack (the rack's own rules fill them) ----
// The rack's lanes for a weapon record, its card effect and split, on an arena `arena_width`
// wide, at most `limit` missiles when above 0.
std::vector<FireLane> pattern(const Json& weapon, const Json& effect, std::int64_t split, double arena_width,
                              std::int64_t limit = 0);
// Sets a launched missile's keys.
void begin(Flight& flight, ProjectileRecord& shot, const QueuedPlayerShot& request);

}  // namespace MissileMotion
}  // namespace tolvane
