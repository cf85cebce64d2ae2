/*
 * Paints a flat die from filled polygons and circles, for the control and for callers that bring
 * their own canvas. Setting a face stores the clamped number and requests a redraw; drawing then
 * fits the die to the control and hands it to the static routine, which builds on the octagon and
 * the pip table and keeps no state.
 */
#include "incentives/die.h"

#include <algorithm>

#include "platform/canvas.h"

namespace tolvane {

namespace {

constexpr Color THICKNESS = Color::rgba8(0x12, 0x34, 0x65);
constexpr Color BODY = Color::rgba8(0x23, 0x5C, 0xAE);
constexpr Color LIT = Color::rgba8(0x38, 0x80, 0xCF);
constexpr Color PIP_SHADOW = Color::rgba8(0x15, 0x2C, 0x4F);
constexpr Color PIP = Color::rgba8(0xE7, 0xFA, 0xFF);

void fill(Canvas& canvas, std::span<const Vec2> points, Color color) {
    const Color colors[] = {color};
    canvas.draw_polygon(points, colors);
}

}  // namespace

std::span<const Die::Pip> Die::pips_of(int face) {
    const Face& shown = PIPS[static_cast<std::size_t>(std::clamp(face, 1, 6) - 1)];
    return std::span<const Pip>(shown.at.data(), static_cast<std::size_t>(shown.count));
}

Die::Die() {
    mouse_filter = ui::MouseFilter::ignore;
}

void Die::set_face(int face) {
    face_ = std::clamp(face, 1, 6);
    queue_redraw();
}

void Die::draw(Canvas& canvas) {
    const float width = 0.9f * std::min(size().x, size().y);
    if (width <= 0.0f) return;
    draw_die(canvas, size() * 0.5f, width, face_);
}

// Points run clockwise from the top edge's left end, y growing downwards. Width 100 gives r 50 and
// n 11, so the first point lies at (-39, -50) from the centre. The lit area in draw_die picks
// corners by index and relies on this order.
std::array<Vec2, 8> Die::outline(Vec2 centre, float width) {
    const float r = width * 0.5f;
    const float n = 0.22f * r;
    return {{centre + Vec2{-r + n, -r}, centre + Vec2{r - n, -r}, centre + Vec2{r, -r + n},
             centre + Vec2{r, r - n}, centre + Vec2{r - n, r}, centre + Vec2{-r + n, r},
             centre + Vec2{-r, r - n}, centre + Vec2{-r, -r + n}}};
}

// Layers are painted back to front, so each one covers what lies under it.
void Die::draw_die(Canvas& canvas, Vec2 centre, float width, int pips) {
    const float r = width * 0.5f;
    const Vec2 depth{0.0f, 0.077f * width};
    const std::array<Vec2, 8> body = outline(centre, width);
    fill(canvas, outline(centre + depth, width), THICKNESS);
    fill(canvas, body, BODY);
    // The light falls on the upper part, cut by a slanted line across the face.
    const Vec2 lit[] = {body[0], body[1], body[2], centre + Vec2{r, -0.39f * r}, centre + Vec2{-r, 0.16f * r},
                        body[7]};
    fill(canvas, lit, LIT);
    const Color edge[] = {TINT};
    canvas.draw_polyline(body, edge, std::clamp(0.05f * width, 0.85f, 2.2f), true);
    for (const Pip& pip : pips_of(pips)) {
        const Vec2 at = centre + Vec2{static_cast<float>(pip.x), static_cast<float>(pip.y)} * (0.49f * r);
        canvas.draw_circle(at + depth * 0.36f, 0.164f * r, PIP_SHADOW);
        canvas.draw_circle(at, 0.128f * r, PIP);
    }
}

}  // namespace tolvane
