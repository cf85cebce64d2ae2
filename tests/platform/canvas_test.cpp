// Canvas geometry and the software renderer: triangulation of awkward outlines, transforms as
// recorded, and real pixels from the off-screen canvas.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/sdl_canvas.h"

namespace tolvane {
namespace {

float triangle_area(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

float polygon_area(const std::vector<Vec2>& points) {
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(std::fabs(twice) * 0.5);
}

struct OutlineCase {
    const char* name;
    std::vector<Vec2> points;
};

TEST(Triangulate, CoversConcaveOutlinesInEitherWinding) {
    const std::vector<OutlineCase> cases = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"arrowhead", {{0, 0}, {10, 20}, {0, 12}, {-10, 20}}},
        {"comb",
         {{0, 0},
          {30, 0},
          {30, 20},
          {25, 20},
          {25, 5},
          {20, 5},
          {20, 20},
          {10, 20},
          {10, 5},
          {5, 5},
          {5, 20},
          {0, 20}}},
        {"clockwise L", {{0, 0}, {0, 20}, {20, 20}, {20, 15}, {5, 15}, {5, 0}}},
    };
    for (const auto& test : cases) {
        const auto indices = triangulate_polygon(test.points);
        ASSERT_EQ(indices.size() % 3, 0u) << test.name;
        EXPECT_EQ(indices.size(), (test.points.size() - 2) * 3) << test.name;
        float covered = 0.0f;
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            covered += triangle_area(test.points[indices[i]], test.points[indices[i + 1]],
                                     test.points[indices[i + 2]]);
        }
        EXPECT_NEAR(covered, polygon_area(test.points), 1e-3f) << test.name;
    }
}

TEST(Triangulate, DegenerateInputGivesNoCrash) {
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{}).empty());
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
    const std::vector<Vec2> collinear = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const auto indices = triangulate_polygon(collinear);
    EXPECT_EQ(indices.size() % 3, 0u);
}

TEST(RecordingCanvas, RecordsPointsThroughTheTransformStack) {
    RecordingCanvas canvas;
    canvas.push_transform(Transform2D::translation({100, 50}));
    canvas.push_transform(Transform2D::scaling({2, 3}));
    canvas.draw_line({1, 1}, {2, 2}, Color::white());
    canvas.pop_transform();
    canvas.draw_line({1, 1}, {2, 2}, Color::white());
    canvas.pop_transform();
    ASSERT_EQ(canvas.commands().size(), 2u);
    EXPECT_EQ(canvas.commands()[0].points[0], Vec2(102, 53));
    EXPECT_EQ(canvas.commands()[0].points[1], Vec2(104, 56));
    EXPECT_EQ(canvas.commands()[1].points[0], Vec2(101, 51));
    EXPECT_EQ(canvas.count(RecordingCanvas::Kind::line), 2u);
}

class Offscreen : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(Offscreen, FilledPolygonHasSolidInsideAndSoftEdge) {
    OffscreenCanvas offscreen(64, 64);
    ASSERT_TRUE(offscreen.valid());
    offscreen.begin(Color::black());
    // A wide fringe so the ramp spans several pixels even on the software rasteriser, which
    // snaps vertices more coarsely than a GPU does.
    offscreen.canvas().set_fringe(4.0f);
    const std::vector<Vec2> square = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    const Color white[] = {Color::white()};
    offscreen.canvas().draw_polygon(square, white);
    const Image image = offscreen.finish();
    ASSERT_EQ(image.width(), 64);
    EXPECT_EQ(image.pixel(30, 30).r, 255);
    EXPECT_EQ(image.pixel(2, 2).r, 0);
    // The ramp straddles the true edge at x 10: it fades out on both sides and rises inward.
    EXPECT_EQ(image.pixel(7, 30).r, 0);
    EXPECT_GT(image.pixel(9, 30).r, 20);
    EXPECT_LT(image.pixel(9, 30).r, image.pixel(11, 30).r);
    EXPECT_LT(image.pixel(11, 30).r, 255);
    EXPECT_EQ(image.pixel(13, 30).r, 255);
}

TEST_F(Offscreen, ShearedTexturedQuadFollowsTheTransform) {
    Image checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker.set_pixel(x, y, Rgba8{255, 0, 0, 255});
    auto texture = make_texture(std::move(checker), "red");
    OffscreenCanvas offscreen(80, 40);
    ASSERT_TRUE(offscreen.valid());
    offscreen.begin(Color::black());
    // Shear x by y: the quad's bottom row moves right by its height.
    offscreen.canvas().push_transform(Transform2D{1, 0, 1, 1, 0, 0});
    offscreen.canvas().draw_texture(texture, Rect2{0, 0, 20, 20});
    offscreen.canvas().pop_transform();
    const Image image = offscreen.finish();
    EXPECT_EQ(image.pixel(5, 2).r, 255);    // top row starts at x 0
    EXPECT_EQ(image.pixel(5, 18).r, 0);     // bottom row moved right of x 5
    EXPECT_EQ(image.pixel(30, 18).r, 255);  // ... and reaches past x 20
}

}  // namespace
}  // namespace tolvane
