// The black hole's reach, pull and shake: the rules the flight decides with every tick.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/field_effects.h"

namespace tolvane {
namespace {

ProjectileRecord hole(double radius, std::int64_t age, std::int64_t pull_ticks = 600) {
    ProjectileRecord h;
    h.motion.kind = RoundMotionKind::black_hole;
    h.motion.radius = radius;
    h.motion.pull_ticks = pull_ticks;
    h.age = age;
    return h;
}

TEST(FieldEffects, AHoleOpensFromEighteenPercentToItsFullReachInTwelveTicks) {
    const std::vector<std::pair<std::int64_t, double>> cases = {{0, 0.18}, {3, 0.6540625}, {6, 0.8975},
                                                                {12, 1.0}, {40, 1.0},      {-5, 0.18}};
    for (const auto& [age, scale] : cases) {
        EXPECT_NEAR(FieldEffects::black_hole_launch_scale(age), scale, 1e-12) << age;
        EXPECT_NEAR(FieldEffects::black_hole_radius(hole(50.0, age)), 50.0 * scale, 1e-9) << age;
    }
}

TEST(FieldEffects, ThePullEasesInTurnsAndShortensTheOffsetNeverPastTheGoal) {
    const ProjectileRecord h = hole(48.0, 20);
    // At the catch the ramp is zero: the offset stays as it is.
    EXPECT_EQ(FieldEffects::pull_offset(h, {30.0f, -4.0f}, 0), (Vec2{30.0f, -4.0f}));
    // Full ramp: step = 48 / (0.4 x 600) = 0.2, less than 12 % of a long offset.
    const Vec2 next = FieldEffects::pull_offset(h, {30.0f, 0.0f}, 20);
    EXPECT_NEAR(next.length(), 29.8, 1e-4);
    EXPECT_NEAR(std::atan2(next.y, next.x), 0.0032, 1e-5) << "turned a little";
    // Half way up the ramp the step is half as long.
    const double half = 3.0 * 0.25 - 2.0 * 0.125;  // smoothstep at 10 of 20 ticks
    EXPECT_NEAR(FieldEffects::pull_offset(h, {30.0f, 0.0f}, 10).length(), 30.0 - 0.2 * half, 1e-4);
    // A short offset moves by 12 % of its length, and never by less than 0.025.
    EXPECT_NEAR(FieldEffects::pull_offset(h, {1.0f, 0.0f}, 20).length(), 0.88, 1e-5);
    EXPECT_NEAR(FieldEffects::pull_offset(h, {0.1f, 0.0f}, 20).length(), 0.075, 1e-5);
    // Shorter than the move of the tick: exactly on the goal.
    EXPECT_EQ(FieldEffects::pull_offset(h, {0.02f, 0.0f}, 20), (Vec2{}));
    // A slower pace pulls less per tick.
    EXPECT_NEAR(FieldEffects::pull_offset(hole(48.0, 20, 1200), {30.0f, 0.0f}, 20).length(), 29.9, 1e-4);
}

TEST(FieldEffects, TheShakeStaysWithinThreeQuartersByAHalfAndIsNoneWhenQuiet) {
    for (std::int64_t age = 0; age < 400; age += 7) {
        for (std::int64_t serial : {1, 2, 17, 333}) {
            const Vec2 shake = FieldEffects::capture_shake(age, serial, false);
            ASSERT_LE(std::fabs(shake.x), 0.75f);
            ASSERT_LE(std::fabs(shake.y), 0.5f);
            EXPECT_EQ(FieldEffects::capture_shake(age, serial, true), (Vec2{}));
        }
    }
    const Vec2 shake = FieldEffects::capture_shake(10, 3, false);
    EXPECT_NEAR(shake.x, std::sin(10 * 0.045 + 3 * 1.7) * 0.75, 1e-6);
    EXPECT_NEAR(shake.y, std::cos(10 * 0.038 + 3 * 0.9) * 0.5, 1e-6);
}

}  // namespace
}  // namespace tolvane
