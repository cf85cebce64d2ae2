#include "shell/home_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/ui/controls.h"

namespace tolvane {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// A filled plate with, when its edge colour is not transparent, its closed outline over it.
void plate(Canvas& canvas, std::span<const Vec2> points, Color fill, Color edge = Color::transparent(),
           float width = 1.0f) {
    canvas.draw_polygon(points, std::span<const Color>(&fill, 1));
    if (edge.a > 0.0f) canvas.draw_polyline(points, std::span<const Color>(&edge, 1), width, true);
}

void plate(Canvas& canvas, std::initializer_list<Vec2> points, Color fill, Color edge = Color::transparent(),
           float width = 1.0f) {
    plate(canvas, std::span<const Vec2>(points.begin(), points.size()), fill, edge, width);
}

void line(Canvas& canvas, Vec2 from, Vec2 to, Color color, float width) {
    canvas.draw_line(from, to, color, width);
}

// ---- the wrench: drawn along +x (handle to the left, open jaw to the right) and turned ----

// The 17 corners of the wrench's outline.
constexpr std::array<Vec2, 17> WRENCH = {{
    {-19.0f, -3.2f},
    {5.0f, -3.2f},
    {9.0f, -8.0f},
    {15.0f, -9.0f},
    {19.5f, -6.5f},
    {16.5f, -2.8f},
    {12.5f, -2.4f},
    {12.5f, 2.4f},
    {16.5f, 2.8f},
    {19.5f, 6.5f},
    {15.0f, 9.0f},
    {9.0f, 8.0f},
    {5.0f, 3.2f},
    {-19.0f, 3.2f},
    {-21.0f, 2.0f},
    {-21.5f, 0.0f},
    {-21.0f, -2.0f},
}};
constexpr float WRENCH_TURN = -0.73f;

void draw_wrench(Canvas& canvas, const Transform2D& box) {
    constexpr Color OUTLINE = HomeToolbarIcon::OUTLINE;
    const Transform2D turned = box * Transform2D::rotation(WRENCH_TURN);
    // The shadow falls down and to the left on the screen, whatever the turn.
    canvas.push_transform(Transform2D::translation(box.apply_vector({-1.0f, 2.1f})) * turned);
    plate(canvas, WRENCH, OUTLINE, OUTLINE, 2.0f);
    canvas.pop_transform();

    canvas.push_transform(turned);
    plate(canvas, WRENCH, Color::rgba8(0x45, 0x8F, 0xB5), Color::rgba8(0xA4, 0xDD, 0xF1), 1.1f);
    // The highlight along the upper half, from the handle over the head to the upper jaw.
    plate(canvas,
          {{-18.0f, -2.4f},
           {5.4f, -2.4f},
           {9.4f, -6.9f},
           {14.6f, -7.9f},
           {17.8f, -6.2f},
           {15.8f, -3.8f},
           {11.6f, -3.4f},
           {6.0f, -0.8f},
           {-18.0f, -0.8f}},
          Color::rgba8(0x9C, 0xDA, 0xEC));
    // The grip on the handle, with its light edge.
    plate(canvas, {{-15.5f, -2.5f}, {-3.5f, -2.5f}, {-2.5f, 0.0f}, {-3.5f, 2.5f}, {-15.5f, 2.5f}},
          Color::rgba8(0xF4, 0xB5, 0x58), Color::rgba8(0x55, 0x3D, 0x38), 1.0f);
    line(canvas, {-14.8f, -1.4f}, {-4.2f, -1.4f}, Color::rgba8(0xFF, 0xE1, 0xA2), 1.0f);
    // The hole at the handle's end and the one at the jaw's root.
    canvas.draw_circle({-18.6f, 0.0f}, 1.5f, Color::rgba8(0x17, 0x2E, 0x4C));
    canvas.draw_circle({10.6f, 0.0f}, 1.6f, Color::rgba8(0x27, 0x62, 0x86));
    canvas.pop_transform();
}

// ---- the crate: an isometric box on its four top corners, 14 deep ----

constexpr Vec2 CRATE_A{-20.0f, -7.0f}, CRATE_B{9.0f, 1.0f}, CRATE_C{20.0f, -8.0f}, CRATE_D{-8.0f, -15.0f};
constexpr Vec2 CRATE_DEPTH{0.0f, 14.0f};

// A point of the front face: u along a -> b, v down its depth (both 0 .. 1).
Vec2 front(float u, float v) {
    return CRATE_A + (CRATE_B - CRATE_A) * u + CRATE_DEPTH * v;
}
// A point of the lid: u along a -> b, v from the front edge back toward d.
Vec2 lid(float u, float v) {
    return CRATE_A + (CRATE_B - CRATE_A) * u + (CRATE_D - CRATE_A) * v;
}

void draw_crate(Canvas& canvas, const Transform2D& box) {
    constexpr Color OUTLINE = HomeToolbarIcon::OUTLINE;
    const Vec2 a = CRATE_A, b = CRATE_B, c = CRATE_C, d = CRATE_D;
    const Vec2 a2 = a + CRATE_DEPTH, b2 = b + CRATE_DEPTH, c2 = c + CRATE_DEPTH;
    canvas.push_transform(box);
    plate(canvas, {d, c, c2, b2, a2, a}, OUTLINE, OUTLINE, 3.0f);
    plate(canvas, {a, b, c, d}, Color::rgba8(0xDD, 0x8A, 0x49), Color::rgba8(0xFF, 0xBF, 0x85), 1.0f);
    plate(canvas, {b, c, c2, b2}, Color::rgba8(0x74, 0x4A, 0x37), Color::rgba8(0xCF, 0x86, 0x51), 1.0f);
    plate(canvas, {a, b, b2, a2}, Color::rgba8(0xBB, 0x65, 0x37), Color::rgba8(0xFF, 0xD2, 0xA2), 1.0f);
    // The recessed panel of the front, and its ribs.
    plate(canvas, {front(0.1f, 0.24f), front(0.9f, 0.24f), front(0.9f, 0.84f), front(0.1f, 0.84f)},
          Color::rgba8(0x55, 0x3A, 0x32), Color::rgba8(0xE9, 0x92, 0x52), 1.0f);
    // Four ribs, two on each side of the latch.
    for (const float u : {0.18f, 0.34f, 0.74f, 0.86f})
        plate(canvas, {front(u, 0.28f), front(u + 0.045f, 0.28f), front(u + 0.045f, 0.8f), front(u, 0.8f)},
              Color::rgba8(0xDB, 0x84, 0x4B));
    // The lid's highlight along its front edge.
    plate(canvas, {lid(0.08f, 0.12f), lid(0.92f, 0.12f), lid(0.92f, 0.36f), lid(0.08f, 0.36f)},
          Color::rgba8(0xF7, 0xA8, 0x5B), Color::rgba8(0x77, 0x46, 0x35), 1.0f);
    // Light and dark edge lines: the lit front edge of the lid, the shadowed foot.
    line(canvas, a + Vec2(0.0f, 0.6f), b + Vec2(0.0f, 0.6f), Color::rgba8(0xFF, 0xE7, 0xC5), 1.0f);
    line(canvas, a2 - Vec2(0.0f, 0.8f), b2 - Vec2(0.0f, 0.8f), Color::rgba8(0x2A, 0x1B, 0x18), 1.2f);
    line(canvas, b2 - Vec2(0.0f, 0.8f), c2 - Vec2(0.0f, 0.8f), Color::rgba8(0x2A, 0x1B, 0x18), 1.2f);
    // The latch at 58 % along the front, under the lid.
    plate(canvas, {front(0.55f, 0.02f), front(0.61f, 0.02f), front(0.61f, 0.36f), front(0.55f, 0.36f)},
          Color::rgba8(0xE7, 0xBA, 0x97), Color::rgba8(0x55, 0x3A, 0x32), 0.8f);
    // Four bolts at the corners of the front.
    const Color bolt = Color::rgba8(0xFF, 0xE7, 0xC5);
    for (const Vec2 at : {front(0.05f, 0.14f), front(0.95f, 0.14f), front(0.05f, 0.9f), front(0.95f, 0.9f)})
        canvas.draw_circle(at, 0.9f, bolt);
    canvas.pop_transform();
}

// ---- the launch push-button ----

// Every oval of the launch icon is a circle squashed to 0.67 of its height.
constexpr float OVAL = 0.67f;

std::vector<Vec2> oval(Vec2 centre, float radius) {
    std::vector<Vec2> points;
    constexpr int segments = 28;
    for (int k = 0; k < segments; ++k) {
        const float angle = 2.0f * kPi * static_cast<float>(k) / segments;
        points.push_back(centre + Vec2(radius * std::cos(angle), OVAL * radius * std::sin(angle)));
    }
    return points;
}

void fill_oval(Canvas& canvas, Vec2 centre, float radius, Color color) {
    const std::vector<Vec2> points = oval(centre, radius);
    canvas.draw_polygon(points, std::span<const Color>(&color, 1));
}

}  // namespace

HomeToolbarIcon::HomeToolbarIcon(std::string kind) : kind(std::move(kind)) {
    mouse_filter = ui::MouseFilter::ignore;
}

void HomeToolbarIcon::draw(Canvas& canvas) {
    const float side = std::min(size().x, size().y);
    if (side <= 0.0f) return;
    // A 44-unit box about the control's centre.
    const float scale = side / 44.0f;
    const Transform2D box = Transform2D::translation(size() * 0.5f) * Transform2D::scaling({scale, scale});
    if (kind == "bag")
        draw_crate(canvas, box);
    else
        draw_wrench(canvas, box);
}

HomeLaunchIcon::HomeLaunchIcon() {
    mouse_filter = ui::MouseFilter::ignore;
    set_process(true);
}

float HomeLaunchIcon::cycle_travel(double seconds) {
    constexpr double WAIT = 0.68, DOWN = 0.14, HOLD = 0.13, UP = 0.3;
    const double t = std::fmod(std::max(0.0, seconds), CYCLE_SECONDS);
    if (t < WAIT) return 0.0f;
    if (t < WAIT + DOWN) {
        const double x = (t - WAIT) / DOWN;
        return static_cast<float>(x * x);
    }
    if (t < WAIT + DOWN + HOLD) return 1.0f;
    if (t < WAIT + DOWN + HOLD + UP) {
        const double x = (t - WAIT - DOWN - HOLD) / UP;
        const double rise = 1.0 - (1.0 - x) * (1.0 - x) * (1.0 - x);
        return static_cast<float>(1.0 - rise);
    }
    return 0.0f;
}

bool HomeLaunchIcon::held() const {
    const auto owner = std::dynamic_pointer_cast<ui::Button>(button.lock());
    return owner && owner->is_pressing();
}

float HomeLaunchIcon::shown_amount() const {
    return held() ? 1.0f : travel;
}

void HomeLaunchIcon::process(double delta_seconds) {
    const bool down = held();
    bool changed = down != was_held_;
    was_held_ = down;
    if (!quiet) {
        clock_ = std::fmod(clock_ + delta_seconds, CYCLE_SECONDS);
        const float next = cycle_travel(clock_);
        changed = changed || next != travel;
        travel = next;
    } else if (travel != 0.0f) {
        travel = 0.0f;
        changed = true;
    }
    if (changed) queue_redraw();
}

void HomeLaunchIcon::draw(Canvas& canvas) {
    if (size().x <= 0.0f || size().y <= 0.0f) return;
    const bool down = held();
    const float amount = down ? 1.0f : travel;
    const Vec2 centre = size() * 0.5f + Vec2(0.0f, down ? 1.5f : 0.0f);
    canvas.push_transform(Transform2D::translation(centre));

    // The base plate, its lit top edge, its dark foot and two bolts.
    plate(canvas,
          {{-13.0f, -12.0f},
           {13.0f, -12.0f},
           {19.0f, -6.0f},
           {19.0f, 8.0f},
           {13.0f, 14.0f},
           {-13.0f, 14.0f},
           {-19.0f, 8.0f},
           {-19.0f, -6.0f}},
          Color::rgba8(0x38, 0x41, 0x4A), Color::rgba8(0x18, 0x1E, 0x27), 1.5f);
    line(canvas, {-13.0f, -12.0f}, {13.0f, -12.0f}, Color::rgba8(0xD7, 0xB7, 0x80), 1.35f);
    line(canvas, {-13.0f, 14.0f}, {13.0f, 14.0f}, Color::rgba8(0x1E, 0x29, 0x33), 1.4f);
    for (const float x : {-16.0f, 16.0f}) canvas.draw_circle({x, 5.0f}, 1.4f, Color::rgba8(0xD8, 0xB9, 0x86));

    // The socket.
    fill_oval(canvas, {0.0f, 2.5f}, 15.1f, Color::rgba8(0x1E, 0x20, 0x2C));
    fill_oval(canvas, {0.0f, 1.7f}, 14.6f, Color::rgba8(0x70, 0x23, 0x3A));

    // The cap: its side (a band and an oval at its foot), its top, a highlight arc and the arrow.
    const Vec2 cap(0.0f, -4.3f + 4.8f * amount);
    const float depth = 5.1f - 2.8f * amount;
    const Color side = Color::rgba8(0x99, 0x1F, 0x38);
    plate(canvas,
          {cap + Vec2(-12.6f, 0.0f), cap + Vec2(12.6f, 0.0f), cap + Vec2(12.6f, depth),
           cap + Vec2(-12.6f, depth)},
          side);
    fill_oval(canvas, cap + Vec2(0.0f, depth), 12.6f, side);
    fill_oval(canvas, cap, 12.9f, Color::rgba8(0xA6, 0x26, 0x40));
    fill_oval(canvas, cap, 11.9f,
              Color::rgba8(0xFA, 0x46, 0x56).lerp(Color::rgba8(0xD8, 0x31, 0x4B), amount));
    std::array<Vec2, 15> arc;
    for (int k = 0; k <= 14; ++k) {
        const float angle = -0.82f * kPi + (0.64f * kPi) * static_cast<float>(k) / 14.0f;
        arc[k] = cap + Vec2(10.3f * std::cos(angle), OVAL * 10.3f * std::sin(angle));
    }
    const Color highlight = Color::rgba8(0xFF, 0xB6, 0xAB);
    canvas.draw_polyline(arc, std::span<const Color>(&highlight, 1), 1.55f);
    plate(canvas, {cap + Vec2(0.0f, -4.5f), cap + Vec2(4.7f, 1.7f), cap + Vec2(-4.7f, 1.7f)},
          Color::rgba8(0xFF, 0xF3, 0xD9));
    canvas.pop_transform();
}

}  // namespace tolvane
