#pragma once
// A clipped view onto one larger child, scrolled by bars, the wheel, keys and touch drags. A
// touch that moves past the dead zone starts a drag: the list takes the finger over (a button
// pressed under it forgets the press), follows it, and on release glides on with inertia. With
// follow-focus on, a focused control inside is scrolled into view.

#include "platform/ui/containers.h"
#include "platform/ui/range.h"

namespace tolvane::ui {

enum class ScrollMode { disabled, automatic, always_show, never_show };

class ScrollContainer : public Container {
  public:
    ScrollContainer();

    ScrollMode horizontal_mode = ScrollMode::disabled;
    ScrollMode vertical_mode = ScrollMode::automatic;
    // How far a touch moves before the list starts to scroll.
    float scroll_deadzone = 0.0f;
    bool follow_focus = false;
    // How fast a glide slows down: the speed falls by this factor each second.
    double inertia_damping = 0.04;

    ScrollBar& v_scroll_bar() { return *v_bar_; }
    ScrollBar& h_scroll_bar() { return *h_bar_; }
    // The scrolled child (the first child that is not one of the bars); null when there is none.
    Control* content() const;

    float scroll_vertical() const { return static_cast<float>(v_bar_->value()); }
    float scroll_horizontal() const { return static_cast<float>(h_bar_->value()); }
    void set_scroll_vertical(float position);
    void set_scroll_horizontal(float position);
    // The part of the container that shows content (less the bars shown).
    Vec2 viewport_size() const { return viewport_; }
    // Scrolls the least that brings the control fully into view.
    void ensure_control_visible(Control& control);
    bool is_dragging() const { return dragging_; }
    bool is_gliding() const { return gliding_; }

    Signal<> scroll_started;
    Signal<> scroll_ended;

    Vec2 minimum_size() const override;
    void layout_children() override;
    void gui_input(UiEvent& event) override;
    void process(double delta_seconds) override;
    void pointer_cancelled(int pointer) override;
    bool watches_descendant_pointers() const override { return true; }

  protected:
    void entered_tree() override;
    void exiting_tree() override;

  private:
    void end_glide();
    void place_content();

    ScrollBar* v_bar_;
    ScrollBar* h_bar_;
    Vec2 viewport_;
    bool touching_ = false;
    bool dragging_ = false;
    bool gliding_ = false;
    int pointer_ = 0;
    Vec2 press_point_;
    Vec2 press_scroll_;
    Vec2 last_point_;
    Vec2 velocity_;
    double since_motion_ = 0.0;
    Connection focus_connection_ = 0;
    bool focus_connected_ = false;
};

}  // namespace tolvane::ui
