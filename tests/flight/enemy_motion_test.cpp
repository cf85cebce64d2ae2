// Enemy motion: every kind of motion along its tabulated path, a frozen enemy picking up where it
// stopped, motions whose cycle or stretch is empty, ice pushes, banking, and hull outlines of
// assets without pose data.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "enemies/enemy_carrier.h"
#include "enemy_bench.h"

namespace tolvane {
namespace {

using testing::EnemyBench;

// The fixture's motions, at a speed of 60 (one unit per tick):
//   SWEEP  amplitude 60, period 120, down at half speed;  SINE amplitude 40, period 120, full speed
//   HOLD_SLIP  down to 100, hover 30 ticks, slip 20 ticks at 30 degrees toward the other half
//   TURN_ONCE  down to 100, then 80 units toward the other half over 40 ticks at twice the speed
//   ORBIT  down to 100, then one clockwise loop of radius 50 in 120 ticks
//   BOSS_SLIDE  down to 120 over 60 ticks, then 50 either side of the middle (180)
// After n passes the last pass ran at age n - 1, and a hull that reaches its height on pass 100
// begins its special part there (its age 1 is pass 101).
struct Waypoint {
    const char* what;
    const char* enemy;
    Vec2 start;
    int passes;
    Vec2 expected;
};

const double ROOT3_HALF = std::sqrt(3.0) / 2.0;

const std::vector<Waypoint> WAYPOINTS = {
    {"a rail flies straight down", "E_RAIL", {100, 0}, 50, {100, 50}},
    {"a sweep peaks a quarter period in", "E_SWEEP", {100, 0}, 31, {160, 15.5f}},
    {"a sweep moves at an even pace", "E_SWEEP", {100, 0}, 46, {130, 23}},
    {"a sweep crosses its line at half a period", "E_SWEEP", {100, 0}, 61, {100, 30.5f}},
    {"a sweep reaches the other side", "E_SWEEP", {100, 0}, 91, {40, 45.5f}},
    {"a sine is halfway out a twelfth period in", "E_SINE", {180, 0}, 11, {200, 11}},
    {"a sine peaks a quarter period in", "E_SINE", {180, 0}, 31, {220, 31}},
    {"a sine slows toward its turn",
     "E_SINE",
     {180, 0},
     46,
     {static_cast<float>(180 + 40 * std::sqrt(0.5)), 46}},
    {"a slip approaches straight down", "E_SLIP", {100, 0}, 60, {100, 60}},
    {"a slip hovers at its height", "E_SLIP", {100, 0}, 130, {100, 100}},
    {"a slip ends its slip to the right",
     "E_SLIP",
     {100, 0},
     150,
     {110, static_cast<float>(100 + 20 * ROOT3_HALF)}},
    {"a slip then flies down", "E_SLIP", {100, 0}, 160, {110, static_cast<float>(110 + 20 * ROOT3_HALF)}},
    {"a slip from the right half slips left",
     "E_SLIP",
     {300, 0},
     150,
     {290, static_cast<float>(100 + 20 * ROOT3_HALF)}},
    {"a turn is halfway", "E_TURN", {250, 0}, 120, {210, 140}},
    {"a turn is done", "E_TURN", {250, 0}, 140, {170, 180}},
    {"a turn then flies down", "E_TURN", {250, 0}, 150, {170, 190}},
    {"an orbit is a quarter round", "E_ORBIT", {200, 0}, 130, {150, 150}},
    {"an orbit is half round", "E_ORBIT", {200, 0}, 160, {100, 100}},
    {"an orbit is three quarters round", "E_ORBIT", {200, 0}, 190, {150, 50}},
    {"an orbit closes and flies down", "E_ORBIT", {200, 0}, 230, {200, 110}},
    {"a boss comes down evenly", "B01", {180, -50}, 31, {180, 35}},
    {"a boss is at its height at its duration and slides", "B01", {180, -50}, 61, {181, 120}},
    {"a boss slides to its bound", "B01", {180, -50}, 110, {230, 120}},
    {"a boss turns back at its bound", "B01", {180, -50}, 112, {228, 120}},
};

TEST(EnemyMotion, EveryKindFliesItsPath) {
    for (const Waypoint& row : WAYPOINTS) {
        EnemyBench bench;
        ASSERT_TRUE(bench.begin_ok);
        const EnemyRef enemy = bench.spawn(row.enemy, row.start);
        bench.pass(row.passes);
        ASSERT_EQ(bench.flight->enemies.size(), 1u) << row.what;
        EXPECT_NEAR(enemy->pos.x, row.expected.x, 0.01) << row.what;
        EXPECT_NEAR(enemy->pos.y, row.expected.y, 0.01) << row.what;
    }
}

TEST(EnemyMotion, AFrozenSweepResumesAtItsPhaseAndItsShotWaits) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef frozen = bench.spawn("E_SWEEP", {100, 0});
    const EnemyRef twin = bench.spawn("E_SWEEP", {100, 0});
    auto salvo = std::make_shared<FireRequest>();
    salvo->owner = frozen;
    salvo->due = 70;
    flight.fire_plan.push_back(salvo);

    std::vector<Vec2> twin_path;
    auto pass = [&] {
        bench.pass();
        twin_path.push_back(twin->pos);
    };
    for (int i = 0; i < 20; ++i) pass();
    const Vec2 held = frozen->pos;
    const std::int64_t next_fire = frozen->next_fire;
    frozen->frozen_until = flight.run_tick + 30;
    for (int i = 0; i < 30; ++i) {
        pass();
        EXPECT_EQ(frozen->pos, held) << "frozen pass " << i;
        EXPECT_TRUE(frozen->freeze_visual_active);
    }
    EXPECT_EQ(frozen->next_fire, next_fire + 30);
    EXPECT_EQ(salvo->due, 100);
    EXPECT_EQ(frozen->born, 30);
    for (int i = 0; i < 40; ++i) {
        pass();
        // Thirty passes behind its twin, on the same path.
        const Vec2 behind = twin_path[twin_path.size() - 31];
        EXPECT_NEAR(frozen->pos.x, behind.x, 1e-3) << "after the thaw, pass " << i;
        EXPECT_NEAR(frozen->pos.y, behind.y, 1e-3) << "after the thaw, pass " << i;
    }
    EXPECT_FALSE(frozen->freeze_visual_active);
    // Its fire keeps the thirty ticks it lost: it comes thirty ticks after its twin's.
    EXPECT_EQ(frozen->next_fire, twin->next_fire + 30);
}

// A motion whose period or duration is 0 or less has no sweep, loop or turn to fly: it keeps its
// line or flies straight down instead of dividing by zero.
TEST(EnemyMotion, AnEmptyCycleOrStretchFliesStraight) {
    struct Case {
        const char* what;
        const char* enemy;
        Vec2 start;
        std::int64_t period;
        std::int64_t duration;
        int passes;
        Vec2 expected;
    };
    const std::vector<Case> cases = {
        {"sweep without a period", "E_SWEEP", {100, 0}, 0, 0, 31, {100, 15.5f}},
        {"sine with a negative period", "E_SINE", {180, 0}, -120, 0, 31, {180, 31}},
        {"turn without a duration", "E_TURN", {250, 0}, 0, 0, 120, {250, 120}},
        {"orbit without a period", "E_ORBIT", {200, 0}, 0, 120, 120, {200, 120}},
        {"orbit without a duration", "E_ORBIT", {200, 0}, 120, 0, 120, {200, 120}},
        {"slip without a duration", "E_SLIP", {100, 0}, 0, 0, 140, {100, 110}},
    };
    for (const Case& c : cases) {
        EnemyBench bench;
        const EnemyRef enemy = bench.spawn(c.enemy, c.start);
        enemy->move.period = c.period;
        enemy->move.duration = c.duration;
        bench.pass(c.passes);
        ASSERT_TRUE(std::isfinite(enemy->pos.x) && std::isfinite(enemy->pos.y)) << c.what;
        EXPECT_NEAR(enemy->pos.x, c.expected.x, 0.01) << c.what;
        EXPECT_NEAR(enemy->pos.y, c.expected.y, 0.01) << c.what;
    }
}

// A hull that is already below its motion's height (pushed there, or placed there) begins its
// special part where it is instead of jumping back up to the height.
TEST(EnemyMotion, AnApproachFromBelowItsHeightBeginsWhereItIs) {
    EnemyBench bench;
    const EnemyRef enemy = bench.spawn("E_SLIP", {100, 150});
    bench.pass();
    EXPECT_EQ(enemy->motion_at, 0);
    EXPECT_EQ(enemy->pos, (Vec2{100, 150}));
    bench.pass(30);
    EXPECT_EQ(enemy->pos, (Vec2{100, 150}));
}

TEST(EnemyMotion, AnIcePushFadesTickByTick) {
    EnemyBench bench;
    const EnemyRef enemy = bench.spawn("E_RAIL", {100, 0});
    enemy->ice_impulse = {72, 0};
    const float steps[] = {1.2f, 0.96f, 0.768f};
    float x = 100;
    for (float step : steps) {
        bench.pass();
        x += step;
        EXPECT_NEAR(enemy->pos.x, x, 1e-4);
        EXPECT_NEAR(enemy->start.x, x, 1e-4);
    }
    // It stops once its square is 0.01 or less.
    enemy->ice_impulse = {0.09f, 0};
    bench.pass();
    EXPECT_NEAR(enemy->pos.x, x, 1e-4);
}

TEST(EnemyMotion, HullsBankWithTheirSweepUnlessEffectsAreReduced) {
    for (bool reduced : {false, true}) {
        EnemyBench bench;
        bench.flight->reduced_effects = reduced;
        const EnemyRef enemy = bench.spawn("E_SWEEP", {100, 0});
        // Moving right the first quarter period, left the next half.
        bench.pass(25);
        const double right = enemy->pose_roll.value_or(0.0);
        bench.pass(40);
        const double left = enemy->pose_roll.value_or(0.0);
        if (reduced) {
            EXPECT_EQ(right, 0.0);
            EXPECT_EQ(left, 0.0);
        } else {
            // The default limit of 12 degrees, eased toward.
            EXPECT_GT(right, 0.0);
            EXPECT_LE(right, 12.0 * std::numbers::pi / 180.0 + 1e-9);
            EXPECT_LT(left, 0.0);
        }
    }
}

// The fixture has no pose data: hulls keep their data outline at the sprite size (32 x 32 LU at
// twice the size, so a 32-unit square of the 64-unit view box is 32 px wide), and an asset with
// no outline at all becomes a circle of its radius, so no hull is left without something to hit.
TEST(EnemyMotion, AHullWithoutPoseDataKeepsAnOutline) {
    EnemyBench bench;
    const EnemyRef plain = bench.spawn("E_RAIL", {100, 0});
    EXPECT_EQ(plain->body, bench.data->body_shapes("E_RAIL", {64, 64}));
    EXPECT_EQ(plain->body_bounds, (Rect2{-16, -16, 32, 32}));
    EXPECT_EQ(plain->collision_body, plain->body);
    EXPECT_NEAR(plain->body_extent, std::sqrt(2.0) * 16.0, 1e-4);

    const EnemyRef bare = bench.spawn("E_BARE", {200, 0});
    ASSERT_EQ(bare->body.size(), 1u);
    ASSERT_GE(bare->body[0].size(), 8u);
    for (const Geometry::Point& point : bare->body[0]) EXPECT_NEAR(std::hypot(point.x, point.y), 14.0, 1e-9);
    EXPECT_NEAR(bare->body_extent, 14.0, 1e-9);
    bench.pass(3);
    EXPECT_FALSE(bare->collision_body.empty());
}

TEST(EnemyMotion, AFighterDriftsOutOfItsBayAndTurnsBack) {
    EnemyRecord fighter;
    fighter.speed = 130;
    fighter.launch_yaw = 0.0;
    fighter.launch_turn = 0.3;
    struct Case {
        std::int64_t age;
        double yaw;
        double step;  // units this tick
    };
    // Before 15 it drifts at 70 without turning; at 46 it flies at its own speed, fully turned; from
    // 84 it is straight again.
    for (const Case& c : {Case{0, 0.0, 70.0 / 60}, Case{15, 0.0, 70.0 / 60}, Case{46, 0.3, 130.0 / 60},
                          Case{84, 0.0, 130.0 / 60}}) {
        fighter.pos = {100, 100};
        const Vec2 next = EnemyCarrier::move_child(fighter, c.age, 1.0 / 60);
        EXPECT_NEAR(fighter.pose_yaw.value_or(9.0), c.yaw, 1e-9) << c.age;
        EXPECT_NEAR((next - Vec2{100, 100}).length(), c.step, 1e-4) << c.age;
        // Down the screen turned by the yaw: a positive yaw leans toward the left.
        EXPECT_NEAR(next.x - 100.0, -std::sin(c.yaw) * c.step, 1e-4) << c.age;
    }
}

}  // namespace
}  // namespace tolvane
