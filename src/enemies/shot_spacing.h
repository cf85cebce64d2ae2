#pragma once
// The spacing of enemy rounds: the radius a round claims and the test that keeps a new round
// from being born on top of another, and the sideways swing of a swaying round.

#include <string_view>

#include "platform/math2d.h"

namespace tolvane {

class Flight;
struct ProjectileRecord;
struct RoundMotion;

namespace ShotSpacing {

// The share of a projectile sprite's width taken as its radius.
inline constexpr double DISC_RADIUS = 0.25;

// The spacing radius of a projectile kind: its sprite width (11 without a size) x 2 x scale x 0.25.
double radius(const Flight& flight, std::string_view projectile_id, double scale);

// The drawn radius of a live enemy round: 9.3 for a short round, else `radius` of its id at its
// `enemy_visual_scale` (read when the round was fired).
double visible_radius(const Flight& flight, const ProjectileRecord& bullet);

// True when no enemy round other than `ignored` lies closer to `point` than `new_radius` + its
// visible radius + `gap`.
bool clear_at(const Flight& flight, Vec2 point, double new_radius, double gap,
              const ProjectileRecord* ignored = nullptr);

// The sideways offset of a `sine` round: the heading turned a quarter turn, (y, -x), x the
// spec's `amplitude` x sin(2 pi x age / `cycle`); none for a cycle of no length.
Vec2 sine_offset(Vec2 heading, const RoundMotion& spec, double age);

}  // namespace ShotSpacing
}  // namespace tolvane
