/*
 * Breathes the fill of a button's armour and draws a gold frame over the button. start() sets the
 * first fill and turns the per-frame step on or off; process() then moves the clock, pushes the
 * new fill into the armour and asks for a redraw, and draw() reads the same clock for the frame.
 */
#include "incentives/screens/open_glow.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "incentives/screens/glow.h"
#include "platform/canvas.h"
#include "shell/armor_surface.h"

namespace tolvane {

namespace {

// The fill of a reduced glow stands this far from rest toward peak.
constexpr float REDUCED_FILL = 0.62f;
// The frame is inset from the button's edge and its corners are cut like the armour's.
constexpr float INSET = 2.0f;
constexpr float CUT = 7.0f;

}  // namespace

OpenGlow::OpenGlow() {
    set_name("OpenGlow");
    mouse_filter = ui::MouseFilter::ignore;
}

void OpenGlow::start() {
    apply_fill(fill_now());
    set_process(!reduced);
}

Color OpenGlow::fill_now() const {
    const float toward = reduced ? REDUCED_FILL : static_cast<float>(Glow::breath(clock));
    return REST.lerp(PEAK, toward);
}

bool OpenGlow::lit() const {
    const ui::Control* button = parent();
    return button && button->has_focus();
}

void OpenGlow::apply_fill(Color fill) {
    if (auto* skin = dynamic_cast<ArmorSurface*>(armor.lock().get())) {
        skin->fill = fill;
        skin->queue_redraw();
    }
}

void OpenGlow::entered_tree() {
    // `watching_` stays set, so entering the tree again does not connect to the parent's signals
    // twice.
    if (watching_ || !parent()) return;
    watching_ = true;
    // The connections are held by the button's signals, so they keep a weak handle and do nothing
    // once the glow is gone.
    const std::weak_ptr<ui::Control> self = weak();
    for (Signal<>* change : {&parent()->focus_entered, &parent()->focus_exited}) {
        change->connect([self] {
            if (auto glow = self.lock()) glow->queue_redraw();
        });
    }
}

void OpenGlow::size_changed() {
    queue_redraw();
}

void OpenGlow::process(double delta_seconds) {
    if (reduced || !is_visible_in_tree()) return;
    // Wrapping keeps the clock within one breath: 0.1 s past the period becomes 0.1.
    clock = std::fmod(clock + delta_seconds, Glow::PERIOD);
    apply_fill(fill_now());
    queue_redraw();
}

void OpenGlow::draw(Canvas& canvas) {
    const float w = width();
    const float h = height();
    if (w < 4.0f || h < 4.0f) return;
    const auto corners = ArmorSurface::outline(Rect2(INSET, INSET, w - 2.0f * INSET, h - 2.0f * INSET), CUT);
    std::array<Vec2, corners.size() + 1> frame;
    std::copy(corners.begin(), corners.end(), frame.begin());
    // The first corner is repeated to close the frame.
    frame.back() = corners.front();
    Glow::draw_border(canvas, frame, GOLD, clock, reduced);
    if (!lit()) return;
    const std::array<Color, 1> bracket = {BRACKET};
    const std::array<Vec2, 4> top_left = {Vec2{6, 16}, Vec2{6, 10}, Vec2{10, 6}, Vec2{22, 6}};
    std::array<Vec2, 4> bottom_right;
    // Point mirrored through the centre: on a 210 by 47 button, (6, 16) becomes (204, 31).
    for (std::size_t i = 0; i < top_left.size(); ++i) bottom_right[i] = Vec2{w, h} - top_left[i];
    canvas.draw_polyline(top_left, bracket, 1.1f);
    canvas.draw_polyline(bottom_right, bracket, 1.1f);
}

}  // namespace tolvane
