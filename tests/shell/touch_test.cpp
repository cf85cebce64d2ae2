// Lists under a finger: rows pass presses on, a drag scrolls only past the dead zone, focus is
// kept out from under a pinned top, the slim bar fades in and out, and the touch slider tells a
// sideways drag from an up-and-down one.

#include <gtest/gtest.h>

#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/timer.h"
#include "platform/ui/ui_tree.h"
#include "shell/slim_scrollbars.h"
#include "shell/touch_lists.h"
#include "shell/touch_slider.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// A kit list of twenty 60-high rows with a button each, on the settings page.
struct KitList {
    // The raw pointers below point into the page this bench runs, so they are good only while the
    // bench lives.
    ShellBench bench;
    ui::VBoxContainer* list = nullptr;
    ui::ScrollContainer* scroll = nullptr;
    std::vector<ui::Button*> buttons;
    // All the buttons share this count. Their handlers capture this, so a KitList must stay where
    // it was built and not be copied or moved.
    int presses = 0;

    // The save is written before the start, so the game comes up with reduce_effects already set.
    // The closing frame lets the new rows settle before a test reads their rectangles.
    explicit KitList(int rows = 20, bool reduced = false) {
        bench.save({{"prologue_checkpoint", -1}, {"reduce_effects", reduced}});
        Main& main = bench.start();
        ui::Control& page = main._new_screen("settings");
        list = &main._scroller(page, 94, 504);
        // The cast is unchecked: it relies on _scroller returning a list whose direct parent is
        // the scroll container.
        scroll = static_cast<ui::ScrollContainer*>(list->parent());
        for (int i = 0; i < rows; ++i) {
            ui::Control& row = main._list_row(*list, 60);
            ui::Button& button = main._button(row, "", Rect2(200, 8, 100, 44), [this] { ++presses; });
            buttons.push_back(&button);
        }
        bench.frames(1);
    }
    SlimScrollbars& bar() { return *scroll->find_as<SlimScrollbars>("SlimVerticalBar", false); }
    // Moves the finger in equal parts with a frame before each: 120 px in 6 steps is 20 px a step.
    // The last move already lands on the end point, so the release adds no movement. With steps at
    // 0 it is a plain press and release.
    void drag(Vec2 from, Vec2 to, int steps = 6) {
        Main& main = *bench.main;
        main.input(touch_event(InputKind::touch_down, from));
        for (int i = 1; i <= steps; ++i) {
            bench.frames(1);
            main.input(
                touch_event(InputKind::touch_move, from + (to - from) * (static_cast<float>(i) / steps)));
        }
        main.input(touch_event(InputKind::touch_up, to));
        bench.frames(1);
    }
};

TEST(TouchLists, EveryControlOfAListPassesPressesOn) {
    KitList kit;
    EXPECT_EQ(kit.scroll->mouse_filter, ui::MouseFilter::pass);
    for (ui::Button* button : kit.buttons) EXPECT_EQ(button->mouse_filter, ui::MouseFilter::pass);
    EXPECT_EQ(kit.scroll->v_scroll_bar().mouse_filter, ui::MouseFilter::stop) << "scroll bars keep their own";
    // Rows and their plates ignore the pointer and stay so.
    EXPECT_EQ(kit.list->child(0)->mouse_filter, ui::MouseFilter::ignore);
}

TEST(TouchLists, ADragWithinTheDeadZoneIsATapAndBeyondItScrolls) {
    KitList kit;
    const Vec2 on_first = kit.buttons[0]->screen_rect().center();
    kit.drag(on_first, on_first + Vec2(0, -8));
    EXPECT_EQ(kit.scroll->scroll_vertical(), 0.0f);
    EXPECT_EQ(kit.presses, 1);
    // The first drag left the offset at 0, so the same point is still on the first button. The
    // bound of 90 is looser than the 120 dragged, so the test does not fix how much the dead zone
    // takes off.
    kit.drag(on_first, on_first + Vec2(0, -120));
    EXPECT_GT(kit.scroll->scroll_vertical(), 90.0f);
    EXPECT_EQ(kit.presses, 1) << "a drag that scrolls presses nothing";
}

TEST(TouchLists, FocusIsRevealedBelowThePinnedTop) {
    KitList kit;
    kit.scroll->set_meta(TouchLists::TOP_INSET, 54.0f);
    kit.scroll->set_scroll_vertical(200.0f);
    kit.bench.frames(1);
    // Row 4 starts at 4 x 68 = 272 in the list, 72 below the view's top; put it at 20.
    kit.scroll->set_scroll_vertical(252.0f);
    kit.bench.frames(1);
    // The pinned top covers 54 px and the button starts at 28, so 54 - 28 = 26 px of it are
    // hidden.
    TouchLists::reveal_focus(kit.scroll, kit.buttons[4]);
    // Its button sits 8 down in the row: top 28, so the list goes up by 26.
    EXPECT_EQ(kit.scroll->scroll_vertical(), 252.0f - 26.0f);

    kit.scroll->set_scroll_vertical(10.0f);
    kit.bench.frames(1);
    // Button 0 lies 8 down in the list, at -2 in the view. Clearing the inset would take 56 px,
    // from 10 to -46, and the offset stops at 0.
    TouchLists::reveal_focus(kit.scroll, kit.buttons[0]);
    EXPECT_EQ(kit.scroll->scroll_vertical(), 0.0f) << "never above the top";
    // A control outside the list moves nothing.
    kit.scroll->set_scroll_vertical(100.0f);
    ui::Control outside;
    TouchLists::reveal_focus(kit.scroll, &outside);
    EXPECT_EQ(kit.scroll->scroll_vertical(), 100.0f);
}

TEST(SlimScrollbars, TheBarFadesInOnActivityAndOutAfterItsHold) {
    KitList kit;
    SlimScrollbars& bar = kit.bar();
    EXPECT_TRUE(bar.eligible);
    // It shows as the list starts to overflow.
    kit.bench.frames(8);
    EXPECT_NEAR(bar.opacity(), SlimScrollbars::ACTIVE_ALPHA, 1e-5);
    // 0.85 s of hold, then 0.4 s of fade.
    kit.bench.frames(48);
    // At 60 frames a second the hold and the fade last 51 + 24 = 75 frames. The 57 run since the
    // list was built end inside the fade, and the next 30 pass its end.
    EXPECT_GT(bar.opacity(), 0.0f);
    kit.bench.frames(30);
    EXPECT_EQ(bar.opacity(), 0.0f);
    // A scroll brings it back.
    kit.scroll->set_scroll_vertical(50.0f);
    kit.bench.frames(8);
    EXPECT_NEAR(bar.opacity(), SlimScrollbars::ACTIVE_ALPHA, 1e-5);
    // A hold keeps it.
    bar.hovered = true;
    bar.activity();
    // Without the hover, this many frames would outlast both hold and fade, so a bar still at full
    // strength shows that the hold works.
    kit.bench.frames(120);
    EXPECT_NEAR(bar.opacity(), SlimScrollbars::ACTIVE_ALPHA, 1e-5);
    // The grabber is drawn 2 px thick inside a 10-px bar.
    EXPECT_EQ(kit.scroll->v_scroll_bar().combined_minimum_size().x, SlimScrollbars::HIT_WIDTH);
    // Taking 4 px off each side of a 10 px bar leaves the 2 px grabber.
    EXPECT_EQ(kit.scroll->v_scroll_bar().grabber.expand_margin[0], -4.0f);
}

TEST(SlimScrollbars, AListThatFitsLosesItsBarAtOnce) {
    KitList kit;
    SlimScrollbars& bar = kit.bar();
    kit.bench.frames(8);
    // The press is set by hand so that a hold is in force when the list shrinks; the bar must go
    // in spite of it.
    bar.pressed = true;
    ASSERT_GT(bar.opacity(), 0.0f);
    // Counting down keeps the remaining indexes right if a row leaves the list as it is disposed.
    // Two rows stay, 60 + 8 + 60 = 128 high, which fits the view.
    for (int i = 19; i >= 2; --i) kit.list->child(i)->dispose();
    kit.bench.frames(1);
    EXPECT_FALSE(bar.eligible);
    EXPECT_EQ(bar.opacity(), 0.0f);
    EXPECT_FALSE(bar.holding()) << "every hold is forgotten";
}

TEST(SlimScrollbars, WithReducedEffectsTheBarStandsDimWithoutFading) {
    KitList kit(20, true);
    SlimScrollbars& bar = kit.bar();
    kit.bench.frames(1);
    EXPECT_NEAR(bar.opacity(), SlimScrollbars::QUIET_ALPHA, 1e-5);
    kit.bench.frames(180);
    EXPECT_NEAR(bar.opacity(), SlimScrollbars::QUIET_ALPHA, 1e-5);
    // A stopped timer shows that no fade is waiting to start.
    EXPECT_TRUE(bar.hold_timer()->is_stopped());
}

TEST(SlimScrollbars, AListThatFitsShowsNoBar) {
    // Three rows take 3 x 60 + 2 x 8 = 196 px, so nothing overflows.
    KitList kit(3);
    kit.bench.frames(60);
    EXPECT_FALSE(kit.bar().eligible);
    EXPECT_EQ(kit.bar().opacity(), 0.0f);
}

// A slider inside a scrolled list.
struct SliderList {
    ui::UiTree tree;
    ui::ScrollContainer* scroll = nullptr;
    TouchSlider* slider = nullptr;

    SliderList() {
        scroll = &tree.root().add<ui::ScrollContainer>();
        // The view runs from y 100 to 300. The 600-high tail makes the column overflow it, and the
        // 40-high top leaves the slider room to be scrolled partly out of view.
        scroll->set_rect({0, 100, 300, 200});
        scroll->scroll_deadzone = 10.0f;
        auto& column = scroll->add<ui::VBoxContainer>();
        auto& top = column.add<ui::Control>();
        top.set_custom_minimum_size({0, 40});
        slider = &column.add<TouchSlider>();
        slider->set_custom_minimum_size({200, 40});
        slider->set_range(0, 100);
        slider->set_value(50);
        auto& tail = column.add<ui::Control>();
        tail.set_custom_minimum_size({0, 600});
        // Tests read the slider's rectangle before any frame has run, so the layout is done here.
        tree.update_layout();
    }
    Vec2 middle() const { return slider->screen_rect().center(); }
    void release(Vec2 at) {
        tree.input(touch_event(InputKind::touch_up, at));
        // The gesture is closed only at the end of the frame, so a release without one would leave
        // it active.
        tree.frame(1.0 / 60.0);
    }
};

TEST(TouchSlider, DecidesTheDirectionAfterTenPixels) {
    struct Case {
        Vec2 move;
        bool horizontal;
        bool vertical;
    };
    const Case cases[] = {
        {{6, 6}, false, false},   // within 10 px nothing is decided
        {{11, 9}, true, false},   // 11 > 1.2 x 9 = 10.8
        {{12, 10}, false, true},  // 12 is not above 12
        {{-20, 3}, true, false}, {{0, -15}, false, true},
    };
    // Each case gets its own fixture because the finger is never lifted, and an open gesture must
    // not reach the next case.
    for (const Case& c : cases) {
        SliderList fixture;
        const Vec2 start = fixture.middle();
        fixture.tree.input(touch_event(InputKind::touch_down, start));
        EXPECT_TRUE(fixture.slider->gesture_active);
        fixture.tree.input(touch_event(InputKind::touch_move, start + c.move));
        EXPECT_EQ(fixture.slider->gesture_horizontal, c.horizontal) << c.move.x << "," << c.move.y;
        EXPECT_EQ(fixture.slider->gesture_vertical, c.vertical) << c.move.x << "," << c.move.y;
        EXPECT_EQ(fixture.slider->gesture_cancelled, c.vertical);
    }
}

TEST(TouchSlider, AnUpAndDownDragLeavesTheValueWhereThePressBegan) {
    SliderList fixture;
    const double start_value = fixture.slider->value();
    // The press lands 40 px right of the middle, so a value taken from the finger's place would
    // differ from the 50 it must return to.
    const Vec2 start = fixture.middle() + Vec2(40, 0);
    fixture.tree.input(touch_event(InputKind::touch_down, start));
    // This is the 12 by 10 move that the direction test counts as vertical; the next move goes on
    // down the list.
    fixture.tree.input(touch_event(InputKind::touch_move, start + Vec2(12, 10)));
    fixture.tree.input(touch_event(InputKind::touch_move, start + Vec2(14, 40)));
    fixture.release(start + Vec2(14, 40));
    EXPECT_EQ(fixture.slider->value(), start_value);
    EXPECT_FALSE(fixture.slider->gesture_active) << "the gesture ends at the end of the release's frame";
}

TEST(TouchSlider, ASidewaysDragMovesTheValueAndNeverScrollsTheList) {
    SliderList fixture;
    const Vec2 start = fixture.middle();
    fixture.tree.input(touch_event(InputKind::touch_down, start));
    for (int i = 1; i <= 6; ++i) {
        fixture.tree.frame(1.0 / 60.0);
        // Each move stays sideways: the first is 10 against 1.2 x 3 = 3.6, the last 60 against
        // 21.6.
        fixture.tree.input(touch_event(InputKind::touch_move, start + Vec2(10.0f * i, 3.0f * i)));
    }
    EXPECT_TRUE(fixture.slider->gesture_horizontal);
    EXPECT_GT(fixture.slider->value(), 50.0);
    EXPECT_EQ(fixture.scroll->scroll_vertical(), 0.0f);
    fixture.release(start + Vec2(60, 18));
    // The release must keep the new value; only an up-and-down drag restores the old one.
    EXPECT_GT(fixture.slider->value(), 50.0);
}

TEST(TouchSlider, APartScrolledOutOfViewTakesNoPress) {
    SliderList fixture;
    // Scroll so the slider's upper half sits above the list's top edge.
    fixture.scroll->set_scroll_vertical(60.0f);
    // The rectangle read next must already reflect the new offset, or both presses would aim at
    // the old place.
    fixture.tree.update_layout();
    const Rect2 shown = fixture.slider->screen_rect();
    ASSERT_LT(shown.position.y, 100.0f);
    fixture.tree.input(touch_event(InputKind::touch_down, {shown.center().x, shown.position.y + 5.0f}));
    EXPECT_FALSE(fixture.slider->gesture_active);
    // The finger is lifted first, so that the second press starts a gesture of its own.
    fixture.release({shown.center().x, shown.position.y + 5.0f});
    fixture.tree.input(touch_event(InputKind::touch_down, {shown.center().x, shown.end().y - 5.0f}));
    EXPECT_TRUE(fixture.slider->gesture_active);
}

}  // namespace
}  // namespace tolvane
