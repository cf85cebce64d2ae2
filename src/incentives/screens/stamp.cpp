/*
 * Paints a stamp-like card background in layers whose order matters: a flat body with its border,
 * dots along the edges, then an inner panel and a rule near the foot. highlight() stores a flag
 * and asks for a redraw, and draw() turns that flag, accent and unlocked into colours. The control
 * ignores the mouse, so its owner must report the pointer through highlight().
 */
#include "incentives/screens/stamp.h"

#include <cmath>

#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"

namespace tolvane {

Stamp::Stamp() {
    mouse_filter = ui::MouseFilter::ignore;
}

void Stamp::highlight(bool enabled) {
    highlighted_ = enabled;
    queue_redraw();
}

// For a length of 100 the limit is 94 and the centres run from 8 to 88, giving 11. For 94 the
// limit is 88, which the strict comparison leaves out, giving 10. Lengths below 15 give 0.
int Stamp::perforations_along(float length) {
    const float limit = std::floor(length) - 6.0f;
    int count = 0;
    for (float at = PERFORATION_STEP; at < limit; at += PERFORATION_STEP) ++count;
    return count;
}

void Stamp::draw(Canvas& canvas) {
    const float w = size().x, h = size().y;
    if (w <= 0.0f || h <= 0.0f) return;
    const Color edge = pictogram::darkened(accent, highlighted_ ? 0.18f : 0.44f);
    const Color inner = highlighted_ ? Color::rgba8(0x25, 0x37, 0x4A)
                        : unlocked   ? Color::rgba8(0x1B, 0x2B, 0x3A)
                                     : Color::rgba8(0x16, 0x23, 0x2F);
    constexpr Color PAPER = Color::rgba8(0x10, 0x1C, 0x29);
    // The rectangles and the rule are plain, unsmoothed lines: the card's print.
    const float fringe = canvas.fringe();
    canvas.set_fringe(0.0f);
    const Rect2 body{{2, 2}, {w - 4, h - 4}};
    canvas.draw_rect(body, inner);
    canvas.draw_rect(body, edge, false, 1.2f);
    canvas.set_fringe(fringe);
    // The dots are centred on the border line and must come after it, so that they bite into it.
    for (int i = 1; i <= perforations_along(w); ++i) {
        const float x = PERFORATION_STEP * static_cast<float>(i);
        canvas.draw_circle({x, 2}, PERFORATION_RADIUS, PAPER);
        canvas.draw_circle({x, h - 2}, PERFORATION_RADIUS, PAPER);
    }
    for (int i = 1; i <= perforations_along(h); ++i) {
        const float y = PERFORATION_STEP * static_cast<float>(i);
        canvas.draw_circle({2, y}, PERFORATION_RADIUS, PAPER);
        canvas.draw_circle({w - 2, y}, PERFORATION_RADIUS, PAPER);
    }
    canvas.set_fringe(0.0f);
    const Rect2 well{{8, 8}, {w - 16, 61}};
    canvas.draw_rect(well, Color::rgba8(0x10, 0x1D, 0x2A));
    canvas.draw_rect(well, edge.with_alpha(0.63f), false, 1.0f);
    canvas.draw_line({9, h - 23}, {w - 9, h - 23}, edge.with_alpha(0.56f), 1.0f);
    canvas.set_fringe(fringe);
}

}  // namespace tolvane
