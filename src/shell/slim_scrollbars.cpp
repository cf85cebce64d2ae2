/*
 * Dresses a scroll bar as a thin line and drives its opacity from what happens to the bar. bind()
 * has to come before the skin enters the tree, because entry is when the bar is styled and its
 * signals are connected, once. Those signals end in refresh(), which decides whether the content
 * overflows, or in activity(), which fades the line in and arms the hold timer; the timer's
 * timeout calls fade_out(). The flags hovered, pressed, focused and gesturing are the shared
 * state: while one of them is set, the timer is not started and the line stays.
 */
#include "shell/slim_scrollbars.h"

#include <vector>

#include "platform/image.h"
#include "platform/texture.h"
#include "platform/ui/range.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/timer.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_tree.h"
#include "shell/armor_surface.h"

namespace tolvane {

namespace {

// One transparent pixel, shared by every bar, in place of the arrow icons.
const TextureRef& blank_icon() {
    static const TextureRef blank = make_texture(Image(1, 1), "slim_scrollbar_blank");
    return blank;
}

}  // namespace

// The connections made on the bar and its scroll container, dropped with the skin.
struct SlimScrollbars::Wire {
    std::vector<std::function<void()>> undo;
    ~Wire() {
        for (auto& drop : undo) drop();
    }
};

SlimScrollbars::SlimScrollbars() {
    mouse_filter = ui::MouseFilter::ignore;
    hold_ = &add<ui::Timer>(HOLD_SECONDS, true);
    hold_->set_name("HoldTimer");
}

// Defaulted here and not in the header because unique_ptr needs the complete Wire to delete it,
// and the header only declares that type.
SlimScrollbars::~SlimScrollbars() = default;

// Keeps the bar twice: the raw pointer gives typed access to its members, the weak handle tells
// whether it still lives. Lock the handle before using the pointer.
void SlimScrollbars::bind(ui::ScrollBar& target, bool reduced_effects, bool keep_visible) {
    bar = &target;
    bar_handle_ = target.weak();
    quiet = reduced_effects;
    pinned = keep_visible;
}

// A bar that is gone reads as fully faded, so callers need no check of their own.
float SlimScrollbars::opacity() const {
    const auto alive = bar_handle_.lock();
    return alive ? alive->self_modulate().a : 0.0f;
}

void SlimScrollbars::set_opacity(float alpha) {
    if (const auto alive = bar_handle_.lock()) {
        Color tint = alive->self_modulate();
        tint.a = alpha;
        alive->set_self_modulate(tint);
    }
}

void SlimScrollbars::entered_tree() {
    // A second entry into the tree skips the dressing, so no signal is connected twice.
    if (!dressed_) dress();
    const std::weak_ptr<ui::Control> self = weak();
    tree()->call_at_end_of_frame([self] {
        if (auto skin = std::dynamic_pointer_cast<SlimScrollbars>(self.lock())) skin->refresh();
    });
}

void SlimScrollbars::exiting_tree() {
    hook_input(false);
}

void SlimScrollbars::dress() {
    const auto target = bar_handle_.lock();
    if (!target) return;
    dressed_ = true;
    set_opacity(0.0f);

    const float across_margin = HIT_WIDTH * 0.5f;
    ui::PanelStyle track = ui::PanelStyle::empty();
    const bool vertical = bar->vertical();
    // Margins across the bar make it 10 px thick for the pointer.
    track.content_margin[vertical ? 0 : 1] = across_margin;
    // Sides 0 and 2 lie across a vertical bar, 1 and 3 across a horizontal one; 5 on each of the
    // two gives the 10.
    track.content_margin[vertical ? 2 : 3] = across_margin;
    bar->track = track;
    bar->track_focus = track;
    auto grabber_face = [&](float lighten) {
        ui::PanelStyle face =
            ui::PanelStyle::flat(Armor::lightened(TINT, lighten), Color::transparent(), 0.0f, 1.0f);
        face.antialiased = false;
        face.content_margin[vertical ? 0 : 1] = across_margin;
        face.content_margin[vertical ? 2 : 3] = across_margin;
        face.content_margin[vertical ? 1 : 0] = 12.0f;
        face.content_margin[vertical ? 3 : 2] = 12.0f;
        // Drawn 2 px thick inside the 10-px bar.
        const float inset = -(HIT_WIDTH - VISIBLE_WIDTH) * 0.5f;
        // A negative expansion shrinks the drawn face: -(10 - 2) * 0.5 = -4 on each side, and 10 -
        // 8 leaves 2.
        face.expand_margin[vertical ? 0 : 1] = inset;
        face.expand_margin[vertical ? 2 : 3] = inset;
        return face;
    };
    bar->grabber = grabber_face(0.0f);
    bar->grabber_highlight = grabber_face(0.1f);
    bar->grabber_pressed = grabber_face(0.2f);
    for (auto& icon : bar->icons) icon = blank_icon();

    wires_ = std::make_unique<Wire>();
    const std::weak_ptr<ui::Control> self_handle = weak();
    // Wraps a call on the skin so that it fits a signal with whatever arguments, which it drops.
    // It holds a weak handle, so a signal that fires after the skin is gone does nothing.
    auto with_self = [self_handle](auto call) {
        return [self_handle, call](auto&&...) {
            if (auto skin = std::dynamic_pointer_cast<SlimScrollbars>(self_handle.lock())) call(*skin);
        };
    };
    const std::weak_ptr<ui::Control> bar_handle = bar_handle_;
    // Connects and records the matching disconnect in one step. The undo keeps a reference to the
    // signal, so it asks first whether the bar still lives.
    auto on_bar = [&](auto& signal, auto handler) {
        const Connection id = signal.connect(handler);
        wires_->undo.push_back([bar_handle, &signal, id] {
            if (bar_handle.lock()) signal.disconnect(id);
        });
    };
    // The timer is the skin's own child, so this connection needs no entry in the undo list.
    hold_->timeout.connect(with_self([](SlimScrollbars& skin) { skin.fade_out(); }));
    on_bar(bar->value_changed,
           std::function<void(double)>(with_self([](SlimScrollbars& skin) { skin.activity(); })));
    on_bar(bar->changed, std::function<void()>(with_self([](SlimScrollbars& skin) { skin.refresh(); })));
    on_bar(bar->visibility_changed,
           std::function<void()>(with_self([](SlimScrollbars& skin) { skin.refresh(); })));
    on_bar(bar->mouse_entered, std::function<void()>(with_self([](SlimScrollbars& skin) {
               skin.hovered = true;
               skin.activity();
           })));
    on_bar(bar->mouse_exited, std::function<void()>(with_self([](SlimScrollbars& skin) {
               skin.hovered = false;
               skin.activity();
           })));
    on_bar(bar->focus_entered, std::function<void()>(with_self([](SlimScrollbars& skin) {
               // Focus gained by pointing or pressing does not count as a hold; otherwise the line
               // would stay after the pointer left, until focus moved on. A key pressed later sets
               // the flag in bar_input().
               skin.focused = !(skin.hovered || skin.pressed);
               skin.activity();
           })));
    on_bar(bar->focus_exited, std::function<void()>(with_self([](SlimScrollbars& skin) {
               skin.focused = false;
               skin.activity();
           })));
    on_bar(bar->gui_input_received, std::function<void(ui::UiEvent&)>([self_handle](ui::UiEvent& event) {
               if (auto skin = std::dynamic_pointer_cast<SlimScrollbars>(self_handle.lock()))
                   skin->bar_input(event);
           }));
    // Under another kind of parent, gesturing stays false and scrolling shows through
    // value_changed alone.
    if (auto* scroll = dynamic_cast<ui::ScrollContainer*>(bar->parent())) {
        on_bar(scroll->scroll_started, std::function<void()>(with_self([](SlimScrollbars& skin) {
                   skin.gesturing = true;
                   skin.activity();
               })));
        on_bar(scroll->scroll_ended, std::function<void()>(with_self([](SlimScrollbars& skin) {
                   skin.gesturing = false;
                   skin.activity();
               })));
    }
}

void SlimScrollbars::refresh() {
    const auto target = bar_handle_.lock();
    // The 0.001 absorbs rounding: a range of 300 with a page of 300 needs no bar, a range of 500
    // does.
    const bool needed =
        target && target->is_visible_in_tree() && bar->max_value() - bar->min_value() > bar->page() + 0.001;
    // Signals that leave the answer unchanged stop here and do not restart the fade or the timer.
    if (needed == eligible) return;
    eligible = needed;
    if (needed) {
        activity();
        return;
    }
    // Content that fits loses the bar at once, without a fade, and every hold is forgotten.
    hold_->stop();
    // The tween dies before the opacity is set, or its next step would write over the zero.
    if (fade_) fade_->kill();
    fade_.reset();
    set_opacity(0.0f);
    target_alpha = 0.0f;
    hovered = pressed = focused = gesturing = false;
    hook_input(false);
}

// Runs both when a hold begins and when it ends. Hovering stops the timer and leaves it stopped;
// the pointer's exit clears the flag first, so the same call then starts the full 0.85 s.
void SlimScrollbars::activity() {
    if (!eligible || !hold_->is_inside_tree()) return;
    hold_->stop();
    fade_to(quiet ? QUIET_ALPHA : ACTIVE_ALPHA, FADE_IN_SECONDS);
    if (!quiet && !pinned && !holding()) hold_->start();
}

void SlimScrollbars::fade_out() {
    // Checked again at the timeout, since the state may differ from when the timer started. A
    // pinned bar is kept away by activity(), which does not start its timer.
    if (!eligible || quiet || holding()) return;
    fade_to(0.0f, FADE_OUT_SECONDS);
}

void SlimScrollbars::release() {
    hovered = pressed = focused = gesturing = false;
    hook_input(false);
    activity();
}

void SlimScrollbars::fade_to(float alpha, double seconds) {
    // A scrolling list calls this on each value change; a fade already on its way to the same
    // alpha is left to run, not begun anew.
    if (target_alpha == alpha && fade_ && fade_->is_running()) return;
    target_alpha = alpha;
    if (fade_) fade_->kill();
    fade_.reset();
    // Without a tree there is no tween to be had, and reduced effects want none, so the value is
    // set at once.
    if (quiet || opacity() == alpha || !is_inside_tree()) {
        set_opacity(alpha);
        return;
    }
    const auto target = bar_handle_.lock();
    if (!target) return;
    fade_ = tree()->create_tween(target.get());
    const std::weak_ptr<ui::Control> self_handle = weak();
    fade_->property<float>(
        [self_handle] {
            auto skin = std::dynamic_pointer_cast<SlimScrollbars>(self_handle.lock());
            return skin ? skin->opacity() : 0.0f;
        },
        [self_handle](float value) {
            if (auto skin = std::dynamic_pointer_cast<SlimScrollbars>(self_handle.lock()))
                skin->set_opacity(value);
        },
        alpha, seconds, ui::Trans::sine, ui::Ease::out);
}

void SlimScrollbars::bar_input(ui::UiEvent& event) {
    const InputEvent& in = event.input;
    const bool left_press = in.kind == InputKind::mouse_down && in.button == MouseButton::left;
    if (left_press || in.kind == InputKind::touch_down) {
        pressed = true;
        // A press takes over from keyboard focus, so the line can fade after the release even if
        // the bar keeps the focus.
        focused = false;
        // The release may come after the pointer has slid off the bar, so it is watched for on the
        // whole tree.
        hook_input(true);
        activity();
    } else if (in.kind == InputKind::key_down) {
        focused = true;
        activity();
    }
}

void SlimScrollbars::hook_input(bool on) {
    // Keeps at most one hook at a time; a second press before the release adds nothing.
    if (on == hooked_) return;
    ui::UiTree* owner = tree();
    if (on) {
        // hooked_ stays false here, so a later press can try again.
        if (!owner) return;
        const std::weak_ptr<ui::Control> self_handle = weak();
        hook_ = owner->add_input_hook([self_handle](ui::UiEvent& event) {
            const InputEvent& in = event.input;
            const bool left_release = in.kind == InputKind::mouse_up && in.button == MouseButton::left;
            if (!left_release && in.kind != InputKind::touch_up) return;
            if (auto skin = std::dynamic_pointer_cast<SlimScrollbars>(self_handle.lock())) {
                // Cleared before activity(), which would otherwise still see a hold and leave the
                // timer stopped.
                skin->pressed = false;
                skin->hook_input(false);
                skin->activity();
            }
        });
        hooked_ = true;
    } else {
        if (owner) owner->remove_hook(hook_);
        hooked_ = false;
    }
}

}  // namespace tolvane
