/*
 * Turns a panel style's numbers into canvas calls. Drawing grows the given rect by the expand
 * margins, then builds one corner outline that serves both the fill and an even border; uneven
 * borders become plain strips instead. The outline function needs no canvas and refills a vector
 * owned by the caller. Content insets are worked out separately and take no part in drawing.
 */
#include "platform/ui/style.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/canvas.h"

namespace tolvane::ui {

PanelStyle PanelStyle::flat(Color fill, Color border, float border_width, float radius) {
    PanelStyle style;
    style.fill = fill;
    style.border = border;
    style.set_border_width_all(border_width);
    style.set_corner_radius_all(radius);
    return style;
}

// A border counts only when its colour has some alpha and at least one side is wider than zero.
bool PanelStyle::draws_something() const {
    const bool has_border = border.a > 0.0f && std::any_of(border_width.begin(), border_width.end(),
                                                           [](float w) { return w > 0.0f; });
    return fill.a > 0.0f || has_border;
}

PanelStyle& PanelStyle::set_border_width_all(float width) {
    border_width.fill(width);
    return *this;
}
PanelStyle& PanelStyle::set_corner_radius_all(float radius) {
    corner_radius.fill(radius);
    return *this;
}
PanelStyle& PanelStyle::set_content_margin_all(float margin) {
    content_margin.fill(margin);
    return *this;
}
PanelStyle& PanelStyle::set_expand_margin_all(float margin) {
    expand_margin.fill(margin);
    return *this;
}

// Border widths are not subtracted, so content margins must cover them to keep content off the
// border. Margins too wide for the rect give size zero, not a negative one: width 10 with 8 on
// each side gives 0, with the position still moved by 8.
Rect2 PanelStyle::content_rect(const Rect2& rect) const {
    const Vec2 position = rect.position + Vec2(content_margin[0], content_margin[1]);
    const Vec2 size =
        rect.size - Vec2(content_margin[0] + content_margin[2], content_margin[1] + content_margin[3]);
    return Rect2(position, {std::max(0.0f, size.x), std::max(0.0f, size.y)});
}

void rounded_rect_points(const Rect2& rect, const std::array<float, 4>& radii, std::vector<Vec2>& out) {
    out.clear();
    // Half the shorter side is the largest radius at which neighbouring arcs don't overlap: a 100
    // by 20 rect asked for 30 gets 10.
    const float limit = std::min(rect.size.x, rect.size.y) * 0.5f;
    const Vec2 corners[4] = {
        rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    // Each corner's arc centre lies inward by the radius; arcs run clockwise on screen.
    const Vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    constexpr float kPi = std::numbers::pi_v<float>;
    const float start_angle[4] = {kPi, 1.5f * kPi, 0.0f, 0.5f * kPi};
    for (int corner = 0; corner < 4; ++corner) {
        const float radius = std::clamp(radii[corner], 0.0f, limit);
        if (radius <= 0.01f) {
            out.push_back(corners[corner]);
            continue;
        }
        const Vec2 centre = corners[corner] + Vec2(inward[corner].x * radius, inward[corner].y * radius);
        // Radius 8 gives ceil(6) + 2 = 8 segments and so 9 points, as both ends of the arc are
        // emitted. Straight sides simply join one arc's end to the next one's start.
        const int segments = std::clamp(static_cast<int>(std::ceil(radius * 0.75f)) + 2, 3, 16);
        for (int i = 0; i <= segments; ++i) {
            const float angle =
                start_angle[corner] + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            out.push_back(centre + Vec2(std::cos(angle), std::sin(angle)) * radius);
        }
    }
}

void PanelStyle::draw(Canvas& canvas, const Rect2& rect_in) const {
    if (!draws_something()) return;
    const Rect2 rect(
        rect_in.position - Vec2(expand_margin[0], expand_margin[1]),
        rect_in.size + Vec2(expand_margin[0] + expand_margin[2], expand_margin[1] + expand_margin[3]));
    // Tested after expansion, so an empty rect with positive expand margins can still be drawn.
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    // The fringe is canvas state that outlives this call; a return added before the restore at the
    // end would leak the change into later drawing.
    const float saved_fringe = canvas.fringe();
    if (!antialiased) canvas.set_fringe(0.0f);
    const bool has_border = border.a > 0.0f && std::any_of(border_width.begin(), border_width.end(),
                                                           [](float w) { return w > 0.0f; });
    const bool uniform =
        std::all_of(border_width.begin(), border_width.end(), [&](float w) { return w == border_width[0]; });
    std::vector<Vec2> outline;
    if (has_border && uniform) {
        // The stroke runs along the middle of the border band, so the fill stops under it.
        const float half = border_width[0] * 0.5f;
        // For a border of 4 on a 100 by 40 rect, the path shrinks to 96 by 36 and a radius of 10
        // becomes 8; the stroke reaches 2 to either side, which puts its outer edge back on the
        // rect.
        const Rect2 middle(rect.position + Vec2(half, half), rect.size - Vec2(2 * half, 2 * half));
        std::array<float, 4> radii = corner_radius;
        for (float& r : radii) r = std::max(0.0f, r - half);
        rounded_rect_points(middle, radii, outline);
        if (fill.a > 0.0f) {
            const Color fills[1] = {fill};
            canvas.draw_polygon(outline, fills);
        }
        const Color borders[1] = {border};
        canvas.draw_polyline(outline, borders, border_width[0], true);
    } else {
        rounded_rect_points(rect, corner_radius, outline);
        if (fill.a > 0.0f) {
            const Color fills[1] = {fill};
            canvas.draw_polygon(outline, fills);
        }
        if (has_border) {
            // Uneven sides: a band between the outline and the inner outline, side by side.
            const Rect2 inner(
                rect.position + Vec2(border_width[0], border_width[1]),
                rect.size - Vec2(border_width[0] + border_width[2], border_width[1] + border_width[3]));
            // Left and right strips take the full height, top and bottom only the width between
            // them, so no corner is painted twice, which would show with a translucent border.
            if (border_width[0] > 0)
                canvas.draw_rect(Rect2(rect.position, {border_width[0], rect.size.y}), border);
            if (border_width[2] > 0)
                canvas.draw_rect(
                    Rect2({rect.end().x - border_width[2], rect.position.y}, {border_width[2], rect.size.y}),
                    border);
            if (border_width[1] > 0)
                canvas.draw_rect(Rect2({inner.position.x, rect.position.y}, {inner.size.x, border_width[1]}),
                                 border);
            if (border_width[3] > 0)
                canvas.draw_rect(Rect2({inner.position.x, rect.end().y - border_width[3]},
                                       {inner.size.x, border_width[3]}),
                                 border);
        }
    }
    canvas.set_fringe(saved_fringe);
}

}  // namespace tolvane::ui
