#pragma once
// A drawn panel look: fill, border widths per side, corner radii per corner, and margins for the
// content inside it. Buttons, panels, scroll bars and sliders all draw their faces with it.

#include <array>
#include <optional>
#include <vector>

#include "platform/math2d.h"

namespace tolvane {
class Canvas;
}

namespace tolvane::ui {

struct PanelStyle {
    Color fill = Color::transparent();
    Color border = Color::transparent();
    std::array<float, 4> border_width{};    // left, top, right, bottom
    std::array<float, 4> corner_radius{};   // top-left, top-right, bottom-right, bottom-left
    std::array<float, 4> content_margin{};  // left, top, right, bottom: inset of the content
    std::array<float, 4> expand_margin{};   // left, top, right, bottom: drawn outside the rect
    bool antialiased = true;

    // A style that draws nothing.
    static PanelStyle empty() { return {}; }
    // A flat look with the same border width and radius everywhere.
    static PanelStyle flat(Color fill, Color border = Color::transparent(), float border_width = 0.0f,
                           float radius = 0.0f);

    bool draws_something() const;
    PanelStyle& set_border_width_all(float width);
    PanelStyle& set_corner_radius_all(float radius);
    PanelStyle& set_content_margin_all(float margin);
    PanelStyle& set_expand_margin_all(float margin);

    // The rectangle left for content inside `rect`.
    Rect2 content_rect(const Rect2& rect) const;
    void draw(Canvas& canvas, const Rect2& rect) const;
};

// The outline of a rectangle with rounded corners (radii top-left, top-right, bottom-right,
// bottom-left), clockwise from the top-left corner.
void rounded_rect_points(const Rect2& rect, const std::array<float, 4>& radii, std::vector<Vec2>& out);

}  // namespace tolvane::ui
