#pragma once
// The saw discs of W10: a group of spinning discs that circles the aircraft as one formation. A
// plain group orbits close to the hull for a set time; an evolved one grows out of the ship,
// winds up, flings the whole circle straight up to the top, pulls it back, repeats, and shrinks
// away. The group's state is the flight's `active_orbits` entry W10; every disc references it.

#include <cstdint>
#include <memory>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace SawLasso {

inline constexpr std::int64_t MAX_DISCS = 12;
inline constexpr std::string_view DISC_ID = "PP12";

// Starts a group of one disc per lane (`lane_degrees`, the lanes' angles); refused while any W10
// disc exists, for an empty pattern, or when the discs would pass the player's shot cap.
bool launch(Flight& flight, const std::shared_ptr<const Json>& spec, std::int64_t damage,
            const std::vector<double>& lane_degrees);
// The discs a group should have: the effect's (else the weapon's) angles times the effect's
// count multiplier, plus its count add, at most MAX_DISCS.
std::int64_t disc_count(const Json& weapon, const Json& effect);
// The plain weapon's orbit radius: just outside the drawn hull.
double attached_radius(const Flight& flight, double disc_radius, double gap_multiplier);
// A card chosen while the group orbits: new spec, attack and count, in place.
void refresh_orbit(Flight& flight, const SawGroupRef& group, const std::shared_ptr<const Json>& spec,
                   std::int64_t damage, std::int64_t count);

// The step of the list's saw group, once per pass before any record moves.
void advance(Flight& flight, std::vector<std::shared_ptr<ProjectileRecord>>& list);
// One disc's move; false when the disc is gone.
bool move(Flight& flight, ProjectileRecord& disc);

// The circle's radius now, and its tight radius (beside the hull, or as tight as the discs can
// sit 2 units apart).
double spacing(const Flight& flight, const std::vector<std::shared_ptr<ProjectileRecord>>& discs);
double compact_radius(const Flight& flight, const std::vector<std::shared_ptr<ProjectileRecord>>& discs);
// How far a disc has spun, radians: 2.4 times as fast as the circle turns.
double spin_radians(const ProjectileRecord& disc, double tick_length);
// Draws one disc: its fading trail along the circle, the spinning art, sparks, the evolved
// disc's blue edge, the blocking ring and the mark of its last element.
void draw(Canvas& canvas, const Flight& flight, const ProjectileRecord& disc, bool quiet);

}  // namespace SawLasso
}  // namespace tolvane
