/*
 * Shows one content control through a clipped view that scrolls by bars, wheel, touch or focus.
 * The two bars hold the scroll position: the setters change a bar's value, its `value_changed`
 * calls place_content, and that shifts the content by the negative scroll. layout_children sizes
 * the view, the bars and their ranges. A touch becomes a drag once it leaves the dead zone, and on
 * release it either stops or leaves its speed to process, which runs the glide until end_glide.
 */
#include "platform/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_tree.h"

namespace tolvane::ui {

ScrollContainer::ScrollContainer() {
    clip_children = true;
    mouse_filter = MouseFilter::stop;
    v_bar_ = &add<ScrollBar>(true);
    v_bar_->set_name("VScrollBar");
    h_bar_ = &add<ScrollBar>(false);
    h_bar_->set_name("HScrollBar");
    // The bars draw over the content and take presses before it.
    v_bar_->set_z_index(1);
    h_bar_->set_z_index(1);
    v_bar_->value_changed.connect([this](double) { place_content(); });
    h_bar_->value_changed.connect([this](double) { place_content(); });
}

Control* ScrollContainer::content() const {
    // The first child that is not a bar is the content; further children are not laid out here,
    // and with none the result is null.
    for (const auto& child : children()) {
        if (child.get() != v_bar_ && child.get() != h_bar_) return child.get();
    }
    return nullptr;
}

Vec2 ScrollContainer::minimum_size() const {
    // Along a scrolling axis the content may be larger than the container; across it, not.
    Vec2 minimum;
    if (const Control* inside = content(); inside && inside->visible()) {
        const Vec2 m = inside->combined_minimum_size();
        if (horizontal_mode == ScrollMode::disabled) minimum.x = m.x;
        if (vertical_mode == ScrollMode::disabled) minimum.y = m.y;
    }
    // Only a bar that is sure to show is counted; an automatic one takes its room from the view at
    // layout.
    if (vertical_mode == ScrollMode::always_show) minimum.x += v_bar_->combined_minimum_size().x;
    if (horizontal_mode == ScrollMode::always_show) minimum.y += h_bar_->combined_minimum_size().y;
    return minimum;
}

void ScrollContainer::layout_children() {
    Control* inside = content();
    const Vec2 wanted = inside && inside->visible() ? inside->combined_minimum_size() : Vec2{};
    const float v_thickness = v_bar_->combined_minimum_size().x;
    const float h_thickness = h_bar_->combined_minimum_size().y;
    auto shows = [](ScrollMode mode, bool overflow) {
        return mode == ScrollMode::always_show || (mode == ScrollMode::automatic && overflow);
    };
    // Showing one bar narrows the view, which can make the other axis overflow: settle twice.
    bool show_v = false, show_h = false;
    for (int pass = 0; pass < 2; ++pass) {
        // With bars 8 thick, take a container of 200 x 100 and a content of 195 x 150. The first
        // pass finds 150 > 100 and shows the vertical bar; the second has a width of 192, finds
        // 195 > 192 and shows the other too, which leaves a view of 192 x 92.
        viewport_ = {width() - (show_v ? v_thickness : 0.0f), height() - (show_h ? h_thickness : 0.0f)};
        show_v = shows(vertical_mode, wanted.y > viewport_.y);
        show_h = shows(horizontal_mode, wanted.x > viewport_.x);
    }
    viewport_ = {std::max(0.0f, width() - (show_v ? v_thickness : 0.0f)),
                 std::max(0.0f, height() - (show_h ? h_thickness : 0.0f))};
    // The content fills at least the view. On an axis without overflow its size equals the page,
    // so 0 is the one position the bar allows.
    const Vec2 content_size{
        horizontal_mode == ScrollMode::disabled ? viewport_.x : std::max(wanted.x, viewport_.x),
        vertical_mode == ScrollMode::disabled ? viewport_.y : std::max(wanted.y, viewport_.y)};

    v_bar_->set_visible(show_v);
    h_bar_->set_visible(show_h);
    fit_child(*v_bar_, Rect2(viewport_.x, 0, v_thickness, viewport_.y));
    fit_child(*h_bar_, Rect2(0, viewport_.y, viewport_.x, h_thickness));
    // The setters emit `changed` on each call, so they are skipped when the sizes are the same.
    // They come before the content is placed because a content that shrank clamps the scroll, and
    // the placing below has to use the clamped position.
    if (v_bar_->max_value() != content_size.y || v_bar_->page() != viewport_.y) {
        v_bar_->set_range(0.0, content_size.y);
        v_bar_->set_page(viewport_.y);
    }
    if (h_bar_->max_value() != content_size.x || h_bar_->page() != viewport_.x) {
        h_bar_->set_range(0.0, content_size.x);
        h_bar_->set_page(viewport_.x);
    }
    if (inside)
        fit_child(*inside, Rect2(-scroll_horizontal(), -scroll_vertical(), content_size.x, content_size.y));
}

void ScrollContainer::place_content() {
    if (Control* inside = content()) {
        fit_child(*inside,
                  Rect2(-scroll_horizontal(), -scroll_vertical(), inside->width(), inside->height()));
    }
    queue_redraw();
}

void ScrollContainer::set_scroll_vertical(float position) {
    v_bar_->set_value(position);
}

void ScrollContainer::set_scroll_horizontal(float position) {
    h_bar_->set_value(position);
}

void ScrollContainer::ensure_control_visible(Control& control) {
    Control* inside = content();
    if (!inside || !inside->is_ancestor_of(control)) return;
    // The control's rectangle in the container's coordinates.
    const Transform2D to_here = screen_transform().inverse() * control.screen_transform();
    const Vec2 top_left = to_here.apply({0, 0});
    const Vec2 bottom_right = to_here.apply(control.size());
    // The coordinates already include the present scroll, so just the missing distance is added.
    // With a view of 300 and a scroll of 100, a control at 340..380 gives 100 + min(340, 80) =
    // 180. For a control larger than the view the min stops at its start, which is then what
    // shows.
    auto reveal = [](float scroll, float start, float end, float view) {
        if (start < 0.0f) return scroll + start;
        if (end > view) return scroll + std::min(start, end - view);
        return scroll;
    };
    if (vertical_mode != ScrollMode::disabled)
        set_scroll_vertical(reveal(scroll_vertical(), top_left.y, bottom_right.y, viewport_.y));
    if (horizontal_mode != ScrollMode::disabled)
        set_scroll_horizontal(reveal(scroll_horizontal(), top_left.x, bottom_right.x, viewport_.x));
}

void ScrollContainer::gui_input(UiEvent& event) {
    const InputKind kind = event.input.kind;
    if (kind == InputKind::mouse_wheel) {
        const Vec2 notches = event.input.relative;
        // One axis moves per event, the vertical one first. The event is marked handled even when
        // the list already stands at its end.
        if (vertical_mode != ScrollMode::disabled && notches.y != 0.0f) {
            set_scroll_vertical(scroll_vertical() - notches.y * v_bar_->wheel_step);
            event.mark_handled();
        } else if (horizontal_mode != ScrollMode::disabled && notches.x != 0.0f) {
            set_scroll_horizontal(scroll_horizontal() - notches.x * h_bar_->wheel_step);
            event.mark_handled();
        }
        return;
    }
    if (!event.is_touch()) return;
    const Vec2 point = event.input.position;
    if (kind == InputKind::touch_down) {
        if (touching_) return;  // one finger drives the list
        if (gliding_) end_glide();
        touching_ = true;
        dragging_ = false;
        pointer_ = event.input.index;
        press_point_ = point;
        last_point_ = point;
        press_scroll_ = {scroll_horizontal(), scroll_vertical()};
        velocity_ = {};
        since_motion_ = 0.0;
        return;
    }
    if (!touching_ || event.input.index != pointer_) return;
    if (kind == InputKind::touch_move) {
        Vec2 moved = point - press_point_;
        // Movement along an axis that cannot scroll does not count toward the dead zone, so a
        // sideways swipe on a vertical list starts no drag.
        if (horizontal_mode == ScrollMode::disabled) moved.x = 0.0f;
        if (vertical_mode == ScrollMode::disabled) moved.y = 0.0f;
        if (!dragging_ && moved.length() > scroll_deadzone) {
            dragging_ = true;
            // The drag starts from here, so the list does not jump by the dead zone.
            press_point_ = point;
            press_scroll_ = {scroll_horizontal(), scroll_vertical()};
            if (tree()) tree()->capture_pointer(*this, pointer_);
            set_process(true);
            scroll_started.emit();
        } else if (dragging_) {
            const Vec2 step = point - last_point_;
            // process adds up the time since the last move. A step of 10 pixels in 1/60 s is 600
            // pixels per second, of which 0.8 counts at once.
            if (since_motion_ > 0.0) {
                // A smoothed speed of the finger, for the glide after release.
                const Vec2 speed = step / static_cast<float>(std::max(since_motion_, 1.0 / 240.0));
                velocity_ = velocity_ * 0.2f + speed * 0.8f;
            } else {
                // A second move within one frame has no measured time, so its step is taken as a
                // sixtieth of a second's way.
                velocity_ = step * 60.0f;
            }
            since_motion_ = 0.0;
            const Vec2 from_press = point - press_point_;
            if (horizontal_mode != ScrollMode::disabled)
                set_scroll_horizontal(press_scroll_.x - from_press.x);
            if (vertical_mode != ScrollMode::disabled) set_scroll_vertical(press_scroll_.y - from_press.y);
        }
        last_point_ = point;
        if (dragging_) event.mark_handled();
        return;
    }
    if (kind == InputKind::touch_up) {
        touching_ = false;
        if (!dragging_) return;
        dragging_ = false;
        event.mark_handled();
        // A finger that stopped before lifting does not throw the list.
        if (since_motion_ > 0.1) velocity_ = {};
        if (velocity_.length() > 20.0f) {
            // Processing is still on from the drag, so the glide needs no start of its own.
            gliding_ = true;
        } else {
            end_glide();
        }
    }
}

void ScrollContainer::pointer_cancelled(int pointer) {
    if (pointer != pointer_ || !touching_) return;
    touching_ = false;
    if (dragging_) {
        dragging_ = false;
        end_glide();
    }
}

void ScrollContainer::process(double delta_seconds) {
    since_motion_ += delta_seconds;
    // While a finger drags, a frame does no more than add to since_motion_; with neither drag nor
    // glide, processing turns itself off.
    if (!gliding_) {
        if (!dragging_) set_process(false);
        return;
    }
    const Vec2 before{scroll_horizontal(), scroll_vertical()};
    if (horizontal_mode != ScrollMode::disabled)
        set_scroll_horizontal(before.x - velocity_.x * static_cast<float>(delta_seconds));
    if (vertical_mode != ScrollMode::disabled)
        set_scroll_vertical(before.y - velocity_.y * static_cast<float>(delta_seconds));
    // inertia_damping is the share of the speed left after one second. Raising it to the frame
    // time makes the slowing independent of the frame rate: two frames of 1/60 s multiply to the
    // same as one of 1/30 s.
    velocity_ *= static_cast<float>(std::pow(inertia_damping, delta_seconds));
    const Vec2 after{scroll_horizontal(), scroll_vertical()};
    // The glide ends when it slows to a crawl or runs into an end of the list.
    if (velocity_.length() < 12.0f || after == before) end_glide();
}

// Also closes a drag that ends without a glide, so `scroll_ended` goes out then too. dragging_ has
// to be cleared before the call, since processing stays on while it is set.
void ScrollContainer::end_glide() {
    gliding_ = false;
    velocity_ = {};
    set_process(dragging_);
    scroll_ended.emit();
}

void ScrollContainer::entered_tree() {
    if (!focus_connected_) {
        focus_connection_ = tree()->focus_changed.connect([this](Control* focused) {
            if (follow_focus && focused && is_ancestor_of(*focused)) ensure_control_visible(*focused);
        });
        focus_connected_ = true;
    }
}

void ScrollContainer::exiting_tree() {
    // Dropped while tree() can still be reached, because the connected call captures this
    // container; the flag lets entered_tree connect again later.
    if (focus_connected_) tree()->focus_changed.disconnect(focus_connection_);
    focus_connected_ = false;
    touching_ = dragging_ = false;
    if (gliding_) end_glide();
}

}  // namespace tolvane::ui
