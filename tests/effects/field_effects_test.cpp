// The black hole's reach, pull and shake: the rules the flight decides with every tick; its fade,
// its painter and the poison mist.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/field_effects.h"
#include "platform/canvas.h"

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

TEST(FieldEffects, AHoleWithALifeFadesOverItsLastTwelveTicks) {
    struct Case {
        std::int64_t life, age;
        double opacity;
    };
    const std::vector<Case> cases = {{40, 0, 1.0},  {40, 28, 1.0}, {40, 34, 0.5}, {40, 40, 0.0},
                                     {40, 55, 0.0}, {0, 0, 1.0},   {0, 5000, 1.0}};
    for (const Case& c : cases) {
        ProjectileRecord h = hole(40.0, c.age);
        h.motion.life_ticks = c.life;
        EXPECT_NEAR(FieldEffects::black_hole_opacity(h), c.opacity, 1e-12) << c.life << " " << c.age;
    }
}

using Kind = RecordingCanvas::Kind;

std::vector<RecordingCanvas::Command> black_hole(const ProjectileRecord& h, bool quiet) {
    RecordingCanvas canvas;
    FieldEffects::draw_black_hole(canvas, h, Color{0.2f, 0.4f, 1.0f}, Color{0.8f, 0.9f, 1.0f}, quiet);
    return canvas.commands();
}

std::size_t count(const std::vector<RecordingCanvas::Command>& commands, Kind kind) {
    std::size_t n = 0;
    for (const auto& c : commands) n += c.kind == kind ? 1 : 0;
    return n;
}

TEST(FieldEffects, AQuietHoleIsStillWithoutGlowOrHitFlash) {
    struct Case {
        const char* name;
        bool evolved, hit, quiet;
        std::size_t extra_circles, extra_arcs;  // over a plain hole's
    };
    const std::vector<Case> cases = {
        {"plain", false, false, false, 0, 0},       {"hit", false, true, false, 1, 2},
        {"evolved", true, false, false, 14, 1},     {"hit quiet", false, true, true, 0, 0},
        {"evolved quiet", true, false, true, 0, 1},
    };
    const std::size_t plain_circles = count(black_hole(hole(40.0, 30), false), Kind::circle);
    const std::size_t plain_arcs = count(black_hole(hole(40.0, 30), false), Kind::arc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectileRecord h = hole(40.0, 30);
        h.motion.evolved = c.evolved;
        if (c.hit) h.last_damage_age = 27;
        const auto drawn = black_hole(h, c.quiet);
        EXPECT_EQ(count(drawn, Kind::circle), plain_circles + c.extra_circles);
        EXPECT_EQ(count(drawn, Kind::arc), plain_arcs + c.extra_arcs);
        // Thirty ticks on, a quiet hole looks the same; a moving one has turned.
        h.age += 30;
        if (c.hit) h.last_damage_age = *h.last_damage_age + 30;
        const auto later = black_hole(h, c.quiet);
        ASSERT_EQ(later.size(), drawn.size());
        bool same = true;
        for (std::size_t i = 0; i < drawn.size(); ++i) same = same && drawn[i].points == later[i].points;
        EXPECT_EQ(same, c.quiet);
    }
    // The flash is gone 7 ticks after the hit.
    ProjectileRecord h = hole(40.0, 30);
    h.last_damage_age = 23;
    EXPECT_EQ(count(black_hole(h, false), Kind::circle), plain_circles);
    // Past the end of its life nothing is drawn.
    h.motion.life_ticks = 30;
    EXPECT_TRUE(black_hole(h, false).empty());
}

TEST(FieldEffects, PoisonMistFadesOverItsLast26TicksInFourStillPuffsWhenQuiet) {
    struct Case {
        std::int64_t remaining;
        bool quiet;
        std::size_t puffs;
        double opacity;
    };
    const std::vector<Case> cases = {
        {40, false, 7, 1.0}, {13, false, 7, 0.5}, {13, true, 4, 0.5}, {0, false, 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.remaining) + (c.quiet ? " quiet" : ""));
        RecordingCanvas canvas, later;
        FieldEffects::draw_poison_mist(canvas, {50, 50}, 20.0, 10, c.remaining, c.quiet);
        FieldEffects::draw_poison_mist(later, {50, 50}, 20.0, 40, c.remaining, c.quiet);
        ASSERT_EQ(canvas.count(Kind::circle), 2 * c.puffs);
        if (c.puffs == 0) continue;
        const auto& core = canvas.commands()[1];
        EXPECT_NEAR(core.colors[0].a, 0.65 * c.opacity, 1e-6);
        EXPECT_NEAR(core.radius, 0.13 * 14.4, 1e-4);  // reach 0.72 x 20
        EXPECT_EQ(canvas.commands()[0].points == later.commands()[0].points, c.quiet);
    }
}

}  // namespace
}  // namespace tolvane
