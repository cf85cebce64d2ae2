#pragma once
// The small sums every effect painter draws with, in the drawing notation of the effects: angles
// in radians growing clockwise on screen, the normal of a direction (x, y) being (y, -x).

#include <algorithm>
#include <cmath>

#include "platform/math2d.h"

namespace tolvane::PainterMath {

// The unit vector at `angle`.
inline Vec2 dir(double angle) {
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// The normal of a direction: a quarter turn counter-clockwise on screen.
inline Vec2 normal(Vec2 d) {
    return {d.y, -d.x};
}

// 3u^2 - 2u^3 with u = (x - a) / (b - a) clamped to 0..1.
inline double smoothstep(double a, double b, double x) {
    const double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// A colour keeping its red, green and blue at `opacity`.
inline Color at(Color c, double opacity) {
    return c.with_alpha(static_cast<float>(opacity));
}

}  // namespace tolvane::PainterMath
