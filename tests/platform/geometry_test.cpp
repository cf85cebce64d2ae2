/*
 * Checks the polygon functions against shapes whose areas, corner counts and distances can be
 * worked out by hand. An outline is a list of polygons, and the results of one function are often
 * fed to another: grown stars are cut into convex pieces, and pieces are united again to show that
 * they do not overlap. Small helpers build squares, add up areas and test for convexity. Where
 * rounding or arc chords matter the comparison has a tolerance; elsewhere it is exact.
 */
#include "platform/geometry.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using Geometry::Outline;
using Geometry::Point;
using Geometry::Polygon;

// For a positive side the corners run counter-clockwise with y pointing up, which gives a positive
// signed area.
Polygon square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Areas are added whatever the winding, so a hole would count as extra area instead of being taken
// off. Use it on outlines without holes, such as convex pieces.
double outline_area(const Outline& outline) {
    double sum = 0.0;
    for (const Polygon& polygon : outline) {
        sum += Geometry::area(polygon);
    }
    return sum;
}

// Every three consecutive corners must turn left or go straight on: a cross product of 0 is
// accepted, so corners along an edge pass. The signed area at the end turns away a polygon whose
// points all lie on one line, since it never turns right either.
bool is_convex_ccw(const Polygon& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        const Point& c = polygon[(i + 2) % n];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0.0) {
            return false;
        }
    }
    return Geometry::signed_area2(polygon) > 0.0;
}

TEST(Geometry, GrownSquareKeepsItsAreaWithinTheArcTolerance) {
    // A 10 x 10 square grown by 1 is the square, four 10 x 1 strips and a full circle of radius 1
    // spread over the corners: 140 + pi. The round joins are chords inside the arcs, each at most
    // the tolerance away from the true arc.
    const double tolerance = Geometry::DEFAULT_ARC_TOLERANCE;
    const Outline grown = Geometry::grow(square(0, 0, 10), 1.0, tolerance);
    ASSERT_EQ(grown.size(), 1u);
    const double exact = 140.0 + std::numbers::pi;
    const double a = Geometry::area(grown[0]);
    // Chords lie inside their arcs, so the area may fall short but not exceed the exact value
    // beyond rounding. The shortfall is at most the full circle's rim, 2 pi times the radius 1,
    // times the tolerance in depth.
    EXPECT_LE(a, exact + 1e-6);
    EXPECT_GE(a, exact - 2.0 * std::numbers::pi * 1.0 * tolerance);
    // Every corner of the grown outline keeps the margin from the square.
    for (const Point& p : grown[0]) {
        // The distance to the square along each axis, 0 while the coordinate is between 0 and 10.
        // A point at (10.6, 10.8) gives 0.6 and 0.8, which is a distance of 1.
        const double dx = std::max({0.0 - p.x, 0.0, p.x - 10.0});
        const double dy = std::max({0.0 - p.y, 0.0, p.y - 10.0});
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 1e-4);
    }
}

TEST(Geometry, GrowClosesNarrowNotchesAndKeepsNoHoles) {
    // A U whose gap (2 wide) is narrower than twice the margin grows into one solid outline.
    const Polygon u = {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}};
    const Outline grown = Geometry::grow(u, 1.5);
    ASSERT_EQ(grown.size(), 1u);
    // The point lies in the middle of the gap, 1 from either wall and so within the margin of 1.5
    // from both.
    EXPECT_TRUE(Geometry::contains(grown[0], {3, 4}));
    // A ring-shaped outline grown outward keeps only its outer boundary.
    const Outline ring = Geometry::grow(
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}, {0, 1}}, 0.1);
    for (const Polygon& p : ring) {
        // A hole would wind against the outer boundary and make this product negative.
        EXPECT_GT(Geometry::signed_area2(p) * Geometry::signed_area2(ring[0]), 0.0);
    }
}

TEST(Geometry, GrowWithoutMarginCleansTheOutline) {
    // The start is given twice, (2, 0) lies on a straight edge and the last point repeats the
    // first. Four real corners remain, with area 4 x 4 = 16.
    const Polygon messy = {{0, 0}, {0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    const Outline grown = Geometry::grow(messy, 0.0);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(grown[0].size(), 4u);
    EXPECT_DOUBLE_EQ(Geometry::area(grown[0]), 16.0);
    // Two points make no polygon, so even a margin of 2 grows nothing from them; three points on
    // one line enclose no area and vanish as well.
    EXPECT_TRUE(Geometry::grow({{0, 0}, {1, 1}}, 2.0).empty());
    EXPECT_TRUE(Geometry::grow({{0, 0}, {1, 1}, {2, 2}}, 0.0).empty());
}

TEST(Geometry, UnionOfOverlappingSquaresCountsTheOverlapOnce) {
    const Outline joined = Geometry::unite(square(0, 0, 1), square(0.5, 0.5, 1));
    ASSERT_EQ(joined.size(), 1u);
    // The overlap is 0.5 x 0.5, so the union has 1 + 1 - 0.25 = 1.75.
    EXPECT_NEAR(Geometry::area(joined[0]), 1.75, 1e-9);
    // Apart they stay two outlines; a ring of four bars gives an outer outline and its hole.
    EXPECT_EQ(Geometry::unite(square(0, 0, 1), square(3, 0, 1)).size(), 2u);
    const Outline ring = Geometry::unite(Outline{{{0, 0}, {3, 0}, {3, 1}, {0, 1}},
                                                 {{2, 0}, {3, 0}, {3, 3}, {2, 3}},
                                                 {{0, 2}, {3, 2}, {3, 3}, {0, 3}},
                                                 {{0, 0}, {1, 0}, {1, 3}, {0, 3}}});
    ASSERT_EQ(ring.size(), 2u);
    // The outer outline comes first and its hole second: 3 x 3 less 1 x 1 is 8.
    EXPECT_NEAR(Geometry::area(ring[0]) - Geometry::area(ring[1]), 8.0, 1e-9);
    // Squares sharing only an edge unite into one rectangle.
    const Outline side = Geometry::unite(square(0, 0, 1), square(1, 0, 1));
    ASSERT_EQ(side.size(), 1u);
    EXPECT_NEAR(Geometry::area(side[0]), 2.0, 1e-9);
}

TEST(Geometry, ConvexPiecesTileTheShape) {
    struct Case {
        const char* name;
        Polygon polygon;
        // An upper limit, not an exact count: the U can be cut into three pieces, but four are
        // accepted too.
        std::size_t most_pieces;
    };
    const std::vector<Case> cases = {
        {"convex stays whole", square(0, 0, 2), 1},
        {"clockwise convex", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 1},
        {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 2},
        {"U shape", {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}}, 4},
        {"arrow", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, 2},
        {"straight corners", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, 2},
        {"comb",
         {{0, 0},
          {7, 0},
          {7, 3},
          {6, 3},
          {6, 1},
          {5, 1},
          {5, 3},
          {4, 3},
          {4, 1},
          {3, 1},
          {3, 3},
          {2, 3},
          {2, 1},
          {1, 1},
          {1, 3},
          {0, 3}},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outline pieces = Geometry::convex_pieces(c.polygon);
        ASSERT_FALSE(pieces.empty());
        EXPECT_LE(pieces.size(), c.most_pieces);
        for (const Polygon& piece : pieces) {
            // Pieces come out counter-clockwise even for the clockwise row.
            EXPECT_TRUE(is_convex_ccw(piece));
        }
        // The sum alone could hide a gap balanced by an overlap, so the union is measured as well.
        // For the L both must be 4 + 3 = 7.
        EXPECT_NEAR(outline_area(pieces), Geometry::area(c.polygon), 1e-9);
        // The pieces do not overlap: their union has the same area as their sum.
        EXPECT_NEAR(outline_area(Geometry::unite(pieces)), Geometry::area(c.polygon), 1e-6);
    }
    EXPECT_TRUE(Geometry::convex_pieces({{0, 0}, {1, 1}, {2, 2}}).empty());
    EXPECT_TRUE(Geometry::convex_pieces({}).empty());
}

TEST(Geometry, ConvexPiecesOfGrownConcaveOutlines) {
    // Random star-shaped outlines grown with round joins: many near-straight arc corners.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> radius(2.0, 9.0);
    for (int round = 0; round < 40; ++round) {
        Polygon star;
        // Between 5 and 13 corners; 40 rounds reach each count at least four times.
        const int corners = 5 + round % 9;
        for (int k = 0; k < corners; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / corners;
            const double r = radius(random);
            // The angles rise in even steps and the radius is at least 2, so the star winds once
            // around the origin and cannot cross itself.
            star.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        for (const Polygon& grown : Geometry::grow(star, 0.4)) {
            const Outline pieces = Geometry::convex_pieces(grown);
            for (const Polygon& piece : pieces) {
                EXPECT_TRUE(is_convex_ccw(piece));
            }
            // The tolerance scales with the area, since the random radii make outlines of very
            // different sizes.
            EXPECT_NEAR(outline_area(pieces), Geometry::area(grown), 1e-6 * Geometry::area(grown));
        }
    }
}

TEST(Geometry, ConvexHullDropsInsideAndStraightPoints) {
    // (2, 0) and (0, 2) lie on edges, (2, 2) and (1, 1) inside, and (0, 4) is given twice, which
    // leaves the four corners of a 4 x 4 square.
    const Polygon hull =
        Geometry::convex_hull({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}, {1, 1}, {0, 4}, {0, 2}});
    ASSERT_EQ(hull.size(), 4u);
    EXPECT_TRUE(is_convex_ccw(hull));
    EXPECT_DOUBLE_EQ(Geometry::area(hull), 16.0);
    // Hulls without area are still returned: one point for coinciding input, the two ends for
    // points on a line. Callers can't count on three corners.
    EXPECT_EQ(Geometry::convex_hull({{1, 1}, {1, 1}}).size(), 1u);
    EXPECT_EQ(Geometry::convex_hull({{0, 0}, {1, 1}, {2, 2}}).size(), 2u);
}

TEST(Geometry, ContainsCountsEdgesAsInsideWithEvenOdd) {
    const Polygon notch = {{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}};
    struct Case {
        Point point;
        bool inside;
    };
    // (2, 3) lies in the notch and (3, 3) on its slanted edge. The points just outside show that
    // an edge gets no slack, not even 1e-12.
    const std::vector<Case> cases = {
        {{1, 1}, true}, {{2, 3}, false}, {{0, 2}, true},      {{4, 4}, true}, {{3, 3}, true},
        {{2, 2}, true}, {{5, 1}, false}, {{-1e-9, 2}, false}, {{2, 0}, true}, {{4, -1e-12}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Geometry::contains(notch, c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    // A pentagram's middle is covered twice: outside by the even-odd rule.
    Polygon star;
    for (int k = 0; k < 5; ++k) {
        // Each step is 4 pi / 5, or 144 degrees, so every second corner is visited and the edges
        // cross around the middle.
        const double angle = std::numbers::pi / 2 + 4.0 * std::numbers::pi * k / 5;
        star.push_back({std::cos(angle), std::sin(angle)});
    }
    EXPECT_FALSE(Geometry::contains(star, {0, 0}));
    // Fewer than three corners contain nothing, not even a point on the segment between them.
    EXPECT_FALSE(Geometry::contains({{0, 0}, {1, 0}}, {0.5, 0}));
}

TEST(Geometry, SegmentToOutlineDistance) {
    const Outline outline = {square(0, 0, 2), square(10, 0, 2)};
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Point from;
        Point to;
        double expected;
    };
    // Distances are squared: (-3, -4) is 3 and 4 away from the corner at the origin, so 9 + 16 =
    // 25. The last row starts 0.0005 above the square, which squared is 2.5e-7 and far over the
    // 1e-12 allowed here, so such a near miss must be reported as contact, exactly 0 or next to
    // it.
    const std::vector<Case> cases = {
        {"end inside", {1, 1}, {5, 5}, 0.0},
        {"passes through", {-5, 1}, {5, 1}, 0.0},
        {"point beside an edge", {3, 1}, {3, 1}, 1.0},
        {"parallel above", {-1, -3}, {3, -3}, 9.0},
        {"closest to a corner", {-3, -4}, {-3, -4}, 25.0},
        {"between the squares", {6, -1}, {6, 3}, 16.0},
        {"grazing an edge", {-1, 2}, {3, 2}, 0.0},
        {"tip just beyond", {1, 2.0005}, {1, 5}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Geometry::segment_outline_distance_sq(c.from, c.to, outline), c.expected, 1e-12)
            << c.name;
    }
    // With no outline there is nothing to be near, and infinity lets any real distance compare as
    // smaller.
    EXPECT_EQ(Geometry::segment_outline_distance_sq({0, 0}, {1, 1}, {}), inf);
    // A thin hull crossed in one step still measures 0.
    const Outline thin = {{{-0.01, -5}, {0.01, -5}, {0.01, 5}, {-0.01, 5}}};
    // Both ends are about 20 away from the hull, so only a test for crossing its edges can find
    // this.
    EXPECT_EQ(Geometry::segment_outline_distance_sq({-20, 0}, {20, 0}, thin), 0.0);
}

TEST(Geometry, ConvexOverlapIncludesTouching) {
    EXPECT_TRUE(Geometry::convex_overlap(square(0, 0, 2), square(1, 1, 2)));
    EXPECT_TRUE(Geometry::convex_overlap(square(0, 0, 2), square(2, 0, 2)));
    // One square lies wholly inside the other and no edges cross, yet this is an overlap.
    EXPECT_TRUE(Geometry::convex_overlap(square(0, 0, 4), square(1, 1, 1)));
    EXPECT_FALSE(Geometry::convex_overlap(square(0, 0, 2), square(2.001, 0, 2)));
    // Diagonal gap that no axis-aligned box test would find.
    const Polygon diamond = {{3, 0}, {4, 1}, {3, 2}, {2, 1}};
    // The triangle's long side lies on x + y = 2.9 and the diamond's nearest edge on x + y = 3,
    // while their bounding boxes overlap. Moving the side out to 3.2 closes the gap.
    EXPECT_FALSE(Geometry::convex_overlap({{0, 0}, {2.9, 0}, {0, 2.9}}, diamond));
    EXPECT_TRUE(Geometry::convex_overlap({{0, 0}, {3.2, 0}, {0, 3.2}}, diamond));
    EXPECT_FALSE(Geometry::convex_overlap({}, diamond));
}

}  // namespace
}  // namespace tolvane
