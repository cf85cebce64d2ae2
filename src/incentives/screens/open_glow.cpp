#include "incentives/screens/next_stage_glow.h"

#include <algorithm>
#include <array>

#include "platform/canvas.h"

namespace tolvane {

NextStageGlow::NextStageGlow() {
    set_name("NextStageGlow");
    mouse_filter = ui::MouseFilter::ignore;
}

bool NextStageGlow::lit() const {
    const ui::Control* button = parent();
    return button && button->has_focus();
}

void NextStageGlow::draw(Canvas& canvas) {
    if (!lit() || width() <= 4.0f || height() <= 4.0f) return;
    const float w = width();
    const float h = height();
    const std::array<Vec2, 4> border = {Vec2{1, 1}, Vec2{w - 1, 1}, Vec2{w - 1, h - 1}, Vec2{1, h - 1}};
    const std::array<Color, 1> gold = {GOLD};
    canvas.draw_polyline(border, gold, 2.0f, true);
    // A short mark along both edges of every corner.
    const float mark = std::min(10.0f, std::min(w, h) * 0.3f);
    const std::array<Vec2, 4> corners = {Vec2{-2, -2}, Vec2{w + 2, -2}, Vec2{w + 2, h + 2}, Vec2{-2, h + 2}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec2 at = corners[i];
        const float sx = (i == 0 || i == 3) ? 1.0f : -1.0f;
        const float sy = (i < 2) ? 1.0f : -1.0f;
        const std::array<Vec2, 3> hook = {Vec2{at.x + sx * mark, at.y}, at, Vec2{at.x, at.y + sy * mark}};
        canvas.draw_polyline(hook, gold, 2.0f, false);
    }
}

}  // namespace tolvane
