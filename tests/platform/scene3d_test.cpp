/*
 * Checks the node scene from its rotations to finished pictures. An animation poses the nodes,
 * world_transforms carries each parent's placement down to its children, and mesh_bounds and
 * project_scene work from those transforms; a pose therefore shows only in transforms computed
 * after it. The camera, the light rig and the overlay drawing are tested apart from the scene,
 * with numbers small enough to work out by hand.
 */
#include "platform/scene3d.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tolvane {
namespace {

constexpr float PI = 3.14159265358979f;

// The failing line reported is the one in this helper, so what tells the callers apart.
void expect_near(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(Scene3D, EulerTurnsGoAboutZThenXThenY) {
    struct Case {
        Vec3 degrees;
        Vec3 point;
        Vec3 want;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // About Z first, then X: +x goes to +y, which X then takes to +z.
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // About X first, then Y: +y goes to +z, which Y then takes to +x.
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    // The two-axis cases tell the orders apart. With X before Z, +x would stay put and then go to
    // +y instead of +z.
    for (const Case& c : cases) {
        expect_near(Quat::from_euler_degrees(c.degrees).matrix().apply(c.point), c.want, "euler");
    }
}

TEST(Scene3D, AQuaternionTurnMatchesTheMatrixTurn) {
    // Angles are in radians, of both signs and beyond a quarter turn. The point has no zero
    // coordinate, so a wrong sign in any matrix entry that matters changes the result.
    for (float angle : {-2.0f, -0.3f, 0.7f, 2.9f}) {
        expect_near(Quat::about({1, 0, 0}, angle).matrix().apply({0.2f, 0.5f, -0.4f}),
                    Mat3::rotation_x(angle).apply({0.2f, 0.5f, -0.4f}), "x");
        expect_near(Quat::about({0, 1, 0}, angle).matrix().apply({0.2f, 0.5f, -0.4f}),
                    Mat3::rotation_y(angle).apply({0.2f, 0.5f, -0.4f}), "y");
    }
}

// A parent turning about Y with one child set off by one unit along z. The keys are a quarter turn
// and one second apart, so the full turn ends at 4 s.
Scene3D turning_scene() {
    Scene3D scene;
    scene.nodes.resize(2);
    scene.nodes[0].name = "Turner";
    scene.nodes[0].children = {1};
    scene.nodes[1].name = "Arm";
    scene.nodes[1].translation = {0, 0, 1};
    scene.nodes[1].scale = {2, 2, 2};
    scene.roots = {0};
    SceneAnimation turn;
    turn.name = "turn";
    SceneTrack track;
    track.node = 0;
    for (int k = 0; k <= 4; ++k) {
        const Quat q = Quat::about({0, 1, 0}, PI * 0.5f * k);
        track.times.push_back(static_cast<float>(k));
        // The order is x, y, z, w; the real part comes last.
        track.values.push_back({q.x, q.y, q.z, q.w});
    }
    turn.tracks.push_back(track);
    scene.animations.push_back(turn);
    return scene;
}

TEST(Scene3D, PosingMovesChildrenWithTheirParents) {
    Scene3D scene = turning_scene();
    const SceneAnimation& turn = scene.animations[0];
    struct Case {
        float seconds;
        Vec3 arm;
    };
    // The arm's origin sits one unit in front of the turner and goes round with it.
    const Case cases[] = {{0.0f, {0, 0, 1}},  {1.0f, {1, 0, 0}},
                          {2.0f, {0, 0, -1}}, {0.5f, {0.70710678f, 0, 0.70710678f}},
                          {3.0f, {-1, 0, 0}}, {9.0f, {0, 0, 1}}};
    // At 0.5 s the turn is 45 degrees, halfway between two keys. At 9 s the last key is held,
    // which is a full turn and so the starting place; looping over 4 s would give the pose of 1 s,
    // {1, 0, 0}.
    for (const Case& c : cases) {
        scene.pose(turn, c.seconds);
        expect_near(scene.world_transforms()[1].origin, c.arm, "arm");
    }
    // The arm's own scale applies to its points.
    scene.pose(turn, 0.0f);
    // The point doubles to {2, 0, 0} and then moves by {0, 0, 1}. Scaling after the move would
    // give {2, 0, 2}.
    expect_near(scene.world_transforms()[1].apply({1, 0, 0}), {2, 0, 1}, "scaled");
}

TEST(Scene3D, BoundsUnionBeginsAgainUntilItHasAVolume) {
    Scene3D scene;
    SceneMesh flat;
    flat.surfaces.push_back({{{-5, 0, 0}, {5, 0, 0}, {0, 0, 5}}, {0, 1, 2}, -1});
    SceneMesh box;
    box.surfaces.push_back({{{0, 0, 0}, {1, 1, 1}, {1, 0, 0}}, {0, 1, 2}, -1});
    scene.meshes = {flat, box, box};
    scene.nodes.resize(3);
    for (int i = 0; i < 3; ++i) scene.nodes[i].mesh = i;
    scene.nodes[2].translation = {0, -2, 0};
    // The flat mesh must be visited first for this test to mean anything: it spans x from -5 to 5
    // at y = 0, and would leave a minimum x of -5 if it were kept.
    scene.roots = {0, 1, 2};
    const auto bounds = mesh_bounds(scene, scene.world_transforms());
    ASSERT_TRUE(bounds.has_value());
    // The flat first box was replaced by the second; the third joined it.
    expect_near(bounds->min, {0, -2, 0}, "min");
    expect_near(bounds->max, {1, 1, 1}, "max");

    Scene3D empty;
    empty.nodes.resize(1);
    empty.roots = {0};
    // Nodes without a mesh give no bounds at all, rather than an empty box at the origin.
    EXPECT_FALSE(mesh_bounds(empty, empty.world_transforms()).has_value());
}

TEST(Scene3D, TheCameraPutsItsTargetInTheMiddleAndItsViewSizeOnTheHeight) {
    SceneCamera camera;
    camera.eye = {3, 4, 10};
    camera.target = {0, 1, 0};
    camera.view_size = 4.0f;
    camera.width = 200;
    camera.height = 100;
    // The view size spans the picture height, so 4 units over 100 rows make 25 pixels per unit, in
    // x as well.
    const Vec2 middle = camera.to_picture(camera.target);
    EXPECT_NEAR(middle.x, 100.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 50.0f, 1e-3f);
    // Straight above the target by half the view size along the camera's up: the top edge.
    SceneCamera level = camera;
    level.eye = {0, 1, 10};
    // Two units above the target are 50 pixels up from row 50; two units to the right are 50
    // pixels from column 100.
    EXPECT_NEAR(level.to_picture({0, 3, 0}).y, 0.0f, 1e-3f);
    EXPECT_NEAR(level.to_picture({2, 1, 0}).x, 150.0f, 1e-3f);
    EXPECT_GT(level.depth({0, 1, 1}), level.depth({0, 1, -1}));
    SceneCamera unusable = camera;
    unusable.view_size = 0.0f;
    // A view height of 0 would leave no scale from units to pixels.
    EXPECT_FALSE(unusable.usable());
}

TEST(Scene3D, LightsAddUpByColourAndASatinHighlightSpreadsWithRoughness) {
    LightRig rig;
    rig.ambient = Color(1, 1, 1);
    rig.ambient_energy = 0.2f;
    rig.lights = {{{0, 0, 1}, Color(1, 0, 0), 1.0f}};
    const Color grey(0.5f, 0.5f, 0.5f);
    const Color lit = rig.shade(grey, 1.0f, false, {0, 0, 1}, {0, 0, 1});
    // Only the red light adds beyond the ambient floor.
    EXPECT_GT(lit.r, lit.g + 0.2f);
    // The green channel gets ambient light only: 0.5 * 0.2 = 0.1.
    EXPECT_NEAR(lit.g, 0.1f, 1e-4f);
    const Color away = rig.shade(grey, 1.0f, false, {0, 0, -1}, {0, 0, 1});
    // A light behind the surface adds nothing and must not subtract, so red falls back to the same
    // 0.1.
    EXPECT_NEAR(away.r, 0.1f, 1e-4f);
    // Off the mirror direction a smooth satin is darker than a rough one, on it brighter.
    rig.lights = {{Vec3{0.0f, 0.5f, 1.0f}.normalized(), Color(1, 1, 1), 1.0f}};
    // This normal is close to halfway between the light and the viewer at +z, where the highlight
    // peaks; aside leans well away from it.
    const Vec3 mirror = Vec3{0.0f, 0.25f, 1.0f}.normalized();
    const Vec3 aside = Vec3{0.6f, -0.2f, 1.0f}.normalized();
    const float smooth_peak = rig.shade(grey, 0.2f, true, mirror, {0, 0, 1}).r;
    const float rough_peak = rig.shade(grey, 0.6f, true, mirror, {0, 0, 1}).r;
    EXPECT_GT(smooth_peak, rough_peak);
    EXPECT_LT(rig.shade(grey, 0.2f, true, aside, {0, 0, 1}).r,
              rig.shade(grey, 0.6f, true, aside, {0, 0, 1}).r);
}

TEST(Scene3D, ALightTurnedByEulerAnglesShinesAlongItsMinusZ) {
    const DirectionalLight straight = light_from_rotation({0, 0, 0}, Color::white(), 1.0f);
    expect_near(straight.toward_light, {0, 0, 1}, "straight");
    // A quarter turn about X takes +z to -y, so the light itself travels along +y.
    const DirectionalLight from_above = light_from_rotation({90, 0, 0}, Color::white(), 1.0f);
    expect_near(from_above.toward_light, {0, -1, 0}, "tilted");
}

TEST(Scene3D, ProjectionDropsFacesTurnedAwayAndUsesTheLooks) {
    Scene3D scene;
    SceneMesh mesh;
    // One triangle facing +z and one facing -z.
    mesh.surfaces.push_back({{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2}, -1});
    // The corners run clockwise as seen from +z, which makes this the triangle facing away.
    mesh.surfaces.push_back({{{-1, -1, -1}, {0, 1, -1}, {1, -1, -1}}, {0, 1, 2}, -1});
    scene.meshes = {mesh};
    scene.nodes.resize(1);
    scene.nodes[0].mesh = 0;
    scene.roots = {0};
    SceneCamera camera;
    camera.width = camera.height = 20;
    camera.view_size = 4.0f;
    LightRig rig;
    // Full ambient light leaves the look's colour as it is, so the result can be compared exactly.
    rig.ambient_energy = 1.0f;
    const auto tris = project_scene(scene, scene.world_transforms(), camera, rig, [](int, int surface) {
        return SurfaceLook{surface == 0 ? Color(0, 1, 0) : Color(1, 0, 0), 1.0f, false};
    });
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_EQ(tris[0].color, Color(0, 1, 0));
    // Four units over 20 rows make 5 pixels per unit; the corner at y = 1 lands 5 above the middle
    // row, 10.
    EXPECT_NEAR(tris[0].points[2].y, 5.0f, 1e-4f);
    SceneCamera behind = camera;
    behind.eye = {0, 0, -10};
    // From the other side the visible triangle changes but the count stays at one.
    EXPECT_EQ(project_scene(scene, scene.world_transforms(), behind, rig).size(), 1u);
}

TEST(Scene3D, AnOverlayLandsThroughTheMapOfItsCorners) {
    Image overlay(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            overlay.set_pixel(
                x, y, {static_cast<std::uint8_t>(60 * x), static_cast<std::uint8_t>(200 * y), 0, 255});
    struct Case {
        const char* what;
        Vec2 top_left, top_right, bottom_left;
        int px, py;  // a picture pixel
        int ox, oy;  // the overlay pixel it shows
    };
    const Case cases[] = {
        {"scaled by two", {10, 10}, {18, 10}, {10, 14}, 16, 12, 3, 1},
        {"scaled by two, first texel", {10, 10}, {18, 10}, {10, 14}, 10, 10, 0, 0},
        // Turned a quarter clockwise: the overlay's x runs down the picture, its y to the left.
        {"turned", {20, 0}, {20, 8}, {16, 0}, 17, 7, 3, 1},
    };
    // Sampling at pixel centres, (16, 12) becomes (6.5 / 2, 2.5 / 2) = (3.25, 1.25), which is
    // texel (3, 1). In the turned case (17, 7) gives 7.5 / 2 = 3.75 and 2.5 / 2 = 1.25, the same
    // texel.
    for (const Case& c : cases) {
        Image picture(24, 24);
        draw_affine_overlay(picture, overlay, c.top_left, c.top_right, c.bottom_left);
        const Rgba8 got = picture.pixel(c.px, c.py);
        const Rgba8 want = overlay.pixel(c.ox, c.oy);
        // Neighbouring texels differ by 60 in red and 200 in green. The tolerances are just over
        // half of that: blending at the edges passes, the wrong texel does not.
        EXPECT_NEAR(got.r, want.r, 32) << c.what;
        EXPECT_NEAR(got.g, want.g, 101) << c.what;
        EXPECT_EQ(got.a, 255) << c.what;
        // Outside the quad the picture is untouched.
        EXPECT_EQ(picture.pixel(0, 23).a, 0) << c.what;
    }
}

}  // namespace
}  // namespace tolvane
