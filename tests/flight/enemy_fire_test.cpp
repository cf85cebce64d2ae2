// Enemy attack cycles and the fire plan: salvo patterns, the first salvo after entry, the
// bosses' cadence in the first chapters and their second phase, the ordinary fire budget's
// reservations, frozen enemies, barrel staggering and crossing salvos.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "enemy_fire_support.h"

namespace tolvane {
namespace {

using testing::degrees_from_down;
using testing::FireBench;

Json fan5() {
    return {{"first", 30},   {"period", 90},  {"count", 5},          {"pattern", "FAN"},
            {"angle", 60.0}, {"aim", "DOWN"}, {"projectile", "BP01"}};
}

// ---- Salvo patterns ----

TEST(EnemySalvos, FanSpreadsItsRoundsEvenlyOverItsAngle) {
    struct Row {
        std::int64_t count;
        double angle;
        std::vector<double> degrees;
    };
    const std::vector<Row> rows = {
        {5, 60.0, {-30.0, -15.0, 0.0, 15.0, 30.0}},
        {1, 60.0, {0.0}},
        {3, 40.0, {-20.0, 0.0, 20.0}},
    };
    for (const Row& row : rows) {
        FireBench bench;
        Json attack = fan5();
        attack["count"] = row.count;
        attack["angle"] = row.angle;
        bench.attack("A_FAN5", attack);
        bench.enemy("E_T", {180.0f, 100.0f});
        ASSERT_GE(bench.tick_until_fired(), 0);
        ASSERT_EQ(bench.flight->bullets.size(), row.degrees.size());
        for (std::size_t k = 0; k < row.degrees.size(); ++k) {
            EXPECT_NEAR(degrees_from_down(bench.flight->bullets[k]->dir), row.degrees[k], 1e-4)
                << "count " << row.count << " round " << k;
        }
    }
}

TEST(EnemySalvos, RingOfSevenHasEightSlotsWithOneGapThatStaysWhileTheRingTurns) {
    FireBench bench;
    Flight& flight = *bench.flight;
    bench.attack("A_FAN5",
                 {{"first", 30}, {"period", 40}, {"count", 7}, {"pattern", "RING"}, {"projectile", "BP01"}});
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f});
    ASSERT_GE(bench.tick_until_fired(), 0);
    const std::int64_t gap = enemy->gap;
    ASSERT_GE(gap, 0);
    ASSERT_LT(gap, 8);
    for (int salvo = 0; salvo < 3; ++salvo) {
        const std::vector<ProjectileRef> rounds(flight.bullets.end() - 7, flight.bullets.end());
        std::set<std::int64_t> slots;
        for (const ProjectileRef& round : rounds) {
            // Each round flies along one of the 8 directions 45 degrees apart, turned 9 degrees per salvo.
            double degrees = degrees_from_down(round->dir) - 9.0 * salvo;
            degrees = std::fmod(degrees + 720.0, 360.0);
            const double slot = degrees / 45.0;
            EXPECT_NEAR(slot, std::round(slot), 1e-4) << "salvo " << salvo;
            slots.insert(static_cast<std::int64_t>(std::llround(slot)) % 8);
        }
        EXPECT_EQ(slots.size(), 7u);
        EXPECT_FALSE(slots.contains(gap)) << "salvo " << salvo;
        EXPECT_EQ(enemy->gap, gap);
        if (salvo < 2) {
            ASSERT_GE(bench.tick_until_fired(), 0);
        }
    }
}

TEST(EnemySalvos, LanesOfFourMakeFiveLanesWithAFreshGapEverySalvo) {
    FireBench bench;
    Flight& flight = *bench.flight;
    bench.attack(
        "A_FAN5",
        {{"first", 30}, {"period", 20}, {"count", 4}, {"pattern", "LANE_GAP"}, {"projectile", "BP01"}});
    const EnemyRef enemy = bench.enemy("E_T", {100.0f, 90.0f});
    std::set<std::int64_t> gaps;
    for (int salvo = 0; salvo < 12; ++salvo) {
        flight.bullets.clear();
        ASSERT_GE(bench.tick_until_fired(), 0);
        ASSERT_EQ(flight.bullets.size(), 4u);
        gaps.insert(enemy->gap);
        std::set<std::int64_t> lanes;
        for (const ProjectileRef& round : flight.bullets) {
            // From the lane's x at the enemy's height (it has no barrels), straight down; it moved once.
            const double lane = static_cast<double>(round->pos.x) / (360.0 / 6.0) - 1.0;
            EXPECT_NEAR(lane, std::round(lane), 1e-4);
            EXPECT_NEAR(round->prior.y, 90.0f, 1e-4);
            EXPECT_EQ(round->dir, (Vec2{0.0f, 1.0f}));
            lanes.insert(std::llround(lane));
        }
        EXPECT_EQ(lanes.size(), 4u);
        EXPECT_FALSE(lanes.contains(enemy->gap));
    }
    // The gap is drawn anew for each salvo.
    EXPECT_GT(gaps.size(), 1u);
}

TEST(EnemySalvos, SnapAimFixesTheHeadingOnThePlayerWhenTheWarningStarts) {
    FireBench bench;
    Flight& flight = *bench.flight;
    Json attack = fan5();
    attack["count"] = 1;
    attack["aim"] = "SNAP_AIM";
    attack["warning"] = 20;
    attack["show_warning"] = true;
    bench.attack("A_FAN5", attack);
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f});
    flight.player = {280.0f, 200.0f};
    bench.tick();  // entry
    // The warning starts 20 ticks before the salvo; the player moves on afterwards.
    while (!enemy->warned) bench.tick();
    EXPECT_EQ(enemy->next_fire - flight.tick, 19);
    EXPECT_EQ(enemy->warning, 20);
    const Vec2 aimed = (Vec2{280.0f, 200.0f} - enemy->pos).normalized();
    flight.player = {20.0f, 500.0f};
    ASSERT_GE(bench.tick_until_fired(), 0);
    EXPECT_NEAR(flight.bullets[0]->dir.x, aimed.x, 1e-5);
    EXPECT_NEAR(flight.bullets[0]->dir.y, aimed.y, 1e-5);
    EXPECT_EQ(enemy->warning, 0);
    EXPECT_FALSE(enemy->warned);
}

// ---- When the first salvo comes ----

TEST(EnemySalvos, TheFirstSalvoComesAtLeast120TicksAfterEntry) {
    struct Row {
        const char* name;
        std::int64_t first;
        bool carrier;
        bool return_pass;
        std::optional<std::int64_t> formation_offset;
        std::int64_t entered_at;  // wave tick the fire starts
        std::int64_t first_salvo;
    };
    const std::vector<Row> rows = {
        {"ordinary", 30, false, false, {}, 0, 120},
        {"long first", 200, false, false, {}, 0, 200},
        {"carrier launch", 30, true, false, {}, 15, 45},
        {"carrier fighter on a return pass", 30, true, true, {}, 0, 120},
        {"formation offset", 30, false, false, 50, 0, 170},
    };
    for (const Row& row : rows) {
        FireBench bench;
        Json attack = fan5();
        attack["first"] = row.first;
        bench.attack("A_FAN5", attack);
        const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f});
        if (row.carrier) enemy->carrier_serial = 3;
        enemy->return_pass = row.return_pass;
        enemy->formation_first_fire_offset = row.formation_offset;
        EXPECT_EQ(bench.tick_until_fired(), row.first_salvo) << row.name;
        EXPECT_EQ(enemy->entered_at, row.entered_at) << row.name;
    }
}

TEST(EnemySalvos, AnEnemyStartsFiringOnlyOnceItHasEntered) {
    FireBench bench;
    Flight& flight = *bench.flight;
    // Its hull top is 16 above its centre: it has entered once its centre is 16 below the top edge.
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 10.0f});
    for (int i = 0; i < 5; ++i) bench.tick();
    EXPECT_FALSE(enemy->firing_started);
    enemy->pos.y = 16.0f;
    bench.tick();
    EXPECT_TRUE(enemy->firing_started);
    EXPECT_EQ(enemy->entered_at, 5);
    EXPECT_EQ(enemy->next_fire, 125);

    // A boss enters when it is as old as its motion's duration (60 ticks), wherever it is.
    const EnemyRef boss = bench.enemy("B_T", {180.0f, -200.0f});
    for (int i = 0; i < 60; ++i) bench.tick();
    EXPECT_FALSE(boss->firing_started);
    bench.tick();
    EXPECT_TRUE(boss->firing_started);
    EXPECT_EQ(boss->entered_at, boss->born + 60);
    EXPECT_EQ(flight.tick, boss->born + 61);
}

// ---- The bosses' attack record ----

TEST(EnemySalvos, BelowChapter20ABossFiresTwiceAsOftenWithTwiceTheRounds) {
    struct Row {
        const char* chapter;
        std::int64_t turn;
        SalvoPattern pattern;
        std::int64_t count;
        std::int64_t period;
        double angle;
    };
    // The boss cycles FAN, RING; its ring has 11 rounds; its fan is capped at 135 degrees.
    const std::vector<Row> rows = {
        {"C19", 0, SalvoPattern::fan, 6, 23, 135.0}, {"C19", 1, SalvoPattern::ring, 22, 23, 150.0},
        {"C20", 0, SalvoPattern::fan, 3, 45, 135.0}, {"C20", 1, SalvoPattern::ring, 11, 45, 150.0},
        {"C20", 2, SalvoPattern::fan, 3, 45, 135.0}, {"C05", 3, SalvoPattern::ring, 22, 23, 150.0},
    };
    for (const Row& row : rows) {
        FireBench bench(row.chapter);
        const EnemyRef boss = bench.enemy("B_T", {180.0f, 100.0f});
        boss->turn = row.turn;
        const AttackRef p = bench.flight->_attack_profile(*boss);
        EXPECT_EQ(p->pattern, row.pattern) << row.chapter << " turn " << row.turn;
        EXPECT_EQ(p->count, row.count) << row.chapter << " turn " << row.turn;
        EXPECT_EQ(p->period, row.period) << row.chapter << " turn " << row.turn;
        EXPECT_DOUBLE_EQ(p->angle.value_or(0.0), row.angle) << row.chapter << " turn " << row.turn;
        // Its record says the same.
        EXPECT_EQ(json_int(*p->record, "count", 0), row.count);
    }
    // An ordinary enemy keeps the table's record in the first chapters.
    FireBench bench("C05");
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f});
    EXPECT_EQ(bench.flight->_attack_profile(*enemy)->period, 90);
    EXPECT_EQ(bench.flight->_attack_profile(*enemy)->count, 5);
}

TEST(EnemySalvos, ABossSwitchesPhaseAtExactlyItsThreshold) {
    struct Row {
        std::int64_t hp;
        std::int64_t age;
        std::int64_t phase;
    };
    // Phase percent 50 of 1000 hit points; its motion lasts 60 ticks.
    const std::vector<Row> rows = {{501, 60, 1}, {500, 60, 2}, {100, 59, 1}, {100, 60, 2}, {1000, 500, 1}};
    for (const Row& row : rows) {
        FireBench bench("C25");
        Flight& flight = *bench.flight;
        const EnemyRef boss = bench.enemy("B_T", {180.0f, 120.0f});
        boss->hp = row.hp;
        boss->firing_started = true;
        boss->turn = 3;
        boss->gap = 2;
        flight.tick = 100;
        flight._boss_phase(*boss, row.age);
        EXPECT_EQ(boss->phase, row.phase) << "hp " << row.hp << " age " << row.age;
        if (row.phase == 1) continue;
        // The second attack starts afresh, the phase-2 outline replaces the first.
        EXPECT_EQ(boss->next_fire, 140);
        EXPECT_EQ(boss->turn, 0);
        EXPECT_EQ(boss->gap, -1);
        EXPECT_EQ(boss->phase_started_at, 100);
        EXPECT_TRUE(boss->fires);
        EXPECT_EQ(boss->body_bounds, (Rect2{-48.0f, -48.0f, 96.0f, 96.0f}));
        EXPECT_EQ(bench.count_cues("BT_BOSS_PHASE"), 1);
        ASSERT_EQ(flight.fx.size(), 1u);
        EXPECT_EQ(flight.fx[0]->id, "FX_PHASE_SHIFT");
        EXPECT_EQ(flight.fx[0]->limit, 30);
        EXPECT_EQ(flight._attack_for(*boss), "A_BOSS2");
        // It switches once.
        flight._boss_phase(*boss, row.age + 1);
        EXPECT_EQ(bench.count_cues("BT_BOSS_PHASE"), 1);
    }
}

TEST(EnemySalvos, RequestsOfTheFirstPhaseNeverFireAfterTheSwitch) {
    FireBench bench;
    Flight& flight = *bench.flight;
    bench.attack("A_BOSS", {{"first", 0},
                            {"period", 300},
                            {"count", 3},
                            {"bursts", 3},
                            {"interval", 30},
                            {"pattern", "FAN"},
                            {"angle", 30.0},
                            {"projectile", "BP01"}});
    const EnemyRef boss = bench.enemy("B_T", {180.0f, 120.0f});
    while (flight.bullets.empty()) bench.tick();
    ASSERT_EQ(flight.fire_plan.size(), 2u);  // the two later bursts
    boss->hp = 400;
    const std::int64_t switched = flight.tick;
    bench.tick();
    EXPECT_EQ(boss->phase, 2);
    EXPECT_TRUE(flight.fire_plan.empty());
    // Nothing more of the first attack; the second one's first salvo comes 40 ticks after the
    // switch: a ring of 8 (4 rounds doubled in the first chapters) with one of its 9 slots left out.
    const std::size_t fired = flight.bullets.size();
    EXPECT_EQ(bench.tick_until_fired(), switched + 40);
    EXPECT_EQ(flight.bullets.size() - fired, 8u);
    EXPECT_EQ(boss->turn, 1);
}

// ---- The ordinary fire budget ----

TEST(EnemySalvos, TheBudgetHoldsExactlyWhatThePlanReserves) {
    // Chapter 25: a band of 6 rounds a second, salvos of at most 2 rounds.
    FireBench bench("C25");
    Flight& flight = *bench.flight;
    bench.attack("A_FAN5", {{"first", 0},
                            {"period", 50},
                            {"count", 2},
                            {"bursts", 3},
                            {"interval", 25},
                            {"pattern", "FAN"},
                            {"angle", 20.0},
                            {"projectile", "BP01"}});
    std::vector<EnemyRef> enemies;
    for (int i = 0; i < 5; ++i) enemies.push_back(bench.enemy("E_T", {40.0f + 60.0f * i, 80.0f}));
    std::int64_t dropped = 0;
    for (int t = 0; t < 600; ++t) {
        // Owners die, leave on a return pass, freeze or change phase while their salvos wait.
        if (t == 130) enemies[1]->hp = 0;
        if (t == 210) enemies[2]->returning = true;
        if (t == 300) enemies[3]->frozen_until = flight.run_tick + 40;
        if (t == 360) enemies[4]->phase = 2;
        if (t == 420) {
            enemies[0]->returning = true;
            flight.enemies.erase(flight.enemies.begin());
        }
        const std::int64_t held = bench.planned_reservations();
        bench.tick();
        ASSERT_EQ(flight.ordinary_fire.reserved_shots, bench.planned_reservations()) << "tick " << t;
        ASSERT_LE(flight.ordinary_fire.shots_in_window() + flight.ordinary_fire.reserved_shots, 6)
            << "tick " << t;
        if (bench.planned_reservations() < held && t >= 130) ++dropped;
    }
    EXPECT_GT(dropped, 0);
    EXPECT_GT(flight.ordinary_fire.shots_in_window(), 0);
    // A fresh wave recounts what the carried plan reserves.
    flight.fire_plan.clear();
    flight.ordinary_fire.sync_reservations(flight.fire_plan);
    EXPECT_EQ(flight.ordinary_fire.reserved_shots, 0);
}

TEST(EnemySalvos, ARefusedSalvoStaysDueWithItsWarningAndFiresWhenTheBudgetAllows) {
    FireBench bench("C25");
    Flight& flight = *bench.flight;
    Json attack = fan5();
    attack["count"] = 2;
    attack["warning"] = 10;
    attack["show_warning"] = true;
    bench.attack("A_FAN5", attack);
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 80.0f});
    bench.tick();
    // The window is full until run tick 160.
    flight.ordinary_fire.reserve(flight.run_tick, 6);
    flight.ordinary_fire.commit(100, 6);
    while (flight.tick < enemy->next_fire) bench.tick();
    EXPECT_TRUE(enemy->warned);
    for (int i = 0; i < 30; ++i) bench.tick();
    EXPECT_TRUE(flight.bullets.empty());
    EXPECT_TRUE(enemy->warned);
    EXPECT_EQ(enemy->warning, 10);
    while (flight.bullets.empty()) bench.tick();
    EXPECT_EQ(flight.run_tick - 1, 160);
    EXPECT_EQ(bench.count_cues("BT_BOSS_WARN"), 0);
}

// ---- Frozen enemies ----

TEST(EnemySalvos, AnEnemyFrozen30TicksFiresEverythingItPlanned30TicksLater) {
    FireBench bench;
    Flight& flight = *bench.flight;
    bench.attack("A_FAN5", {{"first", 0},
                            {"period", 100},
                            {"count", 1},
                            {"bursts", 2},
                            {"interval", 40},
                            {"pattern", "FAN"},
                            {"projectile", "BP01"}});
    const EnemyRef free = bench.enemy("E_T", {100.0f, 100.0f});
    const EnemyRef frozen = bench.enemy("E_T", {260.0f, 100.0f});
    std::vector<std::int64_t> free_shots, frozen_shots;
    for (int t = 0; t < 400; ++t) {
        // Frozen for 30 ticks between its first salvo and its second burst.
        if (t == 130) frozen->frozen_until = flight.run_tick + 30;
        const std::size_t before = flight.bullets.size();
        bench.tick();
        for (std::size_t i = before; i < flight.bullets.size(); ++i) {
            (*flight.bullets[i]->owner_serial == free->serial ? free_shots : frozen_shots)
                .push_back(flight.tick - 1);
        }
    }
    // The pending second burst and every later salvo move by the 30 frozen ticks.
    EXPECT_EQ(free_shots, (std::vector<std::int64_t>{120, 160, 220, 260, 320, 360}));
    EXPECT_EQ(frozen_shots, (std::vector<std::int64_t>{120, 190, 250, 290, 350, 390}));
}

// ---- Barrels ----

TEST(EnemySalvos, AHullWithFewerBarrelsThanRoundsStaggersItsSalvo) {
    FireBench bench("C25");
    Flight& flight = *bench.flight;
    // Five rounds from two barrels: barrel 1 takes rounds 0, 1 and 2, barrel 0 rounds 3 and 4;
    // a barrel fires again once its last round is 14.2 away (8 ticks at 2 units a tick).
    Json attack = fan5();
    attack["first"] = 0;
    bench.attack("A_FAN5", attack);
    flight.ordinary_fire.begin(80, flight.data());  // a band that grants five rounds at once
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f}, "E_TWIN");
    ASSERT_EQ(flight._enemy_round_ports(*enemy).size(), 2u);
    const std::int64_t fired_at = bench.tick_until_fired();
    ASSERT_GE(fired_at, 0);
    EXPECT_EQ(flight.bullets.size(), 2u);
    ASSERT_EQ(flight.fire_plan.size(), 1u);
    EXPECT_EQ(*flight.fire_plan[0]->pending_rounds, (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_EQ(flight.fire_plan[0]->reserved_shots, 3);
    std::vector<std::size_t> counts;
    for (int i = 0; i < 20; ++i) {
        bench.tick();
        counts.push_back(flight.bullets.size());
    }
    EXPECT_EQ(counts[6], 2u);
    EXPECT_EQ(counts[7], 4u);
    EXPECT_EQ(counts[15], 5u);
    EXPECT_TRUE(flight.fire_plan.empty());
    EXPECT_EQ(flight.ordinary_fire.reserved_shots, 0);
    EXPECT_EQ(flight.ordinary_fire.shots_in_window(), 5);
    // Every round left a barrel with its flash.
    EXPECT_EQ(flight.fx.size(), 5u);
}

TEST(EnemySalvos, RoundsThatNeverClearTheirBarrelAreLostAtTheDeadline) {
    FireBench bench("C25");
    Flight& flight = *bench.flight;
    Json attack = fan5();
    attack["first"] = 0;
    attack["projectile_speed"] = 0.0;
    bench.attack("A_FAN5", attack);
    flight.ordinary_fire.begin(80, flight.data());
    bench.enemy("E_T", {180.0f, 100.0f}, "E_TWIN");
    const std::int64_t due = bench.tick_until_fired();
    ASSERT_GE(due, 0);
    for (int i = 0; i < 59; ++i) bench.tick();
    EXPECT_EQ(flight.fire_plan.size(), 1u);  // still waiting at due + 59
    EXPECT_EQ(flight.ordinary_fire.reserved_shots, 3);
    bench.tick();
    EXPECT_TRUE(flight.fire_plan.empty());
    EXPECT_EQ(flight.ordinary_fire.reserved_shots, 0);
    EXPECT_EQ(flight.bullets.size(), 2u);
}

// ---- Crossing salvos ----

TEST(EnemySalvos, ACrossingSalvoAnswersEachFireStopOnceWhenTheHullIsTurned) {
    struct Row {
        const char* name;
        std::int64_t since_stop;
        double yaw_error;
        std::int64_t entry_age;
        bool fires;
    };
    const std::vector<Row> rows = {
        {"turned and entered", 18, 0.0, 200, true},   {"too soon after the stop", 17, 0.0, 200, false},
        {"hull not turned yet", 18, 0.2, 200, false}, {"just within the turn", 18, 0.13, 200, true},
        {"still entering", 18, 0.0, 60, false},
    };
    for (const Row& row : rows) {
        FireBench bench;
        Flight& flight = *bench.flight;
        bench.attack("A_FAN5", fan5());
        const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f});
        enemy->firing_started = true;
        flight.run_tick = 500;
        enemy->appearance_at = flight.run_tick - row.entry_age;
        const CrossingAim aim{flight.run_tick - row.since_stop, {0.75f, 0.5f}};
        const Vec2 heading = (Vec2{270.0f, 320.0f} - enemy->pos).normalized();
        enemy->pose_yaw = flight._crossing_yaw(*enemy, heading) + row.yaw_error;
        flight._enemy_fire(enemy, true, aim);
        EXPECT_EQ(flight.fire_plan.size(), row.fires ? 1u : 0u) << row.name;
        if (!row.fires) continue;
        const FireRequest& request = *flight.fire_plan[0];
        EXPECT_EQ(request.profile->pattern, SalvoPattern::fan);
        EXPECT_EQ(request.profile->aim, SalvoAim::snap_aim);
        EXPECT_DOUBLE_EQ(*request.profile->angle, 44.0);
        EXPECT_EQ(request.crossing_at, aim.stamp);
        EXPECT_EQ(enemy->crossing_fired_at, aim.stamp);
        EXPECT_EQ(enemy->turn, 1);
        // The same stop is never answered twice.
        flight._enemy_fire(enemy, true, aim);
        EXPECT_EQ(flight.fire_plan.size(), 1u) << row.name;
    }
}

TEST(EnemySalvos, CrossingRoundsKeepTheirSpacingUntilTheStopIsOver) {
    FireBench bench;
    Flight& flight = *bench.flight;
    bench.attack("A_FAN5", fan5());
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f});
    enemy->firing_started = true;
    flight.run_tick = 500;
    const CrossingAim aim{flight.run_tick - 18, {0.75f, 0.5f}};
    const Vec2 heading = (Vec2{270.0f, 320.0f} - enemy->pos).normalized();
    enemy->pose_yaw = flight._crossing_yaw(*enemy, heading);
    flight._enemy_fire(enemy, true, aim);
    ASSERT_EQ(flight.fire_plan.size(), 1u);
    // The rounds all leave the hull's centre: each waits until the one before is 9.3 + 9.3 + 4
    // away. The first flies 22 degrees left of the aimed line.
    flight._emit_due_salvos();
    ASSERT_EQ(flight.bullets.size(), 1u);
    EXPECT_NEAR(degrees_from_down(flight.bullets[0]->dir), degrees_from_down(heading) - 22.0, 1e-3);
    EXPECT_EQ(*flight.fire_plan[0]->pending_rounds, (std::vector<std::int64_t>{1, 2, 3, 4}));
    std::vector<std::int64_t> released = {flight.run_tick};
    while (!flight.fire_plan.empty()) {
        flight._update_projectiles();
        ++flight.run_tick;
        ++flight.tick;
        const std::size_t before = flight.bullets.size();
        flight._emit_due_salvos();
        if (flight.bullets.size() > before) released.push_back(flight.run_tick);
    }
    // Two units a tick: 11.3 ticks to clear the spacing; the stop's salvo ends 37 ticks after it.
    EXPECT_EQ(released, (std::vector<std::int64_t>{500, 512}));
    EXPECT_EQ(flight.run_tick - aim.stamp, 37);
    EXPECT_NEAR(degrees_from_down(flight.bullets[1]->dir), degrees_from_down(heading) - 11.0, 0.5);
}

TEST(EnemySalvos, ACrossingRequestDiesWhenItsStopIs37TicksOld) {
    FireBench bench;
    Flight& flight = *bench.flight;
    bench.attack("A_FAN5", fan5());
    const EnemyRef enemy = bench.enemy("E_T", {180.0f, 100.0f});
    auto request = std::make_shared<FireRequest>();
    request->owner = enemy;
    request->profile = flight._attack_profile(*enemy);
    request->crossing_target = Vec2{0.5f, 0.9f};
    request->crossing_at = flight.run_tick - 37;
    flight.fire_plan.push_back(request);
    flight._emit_due_salvos();
    EXPECT_TRUE(flight.fire_plan.empty());
    EXPECT_TRUE(flight.bullets.empty());
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// ---- The packaged attacks ----

// Rounds a second of the boss's attack in its chapter's last wave, over its cycle of patterns.
double boss_rounds_per_second(Flight& flight, const std::string& chapter, std::int64_t phase) {
    EXPECT_TRUE(flight.begin(chapter, 3, "r"));
    while (!flight._is_final_boss_wave()) {
        ++flight.wave_index;
        flight._open_wave();
    }
    auto boss = std::make_shared<EnemyRecord>();
    boss->id = json_string(flight.chapter, "boss", "");
    boss->definition = flight.data().entry("enemies", boss->id);
    boss->boss = true;
    boss->phase = phase;
    const AttackRef first = flight._attack_profile(*boss);
    const auto turns = static_cast<std::int64_t>(std::max<std::size_t>(1, first->cycle_patterns.size()));
    double total = 0.0;
    for (boss->turn = 0; boss->turn < turns; ++boss->turn) {
        const AttackRef p = flight._attack_profile(*boss);
        EXPECT_TRUE(p->active) << chapter;
        total += static_cast<double>(p->count * p->bursts) / static_cast<double>(p->period);
    }
    return total / static_cast<double>(turns) * 60.0;
}

// The bosses' attacks as their final boss waves set them up: S01's boss by the special attacks'
// progression, the later chapters' returning bosses by their fleet encounters.
TEST(PackagedAttacks, ChapterBossesFireFromAGentleFirstChapterToAFierceLastOne) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    const auto boss_rounds_per_second = [&](const std::string& chapter, std::int64_t phase) {
        return tolvane::boss_rounds_per_second(*bench.flight, chapter, phase);
    };
    for (std::int64_t phase : {1, 2}) {
        const double first = boss_rounds_per_second("S01", phase);
        const double twentieth = boss_rounds_per_second("S20", phase);
        const double sixtieth = boss_rounds_per_second("S60", phase);
        const double last = boss_rounds_per_second("S109", phase);
        EXPECT_LT(first, 3.0) << "phase " << phase;
        EXPECT_LT(first, twentieth) << "phase " << phase;
        EXPECT_LT(twentieth, sixtieth) << "phase " << phase;
        EXPECT_LT(sixtieth, last) << "phase " << phase;
        // The same boss comes back stronger at each return, across the first chapters' rule too:
        // B01 closes S01, S11 and S28.
        EXPECT_LE(first, boss_rounds_per_second("S11", phase)) << "phase " << phase;
        EXPECT_LE(boss_rounds_per_second("S11", phase), boss_rounds_per_second("S28", phase))
            << "phase " << phase;
    }
}

TEST(PackagedAttacks, EveryHullFliesItsOwnAttackAndEveryWaveFires) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    const FlightData& data = *bench.data;
    std::set<std::string> seen;
    for (int n = 1; n <= 26; ++n) {
        const std::string id = (n < 10 ? "E0" : "E") + std::to_string(n);
        const std::string attack = json_string(data.entry("enemies", id), "attack1", "");
        EXPECT_TRUE(seen.insert(attack).second) << id << " shares " << attack;
    }
    // In every wave of every chapter each hull's first attack is on, cycles and fires rounds.
    Flight& flight = *bench.flight;
    for (const auto& [chapter, record] : data.records("chapters").items()) {
        ASSERT_TRUE(flight.begin(chapter, 3, "r"));
        for (std::int64_t wave = 0; wave < static_cast<std::int64_t>(json_at(record, "waves").size());
             ++wave) {
            flight.wave_index = wave;
            flight._open_wave();
            for (const std::string& id : seen) {
                const AttackRef p = flight._attack_table_profile(id);
                ASSERT_TRUE(p->active) << chapter << " wave " << wave << " " << id;
                EXPECT_GE(p->period, 24) << chapter << " " << id;
                EXPECT_GE(p->count, 1) << chapter << " " << id;
                EXPECT_FALSE(data.entry("projectiles", p->projectile).is_null()) << chapter << " " << id;
            }
        }
    }
}

}  // namespace
}  // namespace tolvane
