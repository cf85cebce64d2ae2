// The baked cubic path: points a fixed distance apart along straight and curved pieces, its
// length, and samples by the distance along it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/cubic_path.h"

namespace tolvane {
namespace {

// A quarter circle of radius 19 about the origin from (19, 0) to (0, 19), by its usual handles.
const float HANDLE = 19.0f * 0.5523f;
const std::vector<CubicPath::Point> QUARTER = {{{19, 0}, {}, {0, HANDLE}}, {{0, 19}, {HANDLE, 0}, {}}};

TEST(CubicPath, BakesAStraightPieceEveryIntervalAndEndsOnItsLastPoint) {
    const std::vector<CubicPath::Point> line = {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}};
    const CubicPath path(line, 2.5f);
    ASSERT_EQ(path.baked().size(), 5u);
    for (std::size_t i = 0; i < path.baked().size(); ++i) {
        EXPECT_NEAR(path.baked()[i].x, 2.5f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(path.baked()[i].y, 0.0f, 1e-4f);
    }
    EXPECT_NEAR(path.length(), 10.0f, 1e-4f);
    // Out of range distances clamp to the ends.
    EXPECT_NEAR(path.sample(-3.0f).x, 0.0f, 1e-4f);
    EXPECT_NEAR(path.sample(40.0f).x, 10.0f, 1e-4f);
    EXPECT_NEAR(path.sample(6.2f).x, 6.2f, 1e-3f);
}

TEST(CubicPath, CurvedPiecesAreSampledOnTheCurveBetweenBakedPoints) {
    const CubicPath path(QUARTER, 2.5f);
    // A quarter of the circumference, to the precision of the usual handle length.
    EXPECT_NEAR(path.length(), 19.0f * 3.14159265f / 2.0f, 0.05f);
    // Every gap but the last, which ends on the path's end, is one interval.
    for (std::size_t i = 1; i + 1 < path.baked().size(); ++i)
        EXPECT_NEAR((path.baked()[i] - path.baked()[i - 1]).length(), 2.5f, 0.05f) << "point " << i;
    EXPECT_LE((path.baked().back() - path.baked()[path.baked().size() - 2]).length(), 2.5f + 0.05f);
    for (const float along : {0.0f, 1.3f, 7.7f, 14.9f, 29.8f}) {
        const Vec2 at = path.sample(along);
        EXPECT_NEAR(at.length(), 19.0f, 0.03f) << "at " << along;
        // The distance along the arc is the angle times the radius.
        EXPECT_NEAR(std::atan2(at.y, at.x), along / 19.0f, 0.01f) << "at " << along;
    }
}

}  // namespace
}  // namespace tolvane
