#include "incentives/die.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/canvas.h"

namespace tolvane {

namespace {

// Pip positions on a 3 x 3 grid (-1, 0, 1) for each face.
using Pips = std::vector<std::array<int, 2>>;

const Pips& pips_of(int face) {
    static const std::array<Pips, 6> faces = {{
        {{0, 0}},
        {{-1, -1}, {1, 1}},
        {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
    }};
    return faces[static_cast<std::size_t>(std::clamp(face, 1, 6) - 1)];
}

// A rounded square as one outline.
std::vector<Vec2> rounded_square(Vec2 centre, float half, float radius) {
    std::vector<Vec2> points;
    constexpr int STEPS = 5;
    const float inner = half - radius;
    const Vec2 corners[] = {{inner, -inner}, {inner, inner}, {-inner, inner}, {-inner, -inner}};
    for (int corner = 0; corner < 4; ++corner) {
        const float base = -1.5707964f + 1.5707964f * static_cast<float>(corner);
        for (int i = 0; i <= STEPS; ++i) {
            const float angle = base + 1.5707964f * static_cast<float>(i) / STEPS;
            points.push_back({centre.x + corners[corner].x + std::cos(angle) * radius,
                              centre.y + corners[corner].y + std::sin(angle) * radius});
        }
    }
    return points;
}

}  // namespace

Die::Die() {
    mouse_filter = ui::MouseFilter::ignore;
}

void Die::set_face(int face) {
    face_ = std::clamp(face, 1, 6);
    queue_redraw();
}

void Die::draw(Canvas& canvas) {
    draw_face(canvas, Rect2{{0, 0}, size()}, face_, TINT);
}

void Die::draw_face(Canvas& canvas, const Rect2& rect, int face, Color tint) {
    const float side = std::min(rect.size.x, rect.size.y);
    if (side <= 0.0f) return;
    const Vec2 centre = rect.center();
    const float half = side * 0.44f;
    // A dark body edged in the tint, its top face lit, and pips in the tint.
    const Color body[] = {Color::rgba8(0x12, 0x24, 0x38)};
    canvas.draw_polygon(rounded_square(centre, half, side * 0.12f), body);
    const Color edge[] = {tint};
    canvas.draw_polyline(rounded_square(centre, half, side * 0.12f), edge, std::max(1.0f, side * 0.05f),
                         true);
    const Color face_colour[] = {tint.with_alpha(0.16f)};
    canvas.draw_polygon(rounded_square(centre, half * 0.78f, side * 0.08f), face_colour);
    const float step = half * 0.5f;
    for (const auto& pip : pips_of(face)) {
        canvas.draw_circle(
            {centre.x + static_cast<float>(pip[0]) * step, centre.y + static_cast<float>(pip[1]) * step},
            side * 0.075f, tint, 20);
    }
}

}  // namespace tolvane
