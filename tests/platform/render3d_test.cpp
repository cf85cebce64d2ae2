/*
 * Follows a mesh through the software 3D pipeline: project turns it into lit screen triangles
 * ordered far to near, and these go either to rasterize, which keeps its own depth buffer, or to
 * draw_triangles, which relies on their order. Depth grows toward the viewer and picture y grows
 * downward. The rotations and the lighting are also checked on their own, and the last tests cover
 * the text form of a mesh, which must survive a round trip and be refused when malformed. Most
 * scenes are built from the same box helper, so the expected pixels follow from its half sizes and
 * the camera scale.
 */
#include "platform/render3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/canvas.h"

namespace tolvane {
namespace {

constexpr float kPi = 3.14159265358979f;

// A closed box from (-hx, -hy, -hz) to (hx, hy, hz), faces wound outward.
Mesh box(float hx, float hy, float hz, Color top = Color::white(), Color sides = Color::white()) {
    Mesh mesh;
    int v[8];
    // The bits of i pick the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 is binary 101, so
    // it lies at (hx, -hy, hz). The quads below depend on this numbering.
    for (int i = 0; i < 8; ++i) {
        v[i] = mesh.add_vertex({(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz});
    }
    // Corners run counterclockwise as seen from outside the box. Reversing one quad would turn its
    // normal inward, and culling would then hide the face when it looks at the viewer.
    mesh.add_quad(v[4], v[5], v[7], v[6], top);    // +Z
    mesh.add_quad(v[0], v[2], v[3], v[1], sides);  // -Z
    mesh.add_quad(v[0], v[1], v[5], v[4], sides);  // -Y
    mesh.add_quad(v[2], v[6], v[7], v[3], sides);  // +Y
    mesh.add_quad(v[0], v[4], v[6], v[2], sides);  // -X
    mesh.add_quad(v[1], v[3], v[7], v[5], sides);  // +X
    return mesh;
}

TEST(Render3d, PitchThenRollMatchesTheHullFormulas) {
    const float pitch = 0.3f, roll = -0.7f;
    const Vec3 point{0.4f, -1.2f, 0.25f};
    // Pitch about X, then roll about Y, written out by hand.
    const float y1 = point.y * std::cos(pitch) - point.z * std::sin(pitch);
    // The roll below must use z1, the z already changed by the pitch; using point.z would describe
    // two independent turns instead of one after the other.
    const float z1 = point.y * std::sin(pitch) + point.z * std::cos(pitch);
    const float x2 = point.x * std::cos(roll) + z1 * std::sin(roll);
    const float z2 = -point.x * std::sin(roll) + z1 * std::cos(roll);
    const Vec3 turned = Mat3::pitch_then_roll(pitch, roll).apply(point);
    EXPECT_NEAR(turned.x, x2, 1e-6f);
    EXPECT_NEAR(turned.y, y1, 1e-6f);
    EXPECT_NEAR(turned.z, z2, 1e-6f);

    // The transpose of a rotation is its inverse, so applying both must give the point back, here
    // for a product of two turns.
    const Mat3 turn = Mat3::rotation_z(0.9f) * Mat3::rotation_x(-0.4f);
    const Vec3 back = turn.transposed().apply(turn.apply(point));
    EXPECT_NEAR(back.x, point.x, 1e-5f);
    EXPECT_NEAR(back.y, point.y, 1e-5f);
    EXPECT_NEAR(back.z, point.z, 1e-5f);
}

TEST(Render3d, ProjectCullsHiddenFacesAndSortsFarToNear) {
    OrthoCamera camera;
    camera.scale = 10.0f;
    camera.center = {50, 50};
    const Lighting lighting;

    // Seen from straight above, only the top of a box is visible: two triangles on the screen
    // rectangle the box covers, y flipped.
    const auto top = project(box(1.0f, 2.0f, 0.5f), camera, lighting);
    // At 10 pixels per unit the half sizes 1 and 2 put each corner 10 pixels from the centre in x
    // and 20 in y. The top face lies at z = 0.5, which is its depth because the camera is not
    // turned.
    ASSERT_EQ(top.size(), 2u);
    for (const auto& tri : top) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(std::fabs(tri.points[k].x - 50), 10.0f, 1e-4f);
            EXPECT_NEAR(std::fabs(tri.points[k].y - 50), 20.0f, 1e-4f);
            EXPECT_NEAR(tri.depth[k], 0.5f, 1e-6f);
        }
    }
    // Without culling, all six faces count, with two triangles each.
    EXPECT_EQ(project(box(1, 1, 1), camera, lighting, FaceCulling::none).size(), 12u);

    // A small box above a big one: the nearer one comes last whatever the mesh order.
    Mesh stack;
    // The small box is added first, so mesh order alone would place it first in the result and
    // fail the checks below.
    stack.append(box(0.2f, 0.2f, 0.2f), Mat3::identity(), {0, 0, 2});
    stack.append(box(1, 1, 0.1f));
    camera.rotation = Mat3::pitch_then_roll(0.2f, 0.5f);
    const auto sorted = project(stack, camera, lighting);
    ASSERT_GE(sorted.size(), 4u);
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].mean_depth(), sorted[i].mean_depth());
    // The small box's centre has depth 2 * cos(0.2) * cos(0.5), about 1.72, while no corner of the
    // big box gets above 0.75. A last triangle beyond 1.5 therefore belongs to the small box.
    EXPECT_GT(sorted.back().mean_depth(), 1.5f);
}

TEST(Render3d, LightingFavoursTheLitSideAndKeepsGlow) {
    Lighting lighting;
    lighting.toward_light = Vec3{-1, 0, 1}.normalized();
    MeshFace grey{{0, 1, 2}, Color{0.5f, 0.5f, 0.5f}};
    const Color lit = lighting.shade(grey, Vec3{-1, 0, 1}.normalized());
    // This normal is at a right angle to the light: (1, 0, 1) and (-1, 0, 1) have a dot product of
    // 0. What remains is the ambient part.
    const Color shadow = lighting.shade(grey, Vec3{1, 0, 1}.normalized());
    EXPECT_GT(lit.g, shadow.g + 0.2f);
    EXPECT_GT(shadow.g, 0.1f);  // the ambient fill never lets a face go black
    EXPECT_FLOAT_EQ(shadow.a, 1.0f);

    MeshFace lamp = grey;
    lamp.color = Color{1.0f, 0.6f, 0.2f};
    lamp.glow = 1.0f;
    // The normal points away from the light, so the colour can come back unchanged only because
    // full glow bypasses the shading.
    const Color dark_lamp = lighting.shade(lamp, Vec3{1, 0, 0});
    EXPECT_NEAR(dark_lamp.r, 1.0f, 1e-6f);
    EXPECT_NEAR(dark_lamp.g, 0.6f, 1e-6f);

    MeshFace glass = grey;
    glass.gloss = 1.0f;
    // The highlight peaks where the normal lies halfway between the light and the view direction,
    // here +z. Both faces share colour and normal, so the difference comes from gloss alone.
    const Vec3 mirror = (lighting.toward_light + Vec3{0, 0, 1}).normalized();
    EXPECT_GT(lighting.shade(glass, mirror).g, lighting.shade(grey, mirror).g + 0.3f);
}

TEST(Render3d, RasterizeKeepsTheNearestSurfaceAndAntialiasesEdges) {
    OrthoCamera camera;
    camera.scale = 8.0f;
    camera.center = {16, 16};
    const Lighting lighting;
    Mesh scene;
    // A red plate on top drawn first in mesh order, a blue plate below it drawn later.
    scene.append(box(1, 1, 0.1f, Color{1, 0, 0}), Mat3::identity(), {0, 0, 1});
    scene.append(box(1.5f, 1.5f, 0.1f, Color{0, 0, 1}));
    auto triangles = project(scene, camera, lighting);
    std::reverse(triangles.begin(), triangles.end());  // near to far: only the depth buffer saves us
    // At 8 pixels per unit around (16, 16), the red plate covers 8 to 24 and the blue one 4 to 28.
    // Pixel (16, 26) is thus blue only, and (1, 1) lies outside both.
    const Image image = rasterize(triangles, 32, 32, 4);

    const Rgba8 centre = image.pixel(16, 16);
    EXPECT_EQ(centre.a, 255);
    EXPECT_GT(centre.r, 100);
    EXPECT_EQ(centre.b, 0);
    const Rgba8 rim = image.pixel(16, 16 + 10);  // the blue plate shows around the red one
    EXPECT_EQ(rim.a, 255);
    EXPECT_GT(rim.b, 100);
    EXPECT_EQ(rim.r, 0);
    EXPECT_EQ(image.pixel(1, 1).a, 0);

    // A half-pixel offset edge is half covered.
    ScreenTriangle half;
    // The two triangles share the diagonal of a rectangle 4.5 wide and 8 high.
    half.points = {Vec2{0, 0}, Vec2{4.5f, 0}, Vec2{4.5f, 8}};
    ScreenTriangle rest = half;
    rest.points = {Vec2{0, 0}, Vec2{4.5f, 8}, Vec2{0, 8}};
    half.depth = rest.depth = {0, 0, 0};
    half.color = rest.color = Color::white();
    const ScreenTriangle quad[] = {half, rest};
    const Image edge = rasterize(quad, 8, 8, 4);
    // The shared diagonal passes through this pixel, at x = 2.25 for y = 4, so full alpha shows
    // that no seam opens between the triangles.
    EXPECT_EQ(edge.pixel(2, 4).a, 255);
    // Column 4 spans x from 4 to 5 and the edge is at 4.5: half of 255 is 127.5.
    EXPECT_NEAR(edge.pixel(4, 4).a, 128, 2);
    EXPECT_EQ(edge.pixel(5, 4).a, 0);
    EXPECT_EQ(edge.pixel(4, 4).r, 255);  // partial coverage keeps the true colour (straight alpha)
}

TEST(Render3d, RasterizeDropsTrianglesFarOutOfThePictureAndKeepsTheRest) {
    constexpr float FAR = 3e38f;
    constexpr float INF = std::numeric_limits<float>::infinity();
    ScreenTriangle inside;
    // This triangle covers the pixels where x + y stays below 8. Pixel (1, 1) is inside it and (7,
    // 7) is outside, so (7, 7) tells whether the wild triangle was drawn.
    inside.points = {Vec2{0, 0}, Vec2{8, 0}, Vec2{0, 8}};
    inside.depth = {0, 0, 0};
    inside.color = Color::white();
    struct Case {
        const char* name;
        std::array<Vec2, 3> points;
        bool covers_the_picture = false;
    };
    // Size alone is no reason to drop a triangle: the one at 1e15 still fills the picture and must
    // be clipped to it. At 3e38 a mere difference of two corners, 6e38, overflows a float, so
    // those are dropped, as are infinite and NaN corners.
    const std::vector<Case> cases = {
        {"corners near the float limit", {Vec2{-FAR, 0}, Vec2{FAR, 0}, Vec2{0, FAR}}},
        {"one corner near the float limit", {Vec2{0, 0}, Vec2{4, 0}, Vec2{0, FAR}}},
        {"corners far beyond any whole number",
         {Vec2{-1e15f, -1e15f}, Vec2{1e15f, -1e15f}, Vec2{0, 1e15f}},
         true},
        {"an infinite corner", {Vec2{0, 0}, Vec2{INF, 0}, Vec2{0, 4}}},
        {"a corner that is no number", {Vec2{0, 0}, Vec2{std::nanf(""), 0}, Vec2{0, 4}}},
        {"a box left and above the picture", {Vec2{-2e9f, -2e9f}, Vec2{-1e9f, -2e9f}, Vec2{-2e9f, -1e9f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenTriangle wild = inside;
        wild.points = c.points;
        wild.depth = {1, 1, 1};
        const ScreenTriangle both[] = {wild, inside};
        const Image image = rasterize(both, 8, 8, 2);
        ASSERT_EQ(image.width(), 8);
        // The triangle inside the picture is drawn whatever came before it.
        EXPECT_EQ(image.pixel(1, 1).a, 255);
        EXPECT_EQ(image.pixel(7, 7).a, c.covers_the_picture ? 255 : 0);
    }
    // A packaged model holding such a corner is no model.
    EXPECT_FALSE(read_mesh("tolvane-mesh 1\nv 0 0 0\nv 3e38 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n"));
    // A coordinate of 10000 is still accepted and one of -20000 is refused, so the limit lies
    // between them and applies to negative values too.
    EXPECT_FALSE(read_mesh("tolvane-mesh 1\nv 0 0 0\nv 1 -20000 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n"));
    EXPECT_TRUE(read_mesh("tolvane-mesh 1\nv 0 0 0\nv 10000 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n"));
}

TEST(Render3d, DrawsThroughTheCanvasInPainterOrder) {
    OrthoCamera camera;
    camera.scale = 10.0f;
    camera.rotation = Mat3::rotation_x(kPi / 5);
    Mesh scene = box(1, 1, 1);
    const auto triangles = project(scene, camera, Lighting{});
    RecordingCanvas canvas;
    draw_triangles(canvas, triangles);
    ASSERT_EQ(canvas.count(RecordingCanvas::Kind::triangles), 1u);
    const auto& command = canvas.commands().front();
    ASSERT_EQ(command.points.size(), triangles.size() * 3);
    EXPECT_EQ(command.points[0], triangles[0].points[0]);
    EXPECT_EQ(command.colors.back(), triangles.back().color);
    // Turned 36 degrees about X, the top and the +Y side face the viewer. The two X sides are seen
    // edge-on and are culled, which leaves two faces of two triangles.
    EXPECT_EQ(triangles.size(), 4u);  // the top and the face turned toward the viewer

    RecordingCanvas empty;
    // An empty list must record no command at all, not a command without points.
    draw_triangles(empty, {});
    EXPECT_TRUE(empty.commands().empty());
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// A packaged model reads back as the mesh it was written from, and writing it again gives the
// same bytes.
TEST(PackagedMesh, RoundTripsVerticesFacesColoursAndFinish) {
    Mesh mesh;
    const int a = mesh.add_vertex({-4.53f, -25.78f, 2.61f});
    const int b = mesh.add_vertex({5.16f, -25.78f, 2.61f});
    const int c = mesh.add_vertex({0.0f, 30.25f, -1.5f});
    const int d = mesh.add_vertex({0.0f, 0.0f, 6.0f});
    // The two faces differ in both finish values, and the second has an alpha below full, so
    // swapped or dropped fields would show up after reading.
    mesh.add_triangle(a, b, c, Color::rgba8(0x45, 0x8F, 0xB5), 0.25f, 0.0f);
    mesh.add_triangle(a, c, d, Color::rgba8(0xFF, 0xC5, 0x44, 0x80), 0.0f, 1.0f);
    const std::string text = write_mesh(mesh);
    const std::optional<Mesh> read = read_mesh(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->vertices.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        EXPECT_NEAR(read->vertices[i].x, mesh.vertices[i].x, 1e-4f);
        EXPECT_NEAR(read->vertices[i].y, mesh.vertices[i].y, 1e-4f);
        EXPECT_NEAR(read->vertices[i].z, mesh.vertices[i].z, 1e-4f);
    }
    ASSERT_EQ(read->faces.size(), mesh.faces.size());
    for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
        EXPECT_EQ(read->faces[i].corners, mesh.faces[i].corners);
        // Colours are stored with eight bits per channel, so a channel may be off by one step of
        // 1/255.
        EXPECT_NEAR(read->faces[i].color.r, mesh.faces[i].color.r, 1.0f / 255.0f);
        EXPECT_NEAR(read->faces[i].color.a, mesh.faces[i].color.a, 1.0f / 255.0f);
        EXPECT_FLOAT_EQ(read->faces[i].gloss, mesh.faces[i].gloss);
        EXPECT_FLOAT_EQ(read->faces[i].glow, mesh.faces[i].glow);
    }
    // The first write may round the numbers, but reading them and writing again must not round any
    // further.
    EXPECT_EQ(write_mesh(*read), text);
}

// Anything but a well-formed model with at least one face reads as none.
TEST(PackagedMesh, RejectsWhatIsNoModel) {
    const std::string good = "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n";
    // The bad texts are variations of this one, so it must read first; otherwise their refusal
    // would prove nothing.
    ASSERT_TRUE(read_mesh(good));
    const char* bad[] = {
        "",
        "tolvane-mesh 2\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n",
        "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\n",
        "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 3 FFFFFFFF 0 0\n",
        "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 -1 FFFFFFFF 0 0\n",
        "tolvane-mesh 1\nv 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n",
        "tolvane-mesh 1\nv 0 0 0 7\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n",
        "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFF 0 0\n",
        "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFFZZ 0 0\n",
        "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0\n",
        "tolvane-mesh 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nq 0 1 2\nf 0 1 2 FFFFFFFF 0 0\n",
        "tolvane-mesh 1\nv 0 x 0\nv 1 0 0\nv 0 1 0\nf 0 1 2 FFFFFFFF 0 0\n",
    };
    // Faults are refused, not skipped or repaired: an unknown q line spoils the model although a
    // good face follows it. With three vertices the valid indices are 0 to 2, so both 3 and -1
    // fail.
    for (const char* text : bad) EXPECT_FALSE(read_mesh(text)) << text;
}

}  // namespace
}  // namespace tolvane
