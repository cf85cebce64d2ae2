// The pieces every enemy weapon shares: the ordinary fire budget (window, salvo limit, attack
// caps), the pick of a barrel for each round, shot spacing and the fighters' clear launch points.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../flight/enemy_fire_support.h"
#include "effects/impact_feedback.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_muzzles.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/ordinary_enemy_fire.h"
#include "enemies/shot_spacing.h"

namespace tolvane {
namespace {

using testing::FireBench;

TEST(OrdinaryEnemyFire, TheWindowForgetsSalvosSixtyTicksOld) {
    FireBench bench("C25");  // a band of 6 rounds a second
    OrdinaryEnemyFire& budget = bench.flight->ordinary_fire;
    ASSERT_TRUE(budget.reserve(100, 4));
    budget.commit(100, 4);
    ASSERT_TRUE(budget.reserve(130, 2));
    budget.commit(130, 2);
    EXPECT_FALSE(budget.reserve(159, 1));
    EXPECT_TRUE(budget.reserve(160, 1));
    EXPECT_EQ(budget.reserved_shots, 1);
    // Held rounds count against the cap until they leave or are given back.
    EXPECT_TRUE(budget.reserve(160, 3));
    EXPECT_FALSE(budget.reserve(161, 1));
    budget.reserved_shots -= 3;
    EXPECT_TRUE(budget.reserve(161, 1));
    // A salvo larger than the whole cap is never granted.
    EXPECT_FALSE(budget.reserve(10000, 7));
}

TEST(OrdinaryEnemyFire, SalvoLimitsAndBandsFollowTheChapter) {
    struct Row {
        std::int64_t chapter;
        std::int64_t limit;
        std::int64_t cap;  // rounds a second; 0 without a band
    };
    const std::vector<Row> rows = {{5, 2, 0}, {20, 2, 6}, {27, 2, 6}, {28, 3, 6}, {79, 3, 6}, {80, 4, 40}};
    FireBench bench;
    for (const Row& row : rows) {
        OrdinaryEnemyFire budget;
        budget.reserved_shots = 9;
        budget.begin(row.chapter, bench.flight->data());
        EXPECT_EQ(budget.salvo_limit(), row.limit) << row.chapter;
        EXPECT_EQ(budget.has_band(), row.cap > 0) << row.chapter;
        EXPECT_EQ(json_int(budget.band(), "shots_per_second", 0), row.cap) << row.chapter;
        EXPECT_EQ(budget.reserved_shots, 0);
    }
}

TEST(OrdinaryEnemyFire, ManagesOrdinaryEnemiesOfChaptersWithABand) {
    FireBench managed("C25");
    const EnemyRef enemy = managed.enemy("E_T", {0, 0});
    const EnemyRef boss = managed.enemy("B_T", {0, 0});
    const EnemyRef mini = managed.enemy("E_T", {0, 0});
    mini->combat_role = CombatRole::mini;
    EXPECT_TRUE(managed.flight->ordinary_fire.manages(*enemy));
    EXPECT_FALSE(managed.flight->ordinary_fire.manages(*boss));
    EXPECT_FALSE(managed.flight->ordinary_fire.manages(*mini));
    FireBench free("C05");
    EXPECT_FALSE(free.flight->ordinary_fire.manages(*free.enemy("E_T", {0, 0})));
}

TEST(OrdinaryEnemyFire, AttackOverridesCapSalvosAndSwapTheSwayingRound) {
    struct Row {
        const char* name;
        const char* chapter;
        bool boss;
        bool sway;
        Json attack;
        Json expected;  // empty: nothing changes
    };
    const Json fan = {{"count", 2}, {"bursts", 1}, {"interval", 0}, {"angle", 50.0}, {"projectile", "BP01"}};
    auto with = [](Json record, const Json& changes) {
        for (const auto& [key, value] : changes.items()) record[key] = value;
        return record;
    };
    const std::vector<Row> rows = {
        {"within the limit", "C25", false, false, fan, Json::object()},
        {"five rounds, limit 2", "C25", false, false, with(fan, {{"count", 5}}), with(fan, {{"count", 2}})},
        {"limit 3 from chapter 28", "C28", false, false, with(fan, {{"count", 5}}),
         with(fan, {{"count", 3}})},
        {"three bursts at once, limit 2", "C05", false, false, with(fan, {{"count", 3}, {"bursts", 3}}),
         with(fan, {{"count", 1}, {"bursts", 2}})},
        {"bursts with an interval are separate salvos", "C05", false, false,
         with(fan, {{"count", 2}, {"bursts", 3}, {"interval", 10}}), Json::object()},
        {"a boss keeps its attack", "C25", true, false, with(fan, {{"count", 9}}), Json::object()},
        {"the swaying round becomes the plain one with its factor", "C25", false, false,
         with(fan, {{"projectile", "BP02"}}),
         with(fan, {{"projectile", "BP01"}, {"projectile_factor", 800}})},
        {"without a band the swaying round stays", "C05", false, false, with(fan, {{"projectile", "BP02"}}),
         Json::object()},
        {"a sway shooter", "C25", false, true, with(fan, {{"count", 2}, {"projectile", "BP_BIG"}}),
         with(fan, {{"projectile", "BP02"}, {"projectile_factor", 1500}, {"angle", 34.0}})},
        {"a switched-off attack", "C25", false, false, Json::object(), Json::object()},
    };
    for (const Row& row : rows) {
        FireBench bench(row.chapter);
        const EnemyRef enemy = bench.enemy(row.boss ? "B_T" : "E_T", {0, 0});
        enemy->sway_fire = row.sway;
        const Json result =
            bench.flight->ordinary_fire.attack_override(*enemy, row.attack, bench.flight->data());
        EXPECT_EQ(result, row.expected) << row.name;
    }
    // A sway shooter fires at most the band's rounds per sway salvo.
    FireBench bench("C80");
    const EnemyRef shooter = bench.enemy("E_T", {0, 0});
    shooter->sway_fire = true;
    const Json result = bench.flight->ordinary_fire.attack_override(*shooter, with(fan, {{"count", 4}}),
                                                                    bench.flight->data());
    EXPECT_EQ(json_int(result, "count", 0), 3);
}

TEST(EnemyMuzzles, ARoundsBarrelFollowsItsSlot) {
    struct Row {
        std::size_t ports;
        std::int64_t slot, count, turn;
        std::int64_t port;
    };
    const std::vector<Row> rows = {
        {0, 0, 3, 0, -1},
        // Single shots alternate from salvo to salvo.
        {2, 0, 1, 0, 0},
        {2, 0, 1, 1, 1},
        {2, 0, 1, 2, 0},
        {3, 0, 1, -1, 2},
        // Three rounds from two barrels: the second barrel twice, then the first.
        {2, 0, 3, 0, 1},
        {2, 1, 3, 0, 1},
        {2, 2, 3, 0, 0},
        {5, 0, 5, 7, 4},
        {5, 2, 5, 7, 2},
        {5, 4, 5, 7, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EnemyMuzzles::volley_port(row.ports, row.slot, row.count, row.turn), row.port)
            << row.ports << " ports, slot " << row.slot << " of " << row.count << ", turn " << row.turn;
    }
    const std::vector<Vec2> ports = {{1, 1}, {2, 2}};
    EXPECT_EQ(EnemyMuzzles::volley_origin(ports, {9, 9}, 2, 3, 0), (Vec2{1, 1}));
    EXPECT_EQ(EnemyMuzzles::volley_origin({}, {9, 9}, 2, 3, 0), (Vec2{9, 9}));
}

TEST(EnemyMuzzles, HullsWithoutBarrelSocketsHaveNoMuzzles) {
    FireBench bench;
    const EnemyRef plain = bench.enemy("E_T", {100, 100});
    const EnemyRef twin = bench.enemy("E_T", {100, 100}, "E_TWIN");
    EXPECT_TRUE(EnemyMuzzles::origins(*bench.flight, *plain).empty());
    const std::vector<Vec2> barrels = EnemyMuzzles::origins(*bench.flight, *twin);
    ASSERT_EQ(barrels.size(), 2u);
    // Mirror images ahead of the centre, toward the nose.
    EXPECT_NEAR(barrels[0].x + barrels[1].x, 200.0f, 1e-3);
    EXPECT_LT(barrels[0].x, barrels[1].x);
    EXPECT_GT(barrels[0].y, 100.0f);
}

// A hit shakes the hull and its barrels with it: a tick after the hit the muzzles sit moved by
// the full recoil and squashed toward the centre; a steady hull and reduced effects keep them.
TEST(EnemyMuzzles, TheMuzzlesRideAHitHullsRecoilAndSquash) {
    struct Case {
        const char* what;
        bool steady;
        bool quiet;
        bool moves;
    };
    const std::vector<Case> cases{
        {"a hit hull", false, false, true},
        {"a steady hull", true, false, false},
        {"reduced effects", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FireBench bench;
        Flight& flight = *bench.flight;
        flight.reduced_effects = c.quiet;
        const EnemyRef twin = bench.enemy("E_T", {100, 100}, "E_TWIN");
        twin->steady_hull = c.steady;
        twin->prior_pos = twin->pos;  // standing still: the recoil goes straight up
        twin->body_extent = 25.0;     // a recoil of 4 pixels
        const std::vector<Vec2> still = EnemyMuzzles::origins(flight, *twin);
        ASSERT_EQ(still.size(), 2u);
        ImpactFeedback::record_enemy_hit(*twin, flight.run_tick);
        flight.run_tick += 1;  // the pulse's full weight: squash 0.945 x 0.89
        const std::vector<Vec2> shaken = EnemyMuzzles::origins(flight, *twin);
        ASSERT_EQ(shaken.size(), 2u);
        const Vec2 centre = twin->pos + (c.moves ? Vec2{0.0f, -4.0f} : Vec2{});
        const Vec2 squash = c.moves ? Vec2{0.945f, 0.89f} : Vec2{1.0f, 1.0f};
        for (std::size_t i = 0; i < still.size(); ++i) {
            const Vec2 from_centre = still[i] - twin->pos;
            EXPECT_NEAR(shaken[i].x, centre.x + from_centre.x * squash.x, 1e-3);
            EXPECT_NEAR(shaken[i].y, centre.y + from_centre.y * squash.y, 1e-3);
        }
    }
}

TEST(ShotSpacing, ARoundBlocksOnlyWithinTheSumOfTheRadiiAndTheGap) {
    FireBench bench;
    Flight& flight = *bench.flight;
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {0, 0}, 9.3, 4.0));
    const EnemyRef enemy = bench.enemy("E_T", {0, 0});
    const ProjectileRef round =
        flight._emit_attack_bullet(*enemy, "BP01", {100, 100}, {0, 1}, flight._projectile_record("BP01"));
    ASSERT_TRUE(round->short_round);
    EXPECT_DOUBLE_EQ(ShotSpacing::visible_radius(flight, *round), EnemyRoundVisuals::CLEAR_RADIUS);
    EXPECT_FALSE(ShotSpacing::clear_at(flight, {100.0f, 122.0f}, 9.3, 4.0));
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {100.0f, 123.0f}, 9.3, 4.0));
    round->short_round = false;
    EXPECT_DOUBLE_EQ(ShotSpacing::visible_radius(flight, *round), 4.0);  // an 8-wide sprite at scale 1
    // 9.5 + 4 + 4 = 17.5 apart exactly does not block; closer does; the ignored round never does.
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {100.0f, 117.5f}, 9.5, 4.0));
    EXPECT_FALSE(ShotSpacing::clear_at(flight, {100.0f, 117.25f}, 9.5, 4.0));
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {100.0f, 110.0f}, 9.5, 4.0, round.get()));
    EXPECT_DOUBLE_EQ(ShotSpacing::radius(flight, "NO_SUCH_ROUND", 1.0), 5.5);
}

TEST(ShotSpacing, ASwayingRoundSwingsAcrossItsHeading) {
    RoundMotion spec;
    spec.amplitude = 6.0;
    spec.cycle = 40.0;
    const Vec2 at_quarter = ShotSpacing::sine_offset({0.0f, 1.0f}, spec, 10.0);
    EXPECT_NEAR(at_quarter.x, 6.0f, 1e-5);
    EXPECT_NEAR(at_quarter.y, 0.0f, 1e-5);
    const Vec2 sideways = ShotSpacing::sine_offset({1.0f, 0.0f}, spec, 30.0);
    EXPECT_NEAR(sideways.x, 0.0f, 1e-5);
    EXPECT_NEAR(sideways.y, 6.0f, 1e-5);
    // A swing of no length is no swing.
    spec.cycle = 0.0;
    EXPECT_EQ(ShotSpacing::sine_offset({0.0f, 1.0f}, spec, 10.0), Vec2{});
}

TEST(EnemyCarrier, AFighterFiresFromTheFirstClearPointBesideItsMuzzle) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef fighter = bench.enemy("E_T", {100, 100});
    fighter->launch_lane = 1;  // odd lane: offsets to its right of the heading
    const Vec2 down{0, 1};
    EXPECT_EQ(EnemyCarrier::shot_origin(flight, *fighter, {100, 100}, down, 120.0, false), (Vec2{100, 100}));
    // A round at the muzzle blocks it; 5.5 to the side is still within 14.2, 9.5 beyond the round.
    const EnemyRef other = bench.enemy("E_T", {0, 0});
    flight._emit_attack_bullet(*other, "BP01", {100, 100}, down, flight._projectile_record("BP01"));
    const Vec2 blocked = EnemyCarrier::shot_origin(flight, *fighter, {100, 100}, down, 120.0, false);
    EXPECT_FALSE(std::isfinite(blocked.x));
    flight.bullets[0]->pos = {93.0f, 100.0f};
    EXPECT_EQ(EnemyCarrier::shot_origin(flight, *fighter, {100, 100}, down, 120.0, false),
              (Vec2{109.5f, 100.0f}));
    // A fixed muzzle tries only itself; points within 4 of a side edge are skipped.
    EXPECT_FALSE(std::isfinite(EnemyCarrier::shot_origin(flight, *fighter, {100, 100}, down, 120.0, true).x));
    flight.bullets.clear();
    EXPECT_FALSE(std::isfinite(EnemyCarrier::shot_origin(flight, *fighter, {2, 100}, down, 120.0, true).x));
}

}  // namespace
}  // namespace tolvane
