// The flat die's pips, octagon and drawing, and the metal die: its rotations, its geometry, the
// faces it shows at rest and what it paints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "incentives/die.h"
#include "incentives/screens/metal_die.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The tolerance is absolute and applies to each component on its own. A failure is reported at
// these lines and not at the caller's, so the text in what is the only clue to which call failed.
void expect_vec(Vec3 got, Vec3 wanted, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, wanted.x, tolerance) << what;
    EXPECT_NEAR(got.y, wanted.y, tolerance) << what;
    EXPECT_NEAR(got.z, wanted.z, tolerance) << what;
}

TEST(FlatDie, PipsOfEachFaceAndClampedFaces) {
    for (int face = 1; face <= 6; ++face) {
        const auto pips = Die::pips_of(face);
        EXPECT_EQ(pips.size(), static_cast<std::size_t>(face)) << face;
        // Pip positions are cells of a three by three grid centred on the face, so neither
        // coordinate may leave -1 to 1.
        for (const Die::Pip& pip : pips) {
            EXPECT_LE(std::abs(pip.x), 1);
            EXPECT_LE(std::abs(pip.y), 1);
        }
    }
    // Odd faces hold the centre pip, even ones do not.
    for (int face = 1; face <= 6; ++face) {
        const auto pips = Die::pips_of(face);
        const bool centre =
            std::any_of(pips.begin(), pips.end(), [](const Die::Pip& p) { return p.x == 0 && p.y == 0; });
        EXPECT_EQ(centre, face % 2 == 1) << face;
    }
    // Out of range faces take the nearest real face: 0 gives the single pip of face 1, and 9 gives
    // the six of face 6. set_face below clamps in the same way.
    EXPECT_EQ(Die::pips_of(0).size(), 1u);
    EXPECT_EQ(Die::pips_of(9).size(), 6u);

    Die die;
    die.set_face(0);
    EXPECT_EQ(die.face(), 1);
    die.set_face(8);
    EXPECT_EQ(die.face(), 6);
}

// The points are compared by index, so their order counts as well as their place: they start at
// the left end of the top edge and run clockwise on screen, y growing downward. For example, the
// first x is 100 - 10 + 2.2 = 92.2.
TEST(FlatDie, OutlineIsTheNotchedSquare) {
    const auto points = Die::outline({100, 50}, 20);
    // r = 10, notch 2.2.
    const Vec2 wanted[] = {{92.2f, 40},  {107.8f, 40}, {110, 42.2f}, {110, 57.8f},
                           {107.8f, 60}, {92.2f, 60},  {90, 57.8f},  {90, 42.2f}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(points[i].x, wanted[i].x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, wanted[i].y, 1e-4f) << i;
    }
}

TEST(FlatDie, DrawingKeepsItsEdgeWidthInRangeAndPaintsOnePairOfDiscsPerPip) {
    struct Case {
        float width;
        int pips;
        float edge;
    };
    // The edge is a twentieth of the width, held between 0.85 and 2.2: 23 gives 1.15 and 30 gives
    // 1.5, while 15 would give 0.75 and is raised, and 80 would give 4 and is lowered. The last
    // case asks for 0 pips, which draws as face 1 with its one pair of discs.
    const Case cases[] = {{15, 5, 0.85f}, {23, 5, 1.15f}, {30, 2, 1.5f}, {80, 6, 2.2f}, {40, 0, 2.0f}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        Die::draw_die(canvas, {50, 50}, c.width, c.pips);
        std::vector<float> edges;
        for (const auto& command : canvas.commands())
            if (command.kind == RecordingCanvas::Kind::polyline) edges.push_back(command.width);
        // This must stop the test when no polyline was drawn, because edges[0] is read next.
        ASSERT_EQ(edges.size(), 1u) << c.width;
        EXPECT_NEAR(edges[0], c.edge, 1e-4f) << c.width;
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::circle), 2u * Die::pips_of(c.pips).size()) << c.width;
        // The thickness, the body and the lit part.
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::polygon), 3u) << c.width;
    }
}

TEST(FlatDie, TheWidgetDrawsItsFaceNineTenthsOfItsSmallerSideWide) {
    Die die;
    die.set_size({40, 20});
    die.set_face(3);
    RecordingCanvas canvas;
    die.draw(canvas);
    // The body is the second polygon, after the thickness below it.
    std::vector<const RecordingCanvas::Command*> polygons;
    // The pointers refer to the canvas's own commands, so nothing more may be drawn on it while
    // they are in use.
    for (const auto& command : canvas.commands())
        if (command.kind == RecordingCanvas::Kind::polygon) polygons.push_back(&command);
    ASSERT_GE(polygons.size(), 2u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const Vec2 p : polygons[1]->points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // The smaller side is 20, so the body is 18 wide around the middle (20, 10): 20 - 9 = 11 to 29
    // across and 10 - 9 = 1 to 19 down.
    EXPECT_NEAR(left, 11.0f, 1e-4f);
    EXPECT_NEAR(right, 29.0f, 1e-4f);
    EXPECT_NEAR(top, 1.0f, 1e-4f);
    EXPECT_NEAR(bottom, 19.0f, 1e-4f);
    EXPECT_EQ(canvas.count(RecordingCanvas::Kind::circle), 6u);
}

TEST(DieRotation, EulerTriplesMatchTheirMatricesAndSlerpTakesTheShorterArc) {
    const float a = 0.4f, b = -0.9f, c = 1.3f;
    // Matrix products depend on their order: y, then x, then z, read from left to right, though
    // the angles are passed as x, y, z. Three different angles make a swapped axis or factor show
    // up.
    const Mat3 wanted = Mat3::rotation_y(b) * Mat3::rotation_x(a) * Mat3::rotation_z(c);
    const Mat3 got = DieRotation::from_euler(a, b, c).matrix();
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], wanted.m[i], 1e-5f) << i;

    const DieRotation start{};
    const DieRotation quarter = DieRotation::about({0, 0, 1}, PI / 2);
    expect_vec(slerp(start, quarter, 0.5f).apply({1, 0, 0}), {std::cos(PI / 4), std::sin(PI / 4), 0}, 1e-5f,
               "half of a quarter turn");
    expect_vec(slerp(start, quarter, 1.0f).apply({1, 0, 0}), {0, 1, 0}, 1e-5f, "the end");
    // The same turn written with all signs flipped still goes the short way.
    const DieRotation flipped{-quarter.w, -quarter.x, -quarter.y, -quarter.z};
    expect_vec(slerp(start, flipped, 0.5f).apply({1, 0, 0}), {std::cos(PI / 4), std::sin(PI / 4), 0}, 1e-5f,
               "flipped signs");
}

TEST(MetalDie, FaceFramesAndGeometry) {
    const MetalDie die;
    // Entry k belongs to face k + 1. Opposite faces add up to seven, so entries 0 and 5 point in
    // opposite directions, and each normal is the cross product of its x axis and y axis. Keep the
    // three tables in step when changing one.
    const Vec3 normals[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    const Vec3 x_axes[] = {{1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    const Vec3 y_axes[] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    for (std::size_t k = 0; k < 6; ++k) {
        expect_vec(die.faces()[k].normal, normals[k], 1e-5f, "normal");
        expect_vec(die.faces()[k].x_axis, x_axes[k], 1e-5f, "x axis");
        expect_vec(die.faces()[k].y_axis, y_axes[k], 1e-5f, "y axis");
    }
    // A cube has 12 edges and 8 corners: the four-sided facets along the edges come first, then
    // the triangles at the corners.
    ASSERT_EQ(die.facets().size(), 20u);
    for (std::size_t i = 0; i < die.facets().size(); ++i) {
        const auto& facet = die.facets()[i];
        EXPECT_EQ(facet.corners.size(), i < 12 ? 4u : 3u) << i;
        // With a normal of length 1, the dot product below is a corner's distance from the die's
        // centre along that normal.
        EXPECT_NEAR(facet.normal.length(), 1.0f, 1e-5f) << i;
        // Every facet faces outward: its corners lie on the side its normal points to.
        for (const Vec3& corner : facet.corners) EXPECT_GT(corner.dot(facet.normal), 1.0f) << i;
    }
}

TEST(MetalDie, RestPosesShowTheirFaceAndTwoNeighbours) {
    const MetalDie die;
    for (int face = 1; face <= 6; ++face) {
        const DieRotation pose = MetalDie::rest_pose(face);
        const Vec3 normal = pose.apply(die.faces()[static_cast<std::size_t>(face - 1)].normal);
        // The shown face is not square to the viewer: a z of 0.854 means its normal leans about 31
        // degrees from the view axis, which leaves room for two neighbours to be seen.
        EXPECT_NEAR(normal.z, 0.854f, 0.001f) << face;
        EXPECT_EQ(die.front_face(pose), face);
        EXPECT_EQ(die.shown_faces(pose).size(), 3u) << face;
    }
    // The vectors are compared in order, so shown_faces must list its faces ascending, not by how
    // far they turn to the viewer.
    EXPECT_EQ(die.shown_faces(MetalDie::rest_pose(5)), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(die.shown_faces(MetalDie::rest_pose(3)), (std::vector<int>{1, 2, 3}));
    // Out of range faces clamp.
    EXPECT_EQ(die.front_face(MetalDie::rest_pose(0)), 1);
    EXPECT_EQ(die.front_face(MetalDie::rest_pose(7)), 6);
}

TEST(MetalDie, PaintsThreePlatesAndTheFrontFacesPips) {
    const MetalDie die;
    struct Case {
        int face;
        bool reduced;
    };
    // The reduced drawing must still paint one core per pip. Face 5 shows 1, 4 and 5, so 10 cores;
    // face 3 shows 1, 2 and 3, so 6.
    for (const Case c : {Case{5, false}, Case{3, true}}) {
        RecordingCanvas canvas;
        die.draw(canvas, {100, 100}, 62, MetalDie::rest_pose(c.face), 0.3, c.reduced);
        // Each pip of the three faces shown has one bright core.
        std::size_t pips = 0;
        for (const int k : die.shown_faces(MetalDie::rest_pose(c.face))) pips += Die::pips_of(k).size();
        // Cores are recognised by their first colour alone, so this count has to follow any change
        // of that colour in the drawing. The check for an empty list keeps colors[0] valid.
        const std::size_t cores = static_cast<std::size_t>(std::count_if(
            canvas.commands().begin(), canvas.commands().end(), [](const RecordingCanvas::Command& command) {
                return command.kind == RecordingCanvas::Kind::circle && !command.colors.empty() &&
                       command.colors[0] == Color::rgba8(0x90, 0xDF, 0xFF);
            }));
        EXPECT_EQ(cores, pips) << c.face;
        // Everything lies inside the cube's corners brought nearest the eye: half the width times
        // the half-diagonal sqrt(3), enlarged by the perspective 6 / (6 - sqrt(3)).
        const float reach = 31.0f * std::sqrt(3.0f) * 6.0f / (6.0f - std::sqrt(3.0f));
        for (const auto& command : canvas.commands())
            for (const Vec2 p : command.points) EXPECT_LT((p - Vec2{100, 100}).length(), reach);
    }
}

}  // namespace
}  // namespace tolvane
