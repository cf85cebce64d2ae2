// Canvas geometry and the software renderer: triangulation of awkward outlines, transforms as
// recorded, and real pixels from the off-screen canvas.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

namespace tolvane {
namespace {

// Half the size of the cross product of two edges. Dropping the sign makes the result the same for
// either winding, so areas of separate triangles can be summed without cancelling.
float triangle_area(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// The shoelace formula: each edge adds a signed cross product, and the modulo closes the outline
// from the last point to the first. A 10 by 10 square sums to 200 one way round and -200 the
// other, and both give 100.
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
        // An outline of n corners cut without extra points gives n - 2 triangles, so the comb's 12
        // corners need 10 triangles, or 30 indices.
        EXPECT_EQ(indices.size(), (test.points.size() - 2) * 3) << test.name;
        float covered = 0.0f;
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            covered += triangle_area(test.points[indices[i]], test.points[indices[i + 1]],
                                     test.points[indices[i + 2]]);
        }
        // Equal areas catch triangles that overlap or stray outside a concave outline. The
        // arrowhead covers 120: cutting it from tip to notch gives 60 + 60, while cutting between
        // its two barbs gives 200 + 80 = 280, though the triangle count is still right.
        EXPECT_NEAR(covered, polygon_area(test.points), 1e-3f) << test.name;
    }
}

TEST(Triangulate, DegenerateInputGivesNoCrash) {
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{}).empty());
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
    // Points on one line enclose nothing, so no particular number of triangles is asked for, only
    // that the indices come in whole triples. An empty result passes too.
    const std::vector<Vec2> collinear = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const auto indices = triangulate_polygon(collinear);
    EXPECT_EQ(indices.size() % 3, 0u);
}

// The transform pushed last applies to a point first. Under both, (1, 1) is scaled to (2, 3) and
// then moved to (102, 53); once the scaling is popped, the same point only moves, to (101, 51).
// The commands hold the transformed points, so later pops do not change them.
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

// SDL is started once for the suite with no subsystems, so these tests open no window or video
// device and draw into memory.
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
    // A ramp 4 wide centred on x 10 runs from 8 to 12. The centre of pixel 9, at 9.5, is then 3/8
    // of the way up, about 96 of 255, and pixel 11 is 7/8 up, about 223. The checks ask only for a
    // visible value and the right order, leaving room for vertex snapping.
    EXPECT_GT(image.pixel(9, 30).r, 20);
    EXPECT_LT(image.pixel(9, 30).r, image.pixel(11, 30).r);
    EXPECT_LT(image.pixel(11, 30).r, 255);
    EXPECT_EQ(image.pixel(13, 30).r, 255);
}

TEST_F(Offscreen, ShearedTexturedQuadFollowsTheTransform) {
    Image checker(8, 8);
    // One solid colour throughout, so a covered pixel reads 255 red whichever texel it samples,
    // and the checks depend on the quad's shape alone.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker.set_pixel(x, y, Rgba8{255, 0, 0, 255});
    auto texture = make_texture(std::move(checker), "red");
    OffscreenCanvas offscreen(80, 40);
    ASSERT_TRUE(offscreen.valid());
    offscreen.begin(Color::black());
    // Shear x by y: the quad's bottom row moves right by its height.
    offscreen.canvas().push_transform(Transform2D{1, 0, 1, 1, 0, 0});
    // Each point goes to (x + y, y). At the centre of row 2 the quad covers x 2.5 to 22.5, which
    // includes pixel 5; at the centre of row 18 it covers 18.5 to 38.5, which leaves out pixel 5
    // and includes pixel 30.
    offscreen.canvas().draw_texture(texture, Rect2{0, 0, 20, 20});
    offscreen.canvas().pop_transform();
    const Image image = offscreen.finish();
    EXPECT_EQ(image.pixel(5, 2).r, 255);    // top row starts at x 0
    EXPECT_EQ(image.pixel(5, 18).r, 0);     // bottom row moved right of x 5
    EXPECT_EQ(image.pixel(30, 18).r, 255);  // ... and reaches past x 20
}

// Additive light brightens what lies under it; a normal half-transparent fill mixes with it. The
// same texture drawn both ways in one frame keeps each batch's own blending.
TEST_F(Offscreen, AdditiveDrawingAddsToWhatIsUnderneath) {
    Image grey(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) grey.set_pixel(x, y, Rgba8{100, 100, 100, 255});
    auto texture = make_texture(std::move(grey), "grey");
    OffscreenCanvas offscreen(40, 20);
    ASSERT_TRUE(offscreen.valid());
    offscreen.begin(Color::black());
    Canvas& canvas = offscreen.canvas();
    canvas.draw_rect(Rect2{0, 0, 40, 20}, Color::rgba8(100, 100, 100));
    canvas.push_blend(BlendMode::additive);
    EXPECT_EQ(canvas.blend(), BlendMode::additive);
    canvas.draw_texture(texture, Rect2{0, 0, 20, 20});
    canvas.pop_blend();
    EXPECT_EQ(canvas.blend(), BlendMode::normal);
    canvas.draw_texture(texture, Rect2{20, 0, 20, 20}, Color(1, 1, 1, 0.5f));
    const Image image = offscreen.finish();
    // 100 + 100 gives 200 on the left. On the right, half of 100 plus half of 100 stays 100; had
    // additive blending carried over to that draw, it would read 150. The tolerance of 2 allows
    // for rounding.
    EXPECT_NEAR(image.pixel(10, 10).r, 200, 2) << "added";
    EXPECT_NEAR(image.pixel(30, 10).r, 100, 2) << "mixed grey over grey";
}

TEST(RadialGradient, FallsThroughItsStopsFromTheCentreToTheRim) {
    const GradientStop stops[] = {{0.0, 0.95}, {0.36, 0.45}, {1.0, 0.0}};
    const Image bloom = radial_gradient_image(128, Rgba8{255, 200, 100, 255}, stops);
    ASSERT_EQ(bloom.width(), 128);
    ASSERT_EQ(bloom.height(), 128);
    struct Case {
        int x, y;
        double alpha;
    };
    // Pixel centres: (64.5 - 64) / 64 of the radius from the middle, and so on.
    const auto out = [](double dx) { return std::hypot(dx + 0.5, 0.5) / 64.0; };
    // Alpha is linear between stops: it drops 0.5 over the first 0.36 of the radius, then 0.45
    // over the remaining 0.64. Pixel 84 is 20.5 / 64 = 0.32 out, on the first slope, giving about
    // 129 of 255; pixel 108 is 0.695 out, on the second, giving about 55. The corner lies 1.4
    // radii out, past the last stop, so it is fully clear.
    for (const Case& c :
         {Case{64, 64, 0.95 - 0.5 * out(0) / 0.36}, Case{64 + 20, 64, 0.95 - 0.5 * out(20) / 0.36},
          Case{64 + 44, 64, 0.45 * (1.0 - (out(44) - 0.36) / 0.64)},
          Case{127, 64, 0.45 * (1.0 - (out(63) - 0.36) / 0.64)}, Case{0, 0, 0.0}}) {
        EXPECT_NEAR(bloom.pixel(c.x, c.y).a, c.alpha * 255.0, 1.0) << c.x << "," << c.y;
        // The colour is not multiplied by alpha: green stays 200 even in the clear corner.
        EXPECT_EQ(bloom.pixel(c.x, c.y).g, 200);
    }
    // Symmetric about its middle.
    EXPECT_EQ(bloom.pixel(10, 40), bloom.pixel(117, 87));
    // Swapping x and y checks symmetry across the diagonal; the line before checks a half turn,
    // where pixel p pairs with 127 - p.
    EXPECT_EQ(bloom.pixel(40, 10), bloom.pixel(10, 40));
}

// Both squares share an outline and a colour and differ only in blending, so the replay must keep
// them as two commands. The additive mode is popped before the replay, so the second command can
// only get it from what the picture stored.
TEST(PictureCanvas, KeepsTheBlendingOfEachBatch) {
    PictureCanvas picture;
    const Color white[] = {Color::white()};
    const std::vector<Vec2> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    picture.draw_polygon(square, white);
    picture.push_blend(BlendMode::additive);
    picture.draw_polygon(square, white);
    picture.pop_blend();
    RecordingCanvas target;
    picture.replay(target);
    ASSERT_EQ(target.commands().size(), 2u);
    EXPECT_EQ(target.commands()[0].blend, BlendMode::normal);
    EXPECT_EQ(target.commands()[1].blend, BlendMode::additive);
    EXPECT_EQ(target.blend(), BlendMode::normal) << "the replay leaves the target as it was";
}

}  // namespace
}  // namespace tolvane
