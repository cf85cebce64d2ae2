/*
 * Draws a bevelled neon frame just inside its own bounds and makes it breathe by changing only its
 * self modulation. Each `process` call advances a clock kept within one cycle, and `opacity_at`
 * turns that clock into alpha. `draw` reads just the size and `tint`. With reduced effects the
 * constructor neither dims the frame nor turns processing on.
 */
#include "incentives/screens/incentive_guide.h"

#include <algorithm>
#include <cmath>

#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"
#include "platform/ui/tween.h"

namespace tolvane {

using pictogram::lightened;
using pictogram::stroke;

IncentiveGuide::IncentiveGuide(bool reduced) : reduced_(reduced) {
    mouse_filter = ui::MouseFilter::ignore;
    if (!reduced_) {
        set_self_modulate(Color::white().with_alpha(opacity_at(0.0)));
        set_process(true);
    }
}

float IncentiveGuide::opacity_at(double seconds) {
    struct Leg {
        double seconds;
        float to;
    };
    constexpr Leg LEGS[] = {{0.64, 1.0f}, {0.76, 0.42f}, {0.34, 0.75f}};
    // Negative times count as 0. At 1.0 s the first leg uses up 0.64, leaving 0.36 of the 0.76 s
    // fall, so the ease runs at about 0.47.
    double t = std::fmod(std::max(seconds, 0.0), CYCLE_SECONDS);
    float from = 0.75f;
    for (const Leg& leg : LEGS) {
        if (t < leg.seconds)
            return ui::lerp_value(from, leg.to,
                                  ui::ease_value(t / leg.seconds, ui::Trans::sine, ui::Ease::in_out));
        t -= leg.seconds;
        from = leg.to;
    }
    // Reached if rounding leaves `t` at the very end of the last leg; 0.75 is also the starting
    // value, so the loop has no jump.
    return from;
}

void IncentiveGuide::process(double delta_seconds) {
    clock_ = std::fmod(clock_ + delta_seconds, CYCLE_SECONDS);
    set_self_modulate(Color::white().with_alpha(opacity_at(clock_)));
}

void IncentiveGuide::draw(Canvas& canvas) {
    const float w = size().x, h = size().y;
    if (w <= 0.0f || h <= 0.0f) return;
    const Vec2 frame[] = {{9, 2},         {w - 9, 2}, {w - 2, 9}, {w - 2, h - 9},
                          {w - 9, h - 2}, {9, h - 2}, {2, h - 9}, {2, 9}};
    stroke(canvas, frame, tint.with_alpha(0.13f), 11.0f, true);
    stroke(canvas, frame, tint.with_alpha(0.29f), 5.0f, true);
    stroke(canvas, frame, tint.with_alpha(0.94f), 1.5f, true);
    const Color accent = lightened(tint, 0.52f);
    canvas.draw_line({10, 2}, {33, 2}, accent, 2.0f);
    canvas.draw_line({w - 33, h - 2}, {w - 10, h - 2}, accent, 2.0f);
}

}  // namespace tolvane
