// Tweens, timers and the frame queues.

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"

namespace tolvane::ui {
namespace {

// Steps tweens by hand through advance(), and steps tweens, timers, queued calls and processing
// controls through UiTree::frame(). Time comes from the deltas passed in, so the expected values
// follow from adding those up. advance() returns true while a tween still has work, even when
// paused, and false from the step that finishes it or once it has been killed. Tweens made by a
// tree may be bound to a control and end with it.
TEST(Tween, ReachesItsEndValueExactlyAtItsDuration) {
    // Values chosen so that a naive from + (to - from) * t would miss the end by a rounding step.
    for (const Trans trans : {Trans::linear, Trans::sine, Trans::quad, Trans::cubic}) {
        for (const Ease ease : {Ease::in, Ease::out, Ease::in_out}) {
            Tween tween;
            double value = 0.1;
            tween.property<double>([&] { return value; }, [&](double v) { value = v; }, 0.7, 0.24, trans,
                                   ease);
            double last = value;
            // Fourteen frames add up to about 0.233 s, just short of 0.24, so the value may
            // neither arrive early nor move backwards.
            for (int frame = 0; frame < 14; ++frame) {
                ASSERT_TRUE(tween.advance(1.0 / 60.0)) << frame;
                EXPECT_LT(value, 0.7);
                EXPECT_GE(value, last);
                last = value;
            }
            EXPECT_FALSE(tween.advance(1.0 / 60.0));  // the 15th frame reaches 0.25 s
            // Compared exactly, not within a tolerance: the overshoot to 0.25 s must still land on
            // the end value itself.
            EXPECT_EQ(value, 0.7);
        }
    }
}

TEST(Tween, EasingShapes) {
    EXPECT_DOUBLE_EQ(ease_value(0.5, Trans::linear, Ease::in_out), 0.5);
    EXPECT_DOUBLE_EQ(ease_value(0.5, Trans::quad, Ease::in), 0.25);
    // Ease::out mirrors the curve: 1 - (1 - 0.5)^3 = 0.875.
    EXPECT_DOUBLE_EQ(ease_value(0.5, Trans::cubic, Ease::out), 0.875);
    EXPECT_DOUBLE_EQ(ease_value(0.5, Trans::sine, Ease::in_out), 0.5);
    EXPECT_NEAR(ease_value(0.5, Trans::sine, Ease::out), 0.70710678, 1e-7);
    // The first half of in_out is the cubic squeezed into half the range: 4 * 0.25^3 = 0.0625.
    EXPECT_DOUBLE_EQ(ease_value(0.25, Trans::cubic, Ease::in_out), 0.0625);
    EXPECT_EQ(ease_value(1.0, Trans::sine, Ease::out), 1.0);
    // Progress below zero is clamped first; squaring -0.5 directly would give 0.25.
    EXPECT_EQ(ease_value(-0.5, Trans::quad, Ease::in), 0.0);
}

TEST(Tween, SequencesParallelGroupsCallbacksAndKill) {
    Tween tween;
    std::vector<std::string> log;
    float a = 0, b = 0;
    tween.set_parallel(true);
    tween.property_from<float>([&](float v) { a = v; }, 0.0f, 1.0f, 0.5);
    tween.property_from<float>([&](float v) { b = v; }, 0.0f, 2.0f, 0.25);
    tween.set_parallel(false);
    // Waits for the longer of the two parallel steps: b ends at 0.25 s, but the callback runs at
    // 0.5 s, when a is done too.
    tween.chain().callback([&] { log.push_back("both done"); });
    tween.interval(0.5);
    tween.callback([&] { log.push_back("after wait"); });
    int finished = 0;
    tween.finished.connect([&] { ++finished; });

    tween.advance(0.25);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_TRUE(log.empty());
    tween.advance(0.25);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"both done"});
    // Leaves 0.2 s of the 0.5 s interval to go, so the second callback has not run yet.
    tween.advance(0.3);
    EXPECT_EQ(log.size(), 1u);
    // Time left over from one step carries into the next.
    tween.advance(0.2);
    EXPECT_EQ(log.size(), 2u);
    // The last callback takes no time, so the tween finishes within the same advance that ends the
    // interval.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween.is_running());

    Tween killed;
    int calls = 0;
    killed.interval(0.1).callback([&] { ++calls; });
    killed.advance(0.05);
    killed.kill();
    // One second would easily cover the 0.05 s left of the interval, yet a killed tween runs no
    // further callbacks.
    EXPECT_FALSE(killed.advance(1.0));
    EXPECT_EQ(calls, 0);
}

TEST(Tween, BoundTweenStopsWithItsControlAndRunsWithTheTree) {
    UiTree tree;
    auto& frame = tree.root().add<Control>();
    frame.set_position({0, 9});
    frame.set_modulate(Color(1, 1, 1, 0.35f));
    auto tween = tree.create_tween(&frame);
    tween->set_parallel(true);
    tween->position(frame, {0, 0}, 0.24, Trans::cubic, Ease::out);
    tween->modulate(frame, Color::white(), 0.16);
    bool done = false;
    tween->finished.connect([&] { done = true; });
    // Fifteen frames make 0.25 s, past the longer tween of 0.24 s; the colour, done at 0.16 s, has
    // to hold its end value meanwhile.
    for (int i = 0; i < 15; ++i) tree.frame(1.0 / 60.0);
    EXPECT_TRUE(done);
    EXPECT_EQ(frame.position(), Vec2(0, 0));
    EXPECT_EQ(frame.modulate(), Color::white());

    auto& other = tree.root().add<Control>();
    auto slide = tree.create_tween(&other);
    int steps = 0;
    slide->property_from<float>([&](float) { ++steps; }, 0.0f, 1.0f, 1.0);
    tree.frame(0.1);
    other.dispose();
    tree.frame(0.1);  // frees the control
    tree.frame(0.1);
    // One step comes from the frame before dispose() and one from the frame that frees the
    // control; the third frame adds none, and the tree has dropped the tween.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(slide->is_valid());
    EXPECT_EQ(tree.tweens().size(), 0u);
}

TEST(FrameQueues, EndOfFrameNextFrameAndTimers) {
    UiTree tree;
    std::vector<std::string> log;
    tree.call_at_end_of_frame([&] {
        log.push_back("end 1");
        tree.call_at_end_of_frame([&] { log.push_back("end 1b"); });  // same frame, after
        tree.call_next_frame([&] { log.push_back("next"); });
    });
    const TimerId hold = tree.after(0.85, [&] { log.push_back("hold"); });
    const TimerId cancelled = tree.after(0.1, [&] { log.push_back("cancelled"); });
    tree.scheduler().cancel(cancelled);
    EXPECT_TRUE(tree.scheduler().is_pending(hold));
    EXPECT_FALSE(tree.scheduler().is_pending(cancelled));

    // Long enough for the 0.1 s timer to have fired had it not been cancelled. The call queued for
    // the next frame must not run yet, although it was queued during this one.
    tree.frame(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"end 1", "end 1b"}));
    tree.frame(0.3);
    EXPECT_EQ(log.back(), "next");
    // The total is now 0.84 s, just under the 0.85 s of the hold timer; the following 0.02 s takes
    // it to 0.86 s.
    tree.frame(0.04);
    EXPECT_EQ(log.back(), "next");
    tree.frame(0.02);
    EXPECT_EQ(log.back(), "hold");
    EXPECT_FALSE(tree.scheduler().is_pending(hold));
    EXPECT_EQ(std::count(log.begin(), log.end(), "cancelled"), 0);
}

TEST(FrameQueues, ProcessingControlsRunEveryFrameWhileInTheTree) {
    struct Ticker : Control {
        int ticks = 0;
        void process(double) override { ++ticks; }
    };
    UiTree tree;
    auto& ticker = tree.root().add<Ticker>();
    ticker.set_process(true);
    tree.frame(0.016);
    tree.frame(0.016);
    EXPECT_EQ(ticker.ticks, 2);
    ticker.set_process(false);
    tree.frame(0.016);
    EXPECT_EQ(ticker.ticks, 2);
    ticker.set_process(true);
    // Processing stays switched on while the control is out of the tree, so adding it back resumes
    // the ticks without another set_process call.
    auto held = tree.root().remove_child(ticker);
    tree.frame(0.016);
    EXPECT_EQ(ticker.ticks, 2);
    tree.root().add_child(held);
    tree.frame(0.016);
    EXPECT_EQ(ticker.ticks, 3);
}

}  // namespace
}  // namespace tolvane::ui

namespace tolvane::ui {
namespace {

TEST(Tween, APausedTweenHoldsItsPlaceAndGoesOnWhenResumed) {
    Tween tween;
    double value = 0.0;
    bool finished = false;
    tween.property_from<double>([&](double v) { value = v; }, 0.0, 1.0, 0.2);
    tween.finished.connect([&] { finished = true; });
    ASSERT_TRUE(tween.advance(0.1));
    const double halfway = value;
    tween.set_paused(true);
    // Three seconds of steps against a 0.2 s tween: if paused time counted, it would finish on the
    // first step after resuming.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(tween.advance(0.1));
    EXPECT_EQ(value, halfway);
    EXPECT_FALSE(finished);
    tween.set_paused(false);
    EXPECT_TRUE(tween.advance(0.05));
    EXPECT_GT(value, halfway);
    EXPECT_LT(value, 1.0);
    // Running time goes from 0.15 s to 0.21 s, past the duration, so this step ends the tween.
    EXPECT_FALSE(tween.advance(0.06));
    EXPECT_EQ(value, 1.0);
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace tolvane::ui
