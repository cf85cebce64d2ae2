// Input routing through the control tree with synthetic touches, mouse and keys.

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"

namespace tolvane::ui {
namespace {

// Feeds hand-made touch, mouse, key and back events into a UiTree and checks which controls,
// signals and hooks respond. An event meets the input hooks first, then the control under the
// pointer and, where filters let it pass, the parents, and last the unhandled hooks. A finger's
// index ties its moves and its release to the control it went down on. Time moves on through
// frame() calls, which drive the tooltip delay and release disposed controls, so tests that depend
// on either have to call it.
InputEvent touch(InputKind kind, Vec2 at, int index = 0) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.index = index;
    return e;
}

// A move carries no button, and the other kinds carry the left one. The held flag is separate from
// the kind: for a move it says whether the button is down during the motion, which decides if
// emulation turns it into a touch.
InputEvent mouse(InputKind kind, Vec2 at, bool held = false) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.button = kind == InputKind::mouse_move ? MouseButton::none : MouseButton::left;
    e.pressed = held;
    return e;
}

// Sends one half of a key stroke. A modifier pressed this way counts as held until a key_up for it
// is sent, as the focus test does with shift.
InputEvent key(int code, InputKind kind = InputKind::key_down) {
    InputEvent e;
    e.kind = kind;
    e.scancode = code;
    return e;
}

// Down and up share position and index, since a release with another index would belong to a
// different finger. No frame runs in between, so controls disposed by the press still exist when
// this returns.
void tap(UiTree& tree, Vec2 at, int index = 0) {
    tree.input(touch(InputKind::touch_down, at, index));
    tree.input(touch(InputKind::touch_up, at, index));
}

// The handler captures this and is not disconnected, so a counter must stay at its address and
// outlive the last press of its button. Declaring it as a local after the tree meets that.
struct PressCounter {
    int presses = 0;
    explicit PressCounter(Button& button) {
        button.pressed.connect([this] { ++presses; });
    }
};

TEST(UiInput, PointerFiltersDecideWhoGetsAPress) {
    UiTree tree;
    auto& button = tree.root().add<Button>("Go");
    button.set_rect({20, 20, 100, 40});
    PressCounter counter(button);

    // A label-like child that passes the press on to the button it sits on.
    auto& passing = button.add<Control>();
    // Covers the whole button, so the tap at (50, 40), which is (30, 20) inside the button, lands
    // on this child first.
    passing.set_rect({0, 0, 100, 40});
    passing.mouse_filter = MouseFilter::pass;
    tap(tree, {50, 40});
    EXPECT_EQ(counter.presses, 1);

    // A child that stops input keeps the press from the button.
    passing.mouse_filter = MouseFilter::stop;
    tap(tree, {50, 40});
    EXPECT_EQ(counter.presses, 1);
    passing.mouse_filter = MouseFilter::ignore;
    tap(tree, {50, 40});
    EXPECT_EQ(counter.presses, 2);

    // A shade over the whole screen added later blocks everything beneath it; ignoring, it does not.
    auto& shade = tree.root().add<ColorRect>(Color(0, 0, 0, 0.8f));
    // Nothing sets the shade's filter before the first tap, so this also pins down that a new
    // ColorRect stops input.
    shade.fill_parent();
    tap(tree, {50, 40});
    EXPECT_EQ(counter.presses, 2);
    shade.mouse_filter = MouseFilter::ignore;
    tap(tree, {50, 40});
    EXPECT_EQ(counter.presses, 3);

    // A hidden control takes nothing.
    shade.mouse_filter = MouseFilter::stop;
    shade.hide();
    tap(tree, {50, 40});
    EXPECT_EQ(counter.presses, 4);
}

TEST(UiInput, ReleaseOutsideDoesNotPressAndDisabledNeverPresses) {
    UiTree tree;
    auto& button = tree.root().add<Button>();
    button.set_rect({0, 0, 100, 50});
    PressCounter counter(button);
    tree.input(touch(InputKind::touch_down, {10, 10}));
    EXPECT_TRUE(button.is_pressing());
    EXPECT_EQ(button.draw_state(), ButtonState::pressed);
    // The button spans 0 to 100, so x = 150 is outside. The finger still belongs to the button,
    // which drops its pressed look and then gets the release without counting it.
    tree.input(touch(InputKind::touch_move, {150, 10}));
    EXPECT_EQ(button.draw_state(), ButtonState::normal);  // the finger slid off
    tree.input(touch(InputKind::touch_up, {150, 10}));
    EXPECT_EQ(counter.presses, 0);

    button.set_disabled(true);
    tap(tree, {10, 10});
    EXPECT_EQ(counter.presses, 0);
    EXPECT_EQ(button.draw_state(), ButtonState::disabled);
}

TEST(UiInput, RemovingAControlInsideItsOwnPressedHandlerIsSafe) {
    UiTree tree;
    auto& holder = tree.root().add<Control>();
    holder.fill_parent();
    // Passing filters on the holder and the button let the button's events travel on to the
    // holder, which counts them.
    holder.mouse_filter = MouseFilter::pass;
    int holder_events = 0;
    holder.gui_input_received.connect([&](UiEvent&) { ++holder_events; });
    auto& button = holder.add<Button>("Close");
    button.set_rect({0, 0, 100, 50});
    button.mouse_filter = MouseFilter::pass;
    // Watches the button's lifetime without prolonging it.
    std::weak_ptr<Control> weak = button.weak();
    int presses = 0;
    button.pressed.connect([&] {
        ++presses;
        // Takes the button out of the tree while its own signal is still running. The object has
        // to survive until the next frame, because the handler and the tree's routing are still
        // using it.
        button.dispose();
        // Still usable until the end of the frame.
        EXPECT_FALSE(button.is_inside_tree());
        button.set_text("gone");
    });
    tap(tree, {10, 10});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(holder.child_count(), 0);
    EXPECT_FALSE(weak.expired());
    // The frame lets go of the button; from here on the reference is dead and the weak pointer
    // alone may be asked.
    tree.frame(1.0 / 60.0);
    EXPECT_TRUE(weak.expired());
    // With the button gone the same spot hits the holder directly, giving down and up again: 2 + 2
    // = 4 events.
    tap(tree, {10, 10});
    EXPECT_EQ(presses, 1);
    // The holder behind the button saw both taps, the first to its end after the button left.
    EXPECT_EQ(holder_events, 4);
}

TEST(UiInput, RemovingAParentFromAPressHandlerEndsTheChain) {
    UiTree tree;
    auto& page = tree.root().add<Control>();
    page.fill_parent();
    page.mouse_filter = MouseFilter::pass;
    int page_events = 0;
    page.gui_input_received.connect([&](UiEvent&) { ++page_events; });
    auto& button = page.add<Button>();
    button.set_rect({0, 0, 100, 50});
    button.mouse_filter = MouseFilter::pass;
    // Here the parent goes, not just the button. The event would pass on to the page next, but the
    // page has left the tree, so its count must stay at 0, unlike the holder in the previous test.
    button.button_down.connect([&] { page.dispose(); });
    tree.input(touch(InputKind::touch_down, {10, 10}));
    EXPECT_EQ(page_events, 0);
    // The finger's target has gone by now; its release must be accepted without pressing or
    // reviving anything.
    tree.input(touch(InputKind::touch_up, {10, 10}));
    tree.frame(0.016);
    EXPECT_EQ(tree.root().child_count(), 0);
}

TEST(UiInput, TouchIndicesAreKeptApart) {
    UiTree tree;
    auto& left = tree.root().add<Button>();
    left.set_rect({0, 0, 100, 100});
    auto& right = tree.root().add<Button>();
    right.set_rect({200, 0, 100, 100});
    PressCounter left_count(left), right_count(right);
    // Finger 0 holds the left button and finger 1 the right one, both down at the same time.
    tree.input(touch(InputKind::touch_down, {50, 50}, 0));
    tree.input(touch(InputKind::touch_down, {250, 50}, 1));
    // Finger 1 lifts over the left button: it belongs to the right one, which sees it leave.
    tree.input(touch(InputKind::touch_up, {50, 50}, 1));
    EXPECT_EQ(right_count.presses, 0);
    // Lifting finger 1 here must not end the hold of finger 0, whose own release then gives the
    // press.
    EXPECT_TRUE(left.is_pressing());
    tree.input(touch(InputKind::touch_up, {50, 50}, 0));
    EXPECT_EQ(left_count.presses, 1);
    // A second finger on a button already held does not press it twice.
    tree.input(touch(InputKind::touch_down, {250, 50}, 0));
    tree.input(touch(InputKind::touch_down, {260, 50}, 1));
    // The second finger's tap ends while the first still holds the button, so the single press
    // comes from the release of finger 0.
    tree.input(touch(InputKind::touch_up, {260, 50}, 1));
    tree.input(touch(InputKind::touch_up, {250, 50}, 0));
    EXPECT_EQ(right_count.presses, 1);
}

TEST(UiInput, HooksRunBeforeAndAfterTheControlsAndCanMarkHandled) {
    UiTree tree;
    auto& button = tree.root().add<Button>();
    button.set_rect({0, 0, 100, 100});
    // A stopping button would take the event before the unhandled hook could see it.
    button.mouse_filter = MouseFilter::pass;
    PressCounter counter(button);
    std::vector<std::string> seen;
    // Captured by reference, so the hook added once can be switched on and off between taps.
    bool take_before = false;
    tree.add_input_hook([&](UiEvent& e) {
        seen.push_back("before");
        if (take_before) e.mark_handled();
    });
    // The connection is kept because remove_hook() needs it later.
    const Connection after = tree.add_unhandled_hook([&](UiEvent&) { seen.push_back("after"); });
    tap(tree, {10, 10});
    EXPECT_EQ(counter.presses, 1);
    // A tap is two events, down and up, and each runs through both hooks.
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after", "before", "after"}));

    // A stopping control keeps the event from the hooks after it.
    seen.clear();
    button.mouse_filter = MouseFilter::stop;
    tap(tree, {10, 10});
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "before"}));

    seen.clear();
    // Handled by the first hook, the tap reaches neither the button nor the last hook. The count
    // of 2 comes from the first tap and the one with the stopping filter.
    take_before = true;
    button.mouse_filter = MouseFilter::pass;
    tap(tree, {10, 10});
    EXPECT_EQ(counter.presses, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "before"}));

    tree.remove_hook(after);
    take_before = false;
    seen.clear();
    // This point is outside the button, so nothing takes the event and a hook still registered
    // after the controls would have been called.
    tap(tree, {500, 500});
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "before"}));
}

TEST(UiInput, TouchEmulationTurnsTheLeftButtonIntoTheFirstTouch) {
    UiTree tree;
    std::vector<InputKind> kinds;
    tree.add_input_hook([&](UiEvent& e) { kinds.push_back(e.input.kind); });
    // One click with a drag, then a motion after the release. Run twice, so that emulation is the
    // sole difference between the two recordings.
    auto run = [&] {
        tree.input(mouse(InputKind::mouse_down, {5, 5}));
        tree.input(mouse(InputKind::mouse_move, {9, 5}, true));
        tree.input(mouse(InputKind::mouse_up, {9, 5}));
        tree.input(mouse(InputKind::mouse_move, {20, 5}));
    };
    run();
    EXPECT_EQ(kinds, (std::vector<InputKind>{InputKind::mouse_down, InputKind::mouse_move,
                                             InputKind::mouse_up, InputKind::mouse_move}));
    kinds.clear();
    tree.set_emulate_touch_from_mouse(true);
    run();
    // The last motion has no button held and stays a mouse move; a touch has no counterpart to
    // hovering.
    EXPECT_EQ(kinds, (std::vector<InputKind>{InputKind::touch_down, InputKind::touch_move,
                                             InputKind::touch_up, InputKind::mouse_move}));
}

TEST(UiInput, AnEmulatedTouchSaysSoAndKeepsWhatThePlatformDelivered) {
    UiTree tree;
    std::vector<std::pair<InputEvent, InputEvent>> seen;
    // Copies both events, since the reference is handed over for the length of the call. The first
    // of the pair is what controls see, the second what came in.
    tree.add_input_hook([&](UiEvent& e) { seen.push_back({e.input, e.delivered}); });
    tree.input(mouse(InputKind::mouse_down, {5, 5}));
    tree.set_emulate_touch_from_mouse(true);
    tree.input(mouse(InputKind::mouse_down, {5, 5}));
    // No release was sent after the click, yet the helper leaves the held flag false. The flag on
    // the event decides, not the memory of the earlier click, so this stays a mouse move.
    tree.input(mouse(InputKind::mouse_move, {9, 5}));
    ASSERT_EQ(seen.size(), 3u);
    // Without emulation the event arrives as delivered.
    EXPECT_FALSE(seen[0].first.emulated);
    EXPECT_EQ(seen[0].second.kind, InputKind::mouse_down);
    // With it, the touch is marked, and the click it stands for is still there to read.
    EXPECT_EQ(seen[1].first.kind, InputKind::touch_down);
    EXPECT_TRUE(seen[1].first.emulated);
    EXPECT_EQ(seen[1].second.kind, InputKind::mouse_down);
    EXPECT_FALSE(seen[1].second.emulated);
    // A motion without the button held stays the mouse's own.
    EXPECT_EQ(seen[2].first.kind, InputKind::mouse_move);
    EXPECT_FALSE(seen[2].first.emulated);
}

TEST(UiInput, MouseHoverAndCursor) {
    UiTree tree;
    auto& button = tree.root().add<Button>();
    button.set_rect({0, 0, 100, 100});
    auto& label = button.add<Label>("text");
    // The label covers the whole button, so hover can reach the button only if the label lets the
    // pointer through.
    label.fill_parent();
    EXPECT_EQ(tree.cursor(), CursorShape::arrow);
    tree.input(mouse(InputKind::mouse_move, {10, 10}));
    EXPECT_TRUE(button.is_hovered());  // the label ignores the pointer
    EXPECT_EQ(button.draw_state(), ButtonState::hover);
    EXPECT_EQ(tree.cursor(), CursorShape::pointing_hand);
    // Leaving has to clear the hover state and restore the cursor on the move itself, with no
    // frame in between.
    tree.input(mouse(InputKind::mouse_move, {200, 10}));
    EXPECT_FALSE(button.is_hovered());
    EXPECT_EQ(tree.cursor(), CursorShape::arrow);
}

TEST(UiInput, TooltipShowsAfterThePointerRestsAndGoesOnLeaveOrPress) {
    UiTree tree;
    const ContentFiles content(TOLVANE_CONTENT_DIR);
    tree.set_tooltip_font(Font::load(content, "assets/fonts/GameFont"), 13);
    auto& button = tree.root().add<Button>();
    button.set_rect({0, 0, 100, 100});
    button.tooltip = "背包 · 12";
    auto& plain = tree.root().add<Button>();
    plain.set_rect({0, 200, 100, 100});
    auto run = [&](double seconds) {
        // Steps in tenths of a second. The small margin absorbs rounding: ten additions of 0.1
        // give slightly less than 1.0, which would otherwise allow an eleventh step.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) tree.frame(0.1);
    };

    tree.input(mouse(InputKind::mouse_move, {10, 10}));
    run(0.3);
    tree.input(mouse(InputKind::mouse_move, {20, 10}));  // moving restarts the wait
    // Without the restart, 0.3 + 0.3 = 0.6 seconds would be enough to show the tooltip, as the
    // next wait proves: it completes 0.6 since the last move.
    run(0.3);
    EXPECT_EQ(tree.shown_tooltip(), "");
    run(0.3);
    EXPECT_EQ(tree.shown_tooltip(), "背包 · 12");
    RecordingCanvas canvas;
    tree.draw(canvas);
    ASSERT_FALSE(canvas.commands().empty());
    EXPECT_EQ(canvas.commands().back().text, "背包 · 12");  // drawn last, above everything
    tree.input(mouse(InputKind::mouse_move, {30, 12}));     // once shown it stays while on the control
    EXPECT_EQ(tree.shown_tooltip(), "背包 · 12");

    // A press hides it, and it does not come back until the pointer has left.
    tree.input(mouse(InputKind::mouse_down, {30, 12}, true));
    tree.input(mouse(InputKind::mouse_up, {30, 12}));
    EXPECT_EQ(tree.shown_tooltip(), "");
    // Longer than the delay, but the pointer is still on the pressed button, so the tooltip stays
    // away.
    run(1.0);
    EXPECT_EQ(tree.shown_tooltip(), "");
    // Moving to the other button counts as leaving, which lifts the block; coming back starts a
    // fresh wait.
    tree.input(mouse(InputKind::mouse_move, {10, 250}));  // a control without a tooltip
    run(1.0);
    EXPECT_EQ(tree.shown_tooltip(), "");
    tree.input(mouse(InputKind::mouse_move, {10, 10}));
    run(0.6);
    EXPECT_EQ(tree.shown_tooltip(), "背包 · 12");
    // Hiding the control has to clear its tooltip at once, without waiting for a frame or a
    // pointer move.
    button.hide();
    EXPECT_EQ(tree.shown_tooltip(), "");
}

TEST(UiInput, FocusMovesByNeighboursAndKeysPressTheFocusedButton) {
    UiTree tree;
    auto& first = tree.root().add<Button>("one");
    auto& second = tree.root().add<Button>("two");
    auto& third = tree.root().add<Button>("three");
    auto& hidden = tree.root().add<Button>("hidden");
    hidden.hide();
    PressCounter one(first), two(second), three(third);
    std::vector<Control*> changes;
    tree.focus_changed.connect([&](Control* c) { changes.push_back(c); });

    // With nothing focused yet, tab goes to the first button in tree order.
    tree.input(key(scancode::tab));
    EXPECT_TRUE(first.has_focus());
    tree.input(key(scancode::down));
    EXPECT_TRUE(second.has_focus());
    // Enter and space press once each, which makes 2; neither moves the focus.
    tree.input(key(scancode::enter));
    tree.input(key(scancode::space));
    EXPECT_EQ(two.presses, 2);
    // A key held down repeats without pressing again.
    InputEvent repeat = key(scancode::space);
    repeat.repeat = true;
    tree.input(repeat);
    EXPECT_EQ(two.presses, 2);

    // Explicit neighbours win over tree order; the hidden button is skipped and order wraps.
    second.focus_next = first.weak();
    tree.input(key(scancode::tab));
    EXPECT_TRUE(first.has_focus());
    third.grab_focus();
    // After the third button comes the hidden one, which is passed over, and the search wraps
    // round to the first.
    tree.input(key(scancode::tab));
    EXPECT_TRUE(first.has_focus());
    // Shift is sent as a key of its own and stays held, so the following tab goes backwards: from
    // the first button it wraps past the hidden one to the third.
    tree.input(key(scancode::left_shift));
    tree.input(key(scancode::tab));
    EXPECT_TRUE(third.has_focus());
    tree.input(key(scancode::left_shift, InputKind::key_up));
    // The owners in turn were first, second, first, third, first and third; enter, space and shift
    // added no change.
    EXPECT_EQ(changes.size(), 6u);

    // Focus leaves with the control.
    third.dispose();
    EXPECT_EQ(tree.focus_owner(), nullptr);
}

TEST(UiInput, BackRequestReachesTheShellUnlessTaken) {
    UiTree tree;
    int backs = 0;
    tree.back_requested.connect([&] { ++backs; });
    InputEvent back;
    back.kind = InputKind::back;
    tree.input(back);
    EXPECT_EQ(backs, 1);
    // Marks back events alone as handled, so the shell's signal is not sent while this hook is
    // registered.
    const Connection taker = tree.add_input_hook([](UiEvent& e) {
        if (e.input.kind == InputKind::back) e.mark_handled();
    });
    tree.input(back);
    EXPECT_EQ(backs, 1);
    // With the hook gone the same event gets through again, raising the count from 1 to 2.
    tree.remove_hook(taker);
    tree.input(back);
    EXPECT_EQ(backs, 2);
}

TEST(UiInput, HitTestFollowsTransformsAndClipping) {
    UiTree tree;
    auto& frame = tree.root().add<Control>();
    // Ignoring the pointer keeps the frame itself from being the answer, so a hit means the
    // button.
    frame.mouse_filter = MouseFilter::ignore;
    frame.set_rect({100, 0, 100, 100});
    frame.set_scale({0.5f, 0.5f});
    auto& button = frame.add<Button>();
    button.set_rect({0, 0, 100, 100});
    // Scaled by half: the button covers 100..150 on screen.
    EXPECT_EQ(tree.control_at({140, 40}), &button);
    // Unscaled, the button would reach 200 and include x = 160. Scaled about its top left corner
    // it ends at 150, and (140, 40) maps back to (80, 80) inside it.
    EXPECT_EQ(tree.control_at({160, 40}), nullptr);

    auto& clipper = tree.root().add<Control>();
    clipper.mouse_filter = MouseFilter::ignore;
    clipper.set_rect({0, 200, 50, 50});
    clipper.clip_children = true;
    auto& wide = clipper.add<Button>();
    // Reaches 150 past the clipper's right edge at 50, so x = 120 is within the button's rectangle
    // but outside the visible part.
    wide.set_rect({0, 0, 200, 50});
    EXPECT_EQ(tree.control_at({40, 210}), &wide);
    EXPECT_EQ(tree.control_at({120, 210}), nullptr);  // the part cut off takes no press
}

}  // namespace
}  // namespace tolvane::ui
