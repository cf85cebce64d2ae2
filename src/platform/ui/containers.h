#pragma once
// Containers that place their children: boxes (a row or a column with a gap) and margins.

#include <array>

#include "platform/ui/control.h"
#include "platform/ui/style.h"

namespace tolvane::ui {

class Container : public Control {
  public:
    Container() { mouse_filter = MouseFilter::pass; }
    bool is_container() const override { return true; }
};

enum class BoxAlign { begin, center, end };

// Children one after another along an axis at their minimum size, with `separation` between
// them; children with `size_expand` share what is left by their stretch ratios.
class BoxContainer : public Container {
  public:
    explicit BoxContainer(bool vertical) : vertical_(vertical) {}
    bool vertical() const { return vertical_; }
    float separation() const { return separation_; }
    void set_separation(float gap);
    BoxAlign alignment() const { return alignment_; }
    void set_alignment(BoxAlign align);

    Vec2 minimum_size() const override;
    void layout_children() override;

  private:
    bool vertical_;
    float separation_ = 4.0f;
    BoxAlign alignment_ = BoxAlign::begin;
};

class VBoxContainer : public BoxContainer {
  public:
    VBoxContainer() : BoxContainer(true) {}
};

class HBoxContainer : public BoxContainer {
  public:
    HBoxContainer() : BoxContainer(false) {}
};

// Every child fills the container less the margins.
class MarginContainer : public Container {
  public:
    explicit MarginContainer(float all = 0.0f) { margins_.fill(all); }
    float margin(Side side) const { return margins_[side]; }
    void set_margin(Side side, float value);
    void set_margins(float left, float top, float right, float bottom);

    Vec2 minimum_size() const override;
    void layout_children() override;

  private:
    std::array<float, 4> margins_{};
};

// A drawn panel whose children fill it less the style's content margins; it is as large as its
// largest child plus those margins. Like a plain panel it stops pointer input.
class PanelContainer : public Container {
  public:
    PanelContainer();
    explicit PanelContainer(PanelStyle style);
    const PanelStyle& style() const { return style_; }
    void set_style(const PanelStyle& style);

    Vec2 minimum_size() const override;
    void layout_children() override;
    void draw(Canvas& canvas) override;

  private:
    PanelStyle style_;
};

// Places a child within a cell by its size flags: filling it, centred or at its end.
Rect2 place_in_cell(const Control& child, const Rect2& cell);

}  // namespace tolvane::ui
