// The one smooth step every painter and the boss fleet share.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math2d.h"

namespace tolvane {
namespace {

TEST(SmoothStep, EasesBetweenItsEdgesAndStepsWhereTheyMeet) {
    struct Row {
        double from, to, x, expected;
    };
    const Row rows[] = {
        {0.0, 10.0, -5.0, 0.0},
        {0.0, 10.0, 0.0, 0.0},
        {0.0, 10.0, 5.0, 0.5},
        {0.0, 10.0, 2.5, 0.15625},
        {0.0, 10.0, 10.0, 1.0},
        {0.0, 10.0, 99.0, 1.0},
        // No width: 0 below the edge, 1 from it on, never 0 / 0.
        {3.0, 3.0, 2.999, 0.0},
        {3.0, 3.0, 3.0, 1.0},
        {3.0, 3.0, 7.0, 1.0},
        {0.0, 0.0, 0.0, 1.0},
    };
    for (const Row& row : rows) {
        const double value = smooth_step(row.from, row.to, row.x);
        EXPECT_TRUE(std::isfinite(value)) << row.from << " " << row.to << " " << row.x;
        EXPECT_DOUBLE_EQ(value, row.expected) << row.from << " " << row.to << " " << row.x;
    }
}

}  // namespace
}  // namespace tolvane
