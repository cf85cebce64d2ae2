#pragma once
// How a W03 missile flies: its ejection and ignition, its acceleration and its steering.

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

}  // namespace MissileMotion
}  // namespace tolvane
