#include "shell/home_icons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "services/ui_kit.h"

namespace tolvane {

namespace {

// A rectangle one unit larger on every side (its outline).
Rect2 grown(const Rect2& r) {
    return Rect2(r.position - Vec2(1.0f, 1.0f), r.size + Vec2(2.0f, 2.0f));
}

}  // namespace

HomeToolbarIcon::HomeToolbarIcon(std::string kind) : kind(std::move(kind)) {
    mouse_filter = ui::MouseFilter::ignore;
}

void HomeToolbarIcon::draw(Canvas& canvas) {
    const float side = std::min(size().x, size().y);
    if (side <= 0.0f) return;
    const Vec2 origin = (size() - Vec2(side, side)) * 0.5f;
    const auto at = [&](float x, float y) { return origin + Vec2(x * side, y * side); };
    if (kind == "bag") {
        // A crate: the lid band above the body, a strap down the middle.
        const Rect2 body(at(0.14f, 0.36f), Vec2(0.72f, 0.52f) * side);
        const Rect2 lid(at(0.08f, 0.18f), Vec2(0.84f, 0.2f) * side);
        canvas.draw_rect(grown(body), OUTLINE);
        canvas.draw_rect(body, BAG_ACCENT.lerp(Color::black(), 0.35f));
        canvas.draw_rect(grown(lid), OUTLINE);
        canvas.draw_rect(lid, BAG_ACCENT);
        canvas.draw_rect(Rect2(at(0.44f, 0.18f), Vec2(0.12f, 0.7f) * side),
                         BAG_ACCENT.lerp(Color::white(), 0.25f));
        return;
    }
    // A wrench: a handle on the diagonal ending in an open jaw.
    const Color metal = UiKit::ACCENT;
    canvas.draw_line(at(0.22f, 0.8f), at(0.62f, 0.4f), OUTLINE, side * 0.2f);
    canvas.draw_line(at(0.22f, 0.8f), at(0.62f, 0.4f), metal, side * 0.13f);
    canvas.draw_circle(at(0.68f, 0.32f), side * 0.2f, OUTLINE);
    canvas.draw_circle(at(0.68f, 0.32f), side * 0.16f, metal);
    canvas.draw_circle(at(0.78f, 0.22f), side * 0.09f, OUTLINE);
}

HomeLaunchIcon::HomeLaunchIcon() {
    mouse_filter = ui::MouseFilter::ignore;
    set_process(true);
}

void HomeLaunchIcon::process(double delta_seconds) {
    const auto held = std::dynamic_pointer_cast<ui::Button>(button.lock());
    float next = travel;
    if (held && held->is_pressing()) {
        next = 1.0f;
    } else if (quiet) {
        next = 0.0f;
    } else {
        clock_ = std::fmod(clock_ + delta_seconds, CYCLE_SECONDS);
        // Down for a short press in each cycle, up the rest of it.
        const double phase = clock_ / CYCLE_SECONDS;
        next = phase < 0.15 ? static_cast<float>(std::sin(phase / 0.15 * 3.14159265)) : 0.0f;
    }
    if (next != travel) {
        travel = next;
        queue_redraw();
    }
}

void HomeLaunchIcon::draw(Canvas& canvas) {
    const float w = size().x;
    const float h = size().y;
    if (w <= 0.0f || h <= 0.0f) return;
    const Color base = Color::rgba8(0x3A, 0x10, 0x14);
    const Color cap = Color::rgba8(0xE8, 0x3A, 0x3F);
    const float radius = std::min(w, h) * 0.32f;
    const Vec2 rest(w * 0.5f, h * 0.42f);
    const Vec2 sunk = rest + Vec2(0.0f, radius * 0.35f * travel);
    // The housing, then the cap that sinks into it.
    canvas.draw_circle(Vec2(w * 0.5f, h * 0.6f), radius * 1.25f, base);
    canvas.draw_circle(sunk + Vec2(0.0f, radius * 0.2f), radius, cap.lerp(Color::black(), 0.4f));
    canvas.draw_circle(sunk, radius, cap);
    canvas.draw_circle(sunk - Vec2(radius * 0.3f, radius * 0.3f), radius * 0.25f,
                       cap.lerp(Color::white(), 0.45f));
}

}  // namespace tolvane
