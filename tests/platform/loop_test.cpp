/*
 * Checks how frame times in microseconds become whole simulation steps, with the remainder carried
 * to the next call, and how a signal copes with handlers that change its list while it is calling
 * them.
 */
#include <gtest/gtest.h>

#include "platform/fixed_step.h"
#include "platform/signal.h"

namespace tolvane {
namespace {

TEST(FixedStepper, ExactlySixtyStepsPerSimulatedSecond) {
    // Frame lengths that do not divide a step evenly must still add up exactly.
    for (std::int64_t frame_usec : {16'666, 16'667, 1'000, 7'919, 33'333, 100'000}) {
        FixedStepper stepper(1000);
        std::int64_t steps = 0;
        std::int64_t elapsed = 0;
        while (elapsed + frame_usec <= 10'000'000) {
            steps += stepper.advance(frame_usec);
            elapsed += frame_usec;
        }
        // The leftover brings the simulated time to exactly 10 s: 33'333 fits 300 times and leaves
        // 100. The sum reaches 600 only if no fraction of a step is lost between calls.
        steps += stepper.advance(10'000'000 - elapsed);
        EXPECT_EQ(steps, 600) << frame_usec;
    }
}

TEST(FixedStepper, ALongStallRunsAtMostTheCapAndDropsTheRest) {
    FixedStepper stepper(8);
    // Two seconds hold 120 steps; 8 run and the other 112 are discarded.
    EXPECT_EQ(stepper.advance(2'000'000), 8);
    EXPECT_EQ(stepper.advance(16'667), 1);  // back to normal at once: no backlog kept
    EXPECT_EQ(stepper.advance(0), 0);
    EXPECT_EQ(stepper.advance(-5), 0);
}

TEST(Signal, HandlersMayDisconnectDuringEmit) {
    Signal<int> signal;
    std::vector<std::string> calls;
    Connection second = 0;
    // The id of second is captured by reference because it is assigned only after this handler is
    // connected.
    const Connection first = signal.connect([&](int v) {
        calls.push_back("first " + std::to_string(v));
        signal.disconnect(second);  // the later handler must not run in this emit
    });
    second = signal.connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
    Connection self = 0;
    self = signal.connect([&](int v) {
        calls.push_back("self " + std::to_string(v));
        signal.disconnect(self);
        // A handler connected during an emit waits for the next one, so late is absent after
        // emit(1).
        signal.connect([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    signal.emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self 1"}));
    calls.clear();
    signal.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
    EXPECT_TRUE(signal.is_connected(first));
    EXPECT_FALSE(signal.is_connected(second));
    EXPECT_EQ(signal.size(), 2u);
}

}  // namespace
}  // namespace tolvane
