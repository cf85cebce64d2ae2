#pragma once
// The 2D value types every layer shares: points, rectangles, colours and affine transforms.
// Points and rectangles are float, as the flight stores them.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace tolvane {

struct Vec2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    Vec2 normalized() const {
        const float l = length();
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    Vec2 rotated(float radians) const {
        const float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    constexpr Vec2 perpendicular() const { return {-y, x}; }
};

struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr bool operator==(const Rect2&) const = default;
};

// Colour with float channels in 0..1 (straight alpha).
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "#RRGGBB", "#RRGGBBAA", "RRGGBB" (case-insensitive); `fallback` when the text is no colour.
    static Color from_hex(std::string_view hex, Color fallback);
    static Color from_hex(std::string_view hex);
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color lerp(const Color& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
};

// Affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty (columns x axis, y axis, origin).
struct Transform2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Transform2D identity() { return {}; }
    static constexpr Transform2D translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Transform2D scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Transform2D rotation(float radians) {
        const float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Transform that maps x to `x_axis`, y to `y_axis` and the origin to `origin`.
    static constexpr Transform2D from_axes(Vec2 x_axis, Vec2 y_axis, Vec2 origin) {
        return {x_axis.x, x_axis.y, y_axis.x, y_axis.y, origin.x, origin.y};
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // (*this) after `inner`: apply(inner.apply(p)).
    constexpr Transform2D operator*(const Transform2D& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    Transform2D inverse() const;
    // The mean scale of the transform (used to size antialiasing fringes and segment counts).
    float mean_scale() const { return std::sqrt(std::fabs(determinant())); }
    constexpr bool operator==(const Transform2D&) const = default;
};

// The smooth step S(from, to, x): 3t^2 - 2t^3 with t = (x - from) / (to - from) kept in 0 .. 1.
// A step of no width is a plain step: 0 below `from`, 1 from it on (never 0 / 0).
constexpr double smooth_step(double from, double to, double x) {
    if (to == from) return x < from ? 0.0 : 1.0;
    double t = (x - from) / (to - from);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace tolvane
