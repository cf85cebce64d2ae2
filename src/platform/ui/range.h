#pragma once
// Controls that show a value inside a range: scroll bars, the horizontal slider and the
// progress bar.

#include <array>
#include <memory>

#include "platform/texture.h"
#include "platform/ui/control.h"
#include "platform/ui/style.h"

namespace tolvane {
class Font;
}

namespace tolvane::ui {

// A value between `min` and `max` (less `page`, the part shown at once), snapped to `step`.
class Range : public Control {
  public:
    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double page() const { return page_; }
    double value() const { return value_; }
    // Fraction of the way from min to max - page, 0..1.
    double ratio() const;
    void set_range(double min, double max);
    void set_step(double step);
    void set_page(double page);
    // Clamps and snaps; emits `value_changed` when the value changes and `notify` is on.
    void set_value(double value, bool notify = true);
    void set_ratio(double ratio);

    Signal<double> value_changed;
    Signal<> changed;  // range or page changed

  private:
    double clamp_snap(double value) const;
    double min_ = 0.0, max_ = 100.0, step_ = 1.0, page_ = 0.0, value_ = 0.0;
};

// A scroll bar: a track and a grabber whose length shows the page. Its look is themable: the
// track, the focused track, the grabber in its normal, highlighted and pressed states, and the
// arrow icons (increment and decrement, each normal, highlighted and pressed).
class ScrollBar : public Range {
  public:
    explicit ScrollBar(bool vertical);
    bool vertical() const { return vertical_; }

    PanelStyle track;
    PanelStyle track_focus;
    PanelStyle grabber;
    PanelStyle grabber_highlight;
    PanelStyle grabber_pressed;
    // increment, increment highlighted, increment pressed, decrement, decrement highlighted, pressed.
    std::array<TextureRef, 6> icons;
    // Pixels per wheel notch.
    float wheel_step = 40.0f;

    Rect2 grabber_rect() const;
    bool grabber_held() const { return dragging_; }
    bool grabber_hovered() const { return grabber_hovered_; }
    Vec2 minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(UiEvent& event) override;
    void pointer_cancelled(int pointer) override;

  private:
    Rect2 track_rect() const;
    bool vertical_;
    bool dragging_ = false;
    bool grabber_hovered_ = false;
    int pointer_ = 0;
    float drag_offset_ = 0.0f;
};

// A horizontal slider: press or drag to set the value; Left / Right keys step it while focused.
class Slider : public Range {
  public:
    Slider();
    PanelStyle track = PanelStyle::flat(Color::rgba8(0x0C, 0x15, 0x24), Color::rgba8(0x50, 0x6B, 0x7E), 1, 3);
    PanelStyle fill = PanelStyle::flat(Color::rgba8(0x82, 0xCF, 0xE5), Color::transparent(), 0, 3);
    PanelStyle focus = PanelStyle::flat(Color::transparent(), Color::rgba8(0xF0, 0xB8, 0x4B), 1.5f, 4);
    float track_height = 6.0f;
    TextureRef grabber_icon;  // drawn centred on the value; a disc when empty
    Color grabber_color = Color::rgba8(0xEC, 0xF1, 0xF5);
    float grabber_radius = 9.0f;
    bool editable = true;

    bool is_dragging() const { return dragging_; }
    // The value under a point in the slider's coordinates.
    double value_at(float x) const;

    Signal<> drag_started;
    // Emitted when a drag ends, with whether it changed the value.
    Signal<bool> drag_ended;

    Vec2 minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(UiEvent& event) override;
    void pointer_cancelled(int pointer) override;

  private:
    bool dragging_ = false;
    int pointer_ = 0;
    double value_at_press_ = 0.0;
};

// A bar filled to the value, with the percentage written on it when a font is set.
class ProgressBar : public Range {
  public:
    ProgressBar();
    PanelStyle background =
        PanelStyle::flat(Color::rgba8(0x0C, 0x15, 0x24), Color::rgba8(0x50, 0x6B, 0x7E), 1, 3);
    PanelStyle fill = PanelStyle::flat(Color::rgba8(0x82, 0xCF, 0xE5), Color::transparent(), 0, 3);
    bool show_percentage = true;
    std::shared_ptr<Font> font;
    int font_size = 12;
    Color font_color = Color::rgba8(0xEC, 0xF1, 0xF5);

    void draw(Canvas& canvas) override;
};

}  // namespace tolvane::ui
