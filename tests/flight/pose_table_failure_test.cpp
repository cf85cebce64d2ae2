// A flight over the packaged content whose pose table cannot be read: the hulls fall back to their
// static images, and the table is read, and named in the log, once for the whole run instead of at
// every look-up of every tick.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "flight_test_support.h"
#include "services/hull_poses.h"

namespace tolvane {
namespace {

using testing::FlightBench;

TEST(PoseTableFailure, AnUnreadablePoseTableIsReadOnceInSixHundredTicks) {
    FlightBench bench(FlightBench::packaged_root());
    std::mutex mutex;
    std::vector<std::string> pose_warnings;
    bench.log.set_capture([&](LogLevel level, std::string_view message) {
        std::lock_guard lock(mutex);
        if (level == LogLevel::warning && message.starts_with(HullPoses::MISSING_POSES))
            pose_warnings.emplace_back(message);
    });
    int reads = 0;
    bench.content.set_fault_hook([&reads](FileStep step, std::string_view relative) {
        if (step != FileStep::read || relative != HullPoses::POSES_FILE) return false;
        ++reads;
        return true;
    });
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 7, "r"));
    for (int step = 0; step < 1200 && flight.tick < 600; ++step) {
        // A cleared wave offers cards; the first one keeps the flight going.
        if (flight.state == FlightState::upgrade) {
            ASSERT_TRUE(flight.choose(flight.offer.front()));
        }
        flight.fixed_step();
    }
    EXPECT_GE(flight.tick, 600);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(pose_warnings.size(), 1u);
    EXPECT_FALSE(bench.poses->has("PL01"));
}

}  // namespace
}  // namespace tolvane
