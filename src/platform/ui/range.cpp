/*
 * Keeps a number inside a range and draws it as a scroll bar, a slider or a progress bar. Each
 * change of the value, from pointer, wheel, key or code, goes through set_value, which corrects it
 * with clamp_snap, stores it, asks for a redraw and only then tells the listeners. The scroll
 * bar's grabber is worked out anew from the stored value, for drawing and for hits alike. A drag
 * belongs to the pointer that began it and ends with its release or with pointer_cancelled.
 */
#include "platform/ui/range.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/canvas.h"
#include "platform/font.h"

namespace tolvane::ui {

// ---- Range

double Range::ratio() const {
    // The value stops at max - page, so the ratio reaches 1 there: on 0..1000 with a page of 250,
    // a value of 375 gives 375 / 750 = 0.5. A page that fills the range gives 0 and avoids the
    // division.
    const double span = max_ - min_ - page_;
    if (span <= 0.0) return 0.0;
    return std::clamp((value_ - min_) / span, 0.0, 1.0);
}

double Range::clamp_snap(double value) const {
    if (!std::isfinite(value)) value = min_;
    // A page larger than the range makes the top equal to min, which pins the value there and
    // keeps the bounds of std::clamp in order.
    const double top = std::max(min_, max_ - page_);
    // Steps count from min, not from zero. The clamp comes after the snap, so the top can be
    // reached even off the grid: on 0..100 with a page of 30 and a step of 20, 65 becomes 60,
    // while 70 rounds to 80 and is cut back to 70.
    if (step_ > 0.0) value = min_ + std::round((value - min_) / step_) * step_;
    return std::clamp(value, min_, top);
}

void Range::set_range(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    min_ = min;
    max_ = std::max(min, max);
    // Goes out on each accepted call, even with the same numbers, and before the value is clamped
    // to the new range, so a listener may still read the old value here.
    changed.emit();
    set_value(value_);
    queue_redraw();
}

void Range::set_step(double step) {
    step_ = std::isfinite(step) ? std::max(0.0, step) : 0.0;
    set_value(value_);
}

void Range::set_page(double page) {
    page_ = std::isfinite(page) ? std::max(0.0, page) : 0.0;
    changed.emit();
    set_value(value_);
    queue_redraw();
}

void Range::set_value(double value, bool notify) {
    const double snapped = clamp_snap(value);
    // Compared after snapping, so a move too small to reach another step neither redraws nor
    // notifies, and a listener may set the same value again without recursing.
    if (snapped == value_) return;
    value_ = snapped;
    queue_redraw();
    if (notify) value_changed.emit(value_);
}

void Range::set_ratio(double ratio) {
    set_value(min_ + std::clamp(ratio, 0.0, 1.0) * (max_ - min_ - page_));
}

// ---- ScrollBar

ScrollBar::ScrollBar(bool vertical) : vertical_(vertical) {
    set_step(0.0);
    set_focus_mode(FocusMode::click);
    const Color tint = Color::rgba8(0x82, 0xCF, 0xE5);
    track = PanelStyle::flat(Color::rgba8(0x0C, 0x15, 0x24, 0x80), Color::transparent(), 0, 3);
    track.set_content_margin_all(3);
    track_focus = track;
    grabber = PanelStyle::flat(tint.with_alpha(0.6f), Color::transparent(), 0, 3);
    // The copies below take the margins over, so the three states differ in colour alone.
    grabber.set_content_margin_all(4);
    grabber_highlight = grabber;
    grabber_highlight.fill = tint.with_alpha(0.8f);
    grabber_pressed = grabber;
    grabber_pressed.fill = tint;
}

Vec2 ScrollBar::minimum_size() const {
    const PanelStyle& g = grabber;
    // Sides 0 and 2 lie across a vertical bar, 1 and 3 across a horizontal one. With the
    // constructor's margins this is max(3 + 3, 4 + 4) = 8. The length is left to the layout.
    const float across =
        std::max(track.content_margin[vertical_ ? 0 : 1] + track.content_margin[vertical_ ? 2 : 3],
                 g.content_margin[vertical_ ? 0 : 1] + g.content_margin[vertical_ ? 2 : 3]);
    return vertical_ ? Vec2(across, 0) : Vec2(0, across);
}

Rect2 ScrollBar::track_rect() const {
    // Arrow icons, when set, take their length at both ends.
    float before = 0.0f, after = 0.0f;
    // The decrement icon stands before the track and the increment icon after it. The normal icons
    // alone set the room, so a highlight does not move the track.
    if (icons[3]) before = vertical_ ? icons[3]->size().y : icons[3]->size().x;
    if (icons[0]) after = vertical_ ? icons[0]->size().y : icons[0]->size().x;
    if (vertical_) return Rect2(0, before, width(), std::max(0.0f, height() - before - after));
    return Rect2(before, 0, std::max(0.0f, width() - before - after), height());
}

Rect2 ScrollBar::grabber_rect() const {
    const Rect2 area = track_rect();
    const float length = vertical_ ? area.size.y : area.size.x;
    const double span = max_value() - min_value();
    const float minimum = vertical_ ? grabber.content_margin[1] + grabber.content_margin[3]
                                    : grabber.content_margin[0] + grabber.content_margin[2];
    // The grabber takes the page's share of the track: 200 long, on 0..1000 with a page of 250,
    // gives 50. At a ratio of 0.5 it starts at (200 - 50) * 0.5 = 75.
    float grab = span > 0.0 ? static_cast<float>(length * std::min(1.0, page() / span)) : length;
    // On a track shorter than the smallest grabber the lower bound is cut to the track, as
    // std::clamp needs its bounds in order.
    grab = std::clamp(grab, std::min(minimum, length), length);
    const float start = static_cast<float>((length - grab) * ratio());
    if (vertical_) return Rect2(area.position.x, area.position.y + start, area.size.x, grab);
    return Rect2(area.position.x + start, area.position.y, grab, area.size.y);
}

void ScrollBar::draw(Canvas& canvas) {
    const Rect2 box({0, 0}, size());
    (has_focus() ? track_focus : track).draw(canvas, box);
    const PanelStyle& face = dragging_ ? grabber_pressed : grabber_hovered_ ? grabber_highlight : grabber;
    face.draw(canvas, grabber_rect());
    const int pressed_offset = dragging_ ? 2 : grabber_hovered_ ? 1 : 0;
    const Rect2 area = track_rect();
    if (const auto& dec = icons[3 + pressed_offset]) canvas.draw_texture(dec, Rect2({0, 0}, dec->size()));
    if (const auto& inc = icons[pressed_offset]) {
        const Vec2 at = vertical_ ? Vec2(0, area.end().y) : Vec2(area.end().x, 0);
        canvas.draw_texture(inc, Rect2(at, inc->size()));
    }
}

void ScrollBar::gui_input(UiEvent& event) {
    const Rect2 grab = grabber_rect();
    const float along_point = vertical_ ? event.local.y : event.local.x;
    if (event.input.kind == InputKind::mouse_move && !dragging_) {
        const bool over = grab.contains(event.local);
        if (over != grabber_hovered_) {
            grabber_hovered_ = over;
            queue_redraw();
        }
    }
    if (event.input.kind == InputKind::mouse_wheel) {
        const float notches = vertical_ ? event.input.relative.y : event.input.relative.x;
        set_value(value() - notches * wheel_step);
        event.mark_handled();
        return;
    }
    if (event.is_press()) {
        pointer_ = event.pointer();
        if (grab.contains(event.local)) {
            dragging_ = true;
            // Remembers how far into the grabber the press fell; without it the grabber's start
            // would jump to the pointer at the first drag.
            drag_offset_ = along_point - (vertical_ ? grab.position.y : grab.position.x);
        } else {
            // A press on the track moves one page toward it.
            const float grab_start = vertical_ ? grab.position.y : grab.position.x;
            set_value(value() + (along_point < grab_start ? -page() : page()));
        }
        queue_redraw();
        event.mark_handled();
        return;
    }
    if (dragging_ && event.pointer() == pointer_ && event.is_drag()) {
        const Rect2 area = track_rect();
        const float length = vertical_ ? area.size.y : area.size.x;
        const float grab_length = vertical_ ? grab.size.y : grab.size.x;
        const float start = (vertical_ ? area.position.y : area.position.x);
        const float free = length - grab_length;
        // The ratio runs over the length the grabber leaves free. With a grabber of 50 on a track
        // of 200, pressed 10 into it and dragged to 85, the start is 75 and 75 / 150 = 0.5. With
        // nothing free the value stays.
        if (free > 0.0f) set_ratio((along_point - drag_offset_ - start) / free);
        event.mark_handled();
        return;
    }
    if (dragging_ && event.pointer() == pointer_ && event.is_release()) {
        dragging_ = false;
        queue_redraw();
        event.mark_handled();
        return;
    }
    if (event.input.kind == InputKind::key_down && has_focus()) {
        const int code = event.input.scancode;
        const int back = vertical_ ? scancode::up : scancode::left;
        const int forward = vertical_ ? scancode::down : scancode::right;
        if (code == back || code == forward) {
            set_value(value() + (code == back ? -wheel_step : wheel_step));
            event.mark_handled();
        }
    }
}

void ScrollBar::pointer_cancelled(int pointer) {
    if (pointer == pointer_ && dragging_) {
        dragging_ = false;
        queue_redraw();
    }
}

// ---- Slider

Slider::Slider() {
    set_focus_mode(FocusMode::all);
    cursor = CursorShape::pointing_hand;
}

Vec2 Slider::minimum_size() const {
    return {grabber_radius * 2.0f, std::max(track_height, grabber_radius * 2.0f)};
}

double Slider::value_at(float x) const {
    // The grabber's centre keeps one radius from either end. With a width of 118 and a radius of 9
    // it travels 100, so x = 59 gives the middle of the range. The lower bound of 1 avoids a
    // division by zero in a narrow slider.
    const float inset = grabber_radius;
    const float length = std::max(1.0f, width() - 2.0f * inset);
    const double t = std::clamp((x - inset) / length, 0.0f, 1.0f);
    return min_value() + t * (max_value() - min_value());
}

void Slider::draw(Canvas& canvas) {
    const float inset = grabber_radius;
    const float y = std::floor((height() - track_height) * 0.5f);
    const Rect2 bar(0, y, width(), track_height);
    track.draw(canvas, bar);
    const double span = max_value() - min_value();
    const float t = span > 0.0 ? static_cast<float>((value() - min_value()) / span) : 0.0f;
    // Mirrors the mapping of value_at; if one changes without the other, the grabber no longer
    // sits under the pointer.
    const float x = inset + t * std::max(0.0f, width() - 2.0f * inset);
    if (x > 0.0f) fill.draw(canvas, Rect2(0, y, x, track_height));
    if (has_focus()) focus.draw(canvas, Rect2(-2, y - 2, width() + 4, track_height + 4));
    const Vec2 centre{x, height() * 0.5f};
    if (grabber_icon) {
        canvas.draw_texture(grabber_icon, Rect2(centre - grabber_icon->size() * 0.5f, grabber_icon->size()));
    } else {
        canvas.draw_circle(centre, grabber_radius, grabber_color);
    }
}

void Slider::gui_input(UiEvent& event) {
    if (!editable) return;
    if (event.is_press() && !dragging_) {
        dragging_ = true;
        pointer_ = event.pointer();
        // Taken before the value follows the press, so a single click that moves the grabber also
        // counts as a change in `drag_ended`.
        value_at_press_ = value();
        drag_started.emit();
        set_value(value_at(event.local.x));
        event.mark_handled();
        return;
    }
    if (dragging_ && event.pointer() == pointer_ && event.is_drag()) {
        set_value(value_at(event.local.x));
        event.mark_handled();
        return;
    }
    if (dragging_ && event.pointer() == pointer_ && event.is_release()) {
        // Cleared before the signal, so a listener of `drag_ended` finds is_dragging() false.
        dragging_ = false;
        event.mark_handled();
        drag_ended.emit(value() != value_at_press_);
        return;
    }
    if (event.input.kind == InputKind::key_down && has_focus()) {
        const int code = event.input.scancode;
        if (code == scancode::left || code == scancode::right) {
            // Without a step a key moves a twentieth of the range, 5 on 0..100.
            const double delta = step() > 0.0 ? step() : (max_value() - min_value()) / 20.0;
            set_value(value() + (code == scancode::left ? -delta : delta));
            event.mark_handled();
        }
    }
}

void Slider::pointer_cancelled(int pointer) {
    if (!dragging_ || pointer != pointer_) return;
    dragging_ = false;
    drag_ended.emit(value() != value_at_press_);
}

// ---- ProgressBar

ProgressBar::ProgressBar() {
    mouse_filter = MouseFilter::ignore;
    set_step(0.0);
}

void ProgressBar::draw(Canvas& canvas) {
    const Rect2 box({0, 0}, size());
    background.draw(canvas, box);
    const double span = max_value() - min_value();
    const float t =
        span > 0.0 ? static_cast<float>(std::clamp((value() - min_value()) / span, 0.0, 1.0)) : 0.0f;
    if (t > 0.0f) fill.draw(canvas, Rect2(0, 0, width() * t, height()));
    if (show_percentage && font) {
        // Rounded down: 0.996 reads 99%, not 100%.
        const std::string text = std::to_string(static_cast<int>(std::floor(t * 100.0f))) + "%";
        const float w = font->width(text, font_size);
        const float h = font->line_height(font_size);
        canvas.draw_text(*font, text, {std::floor((width() - w) * 0.5f), std::floor((height() - h) * 0.5f)},
                         font_size, font_color);
    }
}

}  // namespace tolvane::ui
