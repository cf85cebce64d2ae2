#pragma once
// Small drawing steps shared by the incentive pieces' pictures: filled plates with an optional
// edge, strokes, rings and discs, and the lightened and darkened colours they are painted in.

#include <initializer_list>
#include <numbers>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/math2d.h"

namespace tolvane::pictogram {

inline constexpr float PI = std::numbers::pi_v<float>;
// The width of a plate's edge, in design units.
inline constexpr float PLATE_EDGE = 1.1f;

// c + (1 - c) k per channel, alpha kept.
inline constexpr Color lightened(Color c, float k) {
    return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}
// c (1 - k) per channel, alpha kept.
inline constexpr Color darkened(Color c, float k) {
    return {c.r * (1.0f - k), c.g * (1.0f - k), c.b * (1.0f - k), c.a};
}

inline Vec2 dir(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

inline void fill(Canvas& canvas, std::span<const Vec2> points, Color color) {
    const Color colors[] = {color};
    canvas.draw_polygon(points, colors);
}

inline void stroke(Canvas& canvas, std::span<const Vec2> points, Color color, float width,
                   bool closed = false) {
    const Color colors[] = {color};
    canvas.draw_polyline(points, colors, width, closed);
}

// A filled polygon with a closed edge of `PLATE_EDGE`.
inline void plate(Canvas& canvas, std::initializer_list<Vec2> points, Color color, Color edge) {
    const std::span<const Vec2> shape(points.begin(), points.size());
    fill(canvas, shape, color);
    stroke(canvas, shape, edge, PLATE_EDGE, true);
}

// A filled polygon without an edge.
inline void plate(Canvas& canvas, std::initializer_list<Vec2> points, Color color) {
    fill(canvas, std::span<const Vec2>(points.begin(), points.size()), color);
}

// A circle outline of `width` centred on the radius.
inline void ring(Canvas& canvas, Vec2 centre, float radius, Color color, float width) {
    canvas.draw_ring(centre, radius - width * 0.5f, radius + width * 0.5f, color);
}

}  // namespace tolvane::pictogram
