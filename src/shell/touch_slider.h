#pragma once
// A horizontal slider for lists scrolled with a finger: after 10 px a drag is decided. Sideways
// it moves the value and the list stays; up or down it is given up, the value returns to where
// the press began, and the list may scroll.

#include "platform/signal.h"
#include "platform/ui/range.h"

namespace tolvane {

class TouchSlider final : public ui::Slider {
  public:
    static constexpr float DECIDE_DISTANCE = 10.0f;
    static constexpr float SIDEWAYS_RATIO = 1.2f;

    TouchSlider();

    bool gesture_active = false;
    bool gesture_cancelled = false;
    bool gesture_horizontal = false;
    bool gesture_vertical = false;
    double gesture_start = 0.0;
    Vec2 gesture_origin;

    // Abandons the gesture unless it is sideways; the value returns to where it began.
    void cancel_gesture();
    // Every input event, before the controls see it.
    void screen_input(ui::UiEvent& event);
    // Whether a screen point lies on the slider and inside every list around it.
    bool takes_point(Vec2 screen_point) const;

  protected:
    void entered_tree() override;
    void exiting_tree() override;

  private:
    Connection hook_ = 0;
    bool hooked_ = false;
};

}  // namespace tolvane
