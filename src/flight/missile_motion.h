#pragma once
// The W03 missile rack: a rack of missiles drops from two bays under the hull; each missile slides
// sideways out of its bay, waits, turns to its launch heading and ignites 12 ticks after the one
// before it, then accelerates and homes on the least contested target.

#include <cstdint>
#include <functional>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;

namespace MissileMotion {

// Ticks between the ignitions of two missiles of one rack.
inline constexpr std::int64_t IGNITION_SPACING = 12;

// The missiles of a full rack.
std::int64_t rack_size(const Json& weapon, const Json& effect, std::int64_t split);
// The rack's lanes, centre-out, each igniting IGNITION_SPACING after the one before.
std::vector<FireLane> pattern(const Json& weapon, const Json& effect, std::int64_t split, double arena_width,
                              std::int64_t limit = 0);
// Where a missile leaves the hull, relative to the player's centre.
Vec2 bay(Vec2 player_sprite_size, double lane_offset, std::int64_t missile_serial, std::int64_t slot);
// A volley's lane becomes a missile in its bay: the missile is counted and its request keeps
// the lane's delay, bay and offset. Returns the bay.
Vec2 load_bay(Flight& flight, QueuedPlayerShot& request, const FireLane& lane, std::int64_t slot);
// Sets the missile keys of a launched missile.
void begin(Flight& flight, ProjectileRecord& missile, const QueuedPlayerShot& request);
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

// The rack's gate and count for one tick: `volley` fires one W03 volley of at most the given
// missiles and says whether it fired anything.
void fire_rack(Flight& flight, const std::function<bool(std::int64_t)>& volley);

}  // namespace MissileMotion
}  // namespace tolvane
