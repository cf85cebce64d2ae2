#include "incentives/screens/incentive_entry_icon.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"

namespace tolvane {

Color IncentiveEntryIcon::color_of(std::string_view route) {
    for (const auto& [key, color] : COLORS)
        if (key == route) return color;
    return Color::white();
}

IncentiveEntryIcon::IncentiveEntryIcon(std::string kind) : kind(std::move(kind)) {
    mouse_filter = ui::MouseFilter::ignore;
}

void IncentiveEntryIcon::animate(double progress) {
    const double t = std::clamp(progress, 0.0, 1.0);
    const int next = t >= 1.0 ? 0 : static_cast<int>(std::floor(t * (STEPS - 1)));
    if (next == step_) return;
    step_ = next;
    queue_redraw();
}

void IncentiveEntryIcon::draw(Canvas& canvas) {
    // Not built yet: each route's own drawn picture. The disc swells by a tenth at mid-play.
    const Vec2 middle = size() * 0.5f;
    const float rest = std::max(1.0f, std::min(size().x, size().y) * 0.4f);
    const float phase = static_cast<float>(step_) / static_cast<float>(STEPS - 1);
    const float swell = 1.0f + 0.1f * std::sin(phase * 3.14159265f);
    canvas.draw_circle(middle, rest * swell, color_of(kind));
}

}  // namespace tolvane
