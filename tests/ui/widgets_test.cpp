// Lists, sliders, bars, containers and timers driven by synthetic touches and keys.

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/range.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/timer.h"
#include "platform/ui/ui_tree.h"

namespace tolvane::ui {
namespace {

InputEvent touch(InputKind kind, Vec2 at, int index = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.index = index;
    return e;
}

InputEvent key(int code) {
    InputEvent e;
    e.kind = InputKind::key_down;
    e.scancode = code;
    return e;
}

// A 200-high list of ten 60-high buttons (600 of content).
struct ListFixture {
    UiTree tree;
    ScrollContainer* scroll;
    std::vector<Button*> buttons;
    std::vector<int> presses;

    ListFixture() : presses(10, 0) {
        scroll = &tree.root().add<ScrollContainer>();
        scroll->set_rect({0, 100, 300, 200});
        scroll->scroll_deadzone = 10.0f;
        auto& column = scroll->add<VBoxContainer>();
        column.set_separation(0.0f);
        for (int i = 0; i < 10; ++i) {
            auto& button = column.add<Button>("Row " + std::to_string(i));
            button.set_custom_minimum_size({0, 60});
            button.set_focus_mode(FocusMode::all);
            button.pressed.connect([this, i] { ++presses[static_cast<std::size_t>(i)]; });
            buttons.push_back(&button);
        }
        tree.update_layout();
    }

    // A finger from `from` moving straight to `to` in `steps` moves, one frame apart, then lifting.
    void drag(Vec2 from, Vec2 to, int steps = 5, bool lift = true) {
        tree.input(touch(InputKind::touch_down, from));
        for (int i = 1; i <= steps; ++i) {
            tree.frame(1.0 / 60.0);
            tree.input(touch(InputKind::touch_move, from + (to - from) * (static_cast<float>(i) / steps)));
        }
        if (lift) tree.input(touch(InputKind::touch_up, to));
    }
};

TEST(ScrollContainer, ADragBeyondTheDeadZoneScrollsAndDoesNotPress) {
    ListFixture list;
    EXPECT_TRUE(list.scroll->v_scroll_bar().visible());
    EXPECT_FALSE(list.scroll->h_scroll_bar().visible());

    // Within the dead zone the finger is still a tap on the button under it.
    list.drag({50, 130}, {50, 122});
    EXPECT_EQ(list.presses[0], 1);
    EXPECT_EQ(list.scroll->scroll_vertical(), 0.0f);

    // Beyond it the list follows the finger from where the drag began, and the button forgets the press.
    list.drag({50, 280}, {50, 180}, 5, false);
    EXPECT_TRUE(list.scroll->is_dragging());
    EXPECT_FALSE(list.buttons[2]->is_pressing());
    const float scrolled = list.scroll->scroll_vertical();
    EXPECT_NEAR(scrolled, 100.0f - 20.0f, 0.01f);  // the first 20 moved it past the dead zone
    list.tree.input(touch(InputKind::touch_up, {50, 180}));
    for (int p : list.presses) EXPECT_LE(p, 1);
    EXPECT_EQ(list.presses[0] + list.presses[1] + list.presses[2] + list.presses[3], 1);

    // The content below moved with the list: a tap now lands on the row under the finger.
    list.tree.frame(1.0);  // let any glide settle
    const float offset = list.scroll->scroll_vertical();
    const int row = static_cast<int>((150.0f - 100.0f + offset) / 60.0f);
    list.drag({50, 150}, {50, 150}, 1);
    EXPECT_EQ(list.presses[static_cast<std::size_t>(row)], row == 0 ? 2 : 1);
}

TEST(ScrollContainer, ReleasedWhileMovingItGlidesToAStopWithinTheList) {
    ListFixture list;
    list.drag({50, 290}, {50, 200}, 3);
    const float at_release = list.scroll->scroll_vertical();
    EXPECT_TRUE(list.scroll->is_gliding());
    float last = at_release;
    for (int i = 0; i < 600 && list.scroll->is_gliding(); ++i) {
        list.tree.frame(1.0 / 60.0);
        EXPECT_GE(list.scroll->scroll_vertical(), last);  // it keeps going the same way, slowing
        last = list.scroll->scroll_vertical();
    }
    EXPECT_FALSE(list.scroll->is_gliding());
    EXPECT_GT(last, at_release);
    EXPECT_LE(last, 400.0f);  // content 600 less the 200 shown

    // A finger that stops before lifting does not throw the list.
    list.drag({50, 290}, {50, 200}, 3, false);
    for (int i = 0; i < 12; ++i) list.tree.frame(1.0 / 60.0);
    list.tree.input(touch(InputKind::touch_up, {50, 200}));
    EXPECT_FALSE(list.scroll->is_gliding());

    // A touch during a glide catches the list.
    list.scroll->set_scroll_vertical(0.0f);
    list.drag({50, 290}, {50, 200}, 3);
    ASSERT_TRUE(list.scroll->is_gliding());
    list.tree.input(touch(InputKind::touch_down, {50, 200}));
    EXPECT_FALSE(list.scroll->is_gliding());
}

TEST(ScrollContainer, ARowHoveredByTheMouseLosesItsHoverWhenTheListTakesTheDrag) {
    ListFixture list;
    int exits = 0;
    list.buttons[1]->mouse_exited.connect([&] { ++exits; });
    InputEvent hover;
    hover.kind = InputKind::mouse_move;
    hover.position = {50, 190};  // row 1
    list.tree.input(hover);
    ASSERT_TRUE(list.buttons[1]->is_hovered());
    // Within the dead zone the row keeps its hover; once the list scrolls, it loses it.
    list.tree.input(touch(InputKind::touch_down, {50, 190}));
    list.tree.input(touch(InputKind::touch_move, {50, 184}));
    EXPECT_TRUE(list.buttons[1]->is_hovered());
    for (float y = 180; y >= 150; y -= 5) list.tree.input(touch(InputKind::touch_move, {50, y}));
    ASSERT_GT(list.scroll->scroll_vertical(), 0.0f);
    EXPECT_FALSE(list.buttons[1]->is_hovered());
    EXPECT_EQ(exits, 1);
    list.tree.input(touch(InputKind::touch_up, {50, 150}));
    // The next free move of the mouse hovers whatever row lies under it now.
    hover.position = {50, 150};
    list.tree.input(hover);
    EXPECT_NE(list.tree.hovered(), nullptr);
    EXPECT_EQ(list.presses, std::vector<int>(10, 0));
}

TEST(ScrollContainer, FollowsFocusAndTheWheel) {
    ListFixture list;
    list.scroll->follow_focus = true;
    list.tree.set_focus(list.buttons[5]);  // rows 300..360
    EXPECT_EQ(list.scroll->scroll_vertical(), 160.0f);
    list.tree.set_focus(list.buttons[1]);  // rows 60..120
    EXPECT_EQ(list.scroll->scroll_vertical(), 60.0f);
    list.tree.set_focus(list.buttons[2]);  // already in view: no move
    EXPECT_EQ(list.scroll->scroll_vertical(), 60.0f);

    InputEvent wheel;
    wheel.kind = InputKind::mouse_wheel;
    wheel.position = {50, 150};
    wheel.relative = {0, -20};  // far past the end: clamped
    list.tree.input(wheel);
    EXPECT_EQ(list.scroll->scroll_vertical(), 400.0f);
}

TEST(Slider, PressDragStepKeysAndDragEnded) {
    UiTree tree;
    auto& slider = tree.root().add<Slider>();
    slider.set_rect({0, 0, 218, 20});  // 200 of travel between the 9-unit insets
    slider.set_range(0, 100);
    slider.set_step(10);
    std::vector<bool> ended;
    slider.drag_ended.connect([&](bool changed) { ended.push_back(changed); });

    tree.input(touch(InputKind::touch_down, {9 + 63, 10}));  // 31.5 snaps to 30
    EXPECT_EQ(slider.value(), 30.0);
    EXPECT_TRUE(slider.has_focus());
    tree.input(touch(InputKind::touch_move, {500, 10}));  // beyond the end: clamped
    EXPECT_EQ(slider.value(), 100.0);
    tree.input(touch(InputKind::touch_up, {500, 10}));
    tree.input(touch(InputKind::touch_down, {209, 10}));
    tree.input(touch(InputKind::touch_up, {209, 10}));
    EXPECT_EQ(ended, (std::vector<bool>{true, false}));

    tree.input(key(scancode::left));
    tree.input(key(scancode::left));
    EXPECT_EQ(slider.value(), 80.0);
}

TEST(Slider, KeepsItsDragsInsideAList) {
    // Whether the rows stop input or pass it on to the list, the drags a slider handles are its own.
    for (const MouseFilter filter : {MouseFilter::stop, MouseFilter::pass}) {
        ListFixture list;
        auto& slider = list.buttons[0]->add<Slider>();
        slider.set_rect({0, 20, 218, 20});
        slider.set_range(0, 1);
        slider.set_step(0);
        slider.mouse_filter = filter;
        for (Button* button : list.buttons) button->mouse_filter = filter;
        list.tree.update_layout();
        list.drag({9, 130}, {209, 190});
        EXPECT_EQ(slider.value(), 1.0);
        EXPECT_EQ(list.scroll->scroll_vertical(), 0.0f);
        EXPECT_EQ(list.presses[0], 0);

        // A drag that starts on a passing row still scrolls the list.
        list.drag({250, 280}, {250, 180});
        EXPECT_GT(list.scroll->scroll_vertical(), 0.0f);
        EXPECT_EQ(list.presses[2] + list.presses[3], 0);
    }
}

TEST(ProgressBarAndRange, ClampAndRatio) {
    ProgressBar bar;
    bar.set_range(0, 50);
    bar.set_value(12.5);
    EXPECT_DOUBLE_EQ(bar.ratio(), 0.25);
    bar.set_value(80);
    EXPECT_DOUBLE_EQ(bar.value(), 50.0);
    EXPECT_EQ(bar.mouse_filter, MouseFilter::ignore);
}

TEST(Containers, BoxesShareSpareSpaceAndMarginsInset) {
    UiTree tree;
    auto& margin = tree.root().add<MarginContainer>(10.0f);
    margin.set_rect({0, 0, 220, 100});
    auto& row = margin.add<HBoxContainer>();
    row.set_separation(5.0f);
    auto& fixed = row.add<Control>();
    fixed.set_custom_minimum_size({40, 20});
    auto& wide = row.add<Control>();
    wide.h_size_flags = size_fill | size_expand;
    wide.stretch_ratio = 3.0f;
    auto& narrow = row.add<Control>();
    narrow.h_size_flags = size_fill | size_expand;
    auto& centred = row.add<Control>();
    centred.set_custom_minimum_size({10, 10});
    centred.v_size_flags = size_shrink_center;
    tree.update_layout();

    EXPECT_EQ(row.rect(), Rect2(10, 10, 200, 80));
    // 200 less 40 + 10 + three gaps of 5 leaves 135, shared 3 : 1.
    EXPECT_EQ(fixed.rect(), Rect2(0, 0, 40, 80));
    EXPECT_FLOAT_EQ(wide.width(), 101.25f);
    EXPECT_FLOAT_EQ(narrow.width(), 33.75f);
    EXPECT_FLOAT_EQ(centred.position().x, 190.0f);
    EXPECT_EQ(centred.rect(), Rect2(190, 35, 10, 10));
    EXPECT_EQ(margin.combined_minimum_size(), Vec2(40 + 10 + 15 + 20, 20 + 20));

    // A panel container is as large as its child plus the style's margins, and holds it inside them.
    auto& box =
        tree.root().add<PanelContainer>(PanelStyle::flat(Color::black()).set_content_margin_all(6.0f));
    auto& inside = box.add<Control>();
    inside.set_custom_minimum_size({30, 12});
    box.set_position({0, 200});
    tree.update_layout();
    EXPECT_EQ(box.size(), Vec2(42, 24));
    EXPECT_EQ(inside.rect(), Rect2(6, 6, 30, 12));

    // Hidden children take no room.
    fixed.hide();
    tree.update_layout();
    EXPECT_FLOAT_EQ(wide.position().x, 0.0f);
}

TEST(Timer, CountsOnlyInsideTheTreeAndRepeatsUnlessOneShot) {
    UiTree tree;
    auto& timer = tree.root().add<Timer>(0.5, false);
    int fired = 0;
    timer.timeout.connect([&] { ++fired; });
    timer.start();
    for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60.0);
    EXPECT_EQ(fired, 2);
    auto detached = tree.root().remove_child(timer);
    for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60.0);
    EXPECT_EQ(fired, 2);
    auto& once = tree.root().add<Timer>(0.25, true);
    once.timeout.connect([&] { ++fired; });
    once.start();
    for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60.0);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(once.is_stopped());
}

// A list clipped by its scroll container draws only the rows that meet the clip: scrolled to
// 130, a 200-high view shows rows 2 to 5 of the ten 60-high rows (120 to 330), never the others.
TEST(ListDrawing, OnlyRowsThatMeetTheClipAreDrawn) {
    ListFixture list;
    list.scroll->set_scroll_vertical(130.0f);
    list.tree.update_layout();
    std::vector<std::string> drawn;
    for (Button* button : list.buttons)
        button->on_draw = [&drawn](Control& row, Canvas&) {
            drawn.push_back(static_cast<Button&>(row).text());
        };
    RecordingCanvas canvas;
    list.tree.draw(canvas);
    EXPECT_EQ(drawn, (std::vector<std::string>{"Row 2", "Row 3", "Row 4", "Row 5"}));
}

// A child shown behind its parent draws before the parent's own look; the others after it.
TEST(ListDrawing, AChildBehindItsParentDrawsFirst) {
    UiTree tree;
    auto& parent = tree.root().add<ColorRect>(Color(1, 0, 0));
    parent.set_rect({0, 0, 50, 50});
    auto& behind = parent.add<ColorRect>(Color(0, 1, 0));
    behind.set_rect({0, 0, 50, 50});
    behind.show_behind_parent = true;
    auto& front = parent.add<ColorRect>(Color(0, 0, 1));
    front.set_rect({0, 0, 50, 50});
    RecordingCanvas canvas;
    tree.draw(canvas);
    std::vector<Color> order;
    for (const auto& command : canvas.commands())
        if (!command.colors.empty()) order.push_back(command.colors[0]);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], Color(0, 1, 0));
    EXPECT_EQ(order[1], Color(1, 0, 0));
    EXPECT_EQ(order.back(), Color(0, 0, 1));
}

}  // namespace
}  // namespace tolvane::ui
