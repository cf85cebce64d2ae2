/*
 * Shows a strip over the bottom tenth of a scroll area while a listed target lies below the view,
 * and scrolls to that target when pressed. Entering the tree defers set_up, which builds the parts
 * once and connects to the scroll area; its scroll, range and size signals then lead to refresh,
 * which picks the target and passes the outcome to set_showing. set_showing and jump record a
 * start, an end and a zero time, and process advances them until slide, bob and jump have all
 * ended. With reduced effects both act at once.
 */
#include "incentives/screens/reward_scroll_hint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_tree.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "services/ui_kit.h"
#include "shell/main.h"

namespace tolvane {

namespace {

constexpr Color TRAY_SHADE = Color::rgba8(0x10, 0x2D, 0x46).with_alpha(0.6f);
constexpr Color DOT_FILL = Color::rgba8(0xFF, 0x47, 0x5D);
constexpr Color DOT_EDGE = Color::rgba8(0x4A, 0x1B, 0x30);
// The button is the group and a margin of 14 px each side wide.
constexpr float BUTTON_MARGIN = 28.0f;
constexpr float GROUP_HEIGHT = 24.0f;
// How far the arrows bob: from 2 px up to 3 px down.
constexpr float DRIFT_TOP = -2.0f;
constexpr float DRIFT_BOTTOM = 3.0f;
// A target's edge may stand this far outside the view and still count as inside it.
constexpr float VIEW_SLACK = 0.5f;

// Two chevrons pointing down.
class DownArrows final : public ui::Control {
  public:
    DownArrows() { mouse_filter = ui::MouseFilter::ignore; }
    void draw(Canvas& canvas) override {
        for (const float y : {6.0f, 12.0f}) {
            const Vec2 chevron[] = {{0, y}, {6, y + 5}, {12, y}};
            pictogram::stroke(canvas, chevron, UiKit::ACCENT, 2.0f);
        }
    }
};

}  // namespace

// A value given here wins over the profile; without one, set_up reads the profile later, once host
// is set. The hint starts hidden and clips its children, so a tray pushed down by its full height
// is out of sight.
RewardScrollHint::RewardScrollHint(std::optional<bool> reduced)
    : reduced_(reduced.value_or(false)), reduced_known_(reduced.has_value()) {
    mouse_filter = ui::MouseFilter::ignore;
    clip_children = true;
    set_visible(false);
}

// Null when the area is gone or is not a scroll container. The raw pointer does not keep the area
// alive, so callers ask again each time and check it.
ui::ScrollContainer* RewardScrollHint::area() const {
    return dynamic_cast<ui::ScrollContainer*>(scroll.lock().get());
}

// Queues a member function for the end of the frame. The weak handle turns the call into nothing
// if the hint is destroyed before then, and outside a tree nothing is queued.
void RewardScrollHint::defer(void (RewardScrollHint::*step)()) {
    if (!tree()) return;
    tree()->call_at_end_of_frame([held = weak(), step] {
        if (auto alive = held.lock()) (static_cast<RewardScrollHint*>(alive.get())->*step)();
    });
}

void RewardScrollHint::entered_tree() {
    // The creator sets the kit, the scroll area and the targets after adding the hint: the parts
    // are built and the area watched at the end of the frame.
    defer(&RewardScrollHint::set_up);
}

void RewardScrollHint::set_up() {
    // The hint may have left the tree between the deferral and this call.
    if (!is_inside_tree()) return;
    if (!reduced_known_) {
        reduced_known_ = true;
        if (const auto* main = dynamic_cast<const Main*>(host); main && main->services.profile)
            reduced_ = main->services.profile->has_reduced_effects();
    }
    if (!built_) build();
    ui::ScrollContainer* watched = area();
    // An area that is already watched is not connected again, so repeated calls do not double the
    // handlers.
    if (!watched || watched_.lock().get() == watched) return;
    watched_ = watched->weak();
    // The four handlers hold a bare this, so exiting_tree has to disconnect each of them. The
    // scroll value is captured now, while the work on it waits for the end of the frame.
    value_connection_ = watched->v_scroll_bar().value_changed.connect([this](double value) {
        tree()->call_at_end_of_frame([held = weak(), value] {
            if (auto alive = held.lock()) static_cast<RewardScrollHint*>(alive.get())->on_scrolled(value);
        });
    });
    range_connection_ =
        watched->v_scroll_bar().changed.connect([this] { defer(&RewardScrollHint::refresh); });
    resize_connection_ = watched->resized.connect([this] { lay_out(); });
    // A scroll gesture by the user takes over from a running jump, so the two do not fight over
    // the position.
    gesture_connection_ = watched->scroll_started.connect([this] { stop_jump(); });
    lay_out();
}

void RewardScrollHint::exiting_tree() {
    if (auto watched = watched_.lock()) {
        auto& bar = static_cast<ui::ScrollContainer&>(*watched).v_scroll_bar();
        bar.value_changed.disconnect(value_connection_);
        bar.changed.disconnect(range_connection_);
        watched->resized.disconnect(resize_connection_);
        static_cast<ui::ScrollContainer&>(*watched).scroll_started.disconnect(gesture_connection_);
    }
    // Forgetting the area lets set_up connect afresh if the hint enters a tree again.
    watched_.reset();
}

void RewardScrollHint::build() {
    built_ = true;
    tray_ = &add<ui::Control>();
    tray_->mouse_filter = ui::MouseFilter::ignore;
    if (host) {
        shade_ = &host->_rect(*tray_, {}, TRAY_SHADE);
        button_ = &host->_button(*tray_, "", {}, [this] { jump(); });
    } else {
        auto& shade = tray_->add<ui::ColorRect>();
        shade.mouse_filter = ui::MouseFilter::ignore;
        shade_ = &shade;
        button_ = &tray_->add<ui::Button>();
        button_->pressed.connect([this] { jump(); });
    }
    button_->set_name("JumpToReward");
    button_->accessible_name = std::string(PROMPT);
    if (ui::Control* armour = button_->find("ArmorSurface")) armour->hide();
    group_ = &button_->add<ui::Control>();
    group_->mouse_filter = ui::MouseFilter::ignore;
    if (host) host->_text(*group_, PROMPT, {0, 0, 123, GROUP_HEIGHT}, 13, UiKit::TEXT, ui::HAlign::center);
    arrows_ = &group_->add<DownArrows>();
    arrows_->set_name("RewardDownArrows");
    arrows_->set_rect({140, 0, 24, GROUP_HEIGHT});
    if (host) {
        auto& dot = arrows_->add<ui::Panel>(host->_skin(DOT_FILL, DOT_EDGE, 4.0f, 1.0f));
        dot_ = &dot;
    } else {
        dot_ = &arrows_->add<ui::Panel>();
    }
    dot_->set_name("RewardArrowDot");
    dot_->mouse_filter = ui::MouseFilter::ignore;
    dot_->set_rect({14, 0, 7, 7});
    // Matches the hidden state at the start: set_showing returns early when nothing changes, so it
    // would not disable the button itself.
    button_->set_disabled(true);
    button_->mouse_filter = ui::MouseFilter::ignore;
}

void RewardScrollHint::lay_out() {
    ui::ScrollContainer* watched = area();
    if (!watched || !tray_) return;
    // The bottom tenth of the scroll area, in the coordinates of the hint's parent.
    const Rect2 view = watched->screen_rect();
    // screen_rect is in screen coordinates, so the parent's origin is subtracted. For a view 600
    // px high the strip is 60 px high and starts 540 px below the view's top.
    const Vec2 origin = parent() ? parent()->screen_rect().position : Vec2{};
    const float height = 0.1f * view.size.y;
    set_rect({view.position - origin + Vec2{0.0f, view.size.y - height}, {view.size.x, height}});
    tray_->set_size(size());
    shade_->set_rect({{0, 0}, size()});
    const float button_width = std::min(size().x, PROMPT_WIDTH + BUTTON_MARGIN);
    button_->set_rect({(size().x - button_width) * 0.5f, 0.0f, button_width, size().y});
    group_->set_rect(
        {(button_width - PROMPT_WIDTH) * 0.5f, (size().y - GROUP_HEIGHT) * 0.5f, PROMPT_WIDTH, GROUP_HEIGHT});
    place_tray();
    defer(&RewardScrollHint::refresh);
}

// offset_ is a share of the strip's height: 0 is fully in, 1 fully out below. At 0.5 a 60 px strip
// has its tray 30 px down.
void RewardScrollHint::place_tray() {
    if (tray_) tray_->set_position({0.0f, offset_ * size().y});
}

void RewardScrollHint::on_scrolled(double value) {
    // The first scroll past 1 px hides the dot for good; scrolled_ is not cleared when the user
    // returns to the top.
    if (!scrolled_ && value > 1.0) {
        scrolled_ = true;
        if (dot_) dot_->hide();
    }
    refresh();
}

void RewardScrollHint::refresh() {
    ui::ScrollContainer* watched = area();
    if (!is_inside_tree() || !watched) return;
    if (watched_.lock().get() != watched) set_up();
    const Rect2 view = watched->screen_rect();
    const float view_top = view.position.y, view_bottom = view.end().y;
    next_target_.reset();
    float highest = 0.0f;
    bool found = false;
    // Picks the highest target whose bottom edge is below the view. With a view from 100 to 500,
    // targets at 480 to 520 and 530 to 570 both qualify and the first wins; one wholly above the
    // view does not count. Unless prefer_hidden is set, a single target fully in view cancels the
    // hint. Hidden targets and disabled buttons are skipped.
    for (const auto& held : targets) {
        auto target = held.lock();
        if (!target || !target->is_visible_in_tree()) continue;
        if (auto* button = dynamic_cast<ui::Button*>(target.get()); button && button->disabled()) continue;
        const Rect2 box = target->screen_rect();
        if (!prefer_hidden && box.position.y >= view_top - VIEW_SLACK &&
            box.end().y <= view_bottom + VIEW_SLACK) {
            // A claimable reward is already in view.
            next_target_.reset();
            found = false;
            break;
        }
        if (box.end().y > view_bottom + VIEW_SLACK && (!found || box.position.y < highest)) {
            next_target_ = target;
            highest = box.position.y;
            found = true;
        }
    }
    set_showing(found);
}

void RewardScrollHint::set_showing(bool on) {
    if (on == showing_) return;
    showing_ = on;
    // Input follows the new state at once, so a tray still sliding out no longer takes presses.
    if (button_) {
        button_->set_disabled(!on);
        button_->mouse_filter = on ? ui::MouseFilter::stop : ui::MouseFilter::ignore;
    }
    const float end = on ? 0.0f : 1.0f;
    if (reduced_) {
        offset_ = end;
        place_tray();
        set_visible(on);
        return;
    }
    sliding_ = true;
    // Starting from the current offset lets a slide reversed halfway continue from where the tray
    // is.
    slide_from_ = offset_;
    slide_to_ = end;
    slide_time_ = 0.0;
    if (on) {
        set_visible(true);
        if (!drifting_) {
            drifting_ = true;
            drift_time_ = 0.0;
        }
    }
    set_process(true);
}

float RewardScrollHint::jump_destination(const ui::Control& target) const {
    ui::ScrollContainer* watched = area();
    if (!watched) return 0.0f;
    const ui::ScrollBar& bar = watched->v_scroll_bar();
    // The target's top in the scroll area's own coordinates.
    const float y = target.screen_rect().position.y - watched->screen_rect().position.y;
    const double low = bar.min_value();
    // The furthest scroll position is the range less one page: a range of 0 to 1000 with a page of
    // 400 stops at 600. The outer max keeps the clamp bounds in order when the content is shorter
    // than the page.
    const double high = std::max(low, bar.max_value() - bar.page());
    // Places the target's top at JUMP_REST_SHARE of the area's height below its top edge, as far
    // as the scroll range allows.
    return static_cast<float>(std::clamp(bar.value() + y - JUMP_REST_SHARE * watched->size().y, low, high));
}

void RewardScrollHint::stop_jump() {
    jumping_ = false;
}

void RewardScrollHint::jump() {
    auto target = next_target_.lock();
    ui::ScrollContainer* watched = area();
    if (!showing_ || !target || !watched) return;
    stop_jump();
    const float destination = jump_destination(*target);
    // Read before scrolling, because the scroll can make refresh disable this button. Focus moves
    // to the target just when the hint held it.
    const bool had_focus = button_ && button_->has_focus();
    if (reduced_) {
        watched->set_scroll_vertical(destination);
        if (had_focus) target->grab_focus();
        return;
    }
    jumping_ = true;
    jump_from_ = watched->scroll_vertical();
    jump_to_ = destination;
    jump_time_ = 0.0;
    jump_focus_ = had_focus;
    jump_target_ = target;
    set_process(true);
}

void RewardScrollHint::process(double delta_seconds) {
    if (sliding_) {
        slide_time_ += delta_seconds;
        const double t = std::min(1.0, slide_time_ / SLIDE_SECONDS);
        // The last step assigns the end value itself, so no rounding from the easing remains.
        offset_ = t >= 1.0 ? slide_to_
                           : ui::lerp_value(slide_from_, slide_to_,
                                            ui::ease_value(t, ui::Trans::sine, ui::Ease::in_out));
        place_tray();
        if (t >= 1.0) {
            sliding_ = false;
            // The hint stays visible and bobbing until the slide out is complete; showing_ tells
            // which way the slide went.
            if (!showing_) {
                drifting_ = false;
                set_visible(false);
            }
        }
    }
    if (drifting_ && arrows_) {
        drift_time_ = std::fmod(drift_time_ + delta_seconds, DRIFT_SECONDS);
        // A cosine wave from 0 to 1 and back, without a jump where the time wraps: the arrows are
        // at -2 px at the start, 0.5 px at a quarter and 3 px at half of the period.
        const double wave = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * drift_time_ / DRIFT_SECONDS);
        arrows_->set_position({arrows_->position().x, ui::lerp_value(DRIFT_TOP, DRIFT_BOTTOM, wave)});
    }
    if (jumping_) {
        ui::ScrollContainer* watched = area();
        jump_time_ += delta_seconds;
        const double t = std::min(1.0, jump_time_ / JUMP_SECONDS);
        if (watched) {
            watched->set_scroll_vertical(
                t >= 1.0 ? jump_to_
                         : ui::lerp_value(jump_from_, jump_to_,
                                          ui::ease_value(t, ui::Trans::cubic, ui::Ease::in_out)));
        }
        // A vanished area also ends the jump, or processing would go on without anything to
        // scroll.
        if (t >= 1.0 || !watched) {
            jumping_ = false;
            if (auto target = jump_target_.lock(); target && jump_focus_) {
                auto* button = dynamic_cast<ui::Button*>(target.get());
                // The target may have been disabled while the jump ran; such a button does not get
                // the focus.
                if (!button || !button->disabled()) target->grab_focus();
            }
        }
    }
    if (!sliding_ && !drifting_ && !jumping_) set_process(false);
}

}  // namespace tolvane
