#pragma once
// The looks of the player's field weapons (black holes) that gameplay also measures with: how far
// a black hole reaches as it opens, how it pulls a held hull in, and how it shakes a hull it
// cannot move. The flight decides with these every tick, so they are exact rules, not looks.

#include <cstdint>

#include "flight/flight_records.h"
#include "platform/math2d.h"

#include <string_view>
namespace tolvane {

class Canvas;
class Flight;
namespace FieldEffects {

// How far a hole has opened at `age` ticks: 0.18 at launch, easing out to 1 at 12 ticks.
double black_hole_launch_scale(std::int64_t age);

// The current reach of a black hole: its record's radius times its launch scale.
double black_hole_radius(const ProjectileRecord& hole);

// The next offset of a held hull from its pull goal after `elapsed` ticks of pull: the pull eases
// in over 20 ticks, turns the offset a little and shortens it, so the hull spirals in.
Vec2 pull_offset(const ProjectileRecord& hole, Vec2 offset, std::int64_t elapsed);

// The jitter of a held hull that the hole cannot move (a boss), at the hole's `age`; none when
// effects are reduced.
Vec2 capture_shake(std::int64_t age, std::int64_t serial, bool quiet);

// A black hole of the W12 weapon: a dark core with a rim in the weapon's colour.
void draw_black_hole(Canvas& canvas, const ProjectileRecord& hole, Color rim, bool quiet);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The poison mist of W12 round a held hull.
bool draw_poison_mist(Canvas& canvas, Vec2 centre, double extent, std::int64_t phase, std::int64_t remaining,
                      bool quiet);

}  // namespace FieldEffects
}  // namespace tolvane
