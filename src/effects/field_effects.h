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

// How opaque a hole is: 1 for an endless one, else fading out over its last 12 ticks.
double black_hole_opacity(const ProjectileRecord& hole);

// A black hole of the W12 weapon in its primary colour `blue` and highlight `light`: a dark disc
// with its rim, three spiral arms, fourteen orbiting motes, a core and the event horizon's arc,
// and a flash for 7 ticks after each damaging hit. An evolved hole has a green rim, its glow and
// brighter outer arms. Quiet: still, without glow or hit flash.
void draw_black_hole(Canvas& canvas, const ProjectileRecord& hole, Color blue, Color light, bool quiet);

// The green puffs of the W12 poison round `centre` (`extent` is the hull's drawn extent), fading
// over the last 26 of the `remaining` ticks; four still puffs when quiet.
void draw_poison_mist(Canvas& canvas, Vec2 centre, double extent, std::int64_t tick, std::int64_t remaining,
                      bool quiet);

}  // namespace FieldEffects
}  // namespace tolvane
