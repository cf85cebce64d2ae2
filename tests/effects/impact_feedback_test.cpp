// The hit feedback of hulls: the white flash by age, the recoil and squash pulse, how the flame
// ray keeps a hull still, and the white overlay over hull polygons.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "effects/impact_feedback.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

using Kind = RecordingCanvas::Kind;

// From age 2 the strength is the peak times ((8 - age) / 6) squared: age 4 gives (4 / 6)^2 = 4 / 9
// and age 7 gives 1 / 36. At age 2 the factor is exactly 1, so the hold runs into the fall without
// a jump. A negative age, before the hit, gives no flash.
TEST(ImpactFeedback, TheWhiteFlashHoldsItsPeakForTwoTicksThenFallsAsASquareUntilEight) {
    struct Case {
        std::int64_t age;
        bool quiet;
        bool boss;
        double strength;
    };
    const std::vector<Case> cases{
        // Hulls flash at 0.85 and bosses at 0.28 for ages 0 and 1 (and 2, where the fall begins).
        {0, false, false, 0.85},
        {1, false, false, 0.85},
        {2, false, false, 0.85},
        {4, false, false, 0.85 * 4.0 / 9.0},  // 0.444 of the peak
        {7, false, false, 0.85 / 36.0},       // 0.028 of the peak
        {8, false, false, 0.0},
        {30, false, false, 0.0},
        {-1, false, false, 0.0},
        {0, false, true, 0.28},
        {1, false, true, 0.28},
        {4, false, true, 0.28 * 4.0 / 9.0},
        {8, false, true, 0.0},
        // Reduced effects: a faint linear fade over the same eight ticks.
        {0, true, false, 0.18},
        {1, true, false, 0.18 * 7.0 / 8.0},
        {4, true, false, 0.09},
        {7, true, false, 0.18 / 8.0},
        {8, true, false, 0.0},
        {0, true, true, 0.08},
        {4, true, true, 0.04},
        {-1, true, true, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ImpactFeedback::white_strength(c.age, c.quiet, c.boss), c.strength, 1e-12)
            << "age " << c.age << (c.quiet ? " quiet" : "") << (c.boss ? " boss" : "");
}

// Width is 1 - 0.055 x weight and height 1 - 0.11 x weight, with the same weights per age as the
// recoil. At age 4 the weight is -0.08, so the height becomes 1 + 0.0088. Outside the pulse the
// scale must be exactly neutral, or a hull at rest would be drawn at the wrong size.
TEST(ImpactFeedback, TheSquashFollowsThePulseWeightAndIsOffWhenQuietOrOutsideThePulse) {
    struct Case {
        std::int64_t age;
        bool quiet;
        double width;
        double height;
    };
    const std::vector<Case> cases{
        {0, false, 1.0 - 0.055 * 0.65, 1.0 - 0.11 * 0.65},
        {1, false, 0.945, 0.89},
        {3, false, 1.0 - 0.055 * 0.3, 1.0 - 0.11 * 0.3},
        {4, false, 1.0044, 1.0088},  // the overshoot swells it past rest
        {5, false, 1.0011, 1.0022},
        {6, false, 1.0, 1.0},
        {-1, false, 1.0, 1.0},
        {1, true, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const Vec2 scale = ImpactFeedback::enemy_scale(c.age, c.quiet);
        EXPECT_NEAR(scale.x, c.width, 1e-6) << "age " << c.age << (c.quiet ? " quiet" : "");
        EXPECT_NEAR(scale.y, c.height, 1e-6) << "age " << c.age << (c.quiet ? " quiet" : "");
    }
}

// The motion is the step from the prior position to the present one, which is where the recoil
// takes its direction from. An empty motion makes a hull that stands still.
EnemyRecord hull(double body_extent, Vec2 motion) {
    EnemyRecord enemy;
    enemy.prior_pos = {100.0f, 200.0f};
    enemy.pos = enemy.prior_pos + motion;
    enemy.body_extent = body_extent;
    return enemy;
}

// The length is 0.16 x the body extent, held between 1.5 and 4: 15 gives 2.4, 9.375 just reaches
// the lower limit and 25 the upper. The direction is the motion reversed and brought to length
// one: (3, 4) becomes (-0.6, -0.8), and times 4 that is (-2.4, -3.2). A still hull has no
// direction to reverse and recoils up the screen.
TEST(ImpactFeedback, AHullRecoilsAgainstItsMotionByItsSizeWithinOneAndAHalfToFourPixels) {
    struct Case {
        const char* what;
        double body_extent;
        Vec2 motion;
        Vec2 recoil;
    };
    const std::vector<Case> cases{
        {"no extent, still: up", 0.0, {}, {0.0f, -1.5f}},
        {"the smallest size at 9.375", 9.375, {}, {0.0f, -1.5f}},
        {"between", 15.0, {}, {0.0f, -2.4f}},
        {"the largest at 25", 25.0, {}, {0.0f, -4.0f}},
        {"beyond", 60.0, {}, {0.0f, -4.0f}},
        {"moving right", 25.0, {3.0f, 0.0f}, {-4.0f, 0.0f}},
        {"moving down the screen", 12.5, {0.0f, 2.0f}, {0.0f, -2.0f}},
        {"moving up the screen", 12.5, {0.0f, -2.0f}, {0.0f, 2.0f}},
        {"diagonally", 25.0, {3.0f, 4.0f}, {-2.4f, -3.2f}},
        {"too little to count as motion", 25.0, {0.0009f, 0.0f}, {0.0f, -4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyRecord enemy = hull(c.body_extent, c.motion);
        // The recoil is worked out once, at the hit, and stored, so the positions must be set
        // before this call.
        ImpactFeedback::record_enemy_hit(enemy, 500);
        // The flash and the motion keep separate clocks, because a flame ray hit restarts the
        // first and clears the second.
        EXPECT_EQ(enemy.hit_feedback_at, 500);
        EXPECT_EQ(enemy.hit_motion_at, std::optional<std::int64_t>{500});
        EXPECT_NEAR(enemy.hit_recoil.x, c.recoil.x, 1e-5);
        EXPECT_NEAR(enemy.hit_recoil.y, c.recoil.y, 1e-5);
    }
}

// The offset is the stored recoil times the weight for the age. An extent of 25 on a still hull
// stores (0, -4), so age 0 gives -2.6, age 1 the full -4, and age 4 swings back to +0.32. The two
// zeros at the end check that nothing is left from the sixth tick on.
TEST(ImpactFeedback, TheRecoilRunsSixTicksByThePulseWeightsAndIsOffWhenQuiet) {
    EnemyRecord enemy = hull(25.0, {});
    ImpactFeedback::record_enemy_hit(enemy, 100);
    const std::vector<double> weights{0.65, 1.0, 0.7, 0.3, -0.08, -0.02, 0.0, 0.0};
    for (std::size_t age = 0; age < weights.size(); ++age) {
        const std::int64_t now = 100 + static_cast<std::int64_t>(age);
        EXPECT_EQ(ImpactFeedback::motion_age(enemy, now), static_cast<std::int64_t>(age));
        const Vec2 offset = ImpactFeedback::enemy_offset(enemy, now, false);
        EXPECT_NEAR(offset.x, 0.0, 1e-6) << age;
        EXPECT_NEAR(offset.y, -4.0 * weights[age], 1e-5) << age;
        EXPECT_EQ(ImpactFeedback::enemy_offset(enemy, now, true), Vec2{}) << age;
    }
    EXPECT_EQ(ImpactFeedback::enemy_offset(enemy, 99, false), Vec2{}) << "before the hit";
    // A hull never hit has no recoil running.
    const EnemyRecord fresh = hull(25.0, {});
    // The motion time of a fresh hull is empty, and that must not read as a hit at tick 0: asked
    // at tick 0, such a hit would give age 0 and a visible recoil.
    EXPECT_EQ(ImpactFeedback::enemy_offset(fresh, 0, false), Vec2{});
    EXPECT_EQ(ImpactFeedback::enemy_scale(ImpactFeedback::motion_age(fresh, 0), false), (Vec2{1.0f, 1.0f}));
}

// A contact counts in its own tick and the one after: for a hit at 204, contacts at 204 and 203
// block the recoil and one at 202 does not. The ray's own hit asks for no motion through its last
// argument, so it needs no contact time.
TEST(ImpactFeedback, AFlameRayHitRestartsTheFlashAndStopsTheRecoil) {
    struct Case {
        const char* what;
        bool move_hull;
        std::optional<std::int64_t> ray_contact_at;
        bool recoils;
    };
    const std::vector<Case> cases{
        {"an ordinary hit", true, std::nullopt, true},
        {"the flame ray itself", false, std::nullopt, false},
        {"another weapon while the ray touches this tick", true, 204, false},
        {"another weapon a tick after the ray touched", true, 203, false},
        {"two ticks after the ray let go", true, 202, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyRecord enemy = hull(25.0, {});
        // Leaves a recoil running, so the second hit must either restart it or remove it; on a
        // fresh hull a hit that merely failed to start one would pass too.
        ImpactFeedback::record_enemy_hit(enemy, 200);  // a recoil in progress
        enemy.ray_contact_at = c.ray_contact_at;
        ImpactFeedback::record_enemy_hit(enemy, 204, c.move_hull);
        EXPECT_EQ(enemy.hit_feedback_at, 204) << "the flash always restarts";
        // Checked on the record itself, as a recent contact also hides the offset and could mask a
        // recoil that was never cleared.
        EXPECT_EQ(enemy.hit_motion_at.has_value(), c.recoils);
        const Vec2 offset = ImpactFeedback::enemy_offset(enemy, 205, false);
        if (c.recoils) {
            // At 205 the new recoil is one tick old and at full weight. Had the first one run on,
            // it would be five ticks old and the offset only 0.08, the other way.
            EXPECT_NEAR(offset.y, -4.0, 1e-5);
        } else {
            EXPECT_EQ(offset, Vec2{}) << "the running recoil stopped";
        }
    }
}

// Here the contact comes after the hit, so the pulse is hidden and not cleared. While the contact
// counts, the age reads as the end of the pulse, which gives no offset. The hit's clock runs on
// beneath, so at 303 the age is 3 and the pulse goes on from there without starting again.
TEST(ImpactFeedback, AHullInRayContactHasNoPulse) {
    EnemyRecord enemy = hull(25.0, {});
    ImpactFeedback::record_enemy_hit(enemy, 300);
    enemy.ray_contact_at = 301;  // the ray reached it after the hit
    EXPECT_EQ(ImpactFeedback::motion_age(enemy, 301), ImpactFeedback::ENEMY_HIT_TICKS);
    EXPECT_EQ(ImpactFeedback::motion_age(enemy, 302), ImpactFeedback::ENEMY_HIT_TICKS);
    EXPECT_EQ(ImpactFeedback::enemy_offset(enemy, 302, false), Vec2{});
    EXPECT_EQ(ImpactFeedback::motion_age(enemy, 303), 3) << "two ticks after the contact";
}

// Picks out the filled lists in drawing order, so the tests can match them to polygons by index
// whatever else the canvas recorded.
std::vector<RecordingCanvas::Command> triangles_of(const RecordingCanvas& canvas) {
    std::vector<RecordingCanvas::Command> found;
    for (const auto& command : canvas.commands())
        if (command.kind == Kind::triangles) found.push_back(command);
    return found;
}

// The middle polygon has two points and encloses no area, so it must give no list and must not
// stop the one after it from being drawn.
TEST(ImpactFeedback, TheWhiteOverlayFillsEachPolygonOfThreeOrMorePointsAtTheOrigin) {
    const Geometry::Outline body{
        {{0.0, -10.0}, {8.0, 6.0}, {-8.0, 6.0}},
        {{-3.0, -3.0}, {3.0, -3.0}},  // too few points: skipped
        {{-4.0, -2.0}, {4.0, -2.0}, {4.0, 2.0}, {-4.0, 2.0}},
    };
    RecordingCanvas canvas;
    const Transform2D view = Transform2D::translation({5.0f, 7.0f});
    // The view's shift shows up in the recorded points: (0, -10) lands at (5 + 100, 7 + 200 - 10)
    // = (105, 197). A painter that replaced the transform instead of adding to it would lose the 5
    // and 7.
    canvas.push_transform(view);
    const Transform2D before = canvas.transform();
    ImpactFeedback::draw_white(canvas, {100.0f, 200.0f}, body, {1.0f, 1.0f}, 0.6);
    const auto drawn = triangles_of(canvas);
    ASSERT_EQ(drawn.size(), 2u) << "one triangle list per polygon";
    // The indices of the polygons that are drawn; 1 is the skipped one.
    const std::vector<std::size_t> polygons{0, 2};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Geometry::Polygon& polygon = body[polygons[i]];
        ASSERT_EQ(drawn[i].points.size(), polygon.size());
        for (std::size_t j = 0; j < polygon.size(); ++j) {
            // The canvas's own transform still applies on top of the placed points.
            EXPECT_NEAR(drawn[i].points[j].x, 105.0 + polygon[j].x, 1e-4);
            EXPECT_NEAR(drawn[i].points[j].y, 207.0 + polygon[j].y, 1e-4);
            EXPECT_EQ(drawn[i].colors[j], Color::white().with_alpha(0.6f));
        }
    }
    const Transform2D after = canvas.transform();
    // The painter must leave the canvas's transform as it found it, or whatever is drawn next
    // would be shifted.
    EXPECT_EQ(after.tx, before.tx);
    EXPECT_EQ(after.ty, before.ty);
    EXPECT_EQ(after.a, before.a);
}

// The polygons arrive already turned by the yaw, so each point is turned back, scaled and turned
// forward again. At a quarter turn (0, 1) is (1, 0) in the hull's own axes, doubles to (2, 0) and
// returns as (0, 2). The case at pi with a neutral scale shows that the yaw by itself moves
// nothing.
TEST(ImpactFeedback, TheWhiteOverlayScalesAlongTheHullsOwnAxes) {
    struct Case {
        double yaw;
        Vec2 scale;
        Geometry::Point point;
        Vec2 placed;
    };
    const double quarter = std::numbers::pi / 2.0;
    const std::vector<Case> cases{
        {0.0, {2.0f, 1.0f}, {3.0, 1.0}, {6.0f, 1.0f}},
        {0.0, {1.0f, 0.5f}, {3.0, 4.0}, {3.0f, 2.0f}},
        // Turned a quarter: the hull's own x runs down the screen, so a width factor stretches y.
        {quarter, {2.0f, 1.0f}, {1.0, 0.0}, {1.0f, 0.0f}},
        {quarter, {2.0f, 1.0f}, {0.0, 1.0}, {0.0f, 2.0f}},
        {std::numbers::pi, {1.0f, 1.0f}, {3.0, 4.0}, {3.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        // The two extra points at the origin bring the polygon up to the three it needs to be
        // drawn; the first point is the one measured.
        const Geometry::Outline body{{c.point, {0.0, 0.0}, {0.0, 0.0}}};
        ImpactFeedback::draw_white(canvas, {10.0f, 20.0f}, body, c.scale, 1.0, c.yaw);
        const auto drawn = triangles_of(canvas);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0].points[0].x, 10.0 + c.placed.x, 1e-5) << "yaw " << c.yaw;
        EXPECT_NEAR(drawn[0].points[0].y, 20.0 + c.placed.y, 1e-5) << "yaw " << c.yaw;
    }
}

// A negative strength counts as none and must not reach the colour as a negative alpha. The last
// check uses full strength, so there the empty outline alone is the reason nothing is drawn.
TEST(ImpactFeedback, NoStrengthDrawsNoOverlay) {
    const Geometry::Outline body{{{0.0, 0.0}, {5.0, 0.0}, {0.0, 5.0}}};
    for (const double strength : {0.0, -0.3}) {
        RecordingCanvas canvas;
        ImpactFeedback::draw_white(canvas, {}, body, {1.0f, 1.0f}, strength);
        EXPECT_TRUE(canvas.commands().empty()) << strength;
    }
    RecordingCanvas canvas;
    ImpactFeedback::draw_white(canvas, {}, {}, {1.0f, 1.0f}, 1.0);
    EXPECT_TRUE(canvas.commands().empty()) << "no polygons";
}

// Each triangle joins point 0 to two neighbouring points, so n points give n - 2 triangles: five
// points give three triangles and nine indices. Below three points the list is empty.
TEST(ImpactFeedback, FanIndexListsAreBuiltOncePerPointCount) {
    struct Case {
        std::size_t points;
        std::vector<int> fan;
    };
    const std::vector<Case> cases{
        {0, {}},
        {2, {}},
        {3, {0, 1, 2}},
        {5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    };
    for (const Case& c : cases) {
        const std::vector<int>& first = ImpactFeedback::fan_indices(c.points);
        EXPECT_EQ(first, c.fan) << c.points;
        // Equal contents would not show reuse, so the addresses are compared: the second request
        // must return the very same vector.
        EXPECT_EQ(&ImpactFeedback::fan_indices(c.points), &first) << "kept, not rebuilt";
    }
}

}  // namespace
}  // namespace tolvane
