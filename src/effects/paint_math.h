#pragma once
// Small arithmetic the effect painters share: clamps, easing, colour shifts, the direction of an
// angle on screen (y down, angles in radians growing clockwise) and the normal of a direction.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math2d.h"

namespace tolvane::PaintMath {

inline double clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}
inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double smoothstep(double from, double to, double x) {
    return smooth_step(from, to, x);
}
// The remainder of `value` by `by`, in 0 .. by - 1 also for negative values.
inline std::int64_t posmod(std::int64_t value, std::int64_t by) {
    const std::int64_t rest = value % by;
    return rest < 0 ? rest + by : rest;
}
inline Vec2 dir(double angle) {
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}
// The normal of a direction (x, y): (y, -x), a quarter turn counter-clockwise on screen.
inline Vec2 normal(Vec2 d) {
    return {d.y, -d.x};
}
inline Vec2 scaled(Vec2 v, double by) {
    return v * static_cast<float>(by);
}
// The same colour at `opacity`.
inline Color at(Color color, double opacity) {
    return color.with_alpha(static_cast<float>(opacity));
}
// Each colour channel moved toward white by `k` (the opacity kept).
inline Color lightened(Color color, double k) {
    const auto up = [k](float c) { return static_cast<float>(c + (1.0 - c) * k); };
    return {up(color.r), up(color.g), up(color.b), color.a};
}

}  // namespace tolvane::PaintMath
