#pragma once
// The rare reward glow: a breathing value and a glowing frame with a light running around it,
// shared by the rare reward pieces and the weapon evolution badge.

#include <span>
#include <vector>

#include "platform/math2d.h"

namespace tolvane {

class Canvas;

namespace Glow {

// One breath, in seconds.
inline constexpr double PERIOD = 2.8;
// The pieces of the running light's trail.
inline constexpr int TRAIL_POINTS = 16;
// The share of the frame's length the running light trails behind its head.
inline constexpr double TRAIL_SHARE = 0.23;

// 0.5 - 0.5 cos(2 pi clock / PERIOD): 0 at clock 0, 1 at half the period.
double breath(double clock);

// 3u^2 - 2u^3 with u = (x - a) / (b - a) clamped to 0..1: the soft ramps of the reward lights.
double smoothstep(double a, double b, double x);

// The point at a distance along an open polyline; a distance past the end gives the first point.
Vec2 point_along(std::span<const Vec2> frame, double distance);
double length_of(std::span<const Vec2> frame);

// Paints the glowing frame along an open polyline (a caller closes it by repeating its first
// point): a soft wide line and a sharp line of the tint, both brightening with the breath; unless
// reduced, a light head running round once per period with its trail, and a dot at the head.
void draw_border(Canvas& canvas, std::span<const Vec2> frame, Color tint, double clock, bool reduced,
                 float strength = 1.0f);

}  // namespace Glow
}  // namespace tolvane
