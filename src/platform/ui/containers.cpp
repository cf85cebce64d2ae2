/*
 * Measures and places the children of row, column, margin and panel containers. Each container
 * answers two questions from the same child minimums: minimum_size adds its gaps or margins to
 * what its visible children need, and layout_children cuts its current size into cells and passes
 * each through place_in_cell to fit_child. Hidden children are skipped in both, so the two must
 * stay in step. Setters only store the value and report a changed minimum, which marks the layout
 * dirty; the children move when a later layout runs.
 */
#include "platform/ui/containers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas.h"

namespace tolvane::ui {

namespace {
float along(Vec2 v, bool vertical) {
    return vertical ? v.y : v.x;
}
float across(Vec2 v, bool vertical) {
    return vertical ? v.x : v.y;
}
// Inverse of along and across: it puts a length pair back into x and y, so the box code is written
// once for both directions.
Vec2 make(float along_value, float across_value, bool vertical) {
    return vertical ? Vec2(across_value, along_value) : Vec2(along_value, across_value);
}

// Resolves one axis: returns the start and writes the size to out_size. Fill wins over the shrink
// flags, and with none of them the child sits at the cell's start at its minimum size. A 31 wide
// child centred in a cell of 100 starts at floor(34.5) = 34, which keeps it on a whole offset. A
// child larger than its cell gets a negative offset when centred or end-aligned and so begins
// before the cell.
float place_axis(int flags, float cell_start, float cell_size, float child_min, float& out_size) {
    if (flags & size_fill) {
        out_size = cell_size;
        return cell_start;
    }
    out_size = child_min;
    if (flags & size_shrink_center) return cell_start + std::floor((cell_size - child_min) * 0.5f);
    if (flags & size_shrink_end) return cell_start + cell_size - child_min;
    return cell_start;
}
}  // namespace

Rect2 place_in_cell(const Control& child, const Rect2& cell) {
    const Vec2 minimum = child.combined_minimum_size();
    float w = 0, h = 0;
    const float x = place_axis(child.h_size_flags, cell.position.x, cell.size.x, minimum.x, w);
    const float y = place_axis(child.v_size_flags, cell.position.y, cell.size.y, minimum.y, h);
    return Rect2(x, y, w, h);
}

void BoxContainer::set_separation(float gap) {
    separation_ = gap;
    notify_minimum_size_changed();
}

void BoxContainer::set_alignment(BoxAlign align) {
    alignment_ = align;
    notify_minimum_size_changed();
}

Vec2 BoxContainer::minimum_size() const {
    float total = 0.0f, widest = 0.0f;
    int shown = 0;
    for (const auto& child : children()) {
        if (!child->visible()) continue;
        const Vec2 m = child->combined_minimum_size();
        total += along(m, vertical_);
        widest = std::max(widest, across(m, vertical_));
        ++shown;
    }
    // Gaps lie between shown children, so one child or none adds no separation.
    if (shown > 1) total += separation_ * static_cast<float>(shown - 1);
    return make(total, widest, vertical_);
}

void BoxContainer::layout_children() {
    std::vector<Control*> shown;
    for (const auto& child : children()) {
        if (child->visible()) shown.push_back(child.get());
    }
    // Also protects the gap count below: size() - 1 is unsigned and would wrap around for an empty
    // list.
    if (shown.empty()) return;
    const float length = along(size(), vertical_);
    const float thickness = across(size(), vertical_);
    float needed = separation_ * static_cast<float>(shown.size() - 1);
    float ratios = 0.0f;
    for (Control* child : shown) {
        needed += along(child->combined_minimum_size(), vertical_);
        const int flags = vertical_ ? child->v_size_flags : child->h_size_flags;
        // A negative ratio counts as zero here and again when the spare is shared out, so the
        // shares add up to exactly the spare length.
        if (flags & size_expand) ratios += std::max(0.0f, child->stretch_ratio);
    }
    // When the children need more than there is, spare is zero: they keep their minimum sizes and
    // run past the end.
    const float spare = std::max(0.0f, length - needed);
    float cursor = 0.0f;
    // Alignment matters only when no child absorbs the spare length; otherwise the row already
    // reaches the end.
    if (ratios <= 0.0f) {
        if (alignment_ == BoxAlign::center) cursor = std::floor(spare * 0.5f);
        if (alignment_ == BoxAlign::end) cursor = spare;
    }
    // With length 200, gap 4 and three children of minimum 40, two of them expanding at ratios 1
    // and 3, needed is 128 and spare 72. The extents become 40, 58 and 94, starting at 0, 44 and
    // 106, and the last one ends at 200.
    for (Control* child : shown) {
        const int flags = vertical_ ? child->v_size_flags : child->h_size_flags;
        float extent = along(child->combined_minimum_size(), vertical_);
        if ((flags & size_expand) && ratios > 0.0f)
            extent += spare * std::max(0.0f, child->stretch_ratio) / ratios;
        const Rect2 cell(make(cursor, 0.0f, vertical_), make(extent, thickness, vertical_));
        fit_child(*child, place_in_cell(*child, cell));
        cursor += extent + separation_;
    }
}

void MarginContainer::set_margin(Side side, float value) {
    margins_[side] = value;
    notify_minimum_size_changed();
}

void MarginContainer::set_margins(float left, float top, float right, float bottom) {
    // The order must match the Side values, since the array is indexed by them.
    margins_ = {left, top, right, bottom};
    notify_minimum_size_changed();
}

// Children overlap in one cell, so each axis takes its own maximum: 100x20 and 30x60 need 100x60
// before margins.
Vec2 MarginContainer::minimum_size() const {
    Vec2 largest;
    for (const auto& child : children()) {
        if (!child->visible()) continue;
        const Vec2 m = child->combined_minimum_size();
        largest = {std::max(largest.x, m.x), std::max(largest.y, m.y)};
    }
    return largest +
           Vec2(margins_[side_left] + margins_[side_right], margins_[side_top] + margins_[side_bottom]);
}

void MarginContainer::layout_children() {
    // Margins wider than the container give a cell of size zero, not a negative one; fit_child
    // still holds children to their minimum size.
    const Rect2 cell(margins_[side_left], margins_[side_top],
                     std::max(0.0f, width() - margins_[side_left] - margins_[side_right]),
                     std::max(0.0f, height() - margins_[side_top] - margins_[side_bottom]));
    for (const auto& child : children()) {
        if (child->visible()) fit_child(*child, place_in_cell(*child, cell));
    }
}

PanelContainer::PanelContainer()
    : PanelContainer(PanelStyle::flat(Color::rgba8(0x17, 0x28, 0x3A)).set_content_margin_all(8.0f)) {}

// Replaces the pass filter set by the Container constructor. The default constructor delegates
// here, so it gets the same filter.
PanelContainer::PanelContainer(PanelStyle style) : style_(style) {
    mouse_filter = MouseFilter::stop;
}

void PanelContainer::set_style(const PanelStyle& style) {
    style_ = style;
    notify_minimum_size_changed();
    // A new style can change the look without changing any rectangle, so the redraw is requested
    // directly.
    queue_redraw();
}

Vec2 PanelContainer::minimum_size() const {
    Vec2 largest;
    for (const auto& child : children()) {
        if (!child->visible()) continue;
        const Vec2 m = child->combined_minimum_size();
        largest = {std::max(largest.x, m.x), std::max(largest.y, m.y)};
    }
    const auto& margin = style_.content_margin;
    return largest + Vec2(margin[side_left] + margin[side_right], margin[side_top] + margin[side_bottom]);
}

void PanelContainer::layout_children() {
    const Rect2 cell = style_.content_rect(Rect2({0, 0}, size()));
    for (const auto& child : children()) {
        if (child->visible()) fit_child(*child, place_in_cell(*child, cell));
    }
}

// The style covers the full size; only the children are moved in by the content margins.
void PanelContainer::draw(Canvas& canvas) {
    style_.draw(canvas, Rect2({0, 0}, size()));
}

}  // namespace tolvane::ui
