// Persistent drawing items: shapes made once, a frame changing only placement, colour and
// visibility, and the whole layer going out in one call.

#include <gtest/gtest.h>

#include <vector>

#include "platform/canvas.h"
#include "platform/drawing_items.h"

namespace tolvane {
namespace {

// The corners start at (-half, -half), so an item's first point in a draw call is that corner
// after its transform. The tests below rely on this when they look at points 0 and 4.
DrawingShape square(float half, Color color) {
    const std::vector<Vec2> points = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    DrawingShape shape;
    shape.add_polygon(points, color);
    return shape;
}

TEST(DrawingItems, ShapesHoldTheirTrianglesInTheirOwnFrame) {
    struct Case {
        const char* name;
        DrawingShape shape;
        std::size_t vertices;
        std::size_t triangles;
        // A disc reaches its radius plus half of its fade: 2 + 0.5 / 2 = 2.25 for the first row.
        float reach;  // farthest vertex from the origin
    };
    DrawingShape disc;
    disc.add_disc(2.0f, Color::white(), 8, 0.5f);
    DrawingShape two;
    two.add_disc(1.0f, Color::white(), 8, 0.5f);
    two.add_disc(3.0f, Color::white(), 12, 0.5f);
    // A disc without a radius must add no vertices and no indices, so that the shape stays empty.
    DrawingShape none;
    none.add_disc(0.0f, Color::white());
    // A disc of n segments is expected to have 2n + 1 vertices and 3n triangles: 17 and 24 for 8
    // segments, 25 and 36 for 12. The second disc joins the first in one shape, so the counts add
    // up.
    const std::vector<Case> cases = {
        {"disc", disc, 17, 24, 2.25f},
        {"two discs", two, 17 + 25, 24 + 36, 3.25f},
        {"square", square(1.0f, Color::white()), 4, 2, std::sqrt(2.0f)},
        {"empty disc", none, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shape.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(c.shape.indices.size(), 3 * c.triangles) << c.name;
        float reach = 0.0f;
        for (const Vertex& v : c.shape.vertices) reach = std::max(reach, v.position.length());
        EXPECT_NEAR(reach, c.reach, 1e-5f) << c.name;
        // An index outside the vertices would make a triangle read past the shape's own data.
        for (int index : c.shape.indices) {
            EXPECT_GE(index, 0) << c.name;
            EXPECT_LT(index, static_cast<int>(c.shape.vertices.size())) << c.name;
        }
    }
    // A disc's rim fades out; its middle keeps the colour.
    EXPECT_EQ(disc.vertices[0].color, Color::white());
    EXPECT_EQ(disc.vertices[2].color.a, 0.0f);
}

TEST(DrawingItems, DrawSendsEveryVisibleItemInOrderAsOneCall) {
    DrawingItems items;
    const Color red{1.0f, 0.0f, 0.0f, 1.0f}, half{1.0f, 1.0f, 1.0f, 0.5f};
    // The items are made in the order 5, 1, 3, 2, so drawing them as they were made would put the
    // wrong square first.
    const auto late = items.create(5, square(1.0f, Color::white()));
    const auto early = items.create(1, square(1.0f, red));
    const auto hidden = items.create(3, square(1.0f, Color::white()));
    const auto empty = items.create(2, DrawingShape{});
    items.set_transform(late, Transform2D::translation({10.0f, 20.0f}));
    items.set_modulate(late, half);
    // The scaling applies first and the move second: the corner (-1, -1) becomes (-2, -2), then
    // (-7, -2), and the canvas transform takes it to (93, -2).
    items.set_transform(early, Transform2D::translation({-5.0f, 0.0f}) * Transform2D::scaling({2.0f, 2.0f}));
    items.set_visible(hidden, false);
    EXPECT_TRUE(items.contains(empty));

    RecordingCanvas canvas;
    canvas.push_transform(Transform2D::translation({100.0f, 0.0f}));
    items.draw(canvas);
    ASSERT_EQ(canvas.commands().size(), 1u);
    const auto& call = canvas.commands().front();
    ASSERT_EQ(call.kind, RecordingCanvas::Kind::triangles);
    // The hidden item and the empty one add no points.
    ASSERT_EQ(call.points.size(), 8u);  // two squares of four corners
    // The early item first: scaled by 2, moved, under the canvas's own transform.
    EXPECT_EQ(call.points[0], Vec2(100.0f - 5.0f - 2.0f, -2.0f));
    EXPECT_EQ(call.colors[0], red);
    EXPECT_EQ(call.points[4], Vec2(100.0f + 10.0f - 1.0f, 20.0f - 1.0f));
    // The modulate colour multiplies the shape's own, so white times half is half.
    EXPECT_EQ(call.colors[4], half);

    // Frames change placement and visibility only: no item is made again.
    items.set_visible(hidden, true);
    // With the late item freed and the hidden one shown, the count is again two squares, eight
    // points. The number made stays at 4, while 3 items remain.
    items.free(late);
    EXPECT_FALSE(items.contains(late));
    items.free(late);  // twice is harmless
    canvas.clear();
    items.draw(canvas);
    ASSERT_EQ(canvas.commands().size(), 1u);
    EXPECT_EQ(canvas.commands().front().points.size(), 8u);
    EXPECT_EQ(items.created(), 4);
    EXPECT_EQ(items.size(), 3u);

    // Nothing visible, nothing drawn.
    items.set_visible(early, false);
    // This item still has its visible flag set; a fully transparent modulate alone must keep it
    // out of the call.
    items.set_modulate(hidden, Color::transparent());
    canvas.clear();
    items.draw(canvas);
    EXPECT_TRUE(canvas.commands().empty());
}

TEST(DrawingItems, EqualOrdersDrawInTheOrderTheyWereMade) {
    DrawingItems items;
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (const Color& colour : colours) items.create(7, square(1.0f, colour));
    // Made last but with the lowest order, so the order number must win over the order of making.
    items.create(0, square(1.0f, Color::white()));
    RecordingCanvas canvas;
    items.draw(canvas);
    ASSERT_EQ(canvas.commands().size(), 1u);
    const auto& call = canvas.commands().front();
    ASSERT_EQ(call.colors.size(), 16u);
    EXPECT_EQ(call.colors[0], Color::white());
    // The white square takes colours 0 to 3, so the three of equal order start at 4, 8 and 12.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call.colors[4 + 4 * i], colours[i]) << i;
}

}  // namespace
}  // namespace tolvane
