// Projectile motion of the player's own kinds: the shot that turns back once, the orb that
// bounces off the border until its last contact, the blade that leaves each wall in a seeded
// direction and its last bounces, and the fire zones that share one hit log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "hits_support.h"

namespace tolvane {
namespace {

using testing::HitBench;

// Launches one round from a copy of the spec, so a row's own spec is never written; the factor
// here replaces one the spec might name. Attack is fixed at 10. The caller keeps the returned
// reference, which lets a test read the round's last position and counters after the field has
// dropped it.
ProjectileRef shot(Flight& flight, const Json& spec, Vec2 pos, Vec2 dir, std::int64_t hits = 1) {
    Json full = spec;
    full["factor"] = 1000;
    return flight._add_projectile(flight.shots, "PP_TEST", pos, dir, 10, hits,
                                  std::make_shared<const Json>(full));
}

// Compares references, not contents: two rounds with equal fields still count as different ones.
bool in_flight(const Flight& flight, const ProjectileRef& round) {
    return std::find(flight.shots.begin(), flight.shots.end(), round) != flight.shots.end();
}

// Moves the shots first and advances the tick after, so an update sees the tick its pass began on.
// Collisions are not part of a pass; a test that needs them runs them itself.
void pass(Flight& flight) {
    flight._update_projectiles(flight.shots);
    ++flight.run_tick;
}

int count_cues(const HitBench& bench, const std::string& id) {
    return static_cast<int>(
        std::count_if(bench.cues.begin(), bench.cues.end(), [&](const auto& cue) { return cue.id == id; }));
}

// Both vectors are normalized here, so a caller may give a diagonal as (1, 1). The clamp matters
// because rounding can push the dot product of two parallel vectors just past 1, where acos
// returns NaN.
double degrees_between(Vec2 a, Vec2 b) {
    const double dot = std::clamp(static_cast<double>(a.normalized().dot(b.normalized())), -1.0, 1.0);
    return std::acos(dot) * 180.0 / std::numbers::pi;
}

TEST(PlayerShotMotion, AReverseShotTurnsBackOnceWhereItWouldLeaveTheField) {
    struct Row {
        const char* name;
        Vec2 start;
        bool turns;
    };
    const std::vector<Row> rows = {
        {"turns at the top edge", {100.0f, 5.0f}, true},
        {"launched outside, never turns", {100.0f, -5.0f}, false},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        // 2 units a tick, straight up.
        const ProjectileRef round =
            shot(flight, {{"motion", "reverse"}, {"speed", 120.0}}, row.start, {0, -1});
        // The cap only keeps a round that never leaves from hanging the test. The longest trip, 5
        // units up and about 650 down at 2 a tick, takes some 330 passes.
        int passes = 0;
        while (in_flight(flight, round) && passes < 1000) {
            pass(flight);
            ++passes;
        }
        EXPECT_EQ(round->reversed, row.turns) << row.name;
        EXPECT_EQ(count_cues(bench, "BT_BULLET_BOUNCE"), row.turns ? 1 : 0) << row.name;
        if (row.turns) {
            // Back down the field and out past the guard of 12 at the bottom, never turning again.
            EXPECT_GT(round->dir.y, 0.0f) << row.name;
            EXPECT_GT(round->pos.y, 640.0f + 12.0f) << row.name;
            // The round is dropped on the first pass that ends beyond the guard, so it can
            // overshoot by at most one move of 2 units.
            EXPECT_LE(round->pos.y, 640.0f + 12.0f + 2.0f) << row.name;
        } else {
            EXPECT_LT(round->pos.y, -12.0f) << row.name;
            // From -5 the round goes -7, -9, -11, -13: the fourth pass is the first beyond -12.
            EXPECT_LE(passes, 5) << row.name;
        }
    }
}

TEST(PlayerShotMotion, ABounceShotEndsOnItsLastContactWithoutMoving) {
    struct Row {
        Json spec;
        std::int64_t contacts;
    };
    const std::vector<Row> rows = {
        {{{"motion", "bounce"}, {"speed", 600.0}, {"radius", 4.0}},
         3},  // three when the round names no limit
        {{{"motion", "bounce"}, {"speed", 600.0}, {"radius", 4.0}, {"max_bounces", 5}}, 5},
        {{{"motion", "bounce"}, {"speed", 600.0}, {"radius", 4.0}, {"max_bounces", 1}}, 1},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        // A level flight meets only the left and right sides, one contact at a time, so checking x
        // is enough.
        const ProjectileRef orb = shot(flight, row.spec, {180.0f, 300.0f}, {1.0f, 0.0f});
        Vec2 last = orb->pos;
        int passes = 0;
        while (in_flight(flight, orb) && passes < 2000) {
            // Taken before the pass, so when the loop ends it holds the position from before the
            // final contact.
            last = orb->pos;
            pass(flight);
            ++passes;
            // The border is the field less twice the radius (it hits at twice its size).
            if (in_flight(flight, orb)) {
                EXPECT_GE(orb->pos.x, 8.0f - 1e-3f);
                EXPECT_LE(orb->pos.x, 352.0f + 1e-3f);
            }
        }
        // The contact that ends the orb still counts and still gives its cue, so both totals equal
        // the limit rather than one less.
        EXPECT_EQ(orb->bounces, row.contacts) << row.spec.dump();
        EXPECT_EQ(count_cues(bench, "BT_BULLET_BOUNCE"), row.contacts) << row.spec.dump();
        EXPECT_EQ(orb->pos, last) << "the last contact does not move it";
    }
}

TEST(PlayerShotMotion, ARandomBounceBladeLeavesAWallWithinItsSpread) {
    struct Row {
        const char* name;
        Vec2 start, dir;
        Vec2 inward;
        double spread;
    };
    // Makes (d, d) a unit vector, so the corner rows fly at the same speed as the others.
    const float d = std::sqrt(0.5f);
    // Each start is 4 units from its wall and a move covers 5, so the first update already makes
    // contact. The spread is measured from the inward direction: 60 degrees off a side's normal
    // stays at least 30 clear of the wall, and 30 off a corner's diagonal keeps 15 degrees from
    // both walls.
    const std::vector<Row> rows = {
        {"left side", {4.0f, 300.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, 60.0},
        {"top side", {180.0f, 4.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, 60.0},
        {"right side", {356.0f, 300.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}, 60.0},
        {"top left corner", {4.0f, 4.0f}, {-d, -d}, {1.0f, 1.0f}, 30.0},
        {"bottom right corner", {356.0f, 636.0f}, {d, d}, {-1.0f, -1.0f}, 30.0},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        double widest = 0.0;
        std::vector<float> seen;
        // All forty blades fly in one flight, so each takes a later draw of the same seeded
        // sequence. A new bench per blade could repeat the first draw.
        for (int i = 0; i < 40; ++i) {
            const ProjectileRef blade = shot(
                flight, {{"motion", "random_bounce"}, {"speed", 300.0}, {"radius", 3.0}}, row.start, row.dir);
            flight._update_projectiles(flight.shots);
            ASSERT_EQ(blade->bounces, 1) << row.name;
            const double off = degrees_between(blade->dir, row.inward);
            EXPECT_LE(off, row.spread + 1e-3) << row.name;
            widest = std::max(widest, off);
            seen.push_back(blade->dir.x);
            // Leaves the next update with only the new blade to move.
            flight.shots.clear();
        }
        // The draws spread the blades over most of the range, not one direction.
        EXPECT_GT(widest, row.spread * 0.6) << row.name;
        EXPECT_NE(*std::min_element(seen.begin(), seen.end()), *std::max_element(seen.begin(), seen.end()));
    }
}

TEST(PlayerShotMotion, ABladeMakesItsExtraBouncesAndEndsNineTicksAfterTheLast) {
    HitBench bench;
    Flight& flight = *bench.flight;
    // 10 units a tick toward the left wall; its life runs out after one move.
    const ProjectileRef blade = shot(flight,
                                     {{"motion", "random_bounce"},
                                      {"speed", 600.0},
                                      {"radius", 2.0},
                                      {"life_ticks", 1},
                                      {"extra_bounces", 1}},
                                     {18.0f, 300.0f}, {-1.0f, 0.0f});
    pass(flight);  // the one move of its life
    EXPECT_EQ(blade->bounces, 0);
    pass(flight);  // past its life, it meets the wall: its last extra bounce
    EXPECT_EQ(blade->bounces, 1);
    EXPECT_EQ(blade->extra_bounces_used, 1);
    EXPECT_EQ(blade->ricochet_tail_until, 1 + 9);
    // Nine tail moves cover at most 90 units, too little to reach another wall from here, so it is
    // the tail running out that ends the blade.
    for (int move = 1; move <= 8; ++move) {
        pass(flight);
        ASSERT_TRUE(in_flight(flight, blade)) << "tail move " << move;
    }
    pass(flight);
    EXPECT_FALSE(in_flight(flight, blade));
}

TEST(PlayerShotMotion, ABladeInItsTailEndsAtItsNextWallContact) {
    HitBench bench;
    Flight& flight = *bench.flight;
    const ProjectileRef blade = shot(flight,
                                     {{"motion", "random_bounce"},
                                      {"speed", 600.0},
                                      {"radius", 2.0},
                                      {"life_ticks", 1},
                                      {"extra_bounces", 3}},
                                     {5.0f, 300.0f}, {-1.0f, 0.0f});
    // Puts the blade in its tail by hand: past its life of 1, with the tail open until 20 and
    // three extra bounces unused. Neither time nor the bounce count can then explain its end.
    blade->age = 4;
    blade->ricochet_tail_until = 20;
    pass(flight);
    EXPECT_FALSE(in_flight(flight, blade));
    // Unlike the bounce orb's last contact, this one is not counted.
    EXPECT_EQ(blade->bounces, 0);
}

TEST(PlayerShotMotion, TwoFireZonesOverOneEnemyStrikeItOncePerInterval) {
    struct Outcome {
        std::vector<std::int64_t> strikes;  // ticks of the run that hurt the enemy
        std::int64_t damage = 0;
    };
    // Runs the same scene in a fresh bench with the given number of bombs, so the two outcomes can
    // be compared tick for tick.
    const auto burn = [](int zone_count) {
        HitBench bench;
        Flight& flight = *bench.flight;
        // Enough health to outlast every strike, so each drop in hp is the full damage dealt.
        EnemyRecord& enemy = bench.enemy("E_A", 1000000, {180.0f, 300.0f});
        enemy.body = {{{-16.0f, -16.0f}, {16.0f, -16.0f}, {16.0f, 16.0f}, {-16.0f, 16.0f}}};
        const Json bomb = {{"motion", "throw_fire"}, {"speed", 100.0},    {"life_ticks", 1},
                           {"zone_radius", 30.0},    {"zone_ticks", 200}, {"zone_interval", 30}};
        std::vector<ProjectileRef> zones;
        for (int i = 0; i < zone_count; ++i) {
            const ProjectileRef thrown = shot(flight, bomb, {180.0f, 500.0f}, {0.0f, -1.0f}, 0);
            thrown->owner = "W09";
            thrown->launch_pos = Vec2{180.0f, 500.0f};
            thrown->landing = enemy.pos;
            zones.push_back(thrown);
        }
        pass(flight);
        pass(flight);  // they land as fire zones
        Outcome outcome;
        for (const ProjectileRef& zone : zones) {
            EXPECT_EQ(zone->motion.kind, RoundMotionKind::fire_zone);
            // Compares addresses: the zones must use the very same log, not logs with equal
            // contents.
            EXPECT_EQ(&flight._hit_times(*zone), &flight.burn_hit_at);
        }
        // With strikes 30 ticks apart, 75 ticks hold three (such as 0, 30 and 60) and stop short
        // of a fourth at 90. The zones last 200, so none burns out during the count.
        for (int t = 0; t < 75; ++t) {
            const std::int64_t hp = enemy.hp;
            // The candidates are rebuilt before each collision step so that it works from the
            // current enemies and shot count.
            flight.collision_candidates.rebuild(flight.enemies, flight.shots.size());
            flight._collide_player_shots();
            if (enemy.hp < hp) outcome.strikes.push_back(flight.run_tick);
            outcome.damage += hp - enemy.hp;
            pass(flight);
        }
        // The zones' own logs stay empty, while the shared one holds the tick of the latest strike
        // under the enemy's serial.
        for (const ProjectileRef& zone : zones) EXPECT_TRUE(zone->hit_at.empty());
        EXPECT_EQ(flight.burn_hit_at.get(enemy.serial, -1),
                  outcome.strikes.empty() ? -1 : outcome.strikes.back());
        return outcome;
    };
    const Outcome one = burn(1);
    const Outcome two = burn(2);
    ASSERT_EQ(one.strikes.size(), 3u);
    EXPECT_EQ(one.strikes[1] - one.strikes[0], 30);
    EXPECT_EQ(one.strikes[2] - one.strikes[1], 30);
    EXPECT_GT(one.damage, 0);
    // The second zone adds no strike: the enemy waits out the interval once for both.
    EXPECT_EQ(two.strikes, one.strikes);
    EXPECT_EQ(two.damage, one.damage);
}

}  // namespace
}  // namespace tolvane
