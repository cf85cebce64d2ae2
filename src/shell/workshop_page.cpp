// The main object's workshop operations: opening and rebuilding the page with what must survive
// a rebuild (the open tab, each tab's list offset, whether the list was open), the list scroll
// between the overview and the open list, the restore after a build and the pull-down return.

#include <algorithm>
#include <cmath>

#include "platform/ui/scroll_container.h"
#include "platform/ui/tween.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/mechanical_ui.h"
#include "shell/touch_lists.h"
#include "shell/workshop.h"

namespace tolvane {

namespace {

// Opens and rebuilds the workshop page and moves its list between the overview and the open
// position. `_show_workshop` saves the old page's offset, renders the new page and defers
// `_workshop_restore`, which waits until the target can be reached and then calls
// `_workshop_scroll_to`. Scroll movement ends in `_workshop_scroll_changed`, which derives the
// open state and the header's visibility from the position. Page controls are reached through weak
// handles, because a rebuild may drop them while callbacks are still waiting.
ui::ScrollContainer* scroll_of(const Main& host) {
    return dynamic_cast<ui::ScrollContainer*>(host.workshop_scroll.lock().get());
}

}  // namespace

// No tab and an offset of -1 keep the current tab and its remembered offset; arriving from another
// page then shows the overview, with its figures counting up.
void Main::_show_workshop() {
    _show_workshop("", -1, "", false, true);
}

void Main::_return_to_workshop() {
    // Like opening the page, but the figures appear without the count-up.
    _show_workshop("", -1, "", false, false);
}

void Main::_show_workshop(std::string_view tab, int scroll_y, std::string_view notice, bool changed,
                          bool animate_entry) {
    const bool was_workshop = page() == "workshop";
    const std::string previous_tab = workshop_tab;
    const bool was_open = was_workshop && workshop_list_open;
    // Must run before the tab changes, as the offset belongs to the old one. It is stored relative
    // to the open list, so leaving a tab from the overview stores 0.
    if (was_workshop && scroll_of(*this)) {
        workshop_scrolls[workshop_tab] =
            std::max(0, static_cast<int>(std::lround(_workshop_scroll_position())) - _workshop_list_target());
    }
    const bool asked = Workshop::is_tab(tab);
    if (asked) workshop_tab = std::string(tab);
    if (scroll_y >= 0) workshop_scrolls[workshop_tab] = scroll_y;
    // Naming a tab opens its list, even if that tab is already selected; without one, a list that
    // was open stays open.
    const bool open_list = asked || was_open;
    if (workshop_tween) workshop_tween->kill();
    workshop_tween.reset();
    // Copied before the page switch, which may dispose the control that holds the caller's text.
    const std::string shown_notice(notice);
    ui::Control& frame = _new_screen("workshop");
    workshop_list_open = false;
    Workshop::render(*this, frame, shown_notice, changed, open_list && was_open,
                     animate_entry && !was_workshop);
    if (was_workshop && (workshop_tab != previous_tab || (asked && !was_open))) {
        const std::weak_ptr<ui::Control> handle = frame.weak();
        tree.call_at_end_of_frame([this, handle] { MechanicalUi::enter(*this, handle, true); });
    }
    // The scroll is animated when a tab opens the list from the overview or from another page. A
    // given offset, as `complete` passes, is applied with a jump.
    const bool animate = open_list && !was_open && scroll_y < 0;
    tree.call_at_end_of_frame([this, open_list, animate] { _workshop_restore(open_list, animate); });
}

// The scroll position at which the list begins right under the compact header: a hero of 385 with
// a separation of 8 gives 385 + 8 - 54 = 339. It uses the minimum size, so no finished layout is
// needed. 0 means that there is no page to open.
int Main::_workshop_list_target() const {
    const auto category = workshop_category.lock();
    auto* scroll = scroll_of(*this);
    if (!category || !scroll) return 0;
    const ui::Control* content = category->parent();
    const ui::Control* hero = content ? content->find("WorkshopHero", false) : nullptr;
    const auto* box = dynamic_cast<const ui::VBoxContainer*>(content);
    if (!hero || !box) return 0;
    const float y = hero->custom_minimum_size().y + box->separation();
    return std::max(0, static_cast<int>(std::lround(y)) - static_cast<int>(Workshop::COMPACT_HEIGHT));
}

double Main::_workshop_scroll_position() const {
    auto* scroll = scroll_of(*this);
    return scroll ? scroll->scroll_vertical() : 0.0;
}

void Main::_workshop_scroll_changed(double) {
    auto* scroll = scroll_of(*this);
    const auto compact = workshop_compact.lock();
    if (!scroll || !compact) return;
    const int target = _workshop_list_target();
    // One unit of tolerance, so a fractional position just short of the target counts as open.
    workshop_list_open = target > 0 && scroll->scroll_vertical() >= target - 1;
    compact->set_visible(workshop_list_open);
    scroll->set_meta(TouchLists::TOP_INSET, workshop_list_open ? Workshop::COMPACT_HEIGHT : 0.0f);
}

void Main::_workshop_scroll_to(double value, bool animate) {
    if (workshop_tween) workshop_tween->kill();
    workshop_tween.reset();
    auto* scroll = scroll_of(*this);
    if (!scroll) return;
    tree.update_layout();
    if (animate && !services.profile->has_reduced_effects()) {
        const std::weak_ptr<ui::Control> handle = scroll->weak();
        auto tween = tree.create_tween(scroll);
        tween->property<double>(
            [handle] {
                auto* alive = dynamic_cast<ui::ScrollContainer*>(handle.lock().get());
                return alive ? static_cast<double>(alive->scroll_vertical()) : 0.0;
            },
            [handle](double at) {
                if (auto* alive = dynamic_cast<ui::ScrollContainer*>(handle.lock().get()))
                    alive->set_scroll_vertical(static_cast<float>(at));
            },
            value, Workshop::SCROLL_SECONDS, ui::Trans::cubic, ui::Ease::out);
        workshop_tween = tween;
    } else {
        scroll->set_scroll_vertical(static_cast<float>(value));
    }
    // Called directly as well, because setting an unchanged position may send no signal and the
    // header must still match.
    _workshop_scroll_changed();
}

void Main::_workshop_restore(bool open_list, bool animate) {
    const std::weak_ptr<ui::Control> noted = current;
    auto check = [this, noted, open_list, animate] {
        // Drops the restore if the page was replaced meanwhile. Two expired handles would compare
        // equal, hence the separate test for null.
        if (noted.lock() != current.lock() || !noted.lock() || page() != "workshop" || !scroll_of(*this))
            return;
        const double target = open_list ? _workshop_list_target() + workshop_scrolls[workshop_tab] : 0.0;
        _workshop_scroll_to(target, animate);
    };
    // Two frames, so the page has been laid out and drawn before it scrolls.
    tree.call_next_frame([this, check] { tree.call_next_frame(check); });
}

void Main::_workshop_gesture(ui::UiEvent& event) {
    if (!event.is_touch()) return;
    auto* scroll = scroll_of(*this);
    if (!scroll) return;
    if (event.is_press()) {
        if (workshop_tween) workshop_tween->kill();
        workshop_tween.reset();
        workshop_drag_start = scroll->scroll_vertical();
        workshop_drag_delta = 0.0;
    } else if (event.is_drag()) {
        // Summed with its sign, so moving back up takes away from the pull: 60 down and 20 up
        // leave 40, too little to return.
        workshop_drag_delta += event.input.relative.y;
    } else if (event.is_release()) {
        const double target = _workshop_list_target();
        // The drag must start below the very top and no more than 12 past the list's start. With a
        // target of 339, a start at 351 still counts; from further down, the same drag is ordinary
        // scrolling.
        if (workshop_drag_start > 0.0 && workshop_drag_start <= target + Workshop::PULL_REACH &&
            workshop_drag_delta > Workshop::PULL_DISTANCE) {
            // The release presses nothing under the finger.
            event.mark_handled();
            tree.call_at_end_of_frame([this] { _workshop_scroll_to(0.0); });
        }
    }
}

}  // namespace tolvane
