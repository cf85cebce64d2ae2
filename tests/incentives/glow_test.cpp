// The rare reward glow: the breath over one period, points along a frame, and what the border
// paints with and without the running light.

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "incentives/screens/glow.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

// Records the lines and dots the glow paints.
class StrokeCanvas final : public Canvas {
  public:
    struct Stroke {
        Color color;
        float width;
    };
    void draw_polyline(std::span<const Vec2>, std::span<const Color> colors, float width, bool) override {
        polylines.push_back({colors.front(), width});
    }
    void draw_line(Vec2, Vec2, Color color, float width) override { lines.push_back({color, width}); }
    void draw_circle(Vec2 center, float radius, Color color, int) override {
        dots.push_back({color, radius});
        dot = center;
    }
    std::vector<Stroke> polylines, lines, dots;
    Vec2 dot;

  protected:
    void submit(const TextureRef&, std::span<const Vertex>, std::span<const int>) override {}
};

const std::array<Vec2, 5> SQUARE = {Vec2{0, 0}, Vec2{10, 0}, Vec2{10, 10}, Vec2{0, 10}, Vec2{0, 0}};

TEST(Glow, BreathesFromNothingToFullAndBackOncePerPeriod) {
    EXPECT_NEAR(Glow::breath(0.0), 0.0, 1e-12);
    EXPECT_NEAR(Glow::breath(Glow::PERIOD / 2.0), 1.0, 1e-12);
    EXPECT_NEAR(Glow::breath(Glow::PERIOD / 4.0), 0.5, 1e-12);
    EXPECT_NEAR(Glow::breath(Glow::PERIOD), 0.0, 1e-12);
}

TEST(Glow, PointsAlongTheFrameWalkItsSegmentsAndWrapPastTheEnd) {
    struct Case {
        double distance;
        Vec2 point;
    };
    for (const Case& c :
         {Case{0, {0, 0}}, Case{5, {5, 0}}, Case{15, {10, 5}}, Case{35, {0, 5}}, Case{41, {0, 0}}}) {
        const Vec2 at = Glow::point_along(SQUARE, c.distance);
        EXPECT_NEAR(at.x, c.point.x, 1e-5) << c.distance;
        EXPECT_NEAR(at.y, c.point.y, 1e-5) << c.distance;
    }
    EXPECT_DOUBLE_EQ(Glow::length_of(SQUARE), 40.0);
}

TEST(Glow, ReducedPaintsOnlyTheTwoFrameLinesAndOtherwiseARunningLight) {
    const Color tint = Color::rgba8(0xFF, 0xD2, 0x67);
    StrokeCanvas reduced;
    Glow::draw_border(reduced, SQUARE, tint, 0.7, true);
    ASSERT_EQ(reduced.polylines.size(), 2u);
    EXPECT_FLOAT_EQ(reduced.polylines[0].width, 6.0f);
    EXPECT_NEAR(reduced.polylines[0].color.a, 0.14 + 0.18 * 0.55, 1e-6) << "a steady pulse of 0.55";
    EXPECT_FLOAT_EQ(reduced.polylines[1].width, 1.4f);
    EXPECT_TRUE(reduced.lines.empty());
    EXPECT_TRUE(reduced.dots.empty());

    StrokeCanvas running;
    // A quarter period on: the head a quarter of the way round, the breath at one half.
    Glow::draw_border(running, SQUARE, tint, Glow::PERIOD / 4.0, false, 0.5f);
    ASSERT_EQ(running.polylines.size(), 2u);
    EXPECT_NEAR(running.polylines[0].color.a, (0.14 + 0.18 * 0.5) * 0.5, 1e-6);
    EXPECT_FLOAT_EQ(running.polylines[1].width, 1.1f);
    EXPECT_EQ(running.lines.size(), 2u * Glow::TRAIL_POINTS);
    ASSERT_EQ(running.dots.size(), 1u);
    EXPECT_NEAR(running.dot.x, 10.0f, 1e-4);
    EXPECT_NEAR(running.dot.y, 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(running.dots[0].width, 1.5f);
    // The trail brightens toward the head.
    EXPECT_LT(running.lines.front().color.a, running.lines.back().color.a);
}

}  // namespace
}  // namespace tolvane
