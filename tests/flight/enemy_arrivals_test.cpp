// Enemy arrivals: the scaling of points, arrivals within the enemy cap, return passes, the chapter
// boss's strength in its final wave, the first sightings and the boss comic's 70 % rule, and the
// effect list's cap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "enemy_bench.h"
#include "incentives/incentives.h"

namespace tolvane {
namespace {

using testing::EnemyBench;

TEST(EnemyArrivals, ScaledPointsRoundHalfUpInSixtyFourBits) {
    struct Case {
        std::int64_t base, chapter, wave, expected;
    };
    for (const Case& c : {Case{1, 1500, 1000, 2}, Case{1, 1499, 1000, 1}, Case{1000, 1000, 1000, 1000},
                          Case{300, 1500, 1040, 468}, Case{-1, 1500, 1000, -1}, Case{7, 0, 1000, 0},
                          // The largest factors the data may give, on a large base.
                          Case{9000000, 1000000, 1000000, 9000000000000}}) {
        EXPECT_EQ(Flight::_scaled(c.base, c.chapter, c.wave), c.expected)
            << c.base << " x " << c.chapter << " x " << c.wave;
    }
}

// Data factors are whole thousandths clamped to 0 .. 1000000, whatever the data says.
TEST(EnemyArrivals, DataFactorsAreClampedIntegers) {
    struct Case {
        const char* what;
        Json chapter_factor;
        Json wave_factor;
        std::int64_t expected_hp;  // of a hull with 3 units (300 points)
    };
    const std::vector<Case> cases = {
        {"plain", 1000, 1000, 300},
        {"a real factor takes its whole part", 1500.9, 1000, 450},
        {"a huge factor stops at 1000000", 1e30, 1000, 300000},
        {"both huge", 1e30, 1e30, 300000000},
        {"a negative factor counts as 0", -5000, 1000, 0},
        {"a text is the default", "fast", 1000, 300},
    };
    for (const Case& c : cases) {
        EnemyBench bench;
        bench.flight->chapter["hp_factor"] = c.chapter_factor;
        bench.flight->wave["hp_factor"] = c.wave_factor;
        EXPECT_EQ(bench.spawn("E_RAIL", {100, -20})->max_hp, c.expected_hp) << c.what;
    }
    // The wave's speed factor reads the same way.
    EnemyBench bench;
    bench.flight->wave["enemy_speed_permille"] = 1e40;
    EXPECT_DOUBLE_EQ(bench.spawn("E_RAIL", {100, -20})->speed, 60.0 * 1000.0);
}

TEST(EnemyArrivals, ArrivalsComeWhenDueAndSpawnWithTheirStartValues) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    auto request = std::make_shared<SpawnRequest>();
    request->enemy = "E_SWEEP";
    request->pos = {120, -20};
    request->due = 5;
    request->experience_weight = 0.5;
    flight.spawn_plan.push_back(request);
    for (int i = 0; i < 5; ++i) {
        flight._release_due_spawns();
        ++flight.tick;
    }
    EXPECT_TRUE(flight.enemies.empty());
    flight._release_due_spawns();
    ASSERT_EQ(flight.enemies.size(), 1u);
    EXPECT_TRUE(flight.spawn_plan.empty());
    const EnemyRecord& enemy = *flight.enemies[0];
    EXPECT_EQ(enemy.serial, 1);
    EXPECT_EQ(flight.spawned, 1);
    EXPECT_EQ(flight.spawned_wave, 1);
    EXPECT_EQ(enemy.born, 5);
    EXPECT_EQ(enemy.pos, (Vec2{120, -20}));
    EXPECT_EQ(enemy.start, enemy.pos);
    EXPECT_EQ(enemy.move.kind, MotionKind::sweep);
    EXPECT_EQ(enemy.move.period, 120);
    EXPECT_EQ(enemy.move.speed_factor, 500);
    EXPECT_EQ(enemy.hp, 300);
    EXPECT_EQ(enemy.attack, 500);
    EXPECT_TRUE(enemy.fires);
    // Its first salvo is the attack's `first` after its arrival.
    EXPECT_EQ(enemy.next_fire, 5 + 40);
    EXPECT_EQ(enemy.heading, (Vec2{0, 1}));
    EXPECT_EQ(enemy.gap, -1);
    EXPECT_DOUBLE_EQ(enemy.combo_credit, 0.5);
    EXPECT_DOUBLE_EQ(enemy.xp_credit, -1.0);
    EXPECT_FALSE(enemy.return_pass);
    // The spawn flash shows while few enemies fly.
    ASSERT_EQ(flight.fx.size(), 1u);
    EXPECT_EQ(flight.fx[0]->id, "FX_SPAWN");
    EXPECT_EQ(flight.fx[0]->pos, (Vec2{120, 18}));
    EXPECT_EQ(flight.fx[0]->limit, 12);
}

TEST(EnemyArrivals, ABossWaitsTheLengthOfItsDescentBeforeItsFirstSalvo) {
    EnemyBench bench;
    const EnemyRef boss = bench.spawn("B01", {180, -50});
    EXPECT_TRUE(boss->boss);
    EXPECT_EQ(boss->next_fire, 40 + 60);
}

// A hull that leaves at the bottom goes on its return pass and comes back from the top with its
// serial and hit points; its rounds leave the field with it.
TEST(EnemyArrivals, AnEnemyThatLeavesComesBackFromTheTop) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef enemy = bench.spawn("E_RAIL", {150, -20});
    enemy->hp = 123;
    enemy->pos.y = 660;  // its hull top is below the arena now
    auto round = std::make_shared<ProjectileRecord>();
    round->owner_serial = enemy->serial;
    auto other = std::make_shared<ProjectileRecord>();
    other->owner_serial = enemy->serial + 1;
    flight.bullets = {round, other};

    bench.pass();
    EXPECT_TRUE(enemy->returning);
    EXPECT_TRUE(flight.enemies.empty());
    ASSERT_EQ(flight.spawn_plan.size(), 1u);
    const SpawnRequest& back = *flight.spawn_plan[0];
    EXPECT_EQ(back.serial, enemy->serial);
    EXPECT_EQ(back.hp, 123);
    EXPECT_EQ(back.max_hp, 300);
    EXPECT_EQ(back.due, 10);
    EXPECT_EQ(back.enemy, "E_RAIL");
    EXPECT_EQ(back.pos, (Vec2{150, -15}));
    EXPECT_EQ(back.sequence, flight.wave_total + enemy->serial);
    EXPECT_TRUE(back.paced_entry);

    while (flight.tick < 10) {
        flight._release_due_spawns();
        ++flight.tick;
    }
    EXPECT_TRUE(flight.enemies.empty());
    flight._release_due_spawns();
    ASSERT_EQ(flight.enemies.size(), 1u);
    const EnemyRecord& again = *flight.enemies[0];
    EXPECT_NE(&again, enemy.get());
    EXPECT_EQ(again.serial, enemy->serial);
    EXPECT_EQ(again.hp, 123);
    EXPECT_TRUE(again.return_pass);
    EXPECT_EQ(flight.spawned, 1);
    EXPECT_EQ(flight.bullets, (std::vector<ProjectileRef>{other}));
}

TEST(EnemyArrivals, ReturnLanesStayInsideTheArena) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    // A 32-unit square hull reaches 16 x sqrt 2 from its centre, 1.2 times that on screen.
    const double margin = 16.0 * std::sqrt(2.0) * 1.2 + 3.0;
    for (const auto& [x, lane] :
         std::vector<std::pair<float, double>>{{5, margin}, {355, 360 - margin}, {180, 180}}) {
        flight.spawn_plan.clear();
        const EnemyRef enemy = bench.spawn("E_RAIL", {x, -20});
        flight._queue_return(*enemy);
        ASSERT_EQ(flight.spawn_plan.size(), 1u);
        EXPECT_NEAR(flight.spawn_plan[0]->pos.x, lane, 1e-3) << x;
    }
    // A boss never leaves, however low it flies.
    const EnemyRef boss = bench.spawn("B01", {180, 900});
    flight.enemies = {boss};
    bench.pass();
    EXPECT_FALSE(boss->returning);
    EXPECT_EQ(flight.enemies.size(), 1u);
}

// With the cap reached a due return still spawns as soon as a live enemy leaves, while a fresh
// arrival needs a slot that also counts every return in the plan, due or not.
TEST(EnemyArrivals, TheCapLetsAReturnInWhenAnEnemyLeaves) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    std::vector<EnemyRef> live;
    for (float x : {60.0f, 180.0f, 300.0f}) live.push_back(bench.spawn("E_RAIL", {x, 100}));
    auto queued_return = std::make_shared<SpawnRequest>();
    queued_return->enemy = "E_RAIL";
    queued_return->pos = {100, -15};
    queued_return->serial = 99;
    queued_return->sequence = 99;
    auto fresh = std::make_shared<SpawnRequest>();
    fresh->enemy = "E_RAIL";
    fresh->pos = {200, -15};
    fresh->sequence = 100;
    flight.spawn_plan = {queued_return, fresh};
    EXPECT_EQ(flight._new_aircraft_slots(), 0);

    flight._release_due_spawns();
    EXPECT_EQ(flight.enemies.size(), 3u);
    EXPECT_EQ(flight.spawn_plan.size(), 2u);

    // One leaves at the bottom: its own return joins the plan, due later.
    live[0]->pos.y = 700;
    bench.pass();
    ASSERT_EQ(flight.enemies.size(), 2u);
    ASSERT_EQ(flight.spawn_plan.size(), 3u);
    flight._release_due_spawns();
    ASSERT_EQ(flight.enemies.size(), 3u);
    EXPECT_EQ(flight.enemies.back()->serial, 99);
    // The fresh arrival still waits: 3 - 3 live - 1 pending return leaves no slot.
    EXPECT_EQ(flight._new_aircraft_slots(), 0);
    EXPECT_NE(std::find(flight.spawn_plan.begin(), flight.spawn_plan.end(), fresh), flight.spawn_plan.end());

    // Once two more have left and their returns came back, a slot opens only when the field and
    // the plan leave one.
    flight.enemies.clear();
    flight.spawn_plan = {fresh};
    flight._release_due_spawns();
    EXPECT_EQ(flight.enemies.size(), 1u);
    EXPECT_TRUE(flight.spawn_plan.empty());
}

TEST(EnemyArrivals, ABossAlwaysComesEvenAboveTheCap) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    for (float x : {60.0f, 180.0f, 300.0f}) bench.spawn("E_RAIL", {x, 100});
    auto boss = std::make_shared<SpawnRequest>();
    boss->enemy = "B01";
    boss->pos = {180, -50};
    flight.spawn_plan = {boss};
    flight._release_due_spawns();
    EXPECT_EQ(flight.enemies.size(), 4u);
    EXPECT_TRUE(flight.enemies.back()->boss);
}

TEST(EnemyArrivals, TheChapterBossOfTheFinalWaveIsTwiceAsStrong) {
    struct Case {
        const char* what;
        bool final_wave;
        const char* enemy;
        std::optional<std::int64_t> request_max_hp;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {"the chapter boss in its final wave", true, "B01", std::nullopt, 1800},
        {"the chapter boss in an earlier wave", false, "B01", std::nullopt, 900},
        {"another boss in the final wave", true, "B02", std::nullopt, 900},
        {"a request that brings its hit points", true, "B01", 500, 500},
    };
    for (const Case& c : cases) {
        EnemyBench bench;
        if (c.final_wave) bench.open_boss_wave();
        ASSERT_EQ(bench.flight->_is_final_boss_wave(), c.final_wave) << c.what;
        SpawnRequest request;
        request.enemy = c.enemy;
        request.pos = {180, -50};
        request.max_hp = c.request_max_hp;
        const EnemyRef boss = bench.flight->_spawn_enemy(request);
        EXPECT_EQ(boss->max_hp, c.expected) << c.what;
        EXPECT_EQ(boss->hp, c.expected) << c.what;
    }
}

TEST(EnemyArrivals, AnEnemyIsFirstSeenWhenItBecomesVisible) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    // 32 px hull shown at 1.2: it shows once its centre is above -19.2.
    const EnemyRef enemy = bench.spawn("E_RAIL", {100, -22});
    EXPECT_EQ(flight._enemy_entry_age(*enemy), Flight::ENEMY_ENTRY_TICKS);
    bench.pass(2);
    EXPECT_FALSE(enemy->appearance_at);
    EXPECT_EQ(flight._enemy_entry_age(*enemy), Flight::ENEMY_ENTRY_TICKS);
    EXPECT_TRUE(flight.incentive_sightings.empty());
    bench.pass();
    ASSERT_TRUE(enemy->appearance_at);
    EXPECT_EQ(*enemy->appearance_at, 2);
    EXPECT_EQ(flight._enemy_entry_age(*enemy), 1);
    EXPECT_EQ(flight.incentive_sightings,
              (Json{{"E_RAIL", {{"chapter", 1}, {"asset", "E_RAIL"}, {"kills", 0}}}}));
}

TEST(EnemyArrivals, CatalogueModelsOfRolesAndBosses) {
    EXPECT_EQ(Merits::model_id("E05", false, "normal"), "E05");
    EXPECT_EQ(Merits::model_id("E05", false, "tank"), "tank_E05");
    EXPECT_EQ(Merits::model_id("E05", false, "mini"), "E21");
    EXPECT_EQ(Merits::model_id("B03", true, "mini"), "B03");
    EXPECT_EQ(Merits::model_id("", true, "normal"), "");
}

// The boss comic: a boss of a boss wave is announced once, when 70 % of its hull is in the field
// below y 54.
TEST(EnemyArrivals, ABossIsAnnouncedOnceSeventyPercentInside) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    bench.open_boss_wave();
    std::vector<std::pair<std::string, std::int64_t>> announced;
    flight.story_boss_entered.connect(
        [&](const std::string& id, std::int64_t wave) { announced.emplace_back(id, wave); });
    const EnemyRef boss = bench.spawn("B01", {180, -50});
    // Its hull: a 100-unit square (bosses show at their own size).
    boss->body_bounds = {-50, -50, 100, 100};
    boss->pos = {180, 73};  // 69 units of 100 below 54
    flight._apply_story_boss_rule();
    EXPECT_TRUE(announced.empty());
    boss->pos = {180, 74};
    flight._apply_story_boss_rule();
    flight._apply_story_boss_rule();
    EXPECT_EQ(announced, (std::vector<std::pair<std::string, std::int64_t>>{{"B01", 2}}));
    EXPECT_TRUE(flight.story_boss_entries.contains(boss->serial));
}

TEST(EnemyArrivals, TwoBossesOnOneTickWaitForAComicThatHoldsTheFlight) {
    for (bool holds : {false, true}) {
        EnemyBench bench;
        Flight& flight = *bench.flight;
        bench.open_boss_wave();
        std::vector<std::string> announced;
        flight.story_boss_entered.connect([&](const std::string& id, std::int64_t) {
            announced.push_back(id);
            if (holds) flight.suspended = true;
        });
        for (const char* id : {"B01", "B02"}) {
            const EnemyRef boss = bench.spawn(id, {180, 200});
            boss->body_bounds = {-50, -50, 100, 100};
        }
        flight._apply_story_boss_rule();
        EXPECT_EQ(announced.size(), holds ? 1u : 2u);
        flight.suspended = false;
        flight._apply_story_boss_rule();
        EXPECT_EQ(announced, (std::vector<std::string>{"B01", "B02"}));
    }
    // Not in an ordinary wave.
    EnemyBench bench;
    int calls = 0;
    bench.flight->story_boss_entered.connect([&](const std::string&, std::int64_t) { ++calls; });
    bench.spawn("B01", {180, 300})->body_bounds = {-50, -50, 100, 100};
    bench.flight->_apply_story_boss_rule();
    EXPECT_EQ(calls, 0);
}

TEST(EnemyArrivals, TheEffectListNeverHoldsMoreThanSixtyFour) {
    EnemyBench bench;
    Flight& flight = *bench.flight;
    for (int i = 0; i < 70; ++i) flight._effect("FX_IMPACT", {10, 10}, {14, 14}, 9 + i);
    ASSERT_EQ(flight.fx.size(), Flight::FX_LIMIT);
    EXPECT_EQ(flight.fx.back()->limit, 9 + 63);
    // A spawn into a full list shows no flash.
    bench.spawn("E_RAIL", {100, -20});
    EXPECT_EQ(flight.fx.size(), Flight::FX_LIMIT);
    // Ageing drops each effect on the tick its age reaches its limit, the newest kept in order.
    for (int tick = 1; tick <= 9; ++tick) flight._age_effects();
    EXPECT_EQ(flight.fx.size(), 63u);
    EXPECT_EQ(flight.fx.front()->limit, 10);
    EXPECT_EQ(flight.fx.front()->age, 9);
    // An effect with limit 1 is gone after the ageing of the tick that added it.
    flight.fx.clear();
    flight._effect("FX_SPAWN", {}, {20, 20}, 1);
    flight._age_effects();
    EXPECT_TRUE(flight.fx.empty());
}

}  // namespace
}  // namespace tolvane
