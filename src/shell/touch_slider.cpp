/*
 * Watches input through a tree hook and runs a small state machine: a press on the slider opens a
 * gesture, the first move beyond DECIDE_DISTANCE fixes its axis, and the release closes it at the
 * end of the frame. A vertical gesture puts the start value back. A horizontal touch drag sets the
 * value here and marks the event handled, while mouse moves serve only to decide the axis.
 */
#include "shell/touch_slider.h"

#include <cmath>

#include "platform/ui/scroll_container.h"
#include "platform/ui/ui_tree.h"

namespace tolvane {

namespace {

bool is_first_press(const InputEvent& in) {
    return (in.kind == InputKind::mouse_down && in.button == MouseButton::left) ||
           (in.kind == InputKind::touch_down && in.index == 0);
}

bool is_first_release(const InputEvent& in) {
    return (in.kind == InputKind::mouse_up && in.button == MouseButton::left) ||
           (in.kind == InputKind::touch_up && in.index == 0);
}

}  // namespace

TouchSlider::TouchSlider() = default;

void TouchSlider::entered_tree() {
    // The hook holds a weak handle, so it neither keeps the slider alive nor calls into one that
    // is gone.
    const std::weak_ptr<ui::Control> self = weak();
    hook_ = tree()->add_input_hook([self](ui::UiEvent& event) {
        if (auto slider = std::dynamic_pointer_cast<TouchSlider>(self.lock())) slider->screen_input(event);
    });
    hooked_ = true;
}

void TouchSlider::exiting_tree() {
    if (hooked_ && tree()) tree()->remove_hook(hook_);
    hooked_ = false;
}

bool TouchSlider::takes_point(Vec2 screen_point) const {
    if (!has_point(to_local(screen_point))) return false;
    // A part of the slider scrolled out of its list takes no press.
    for (const ui::Control* above = parent(); above; above = above->parent()) {
        if (dynamic_cast<const ui::ScrollContainer*>(above) &&
            !above->has_point(above->to_local(screen_point)))
            return false;
    }
    return true;
}

void TouchSlider::cancel_gesture() {
    // Once the gesture is vertical, each further move comes through here again, so a value set in
    // between is put back too.
    if (!gesture_active || gesture_horizontal) return;
    gesture_cancelled = true;
    set_value(gesture_start);
}

void TouchSlider::screen_input(ui::UiEvent& event) {
    const InputEvent& in = event.input;
    if (is_first_press(in) && !gesture_active && is_visible_in_tree() && takes_point(in.position)) {
        gesture_active = true;
        gesture_cancelled = false;
        gesture_horizontal = gesture_vertical = false;
        // Read before the controls see the press, so a change made by the press itself is undone
        // as well.
        gesture_start = value();
        gesture_origin = in.position;
    }
    if (!gesture_active) return;
    const bool moving =
        in.kind == InputKind::mouse_move || (in.kind == InputKind::touch_move && in.index == 0);
    if (moving) {
        const Vec2 delta = in.position - gesture_origin;
        if (!gesture_horizontal && !gesture_vertical && std::hypot(delta.x, delta.y) > DECIDE_DISTANCE) {
            // A move of (12, 9) is 15 px long and 12 > 1.2 × 9 = 10.8, so it is sideways; (12, 11)
            // would need more than 13.2 and counts as vertical.
            gesture_horizontal = std::fabs(delta.x) > SIDEWAYS_RATIO * std::fabs(delta.y);
            gesture_vertical = !gesture_horizontal;
        }
        if (gesture_vertical) cancel_gesture();
    }
    if (in.kind == InputKind::touch_move && in.index == 0 && gesture_horizontal) {
        // The list must not scroll: the drag is the slider's alone, so it moves the value here.
        if (editable) set_value(value_at(to_local(in.position).x));
        event.mark_handled();
    }
    if (is_first_release(in)) {
        if (gesture_cancelled) set_value(gesture_start);
        // Handlers of this release still see the gesture and whether it was given up.
        const std::weak_ptr<ui::Control> self = weak();
        // Outside a tree there is no end of frame to wait for, so the flag drops at once.
        if (tree()) {
            tree()->call_at_end_of_frame([self] {
                if (auto slider = std::dynamic_pointer_cast<TouchSlider>(self.lock()))
                    slider->gesture_active = false;
            });
        } else {
            gesture_active = false;
        }
    }
}

}  // namespace tolvane
