// Projectile motion of enemy rounds: end of life, fire bombs, swaying, slow starts, homing, the
// side and bottom walls and the exit guard.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "enemy_fire_support.h"

namespace tolvane {
namespace {

using testing::degrees_from_down;
using testing::FireBench;

// A round of `id` with `spec` at `pos` heading `dir`, in the list its id belongs to.
ProjectileRef launch(Flight& flight, const std::string& id, const Json& spec, Vec2 pos, Vec2 dir) {
    // Ids that begin with "PP" go into the player's list, so "BPX" and "BP_BOMB" both land among
    // the enemy bullets. The spec becomes the round's shared record, which is const.
    auto& list = id.starts_with("PP") ? flight.shots : flight.bullets;
    return flight._add_projectile(list, id, pos, dir, 10, 1, std::make_shared<const Json>(spec));
}

// One pass of the projectile motion over the round's list, then the run clock.
void pass(Flight& flight) {
    // The motion sees the run clock as it stood before the pass; the clock moves on only
    // afterwards. No spawning or firing is asked for here, so the round under test is the only
    // thing launched.
    flight._update_projectiles();
    ++flight.run_tick;
}

// The search compares references, not contents. The caller's own reference keeps a removed round
// alive, which is why tests can still read its position after it has left the list.
bool in_flight(const Flight& flight, const ProjectileRef& round) {
    const auto& list = round->friendly ? flight.shots : flight.bullets;
    return std::find(list.begin(), list.end(), round) != list.end();
}

void expect_near(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// At 60 ticks a second a speed of 60 is one unit a tick. Passes one to three move the round to y =
// 103 and age 3; the fourth finds its life spent and removes it first.
TEST(ProjectileMotion, ARoundMovesThroughItsLifeAndEndsBeforeItMovesAgain) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const ProjectileRef round =
        launch(flight, "BPX", {{"speed", 60.0}, {"life_ticks", 3}}, {100, 100}, {0, 1});
    for (int i = 1; i <= 3; ++i) {
        pass(flight);
        ASSERT_TRUE(in_flight(flight, round));
        EXPECT_EQ(round->age, i);
        expect_near(round->pos, {100.0f, 100.0f + i}, "move " + std::to_string(i));
        expect_near(round->prior, {100.0f, 99.0f + i}, "prior");
    }
    pass(flight);
    EXPECT_FALSE(in_flight(flight, round));
    expect_near(round->pos, {100.0f, 103.0f}, "not moved on its last tick");
}

TEST(ProjectileMotion, AnEnemyFireBombArcsToItsLandingAndEndsThere) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const Json spec = {{"motion", "throw_fire"}, {"speed", 100.0}, {"life_ticks", 20}, {"arc_height", 24.0}};
    const ProjectileRef bomb = launch(flight, "BP_BOMB", spec, {100, 100}, {0, 1});
    // Both ends of the arc are set by hand, since launching through the helper gives only a
    // position and a heading.
    bomb->launch_pos = Vec2{100.0f, 100.0f};
    bomb->landing = Vec2{200.0f, 300.0f};
    // Ten of twenty ticks is half the arc: the straight line gives (150, 200) and the lift takes
    // 24 off y, because y grows downwards. At tick 20 the lift is back to nothing.
    for (int i = 0; i < 10; ++i) pass(flight);
    expect_near(bomb->pos, {150.0f, 200.0f - 24.0f}, "lifted most at the middle");
    for (int i = 0; i < 10; ++i) pass(flight);
    expect_near(bomb->pos, {200.0f, 300.0f}, "on its landing");
    ASSERT_TRUE(in_flight(flight, bomb));
    pass(flight);
    EXPECT_FALSE(in_flight(flight, bomb));
    EXPECT_EQ(bench.count_cues("WP_W09_BREAK"), 0);
}

TEST(ProjectileMotion, APlayerFireBombLandsAsAFireZoneThatStays) {
    // A life of 20 needs 20 passes to fly and one more to turn into the zone. With a life of 0 or
    // -5 the very first pass makes the zone.
    struct Row {
        std::int64_t life;
        int passes_to_land;
    };
    // A bomb without a flight time lands at once instead of dividing its arc by nothing.
    for (const Row row : {Row{20, 21}, Row{0, 1}, Row{-5, 1}}) {
        FireBench bench;
        Flight& flight = *bench.flight;
        const Json spec = {{"motion", "throw_fire"}, {"speed", 100.0},   {"life_ticks", row.life},
                           {"zone_radius", 30.0},    {"zone_ticks", 50}, {"zone_interval", 15},
                           {"factor", 1000}};
        const auto shared = std::make_shared<const Json>(spec);
        const ProjectileRef bomb =
            flight._add_projectile(flight.shots, "PP09", {100.0f, 500.0f}, {0.0f, -1.0f}, 10, 1, shared);
        bomb->launch_pos = Vec2{100.0f, 500.0f};
        bomb->landing = Vec2{160.0f, 300.0f};
        for (int i = 0; i < row.passes_to_land; ++i) pass(flight);
        ASSERT_TRUE(in_flight(flight, bomb)) << row.life;
        EXPECT_EQ(bomb->motion.kind, RoundMotionKind::fire_zone) << row.life;
        // The age starts again from zero on landing, so the zone's 50 ticks are counted in full
        // and the flight does not eat into them.
        EXPECT_EQ(bomb->age, 0);
        EXPECT_EQ(bomb->pos, (Vec2{160.0f, 300.0f}));
        EXPECT_EQ(bomb->prior, bomb->pos);
        EXPECT_TRUE(bomb->burn_hits);
        // Addresses are compared because the zone must use the flight's shared burn times
        // themselves, not a list of its own with equal contents.
        EXPECT_EQ(&flight._hit_times(*bomb), &flight.burn_hit_at);
        EXPECT_DOUBLE_EQ(bomb->motion.radius, 30.0);
        // The zone's interval arrives under another key, in a record that now belongs to this
        // bomb.
        EXPECT_EQ(json_int(*bomb->data, "hit_interval", 0), 15);
        EXPECT_EQ(json_string(*shared, "motion", ""), "throw_fire");  // the shared record is not edited
        EXPECT_EQ(bench.count_cues("WP_W09_BREAK"), 1);
        // Fifty passes use up zone_ticks and leave the zone in the list; the next one removes it,
        // the same end-of-life rule as for a moving round.
        for (int i = 0; i < 50; ++i) pass(flight);
        EXPECT_EQ(bomb->pos, (Vec2{160.0f, 300.0f}));
        EXPECT_TRUE(in_flight(flight, bomb));
        pass(flight);
        EXPECT_FALSE(in_flight(flight, bomb));
    }
}

TEST(ProjectileMotion, AnEnemyFireBombWithoutAFlightTimeEndsAtOnce) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const ProjectileRef bomb =
        launch(flight, "BP_BOMB", {{"motion", "throw_fire"}, {"life_ticks", 0}}, {100, 100}, {0, 1});
    bomb->landing = Vec2{100.0f, 200.0f};
    pass(flight);
    EXPECT_FALSE(in_flight(flight, bomb));
    // It ends where it was launched: with no flight time it is neither moved to its landing nor
    // turned into a zone.
    EXPECT_EQ(bomb->pos, (Vec2{100.0f, 100.0f}));
}

TEST(ProjectileMotion, EnemyRoundKinematics) {
    struct Row {
        const char* name;
        Json spec;
        Vec2 pos;
        Vec2 dir;
        std::function<void(Flight&, const ProjectileRef&)> check;
    };
    const double pi = std::numbers::pi;
    const std::vector<Row> rows = {
        {"sine: a sideways swing around a straight line",
         {{"motion", "sine"}, {"speed", 60.0}, {"amplitude", 10.0}, {"cycle", 40}},
         {100, 100},
         {0, 1},
         [&](Flight& flight, const ProjectileRef& r) {
             // Thirty passes of a 40 tick cycle cover both extremes: +10 at pass 10, 0 at 20 and
             // -10 at 30. The line advances without the swing, so the sideways offset never adds
             // up from tick to tick.
             for (int k = 1; k <= 30; ++k) {
                 pass(flight);
                 const float swing = static_cast<float>(10.0 * std::sin(2.0 * pi * k / 40.0));
                 expect_near(r->line, {100.0f, 100.0f + k}, "line");
                 expect_near(r->pos, {100.0f + swing, 100.0f + k}, "pos at " + std::to_string(k));
             }
         }},
        {"delay_speed: half its pace for its first 30 ticks",
         {{"motion", "delay_speed"}, {"speed", 120.0}, {"threshold", 30}, {"parameter", 500}},
         {100, 100},
         {0, 1},
         [&](Flight& flight, const ProjectileRef& r) {
             // Full pace is 120 / 60 = 2 units a tick and a parameter of 500 halves it. Thirty
             // slow ticks give 30 units, ten full ones another 20.
             for (int k = 0; k < 30; ++k) pass(flight);
             expect_near(r->pos, {100.0f, 130.0f}, "slow start");
             for (int k = 0; k < 10; ++k) pass(flight);
             expect_near(r->pos, {100.0f, 150.0f}, "full pace");
         }},
        {"weak_homing: turns at most 1.5 degrees a tick toward the player for 10 ticks",
         {{"motion", "weak_homing"}, {"speed", 60.0}, {"threshold", 10}, {"parameter", 90.0}},
         {100, 100},
         {0, 1},
         [&](Flight& flight, const ProjectileRef& r) {
             // The player is far off to the right, so the wanted turn stays larger than the limit
             // of 90 / 60 = 1.5 degrees on each of the ten ticks.
             flight.player = {340.0f, 100.0f};
             for (int k = 1; k <= 10; ++k) {
                 pass(flight);
                 EXPECT_NEAR(degrees_from_down(r->dir), -1.5 * k, 1e-3);
             }
             // Past the threshold the heading is frozen at 15 degrees, although the player is
             // still well to the side.
             for (int k = 0; k < 10; ++k) pass(flight);
             EXPECT_NEAR(degrees_from_down(r->dir), -15.0, 1e-3);
         }},
        {"side wall: mirrored once, then out through the other side",
         {{"speed", 120.0}, {"radius", 4.0}, {"side_bounces", 1}},
         {8, 300},
         {-1, 0},
         [&](Flight& flight, const ProjectileRef& r) {
             // Two units a tick bring the centre from 8 to 4, just touching with radius 4, which
             // is not yet a bounce. The third move would reach 2 and is mirrored about 4 to 6.
             pass(flight);
             pass(flight);
             expect_near(r->pos, {4.0f, 300.0f}, "at the wall, not past it");
             pass(flight);
             expect_near(r->pos, {6.0f, 300.0f}, "mirrored");
             EXPECT_EQ(r->dir, (Vec2{1.0f, 0.0f}));
             EXPECT_EQ(r->side_bounces, 1);
             EXPECT_TRUE(r->reversed);
             // With its one bounce spent the round leaves on the right at 360 + 12 = 372, about
             // 183 passes away. The cap of 500 only keeps a round that never leaves from hanging
             // the test.
             int passes = 0;
             while (in_flight(flight, r) && passes < 500) {
                 pass(flight);
                 ++passes;
             }
             EXPECT_FALSE(in_flight(flight, r));
             EXPECT_GE(r->pos.x, 372.0f);
         }},
        {"bottom wall without a return speed: mirrored at the drawn radius above the bottom",
         {{"speed", 120.0}, {"radius", 4.0}, {"bottom_bounces", 1}},
         {100, 626},
         {0, 1},
         [&](Flight& flight, const ProjectileRef& r) {
             r->short_round = true;  // drawn radius 9.3: the bottom is at 630.7
             // The moves go 628, 630, then 632, which is past 630.7 and mirrors to 2 x 630.7 - 632
             // = 629.4. Using the spec's radius of 4 would have put the bottom at 636.
             pass(flight);
             pass(flight);
             expect_near(r->pos, {100.0f, 630.0f}, "above the bottom");
             pass(flight);
             expect_near(r->pos, {100.0f, 629.4f}, "mirrored");
             EXPECT_EQ(r->dir, (Vec2{0.0f, -1.0f}));
             EXPECT_EQ(r->bottom_bounces, 1);
             pass(flight);
             expect_near(r->pos, {100.0f, 627.4f}, "back up at its full pace");
         }},
        {"bottom wall with a return speed: stops on it, then back along its path at half pace",
         {{"speed", 120.0}, {"radius", 4.0}, {"bottom_bounces", 1}, {"bottom_return_speed", 0.5}},
         {100, 620},
         {0.6f, 0.8f},
         [&](Flight& flight, const ProjectileRef& r) {
             r->short_round = true;
             // Each tick moves (1.2, 1.6). The seventh would end at y = 631.2, so it is cut where
             // y meets 630.7: 1.1 / 1.6 of the step, or 0.825 sideways. The rest of that tick's
             // movement is dropped.
             for (int k = 0; k < 6; ++k) pass(flight);
             expect_near(r->pos, {107.2f, 629.6f}, "before the bottom");
             pass(flight);
             expect_near(r->pos, {108.025f, 630.7f}, "on its contact point");
             EXPECT_TRUE(r->reversed);
             const Vec2 contact = r->pos;
             pass(flight);
             expect_near(r->pos, contact + Vec2{-0.6f, -0.8f}, "one unit back the way it came");
             for (int k = 0; k < 5; ++k) pass(flight);
             EXPECT_EQ(r->bottom_bounces, 1);
             expect_near(r->pos, contact + Vec2{-3.6f, -4.8f}, "still at half pace", 2e-3f);
         }},
        {"exit guard: 12 beyond the field",
         {{"speed", 60.0}, {"radius", 4.0}},
         {100, 639},
         {0, 1},
         [&](Flight& flight, const ProjectileRef& r) {
             // Twelve ticks reach 651, inside 640 + 12; the thirteenth reaches 652, and touching
             // the limit already ends the round.
             for (int k = 0; k < 12; ++k) pass(flight);
             EXPECT_TRUE(in_flight(flight, r));
             expect_near(r->pos, {100.0f, 651.0f}, "inside the guard");
             pass(flight);
             EXPECT_FALSE(in_flight(flight, r));
         }},
        {"exit guard: radius and swing when they are wider",
         {{"motion", "sine"}, {"speed", 60.0}, {"radius", 4.0}, {"amplitude", 20.0}, {"cycle", 1000000}},
         {100, 639},
         {0, 1},
         [&](Flight& flight, const ProjectileRef& r) {
             // Radius 4 plus amplitude 20 widens the guard to 24, so 663 is still in and 664 is
             // out. The huge cycle keeps the swing near zero over these few ticks.
             for (int k = 0; k < 24; ++k) pass(flight);
             EXPECT_TRUE(in_flight(flight, r));
             pass(flight);
             EXPECT_FALSE(in_flight(flight, r));
         }},
        {"a bouncing kind without wall rules passes through the walls",
         {{"motion", "bounce"}, {"speed", 120.0}, {"radius", 4.0}},
         {350, 300},
         {1, 0},
         [&](Flight& flight, const ProjectileRef& r) {
             // Eleven moves of 2 units take it from 350 to 372, the exit limit, with no bounce at
             // 356 where its edge met the wall.
             for (int k = 0; k < 11; ++k) pass(flight);
             expect_near(r->pos, {372.0f, 300.0f}, "straight on");
             EXPECT_FALSE(in_flight(flight, r));
             EXPECT_EQ(r->side_bounces, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh bench for each row keeps the clock, the player's position and the rounds of one
        // case out of the next.
        FireBench bench;
        Flight& flight = *bench.flight;
        const ProjectileRef round = launch(flight, "BPX", row.spec, row.pos, row.dir);
        row.check(flight, round);
    }
}

TEST(ProjectileMotion, AWallContactPlaysOneBounceCue) {
    FireBench bench;
    Flight& flight = *bench.flight;
    // Into the bottom left corner: both walls in one tick, one cue.
    const ProjectileRef round =
        launch(flight, "BPX", {{"speed", 120.0}, {"radius", 4.0}, {"side_bounces", 1}, {"bottom_bounces", 1}},
               {5.0f, 630.0f}, Vec2{-1.0f, 1.0f}.normalized());
    round->short_round = true;
    // One diagonal step is about 1.41 on each axis: x falls to 3.59, under 4, and y rises to
    // 631.41, over 630.7. Both bounces are counted, but they share the cue.
    pass(flight);
    EXPECT_EQ(round->side_bounces, 1);
    EXPECT_EQ(round->bottom_bounces, 1);
    EXPECT_EQ(bench.count_cues("BT_BULLET_BOUNCE"), 1);
}

}  // namespace
}  // namespace tolvane
