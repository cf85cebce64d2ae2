// The measured polyline: its length, the point at a distance along it and the distance along it
// of the point nearest a given point.

#include <gtest/gtest.h>

#include <vector>

#include "platform/path2d.h"

namespace tolvane {
namespace {

// An L: 30 right, then 40 down.
const std::vector<Vec2> ELL = {{0, 0}, {30, 0}, {30, 40}};

TEST(Path2D, LengthAddsEveryPiece) {
    EXPECT_DOUBLE_EQ(Path2D(ELL).length(), 70.0);
    const std::vector<Vec2> diagonal = {{0, 0}, {3, 4}, {6, 8}};
    EXPECT_DOUBLE_EQ(Path2D(diagonal).length(), 10.0);
    EXPECT_DOUBLE_EQ(Path2D().length(), 0.0);
    const std::vector<Vec2> single = {{5, 5}};
    EXPECT_DOUBLE_EQ(Path2D(single).length(), 0.0);
}

TEST(Path2D, PointAtADistanceWalksThePiecesAndClampsAtTheEnds) {
    const Path2D path(ELL);
    struct Case {
        double distance;
        Vec2 expected;
    };
    const Case cases[] = {
        {-5.0, {0, 0}},   {0.0, {0, 0}},    {12.5, {12.5f, 0}}, {30.0, {30, 0}},
        {45.0, {30, 15}}, {70.0, {30, 40}}, {99.0, {30, 40}},
    };
    for (const Case& c : cases) {
        const Vec2 at = path.point_at(c.distance);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4) << c.distance;
        EXPECT_NEAR(at.y, c.expected.y, 1e-4) << c.distance;
    }
}

TEST(Path2D, NearestDistanceProjectsOntoTheClosestPiece) {
    const Path2D path(ELL);
    struct Case {
        Vec2 point;
        double expected;
    };
    const Case cases[] = {
        {{10, -7}, 10.0},   // above the first piece
        {{-20, -20}, 0.0},  // before the start
        {{40, 25}, 55.0},   // right of the second piece
        {{30, 90}, 70.0},   // past the end
        {{31, 1}, 31.0},    // just inside the corner, nearer the second piece
    };
    for (const Case& c : cases)
        EXPECT_NEAR(path.nearest_distance(c.point), c.expected, 1e-4) << c.point.x << "," << c.point.y;
    // The point found lies on the path and is the nearest of a fine scan.
    const Vec2 probe{22, 13};
    const double along = path.nearest_distance(probe);
    const Vec2 found = path.point_at(along);
    const auto gap = [&](Vec2 p) {
        return (p.x - probe.x) * (p.x - probe.x) + (p.y - probe.y) * (p.y - probe.y);
    };
    for (double d = 0.0; d <= 70.0; d += 0.25) EXPECT_LE(gap(found), gap(path.point_at(d)) + 1e-3);
}

}  // namespace
}  // namespace tolvane
