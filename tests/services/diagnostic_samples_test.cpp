/*
 * Feeds hand-computed samples to the frame statistics, the horizontal enemy columns and the
 * narrow-column rule. The statistics accumulate frames until reset, and the rule carries a count
 * of qualifying samples from call to call. Call order therefore matters, so each rule scenario
 * starts with a fresh object.
 */
#include "services/diagnostic_samples.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(FrameStats, SumsMeansAndSlowFrames) {
    FrameStats stats;
    EXPECT_EQ(stats.record()["frame_mean_ms"], 0.0);  // no frames: no division by zero
    // Frames go in as microseconds and come out as milliseconds: 50'001 reads as 50.001, just over
    // the limit.
    for (std::int64_t usec : {16'000, 16'500, 50'000, 50'001, 120'000}) stats.add(usec);
    const Json record = stats.record();
    EXPECT_EQ(record["frames"], 5);
    EXPECT_DOUBLE_EQ(record["interval_ms"].get<double>(), 252.501);
    EXPECT_DOUBLE_EQ(record["frame_mean_ms"].get<double>(), 252.501 / 5);
    EXPECT_DOUBLE_EQ(record["frame_max_ms"].get<double>(), 120.0);
    EXPECT_EQ(record["frames_over_50_ms"], 2);  // 50 ms itself is not over
    EXPECT_EQ(record["frames_over_100_ms"], 1);
    stats.reset();
    EXPECT_EQ(stats.record()["frames"], 0);
}

TEST(EnemyColumns, BinsAndSpan) {
    const std::vector<double> xs = {0.0, 22.4, 22.6, 359.9, 360.0, -3.0};
    // Sixteen bins of 360 / 16 = 22.5 each, so 22.4 falls in bin 0 and 22.6 in bin 1. Positions
    // outside the arena are not clamped: 360.0 gives 16, and -3.0 rounds down to -1 rather than
    // towards zero.
    EXPECT_EQ(x_bins(xs, 360.0), (Json{{"0", 2}, {"1", 1}, {"15", 1}, {"16", 1}, {"-1", 1}}));
    EXPECT_EQ(x_bin(10.0, 0.0), 160);  // a zero-width arena counts as one unit wide
    EXPECT_EQ(x_span(xs), Json::array({-3.0, 360.0}));
    EXPECT_EQ(x_span({}), Json::array());
}

TEST(NarrowColumnRule, FiresAtTheThirdSampleAndEveryTenth) {
    // Seven enemies within 3 % of a 360-wide arena for 30 seconds of flying.
    const std::vector<double> column = {170, 171, 172, 173, 174, 175, 180.7};
    NarrowColumnRule rule;
    std::vector<int> fired;
    for (int sample = 1; sample <= 30; ++sample) {
        if (rule.observe(true, column, 360.0)) fired.push_back(sample);
    }
    EXPECT_EQ(fired, (std::vector<int>{3, 10, 20, 30}));
}

TEST(NarrowColumnRule, AnyOtherSampleOfAFlightStartsAgain) {
    // Six enemies at one x just qualify. Each case below spoils one condition, the last with a
    // span of 22 / 360, about 6.1 %.
    const std::vector<double> column(6, 100.0);
    struct Case {
        const char* what;
        bool flying;
        std::vector<double> xs;
    };
    const Case breaks[] = {
        {"not flying", false, column},
        {"five enemies", true, std::vector<double>(5, 100.0)},
        {"span over 6 %", true, {100, 100, 100, 100, 100, 122}},
    };
    for (const auto& c : breaks) {
        NarrowColumnRule rule;
        EXPECT_FALSE(rule.observe(true, column, 360.0));
        EXPECT_FALSE(rule.observe(true, column, 360.0));
        // The count stands at two here. If the break did not clear it, the next good sample would
        // already fire as the third.
        EXPECT_FALSE(rule.observe(c.flying, c.xs, 360.0)) << c.what;
        EXPECT_EQ(rule.samples(), 0) << c.what;
        EXPECT_FALSE(rule.observe(true, column, 360.0)) << c.what;
        EXPECT_FALSE(rule.observe(true, column, 360.0)) << c.what;
        EXPECT_TRUE(rule.observe(true, column, 360.0)) << c.what;
    }
}

}  // namespace
}  // namespace tolvane
