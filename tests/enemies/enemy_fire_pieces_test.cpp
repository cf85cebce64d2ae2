// The pieces every enemy weapon shares: the ordinary fire budget (window, salvo limit, attack
// caps, sway shooters), the muzzles and the pick of a barrel for each round, the short round's
// look, shot spacing, the warning dots and muzzle flash, the depth order and the fighters' clear
// launch points.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../flight/enemy_fire_support.h"
#include "effects/impact_feedback.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_depth.h"
#include "enemies/enemy_muzzles.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/ordinary_enemy_fire.h"
#include "enemies/shot_spacing.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

using testing::FireBench;

// The window is driven by the ticks passed in, with no clock of its own. A salvo is first
// reserved, which holds its rounds, then committed, which moves them from the held count into the
// window. The cap compares window plus held plus wanted rounds with 6, so every step below changes
// one of these three terms.
TEST(OrdinaryEnemyFire, TheWindowForgetsSalvosSixtyTicksOld) {
    FireBench bench("C25");  // a band of 6 rounds a second
    OrdinaryEnemyFire& budget = bench.flight->ordinary_fire;
    ASSERT_TRUE(budget.reserve(100, 4));
    budget.commit(100, 4);
    ASSERT_TRUE(budget.reserve(130, 2));
    budget.commit(130, 2);
    EXPECT_EQ(budget.shots_in_window(), 6);
    // At tick 159 the salvo of tick 100 is 59 ticks old and still counts: 6 + 1 exceeds the cap of
    // 6. A refused reserve holds nothing, which the held count of exactly 1 further down confirms.
    EXPECT_FALSE(budget.reserve(159, 1));
    EXPECT_EQ(budget.shots_in_window(), 6);
    // Exactly 60 ticks after tick 100 the first four rounds are dropped. The count query takes no
    // tick, so it is the call to reserve that ages the window: 2 left + 1 wanted fits.
    EXPECT_TRUE(budget.reserve(160, 1));
    EXPECT_EQ(budget.shots_in_window(), 2);  // the salvo of tick 100 has left the window
    // Both earlier commits must have released what they held (4 and 2 rounds), otherwise this
    // count would be larger than the one round just granted.
    EXPECT_EQ(budget.reserved_shots, 1);
    // Held rounds count against the cap until they leave or are given back.
    EXPECT_TRUE(budget.reserve(160, 3));
    // By now 2 rounds are in the window and 1 + 3 are held, so one more would make 7.
    EXPECT_FALSE(budget.reserve(161, 1));
    // Giving rounds back is a plain subtraction on the public counter. With 1 still held the sum
    // is 2 + 1 + 1 = 4 and the next request fits.
    budget.reserved_shots -= 3;
    EXPECT_TRUE(budget.reserve(161, 1));
    // A salvo larger than the whole cap is never granted.
    EXPECT_FALSE(budget.reserve(10000, 7));
}

// The salvo limit steps up at chapters 28 and 80, and the rows sit on both sides of each step
// (27/28 and 79/80). The limit holds without a band too: chapter 5 has no rounds-per-second cap
// but still allows 2 rounds at once.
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
        // A leftover hold is planted so that begin has something to clear. Rounds held in one
        // chapter would otherwise eat into the budget of the next.
        budget.reserved_shots = 9;
        budget.begin(row.chapter, bench.flight->data());
        EXPECT_EQ(budget.salvo_limit(), row.limit) << row.chapter;
        EXPECT_EQ(budget.has_band(), row.cap > 0) << row.chapter;
        EXPECT_EQ(json_int(budget.band(), "shots_per_second", 0), row.cap) << row.chapter;
        EXPECT_EQ(budget.reserved_shots, 0);
    }
}

// Three conditions must hold together: the chapter has a band, the model is not a boss, and the
// combat role is not mini. The mini case uses the same model as the managed enemy, so the role
// alone decides it.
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

// The override comes back as a whole replacement attack, or as an empty object when the attack may
// stay as it is. An empty result therefore does not mean an attack that is switched off; the last
// row shows that an already empty attack also yields an empty object.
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
    // The record is taken by value, so the shared fan stays untouched and each row differs from it
    // in just the keys named. Keys that are not named must survive the override unchanged, since
    // whole records are compared.
    auto with = [](Json record, const Json& changes) {
        for (const auto& [key, value] : changes.items()) record[key] = value;
        return record;
    };
    // With an interval of 0 all bursts leave together and count as one salvo. Three bursts of 3
    // are 9 rounds against a limit of 2, so the result is 2 bursts of 1. With an interval of 10
    // each burst is measured alone, and 2 rounds per burst already fit.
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
    // The chapter is chosen when the bench is built, so each row needs a bench of its own.
    for (const Row& row : rows) {
        FireBench bench(row.chapter);
        const EnemyRef enemy = bench.enemy(row.boss ? "B_T" : "E_T", {0, 0});
        // This flag outranks the attack's own projectile: a marked enemy gets the swaying BP02
        // even where its attack names BP_BIG, while an unmarked one in a chapter with a band has
        // BP02 replaced by BP01.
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
    // Chapter 80 would allow a salvo of 4, so the 3 here comes from the band's separate sway limit
    // and not from the ordinary one.
    EXPECT_EQ(json_int(result, "count", 0), 3);
}

// A lone round picks its barrel by turn modulo the number of ports, and a negative turn wraps to
// the end (turn -1 of 3 ports gives port 2). In a larger salvo the slots run from the last port to
// the first and these rows do not depend on the turn. They agree with ports - 1 - slot * ports /
// count in integer division: 2 ports, slot 1 of 3 gives 2 - 1 - 0 = 1.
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
    // Slot 2 of 3 from two ports maps to port 0, hence the first point. With an empty port list
    // the index is -1, and the given fallback point is returned instead of indexing the list.
    EXPECT_EQ(EnemyMuzzles::volley_origin(ports, {9, 9}, 2, 3, 0), (Vec2{1, 1}));
    EXPECT_EQ(EnemyMuzzles::volley_origin({}, {9, 9}, 2, 3, 0), (Vec2{9, 9}));
}

// Both enemies share the model and position and differ in the asset, so the sockets must be looked
// up by the drawn hull. An empty list is a normal answer that callers have to handle.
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
        // The recoil depends on the enemy's last movement, so equal positions fix its direction
        // and let the expected shift be written as a plain vertical offset.
        twin->prior_pos = twin->pos;  // standing still: the recoil goes straight up
        twin->body_extent = 25.0;     // a recoil of 4 pixels
        // The muzzles are read before the hit is recorded, since the same enemy is shaken
        // afterwards and its resting positions could not be read again.
        const std::vector<Vec2> still = EnemyMuzzles::origins(flight, *twin);
        ASSERT_EQ(still.size(), 2u);
        ImpactFeedback::record_enemy_hit(*twin, flight.run_tick);
        flight.run_tick += 1;  // the pulse's full weight: squash 0.945 x 0.89
        const std::vector<Vec2> shaken = EnemyMuzzles::origins(flight, *twin);
        ASSERT_EQ(shaken.size(), 2u);
        // The order of the two effects matters: each barrel's offset is squashed about the hull's
        // centre, then the moved centre is added. A barrel 10 right and 20 below the centre ends
        // at x = 100 + 9.45 and y = 96 + 17.8. Scaling the recoil as well would give a different
        // y.
        const Vec2 centre = twin->pos + (c.moves ? Vec2{0.0f, -4.0f} : Vec2{});
        const Vec2 squash = c.moves ? Vec2{0.945f, 0.89f} : Vec2{1.0f, 1.0f};
        for (std::size_t i = 0; i < still.size(); ++i) {
            const Vec2 from_centre = still[i] - twin->pos;
            EXPECT_NEAR(shaken[i].x, centre.x + from_centre.x * squash.x, 1e-3);
            EXPECT_NEAR(shaken[i].y, centre.y + from_centre.y * squash.y, 1e-3);
        }
    }
}

// The arguments of clear_at are a point, the radius of the round to be placed and an extra gap;
// the radius of each round in flight is added to these. With no rounds in flight any point is
// clear, as the first check shows.
TEST(ShotSpacing, ARoundBlocksOnlyWithinTheSumOfTheRadiiAndTheGap) {
    FireBench bench;
    Flight& flight = *bench.flight;
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {0, 0}, 9.3, 4.0));
    const EnemyRef enemy = bench.enemy("E_T", {0, 0});
    const ProjectileRef round =
        flight._emit_attack_bullet(*enemy, "BP01", {100, 100}, {0, 1}, flight._projectile_record("BP01"));
    ASSERT_TRUE(round->short_round);
    // A short round reports a fixed clear radius, not one measured from its sprite. The sum is
    // then 9.3 + 9.3 + 4 = 22.6, so a distance of 22 blocks and 23 does not.
    EXPECT_DOUBLE_EQ(ShotSpacing::visible_radius(flight, *round), EnemyRoundVisuals::CLEAR_RADIUS);
    EXPECT_FALSE(ShotSpacing::clear_at(flight, {100.0f, 122.0f}, 9.3, 4.0));
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {100.0f, 123.0f}, 9.3, 4.0));
    // Clearing the flag on the same round switches it to the sprite's half width. The later checks
    // use radii and distances that binary floating point holds exactly, so the boundary case at
    // 17.5 cannot fail through rounding.
    round->short_round = false;
    EXPECT_DOUBLE_EQ(ShotSpacing::visible_radius(flight, *round), 4.0);  // an 8-wide sprite at scale 1
    // 9.5 + 4 + 4 = 17.5 apart exactly does not block; closer does; the ignored round never does.
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {100.0f, 117.5f}, 9.5, 4.0));
    EXPECT_FALSE(ShotSpacing::clear_at(flight, {100.0f, 117.25f}, 9.5, 4.0));
    // At a distance of 10 this point would be blocked; passing the round itself as the one to
    // ignore lets a round be tested against the others without blocking itself.
    EXPECT_TRUE(ShotSpacing::clear_at(flight, {100.0f, 110.0f}, 9.5, 4.0, round.get()));
    // An id without a known sprite yields a fallback radius of 5.5 instead of zero, so such a
    // round still keeps its distance from others.
    EXPECT_DOUBLE_EQ(ShotSpacing::radius(flight, "NO_SUCH_ROUND", 1.0), 5.5);
}

// The offset is amplitude * sin(2 * pi * age / cycle) along the side (heading.y, -heading.x). At
// age 10 of a 40-tick cycle the sine is 1, and a heading of (0, 1) gives (6, 0). At age 30 it is
// -1, and a heading of (1, 0) with side (0, -1) gives (0, 6).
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
    // The cycle is a divisor, so zero has to be caught before the phase is computed; the result is
    // a zero offset and not a NaN that would spread into the round's position.
    EXPECT_EQ(ShotSpacing::sine_offset({0.0f, 1.0f}, spec, 10.0), Vec2{});
}

// The candidates are tried in order: the muzzle itself, then points stepped sideways from it. The
// first one that is clear wins, so a fighter keeps its real muzzle whenever that is possible.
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
    // Failure is signalled by a non-finite coordinate, not by a separate flag. A caller must test
    // for it before using the point as a launch position.
    EXPECT_FALSE(std::isfinite(blocked.x));
    // Moving the round 7 to the left leaves the muzzle at distance 7 and the first side step at
    // 12.5, both inside 14.2. The second step, 9.5 to the side, is 16.5 away and becomes the
    // origin.
    flight.bullets[0]->pos = {93.0f, 100.0f};
    EXPECT_EQ(EnemyCarrier::shot_origin(flight, *fighter, {100, 100}, down, 120.0, false),
              (Vec2{109.5f, 100.0f}));
    // A fixed muzzle tries only itself; points within 4 of a side edge are skipped.
    EXPECT_FALSE(std::isfinite(EnemyCarrier::shot_origin(flight, *fighter, {100, 100}, down, 120.0, true).x));
    // With no rounds left to block anything, the refusal that follows can come from the side edge
    // alone: x = 2 is less than 4 from it.
    flight.bullets.clear();
    EXPECT_FALSE(std::isfinite(EnemyCarrier::shot_origin(flight, *fighter, {2, 100}, down, 120.0, true).x));
}

// Position i (from 0) is (i + 1) * ordinary / (sway + 1) in integer division: 10 ordinary and 3
// sway waves give 10/4, 20/4 and 30/4, that is 2, 5 and 7. The sway count is first capped at the
// ordinary count, so 3 and 5 give 0, 1, 2 without duplicates. No waves of either kind give an
// empty list.
TEST(OrdinaryEnemyFire, SwayWavesSpreadEvenlyOverTheChaptersOrdinaryWaves) {
    struct Row {
        std::int64_t ordinary, sway;
        std::vector<std::int64_t> positions;
    };
    const std::vector<Row> rows = {
        {8, 2, {2, 5}}, {8, 1, {4}}, {3, 5, {0, 1, 2}},  {1, 1, {0}},
        {0, 2, {}},     {6, 0, {}},  {10, 3, {2, 5, 7}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(OrdinaryEnemyFire::sway_positions(row.ordinary, row.sway), row.positions)
            << row.sway << " of " << row.ordinary;
    }
}

// The chapter of these cases flies W_OPEN, W_O2, W_NEXT (a boss wave) and W_O3: three ordinary
// waves of which the middle one (W_O2, wave 1) gets the band's one sway wave.
TEST(OrdinaryEnemyFire, SwayShootersAreTheFirstSingleFansOfASwayWave) {
    // A non-empty reinforcement replaces the enemy when the hull's attack is looked up, which is
    // why entry 4 ranks among the swaying fans although its enemy is the plain E_T.
    struct Request {
        std::string enemy;
        std::string reinforcement;
        bool array_unit = false;
        std::optional<CombatRole> role;
    };
    const std::vector<Request> plan = {
        {"E_T", "", false, std::nullopt},        // 0: a plain fan of BP01
        {"E_T", "", true, std::nullopt},         // 1: an array unit never sways
        {"E_T", "", false, CombatRole::tank},    // 2: nor a tank
        {"B_T", "", false, std::nullopt},        // 3: nor a boss
        {"E_T", "E_SW", false, std::nullopt},    // 4: a reinforcement flies its own hull's BP02 fan
        {"E_SW", "", false, std::nullopt},       // 5: BP02 fan
        {"E_T", "", false, CombatRole::normal},  // 6: a plain fan
    };
    struct Row {
        const char* name;
        const char* chapter;
        std::int64_t wave;
        const char* encounter;
        std::vector<std::size_t> shooters;
    };
    const std::vector<Row> rows = {
        // Two shooters: the swaying fans first, in plan order.
        {"the sway wave of chapter 80", "C80", 1, "ordinary", {4, 5}},
        {"another ordinary wave", "C80", 0, "ordinary", {}},
        {"the last ordinary wave", "C80", 3, "ordinary", {}},
        {"not an ordinary encounter", "C80", 1, "boss", {}},
        // One shooter.
        {"the sway wave of chapter 25", "C25", 1, "ordinary", {4}},
        {"no band", "C05", 1, "ordinary", {}},
    };
    for (const Row& row : rows) {
        FireBench bench(row.chapter);
        Flight& flight = *bench.flight;
        // The sway position counts ordinary waves, while wave_index counts all of them. Three
        // ordinary waves and one sway wave give position 3 / 2 = 1, which is W_O2; the boss wave
        // W_NEXT takes an index but no ordinary position, so W_O3 is index 3 but position 2.
        flight.chapter["waves"] = Json::array({"W_OPEN", "W_O2", "W_NEXT", "W_O3"});
        flight.wave_index = row.wave;
        // The encounter is set apart from the wave list because both are checked: the right wave
        // index with a boss encounter still gets no shooters.
        flight.wave["encounter"] = row.encounter;
        flight.spawn_plan.clear();
        for (const Request& entry : plan) {
            auto request = std::make_shared<SpawnRequest>();
            request->enemy = entry.enemy;
            request->reinforcement = entry.reinforcement;
            request->array_unit = entry.array_unit;
            request->combat_role = entry.role;
            flight.spawn_plan.push_back(request);
        }
        // Planning returns nothing; it marks the chosen spawn requests in place, so the plan has
        // to be filled before this call and the flags are read back afterwards.
        flight.ordinary_fire.plan(flight);
        std::vector<std::size_t> chosen;
        for (std::size_t i = 0; i < flight.spawn_plan.size(); ++i) {
            if (flight.spawn_plan[i]->sway_fire) chosen.push_back(i);
        }
        EXPECT_EQ(chosen, row.shooters) << row.name;
    }
    // With more shooters than swaying fans, the plain fans follow in plan order.
    FireBench bench("C80");
    Flight& flight = *bench.flight;
    // A single ordinary wave is itself the sway wave, since 1 / 2 = 0 in integer division. The
    // four entries then hold one swaying fan for the two shooters of chapter 80.
    flight.chapter["waves"] = Json::array({"W_OPEN"});
    flight.wave_index = 0;
    flight.wave["encounter"] = "ordinary";
    for (const char* model : {"E_T", "B_T", "E_T", "E_SW"}) {
        auto request = std::make_shared<SpawnRequest>();
        request->enemy = model;
        flight.spawn_plan.push_back(request);
    }
    flight.ordinary_fire.plan(flight);
    // The swaying fan at index 3 takes the first place although it stands last in the plan. The
    // second place goes to the earliest plain fan, index 0, which leaves index 2 without one.
    EXPECT_TRUE(flight.spawn_plan[0]->sway_fire);
    EXPECT_FALSE(flight.spawn_plan[2]->sway_fire);
    EXPECT_TRUE(flight.spawn_plan[3]->sway_fire);
}

TEST(EnemyMuzzles, TheHullRectangleRidesTheHitPulseUnlessTheHullIsSteady) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef enemy = bench.enemy("E_T", {100, 200});
    enemy->visual_scale = 0.5;
    // A 32 x 32 sprite x 2 x 0.5 x the display scale of 1.2.
    const EnemyMuzzles::HullRect calm = EnemyMuzzles::hull_rect(flight, *enemy, "E_T");
    EXPECT_EQ(calm.centre, (Vec2{100, 200}));
    EXPECT_NEAR(calm.size.x, 38.4f, 1e-4);
    EXPECT_NEAR(calm.size.y, 38.4f, 1e-4);
    // The enemy has just moved down by 10, which gives the recoil a direction to work from. The
    // calm rectangle was taken before the hit and serves as the reference for the steady hull.
    enemy->prior_pos = {100, 190};
    ImpactFeedback::record_enemy_hit(*enemy, flight.run_tick);
    // The expected values come from ImpactFeedback itself, so these checks prove that the
    // rectangle applies the pulse and recoil for the same age and setting, not what the pulse's
    // numbers are.
    for (const std::int64_t later : {0, 1, 2, 5, 6}) {
        for (const bool quiet : {false, true}) {
            flight.reduced_effects = quiet;
            const std::int64_t tick = flight.run_tick;
            flight.run_tick = tick + later;
            const Vec2 pulse =
                ImpactFeedback::enemy_scale(ImpactFeedback::motion_age(*enemy, flight.run_tick), quiet);
            const Vec2 recoil = ImpactFeedback::enemy_offset(*enemy, flight.run_tick, quiet);
            // The previous pass left the hull steady, so the flag is reset before the moving case
            // is measured.
            enemy->steady_hull = false;
            const EnemyMuzzles::HullRect hit = EnemyMuzzles::hull_rect(flight, *enemy, "E_T");
            EXPECT_EQ(hit.centre, enemy->pos + recoil) << later << quiet;
            EXPECT_NEAR(hit.size.x, 38.4f * pulse.x, 1e-4) << later << quiet;
            EXPECT_NEAR(hit.size.y, 38.4f * pulse.y, 1e-4) << later << quiet;
            enemy->steady_hull = true;
            const EnemyMuzzles::HullRect steady = EnemyMuzzles::hull_rect(flight, *enemy, "E_T");
            EXPECT_EQ(steady.centre, calm.centre);
            EXPECT_EQ(steady.size, calm.size);
            // The clock returns to the tick of the hit; otherwise the ages would add up from pass
            // to pass and the pulse would soon be over.
            flight.run_tick = tick;
        }
    }
}

// Capital hulls have a socket table apart from the ordinary barrel table. E14 is found in the
// first but not in the second, so a lookup has to pick the table that fits the hull.
TEST(EnemyMuzzles, CapitalHullsFireFromTheirOwnSockets) {
    struct Row {
        const char* asset;
        std::size_t barrels;
    };
    const std::vector<Row> rows = {{"E14", 2}, {"E24", 2}, {"E51", 2}, {"E52", 1},
                                   {"E54", 1}, {"E55", 1}, {"E_T", 0}};
    FireBench bench;
    for (const Row& row : rows) {
        const EnemyRef hull = bench.enemy("E_T", {180, 100}, row.asset);
        // A steady hull ignores pulse and recoil, which keeps the rectangle centred on the enemy's
        // own position in the sum below.
        hull->steady_hull = true;
        const std::vector<Vec2> barrels = EnemyMuzzles::capital_origins(*bench.flight, *hull);
        ASSERT_EQ(barrels.size(), row.barrels) << row.asset;
        // Sockets are fractions of the drawn size and not pixels: a socket at x = 0.25 on a hull
        // 40 wide lies 10 to the right of the centre. They follow any change of the hull's scale
        // without edits to the table.
        const std::span<const Vec2> sockets = EnemyMuzzles::capital_sockets(row.asset);
        const EnemyMuzzles::HullRect rect = EnemyMuzzles::hull_rect(*bench.flight, *hull, row.asset);
        for (std::size_t i = 0; i < barrels.size(); ++i) {
            // Unposed, a socket lies at its fraction of the hull's size from the centre.
            EXPECT_NEAR(barrels[i].x, 180.0f + sockets[i].x * rect.size.x, 1e-3) << row.asset << i;
            EXPECT_NEAR(barrels[i].y, 100.0f + sockets[i].y * rect.size.y, 1e-3) << row.asset << i;
        }
        if (row.barrels == 2) {
            // The hull stands at x = 180, so two mirrored barrels sum to 360 whatever their
            // spread.
            EXPECT_NEAR(barrels[0].x + barrels[1].x, 360.0f, 1e-3) << row.asset;
        }
    }
    EXPECT_TRUE(EnemyMuzzles::capital_sockets("E02").empty());
    EXPECT_EQ(EnemyMuzzles::barrel_sockets("E07").size(), 1u);
    EXPECT_TRUE(EnemyMuzzles::barrel_sockets("E14").empty());
}

TEST(EnemyMuzzles, ASalvoLeavesFromTheBarrelsOrFromTheCentreOfAHullWithout) {
    struct Row {
        const char* asset;
        bool from_centre;
    };
    for (const Row row : {Row{"E_T", true}, Row{"E_TWIN", false}}) {
        FireBench bench;
        // One round per salvo with no spread and no warning isolates the choice of the barrel:
        // nothing but the salvo's turn can change the launch point.
        bench.attack("A_FAN5", {{"first", 0},
                                {"period", 90},
                                {"count", 1},
                                {"pattern", "FAN"},
                                {"angle", 0.0},
                                {"aim", "DOWN"},
                                {"projectile", "BP01"},
                                {"warning", 0}});
        const EnemyRef enemy = bench.enemy("E_T", {180, 200}, row.asset);
        const std::vector<Vec2> barrels = EnemyMuzzles::origins(*bench.flight, *enemy);
        std::vector<Vec2> launched;
        for (int salvo = 0; salvo < 3; ++salvo) {
            ASSERT_GE(bench.tick_until_fired(), 0) << row.asset;
            // The newest round is at the back of the list right after the salvo, and its line
            // holds the point it was launched from. Its current position may already have moved
            // on.
            launched.push_back(bench.flight->bullets.back()->line);
        }
        for (std::size_t i = 0; i < launched.size(); ++i) {
            // Three salvos cover a full alternation and the return to the first barrel (0, 1, 0);
            // a hull without barrels falls back to its centre each time.
            const Vec2 expected = row.from_centre ? Vec2{180, 200} : barrels[i % 2];
            EXPECT_NEAR(launched[i].x, expected.x, 1e-3) << row.asset << " salvo " << i;
        }
    }
}

// The boss row keeps the normal role and is still refused, so the model counts as well as the
// role. A tank differs from a mini boss here: it is an ordinary hull for this purpose.
TEST(EnemyRoundVisuals, OnlyOrdinaryAirHullsFireShortRounds) {
    struct Row {
        const char* name;
        const char* model;
        CombatRole role;
        bool ground;
        bool short_round;
    };
    const std::vector<Row> rows = {
        {"an ordinary hull", "E_T", CombatRole::normal, false, true},
        {"a tank", "E_T", CombatRole::tank, false, true},
        {"a mini boss", "E_T", CombatRole::mini, false, false},
        {"a boss", "B_T", CombatRole::normal, false, false},
        {"a ground unit", "E_T", CombatRole::normal, true, false},
    };
    FireBench bench;
    for (const Row& row : rows) {
        const EnemyRef enemy = bench.enemy(row.model, {0, 0});
        enemy->combat_role = row.role;
        enemy->ground = row.ground;
        EXPECT_EQ(EnemyRoundVisuals::uses_short_round(*enemy), row.short_round) << row.name;
    }
    EXPECT_DOUBLE_EQ(EnemyRoundVisuals::LAUNCH_CLEARANCE, 14.2);
    EXPECT_DOUBLE_EQ(EnemyRoundVisuals::CLEAR_RADIUS, 9.3);
}

// A swaying round's heading is not the way it moves at a given moment, so its last step is used
// instead. The step is returned without scaling, (3, 4) and not a unit vector, so users must
// normalise it. A step of 0.01 is too short to give a reliable direction and the heading is used.
TEST(EnemyRoundVisuals, AShortRoundIsDrawnAlongItsDirectionOrItsSway) {
    struct Row {
        const char* name;
        RoundMotionKind motion;
        Vec2 prior, pos, dir;
        Vec2 drawn;
    };
    const std::vector<Row> rows = {
        {"a straight round along its direction", RoundMotionKind::linear, {0, 0}, {3, 4}, {0, 1}, {0, 1}},
        {"a swaying round along its travel", RoundMotionKind::sine, {10, 10}, {13, 14}, {0, 1}, {3, 4}},
        {"a swaying round that has not moved", RoundMotionKind::sine, {10, 10}, {10.01f, 10}, {1, 0}, {1, 0}},
    };
    for (const Row& row : rows) {
        ProjectileRecord round;
        round.motion.kind = row.motion;
        round.prior = row.prior;
        round.pos = row.pos;
        round.dir = row.dir;
        const Vec2 drawn = EnemyRoundVisuals::drawn_direction(round);
        EXPECT_NEAR(drawn.x, row.drawn.x, 1e-4) << row.name;
        EXPECT_NEAR(drawn.y, row.drawn.y, 1e-4) << row.name;
    }
}

// The 128 x 44 atlas holds two frames side by side, the glowing one in the left half and the quiet
// one in the right. A frame of 64 x 44 drawn at 0.3 measures 19.2 x 13.2, so around (100, 200) it
// spans 90.4 to 109.6 and 193.4 to 206.6.
TEST(EnemyRoundVisuals, AShortRoundIsItsFrameLaidAlongItsDirection) {
    struct Row {
        const char* name;
        Vec2 dir;
        bool quiet;
        Vec2 first_corner, third_corner;  // DRAW_RECT's top left and bottom right, laid out
        Vec2 first_uv, third_uv;
    };
    const std::vector<Row> rows = {
        {"heading right, glowing", {1, 0}, false, {90.4f, 193.4f}, {109.6f, 206.6f}, {0, 0}, {0.5f, 1}},
        {"heading right, quiet", {1, 0}, true, {90.4f, 193.4f}, {109.6f, 206.6f}, {0.5f, 0}, {1, 1}},
        // Down the screen the art's x axis points down and its y axis to the left.
        {"heading down", {0, 2}, false, {106.6f, 190.4f}, {93.4f, 209.6f}, {0, 0}, {0.5f, 1}},
    };
    for (const Row& row : rows) {
        ProjectileRecord round;
        round.pos = round.prior = {100, 200};
        round.dir = row.dir;
        // The direction of the last row has length 2 and must not stretch the quad. Turned
        // downward, the local corner (-9.6, -6.6) lands at x = 100 + 6.6 and y = 200 - 9.6.
        const std::array<Vertex, 4> corners = EnemyRoundVisuals::quad(round, {128, 44}, row.quiet);
        EXPECT_NEAR(corners[0].position.x, row.first_corner.x, 1e-4) << row.name;
        EXPECT_NEAR(corners[0].position.y, row.first_corner.y, 1e-4) << row.name;
        EXPECT_NEAR(corners[2].position.x, row.third_corner.x, 1e-4) << row.name;
        EXPECT_NEAR(corners[2].position.y, row.third_corner.y, 1e-4) << row.name;
        EXPECT_NEAR(corners[0].uv.x, row.first_uv.x, 1e-6) << row.name;
        EXPECT_NEAR(corners[0].uv.y, row.first_uv.y, 1e-6) << row.name;
        EXPECT_NEAR(corners[2].uv.x, row.third_uv.x, 1e-6) << row.name;
        EXPECT_NEAR(corners[2].uv.y, row.third_uv.y, 1e-6) << row.name;
    }
    // Without its art (the small tables carry none) nothing is drawn and the caller is told.
    FireBench bench;
    ProjectileRecord round;
    RecordingCanvas canvas;
    // The false result is what lets a caller draw something else in its place; the empty command
    // list shows that nothing was half drawn before giving up.
    EXPECT_FALSE(EnemyRoundVisuals::draw(canvas, *bench.flight, round, false));
    EXPECT_TRUE(canvas.commands().empty());
    // With the packaged art, one textured quad.
    testing::FlightBench packaged(testing::FlightBench::packaged_root());
    EXPECT_TRUE(EnemyRoundVisuals::draw(canvas, *packaged.flight, round, false));
    ASSERT_EQ(canvas.commands().size(), 1u);
    EXPECT_EQ(canvas.commands()[0].texture, EnemyRoundVisuals::atlas(*packaged.flight));
}

// The size that counts is an area, so 10 x 10, 4 x 25 and 2.5 x 40 are all equal at 100 and their
// serials settle the order. Without that tie-break, equal hulls could swap depth from frame to
// frame whenever the list changes order.
TEST(EnemyDepth, LargerHullsDrawFirstAndEqualFootprintsBySerial) {
    struct Hull {
        std::int64_t serial;
        Rect2 nominal;
        Rect2 body;
    };
    const std::vector<Hull> hulls = {
        {5, {0, 0, 10, 10}, {0, 0, 99, 99}},  // nominal bounds win over the body's
        {2, {}, {0, 0, 20, 5}},               // none: the body's 100
        {3, {0, 0, 4, 25}, {}},
        {9, {0, 0, 30, 30}, {}},
        {1, {0, 0, 1e-5f, 1e-5f}, {}},
        {4, {0, 0, 2.5f, 40}, {}},
    };
    std::vector<EnemyRef> enemies;
    for (const Hull& hull : hulls) {
        auto enemy = std::make_shared<EnemyRecord>();
        enemy->serial = hull.serial;
        enemy->nominal_bounds = hull.nominal;
        enemy->body_bounds = hull.body;
        enemies.push_back(enemy);
    }
    EXPECT_DOUBLE_EQ(EnemyDepth::footprint(*enemies[0]), 100.0);
    EXPECT_DOUBLE_EQ(EnemyDepth::footprint(*enemies[1]), 100.0);
    // The result holds raw pointers while the shared pointers stay in the given list, so the
    // ordering must not outlive that list.
    const std::vector<const EnemyRecord*> order = EnemyDepth::ordered(enemies);
    std::vector<std::int64_t> serials;
    for (const EnemyRecord* enemy : order) serials.push_back(enemy->serial);
    // Area comes first: serial 9 leads with 900 and serial 1 is last despite having the lowest
    // serial, because its area is next to nothing.
    EXPECT_EQ(serials, (std::vector<std::int64_t>{9, 2, 3, 4, 5, 1}));
    // The given list keeps its order.
    EXPECT_EQ(enemies[0]->serial, 5);
}

TEST(EnemyDepth, TheShadowIsTwoBlackCopiesOffsetDownAndRight) {
    FireBench bench;
    RecordingCanvas bare;
    EnemyDepth::shadow(bare, *bench.flight, "NO_SUCH_HULL", {50, 50}, {20, 20}, 0.0, 0.0, 0.0, false);
    // A hull without art leaves no shadow.
    EXPECT_TRUE(bare.commands().empty());

    testing::FlightBench packaged(testing::FlightBench::packaged_root());
    RecordingCanvas canvas;
    const Vec2 at{180, 300};
    EnemyDepth::shadow(canvas, *packaged.flight, "E02", at, {60, 60}, 0.0, 0.0, 0.0, false);
    ASSERT_EQ(canvas.commands().size(), 2u);
    struct Expected {
        Vec2 offset;
        float alpha;
        float scale;
    };
    // The fainter, larger and further offset copy is drawn first, and the denser one of the hull's
    // own size goes over it. Together they give a soft rim around a dark core.
    const Expected layers[2] = {{{4.0f, 6.0f}, 0.12f, 1.06f}, {{3.0f, 4.5f}, 0.34f, 1.0f}};
    float widths[2] = {};
    for (std::size_t n = 0; n < 2; ++n) {
        const RecordingCanvas::Command& command = canvas.commands()[n];
        ASSERT_FALSE(command.points.empty());
        // The bounds start from the first point and grow over the rest, so the centre and width do
        // not depend on how the quad's corners are ordered.
        Vec2 low = command.points[0], high = command.points[0];
        for (const Vec2 point : command.points) {
            low = {std::min(low.x, point.x), std::min(low.y, point.y)};
            high = {std::max(high.x, point.x), std::max(high.y, point.y)};
        }
        const Vec2 centre = (low + high) * 0.5f;
        EXPECT_NEAR(centre.x, at.x + layers[n].offset.x, 1e-3) << n;
        EXPECT_NEAR(centre.y, at.y + layers[n].offset.y, 1e-3) << n;
        widths[n] = high.x - low.x;
        for (const Color colour : command.colors) {
            EXPECT_EQ(colour.r + colour.g + colour.b, 0.0f) << n;
            EXPECT_NEAR(colour.a, layers[n].alpha, 1e-5) << n;
        }
    }
    // The ratio is checked and not the two widths, because the art's own proportions may affect
    // the absolute size but not the relation between the layers.
    EXPECT_NEAR(widths[0] / widths[1], 1.06f, 1e-4);
}

// Markers depend on the pattern: a fan measures its reach from the hull's extent along the
// heading, a ring goes round the hull, and lanes use the arena's width. Three ring or lane rounds
// need four places, since one is left open as the gap.
TEST(EnemyTelegraphs, WarningDotsStandWhereTheSalvoWillGo) {
    struct Row {
        const char* name;
        const char* model;
        Json attack;
        double extent;
        std::int64_t gap, turn;
        std::vector<Vec2> dots;
    };
    const Json fan = {{"count", 3}, {"pattern", "FAN"}, {"angle", 90.0}, {"projectile", "BP01"}};
    const Json ring = {{"count", 3}, {"pattern", "RING"}, {"projectile", "BP01"}};
    const Json lanes = {{"count", 3}, {"pattern", "LANE_GAP"}, {"projectile", "BP01"}};
    const Json single = {{"count", 1}, {"pattern", "FAN"}, {"angle", 90.0}, {"projectile", "BP01"}};
    // Sine and cosine of 45 degrees. A 90-degree fan of three sends its outer rounds 45 degrees to
    // each side of the heading, at a reach of 20 + 4 = 24. A fan of one ignores the spread and
    // goes straight ahead.
    const float h = static_cast<float>(std::sqrt(0.5));
    // Ring places run down, left, up, right. Gap 1 drops the left one; 10 salvos of 9 degrees turn
    // the ring by 90, so it starts at the left and gap 3 drops the one pointing down. Lanes stand
    // at multiples of 360 / 5 = 72, and gap 2 drops the third, at 216.
    const std::vector<Row> rows = {
        // Reach: body extent + 4, at least 10.
        {"a fan of 3 over 90 degrees",
         "E_T",
         fan,
         20.0,
         -1,
         0,
         {{100 + 24 * h, 100 + 24 * h}, {100, 124}, {100 - 24 * h, 100 + 24 * h}}},
        {"a small hull's fan", "E_T", single, 2.0, -1, 0, {{100, 110}}},
        // A boss: body extent + 12, at least 38; extent 40 without a body.
        {"a boss's single round", "B_T", single, 30.0, -1, 0, {{100, 142}}},
        {"a boss without a body", "B_T", single, 0.0, -1, 0, {{100, 152}}},
        {"a boss's narrow hull", "B_T", single, 10.0, -1, 0, {{100, 138}}},
        // Ring: four directions from straight down, a quarter turn apart, but the gap, at 25.
        {"a ring with gap 1", "E_T", ring, 20.0, 1, 0, {{100, 125}, {100, 75}, {125, 100}}},
        {"a ring turned by 10 salvos of 9 degrees",
         "E_T",
         ring,
         20.0,
         3,
         10,
         {{75, 100}, {100, 75}, {125, 100}}},
        // Lanes: four lanes across the 360-wide arena at the hull's height, but the gap.
        {"lanes with gap 2", "E_T", lanes, 20.0, 2, 0, {{72, 100}, {144, 100}, {288, 100}}},
    };
    FireBench bench;
    for (const Row& row : rows) {
        const EnemyRef enemy = bench.enemy(row.model, {100, 100});
        enemy->body_extent = row.extent;
        enemy->gap = row.gap;
        enemy->turn = row.turn;
        enemy->heading = {0, 1};
        // Gap and turn are read from the enemy's state and not from the attack record, so they
        // must be set before the markers are computed.
        const std::vector<Vec2> dots =
            EnemyTelegraphs::markers(*bench.flight, *enemy, AttackProfile::read(row.attack));
        ASSERT_EQ(dots.size(), row.dots.size()) << row.name;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_NEAR(dots[i].x, row.dots[i].x, 1e-3) << row.name << " dot " << i;
            EXPECT_NEAR(dots[i].y, row.dots[i].y, 1e-3) << row.name << " dot " << i;
        }
    }
}

TEST(EnemyTelegraphs, DotsAndMuzzleFlashesAreDrawnDiscsThatFade) {
    RecordingCanvas canvas;
    EnemyTelegraphs::draw_dot(canvas, {10, 20});
    ASSERT_EQ(canvas.commands().size(), 1u);
    EXPECT_EQ(canvas.commands()[0].kind, RecordingCanvas::Kind::circle);
    EXPECT_FLOAT_EQ(canvas.commands()[0].radius, 2.2f);
    EXPECT_FLOAT_EQ(canvas.commands()[0].colors[0].a, 0.44f);

    struct Row {
        std::int64_t age, limit;
        float fade;
    };
    FireBench bench;
    // The fade is 1 - age / limit: age 6 of 8 leaves 0.25, which gives the glow an alpha of 0.045
    // and the core 0.175. Both radii stay the same through the flash's life.
    for (const Row row : {Row{0, 8, 1.0f}, Row{4, 8, 0.5f}, Row{6, 8, 0.25f}, Row{8, 8, 0.0f}}) {
        RecordingCanvas flash_canvas;
        EffectRecord flash;
        flash.marker = "enemy_muzzle";
        flash.pos = {30, 40};
        flash.age = row.age;
        flash.limit = row.limit;
        EnemyTelegraphs::muzzle(flash_canvas, *bench.flight, flash, false);
        // Once the age reaches the limit the flash draws nothing at all, instead of two discs with
        // zero alpha.
        if (row.fade == 0.0f) {
            EXPECT_TRUE(flash_canvas.commands().empty()) << row.age;
            continue;
        }
        ASSERT_EQ(flash_canvas.commands().size(), 2u) << row.age;
        // The glow first, the core over it.
        EXPECT_FLOAT_EQ(flash_canvas.commands()[0].radius, 3.5f);
        EXPECT_NEAR(flash_canvas.commands()[0].colors[0].a, 0.18f * row.fade, 1e-5) << row.age;
        EXPECT_FLOAT_EQ(flash_canvas.commands()[1].radius, 1.4f);
        EXPECT_NEAR(flash_canvas.commands()[1].colors[0].a, 0.7f * row.fade, 1e-5) << row.age;
    }
}

}  // namespace
}  // namespace tolvane
