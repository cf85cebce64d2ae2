#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight_test_support.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// The stream state whose next step is `target`: target x 48271^-1 modulo 2^31 - 1.
std::int64_t state_before(std::int64_t target) {
    std::int64_t inverse = 1;
    std::int64_t base = RNG_MULTIPLIER;
    for (std::int64_t e = RNG_MOD - 2; e > 0; e >>= 1) {
        if (e & 1) inverse = static_cast<std::int64_t>((static_cast<__int128>(inverse) * base) % RNG_MOD);
        base = static_cast<std::int64_t>((static_cast<__int128>(base) * base) % RNG_MOD);
    }
    return static_cast<std::int64_t>((static_cast<__int128>(target) * inverse) % RNG_MOD);
}

struct WaveBench : FlightBench {
    WaveBench() : FlightBench(rules_root()) { EXPECT_TRUE(flight->begin("T01", 5, "r")); }

    // Plans only these events on the running flight.
    void plan(const Json& events) {
        flight->spawn_plan.clear();
        flight->_plan_spawns(events);
    }
};

TEST(FlightWaves, PoolWalkTakesTheFirstCandidateWhoseWeightIsAboveTheRoll) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    const Json pool_event = Json::array({Json{{"kind", "pool"}, {"pool", "P_SPLIT"}, {"at", 0}}});
    struct Case {
        std::int64_t roll;
        std::string enemy;
        std::size_t count;
    };
    for (const Case& c : {Case{0, "E_A", 2}, Case{599, "E_A", 2}, Case{600, "E_B", 4}, Case{999, "E_B", 4}}) {
        // The roll is the candidate state - 1, below the rejection limit.
        flight.rng.set(Stream::spawn, state_before(c.roll + 1));
        bench.plan(pool_event);
        ASSERT_EQ(flight.spawn_plan.size(), c.count) << "roll " << c.roll;
        EXPECT_EQ(flight.spawn_plan[0]->enemy, c.enemy) << "roll " << c.roll;
        EXPECT_EQ(flight.planned_by_type, (Json{{c.enemy, c.count}})) << "roll " << c.roll;
    }
}

TEST(FlightWaves, FiveMembersOnThreeColumnsMakeTwoRows) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    bench.plan(
        Json::array({Json{{"id", "G"}, {"enemy", "E_A"}, {"formation", "F3"}, {"count", 5}, {"at", 30}}}));
    ASSERT_EQ(flight.spawn_plan.size(), 5u);
    // E_A: a 32-unit body, radius 12; F3: columns 120, 180, 240, row gap 30 (below body + 8 = 40).
    const std::vector<Vec2> expected = {{120, -12}, {180, -12}, {240, -12}, {120, -52}, {180, -52}};
    for (std::size_t i = 0; i < 5; ++i) {
        const SpawnRequest& request = *flight.spawn_plan[i];
        EXPECT_EQ(request.sequence, static_cast<std::int64_t>(i));
        EXPECT_EQ(request.due, 30 + 10 * static_cast<std::int64_t>(i));
        EXPECT_NEAR(request.pos.x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(request.pos.y, expected[i].y, 1e-3) << i;
        EXPECT_EQ(request.spawn_group, "G");
        EXPECT_DOUBLE_EQ(request.experience_weight, 1.0);
    }
}

TEST(FlightWaves, AHoverFormationHoldsItsMembersAtItsHeightWhateverTheirMotion) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    bench.plan(
        Json::array({Json{{"id", "H"}, {"enemy", "E_A"}, {"formation", "F_HOVER"}, {"count", 2}, {"at", 0}},
                     Json{{"id", "G"}, {"enemy", "E_A"}, {"formation", "F3"}, {"count", 1}, {"at", 0}}}));
    ASSERT_EQ(flight.spawn_plan.size(), 3u);
    // F_HOVER: one column hovering at 200 of the 640-high frame; the second row one row step
    // (E_A's 32-unit body + 8, more than the gap of 30) lower. F3 has no hover height.
    const double hover = 200.0 * flight.arena.y / Flight::ARENA.y;
    std::vector<EnemyRef> flown;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (request->spawn_group == "H") {
            ASSERT_TRUE(request->hover_y);
            EXPECT_NEAR(*request->hover_y, hover + (flown.empty() ? 0.0 : 40.0), 1e-6);
        } else {
            EXPECT_FALSE(request->hover_y);
        }
        flown.push_back(flight._spawn_enemy(*request));
    }
    // E_A flies a plain rail: without the hover it goes on down, with it it stays at its height.
    for (int t = 0; t < 900; ++t) {
        ++flight.tick;
        flight._move_enemies();
    }
    EXPECT_NEAR(flown[0]->pos.y, hover, 1e-3);
    EXPECT_NEAR(flown[1]->pos.y, hover + 40.0, 1e-3);
    EXPECT_GT(flown[2]->pos.y, hover + 40.0);
}

TEST(FlightWaves, EntryShapesExperienceAndUnnamedGroups) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    bench.plan(Json::array(
        {Json{{"enemy", "E_B"}, {"formation", "F5"}, {"count", 5}, {"at", 0}, {"experience_count", 2}},
         Json{{"enemy", "B01"}, {"formation", "MID"}, {"count", 1}, {"at", 100}}}));
    ASSERT_EQ(flight.spawn_plan.size(), 6u);
    // Wedge: the outer columns stand 26 units higher per column away from the middle.
    const double base = -10.0;
    const double lift[] = {52.0, 26.0, 0.0, 26.0, 52.0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(flight.spawn_plan[i]->pos.y, base - lift[i], 1e-3) << i;
        EXPECT_DOUBLE_EQ(flight.spawn_plan[i]->experience_weight, 0.4);
        EXPECT_EQ(flight.spawn_plan[i]->spawn_group, std::to_string(flight.spawn_plan[i]->sequence));
    }
    // MID puts its member in the middle, 50 above the top edge.
    EXPECT_EQ(flight.spawn_plan[5]->enemy, "B01");
    EXPECT_EQ(flight.spawn_plan[5]->pos, (Vec2{180.0f, -50.0f}));
}

TEST(FlightWaves, FormationColumnsFitTheArena) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    struct Case {
        const char* what;
        Json xs;
        double width;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"spaced columns stay", Json::array({120, 180, 240}), 32.0, {120, 180, 240}},
        // 160-wide members: two fit in 360; their 40 gap is spread by 168 / 40, and the row is
        // pushed to stay 4 units inside the left edge.
        {"too wide keeps the first columns",
         Json::array({40, 80, 120, 160, 200, 240, 280, 320}),
         160.0,
         {84, 252}},
        {"close columns spread", Json::array({170, 190}), 32.0, {160, 200}},
        {"coinciding columns are not spread", Json::array({100, 100, 200}), 32.0, {100, 100, 200}},
        {"one column", Json::array({10}), 32.0, {20}},
        {"no columns", Json::array(), 32.0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<float> columns = flight._formation_columns(c.xs, c.width);
        ASSERT_EQ(columns.size(), c.expected.size()) << c.what;
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_NEAR(columns[k], c.expected[k], 1e-3) << c.what;
        for (float x : columns) {
            EXPECT_GE(x - c.width / 2, 4.0 - 1e-3) << c.what;
            EXPECT_LE(x + c.width / 2, 356.0 + 1e-3) << c.what;
        }
    }
    // Formation xs are given on the 360-unit frame and follow the arena's width.
    flight.resize_arena({720.0f, 640.0f}, {0.0f, 0.0f, 720.0f, 640.0f});
    const std::vector<float> wide = flight._formation_columns(Json::array({120, 180, 240}), 32.0);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_NEAR(wide[0], 240.0f, 1e-3);
    EXPECT_NEAR(wide[2], 480.0f, 1e-3);
}

TEST(FlightWaves, ShapeBoundsDefaultToASmallBox) {
    EXPECT_EQ(Flight::_shape_bounds({}), (Rect2{-16.0f, -16.0f, 32.0f, 32.0f}));
    const BodyShapes shapes = {{{-3.0f, 2.0f}, {5.0f, -1.0f}}, {{0.0f, 7.0f}}};
    EXPECT_EQ(Flight::_shape_bounds(shapes), (Rect2{-3.0f, -1.0f, 8.0f, 8.0f}));
}

TEST(FlightWaves, SpawnOrderIsDueThenSequenceAndStable) {
    auto make = [](std::int64_t due, std::int64_t sequence, std::string enemy) {
        auto request = std::make_shared<SpawnRequest>();
        request->due = due;
        request->sequence = sequence;
        request->enemy = std::move(enemy);
        return request;
    };
    WaveBench bench;
    Flight& flight = *bench.flight;
    flight.spawn_plan = {make(30, 2, "c"), make(10, 5, "a"), make(30, 1, "b"), make(30, 2, "d")};
    flight._sort_spawn_plan();
    std::vector<std::string> order;
    for (const SpawnRef& request : flight.spawn_plan) order.push_back(request->enemy);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(FlightWaves, AttackTableTakesTheOverridesAndTheRollingBeamRule) {
    // Below chapter index 24 the rolling beam is the wave's beam in its rolling mode, whatever
    // the wave says of the rolling beam itself.
    WaveBench early;
    const Json& attacks = early.flight->enemy_attacks;
    EXPECT_EQ(attacks["A01"], (Json{{"count", 1}, {"period", 45}, {"first", 40}}));
    EXPECT_EQ(attacks["A02"], Json::object());
    EXPECT_EQ(attacks["A_E24_ROLL"],
              (Json{{"count", 1}, {"period", 120}, {"warning", 60}, {"capital_mode", "roll_beam"}}));
    // The data table is never changed.
    EXPECT_EQ(early.data->records("attacks")["A01"]["period"], 90);

    FlightBench late(FlightBench::rules_root());
    ASSERT_TRUE(late.flight->begin("T30", 5, "r"));
    EXPECT_EQ(late.flight->enemy_attacks["A_E24_ROLL"], (Json{{"count", 9}, {"period", 200}}));
}

TEST(FlightWaves, CarriedOpeningContinuesTheWaveClock) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    // By tick 100 the first group has arrived and the pool group (due from 120) is still pending.
    for (int i = 0; i < 100; ++i) flight.step();
    ASSERT_EQ(flight.tick, 100);
    auto survivor = std::make_shared<EnemyRecord>();
    survivor->id = "E_A";
    survivor->serial = 3;
    survivor->hp = 2;
    auto wreck = std::make_shared<EnemyRecord>();
    wreck->hp = 0;
    flight.enemies = {survivor, wreck};
    flight.bullets.push_back(std::make_shared<ProjectileRecord>());
    const std::vector<SpawnRef> pending = flight.spawn_plan;
    ASSERT_FALSE(pending.empty());
    std::vector<std::int64_t> pending_due;
    for (const SpawnRef& request : pending) pending_due.push_back(request->due);
    auto salvo = std::make_shared<FireRequest>();
    salvo->owner = survivor;
    salvo->reserved_shots = 3;
    flight.fire_plan = {salvo};

    flight.wave_index = 1;
    flight._open_wave(true, true);

    EXPECT_EQ(flight.tick, 100);
    EXPECT_EQ(flight.enemies, (std::vector<EnemyRef>{survivor}));
    EXPECT_EQ(flight.bullets.size(), 1u);
    EXPECT_EQ(flight.fire_plan, (std::vector<FireRef>{salvo}));
    EXPECT_EQ(flight.ordinary_fire.reserved_shots, 3);
    // T01_W02 plans three members from tick 0, 10 ticks apart: they follow the captured tick.
    std::int64_t fresh = 0;
    std::size_t kept = 0;
    for (const SpawnRef& request : flight.spawn_plan) {
        const auto old = std::find(pending.begin(), pending.end(), request);
        if (old != pending.end()) {
            ++kept;
            EXPECT_EQ(request->due, pending_due[static_cast<std::size_t>(old - pending.begin())]);
            EXPECT_EQ(request->source_wave, 0);
        } else {
            EXPECT_EQ(request->due, 100 + 10 * fresh);
            ++fresh;
            EXPECT_EQ(request->source_wave, 1);
        }
    }
    EXPECT_EQ(kept, pending.size());
    EXPECT_EQ(fresh, 3);
    EXPECT_EQ(flight.wave_total, 3);
    EXPECT_EQ(flight.wave_totals.at(1), 3);
    for (std::size_t i = 1; i < flight.spawn_plan.size(); ++i) {
        EXPECT_FALSE(Flight::_spawn_order(flight.spawn_plan[i], flight.spawn_plan[i - 1]));
    }
}

TEST(FlightWaves, OpeningWithoutCarryEmptiesTheWave) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    for (int i = 0; i < 40; ++i) flight.step();
    flight.enemies.push_back(std::make_shared<EnemyRecord>());
    flight.shots.push_back(std::make_shared<ProjectileRecord>());
    flight.offer = {"W02"};
    flight.pulse_requested = true;
    flight.wave_index = 1;
    flight._open_wave();
    EXPECT_EQ(flight.tick, 0);
    EXPECT_TRUE(flight.enemies.empty());
    EXPECT_TRUE(flight.shots.empty());
    EXPECT_TRUE(flight.offer.empty());
    EXPECT_FALSE(flight.pulse_requested);
    EXPECT_EQ(flight.spawn_plan.size(), 3u);
    // Every opening rebuilds the streams from the wave number.
    EXPECT_EQ(flight.rng.state(Stream::crit), seed_for(5, 1, 2, CRIT_SALT));
}

TEST(FlightWaves, FinalBossWaveEmptiesCarriedRounds) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    flight.bullets.push_back(std::make_shared<ProjectileRecord>());
    flight.enemy_hazards.push_back(std::make_shared<EnemyHazard>());
    flight.lightning_chains.push_back(LightningChain{});
    flight.shots.push_back(std::make_shared<ProjectileRecord>());
    flight.wave_index = 2;
    flight._open_wave(true, true);
    EXPECT_TRUE(flight._is_final_boss_wave());
    EXPECT_TRUE(flight.bullets.empty());
    EXPECT_TRUE(flight.enemy_hazards.empty());
    EXPECT_TRUE(flight.lightning_chains.empty());
    EXPECT_EQ(flight.shots.size(), 1u);
}

TEST(FlightWaves, EnemyRectAndVisibility) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord enemy;
    enemy.body_bounds = {-10.0f, -5.0f, 20.0f, 10.0f};
    enemy.pos = {100.0f, 50.0f};
    EXPECT_EQ(flight._enemy_rect(enemy), (Rect2{87.0f, 42.0f, 26.0f, 16.0f}));
    EXPECT_EQ(flight._enemy_rect(enemy, 0.0, 2.0), (Rect2{80.0f, 40.0f, 40.0f, 20.0f}));
    // An ordinary enemy is seen at 1.2 times its size: 6 above the top edge still overlaps.
    enemy.pos = {100.0f, -5.5f};
    EXPECT_TRUE(flight._enemy_is_visible(enemy));
    enemy.pos = {100.0f, -6.0f};  // touching the edge does not count
    EXPECT_FALSE(flight._enemy_is_visible(enemy));
    enemy.boss = true;  // a boss is seen at its own size
    enemy.pos = {100.0f, -5.5f};
    EXPECT_FALSE(flight._enemy_is_visible(enemy));
}

TEST(FlightWaves, WidthResizeRescalesOnlyX) {
    WaveBench bench;
    Flight& flight = *bench.flight;
    auto enemy = std::make_shared<EnemyRecord>();
    enemy->pos = {100.0f, 200.0f};
    enemy->start = {90.0f, -20.0f};
    flight.enemies = {enemy};
    auto shot = std::make_shared<ProjectileRecord>();
    shot->pos = {60.0f, 300.0f};
    shot->missile_trail = {{10.0f, 5.0f}};
    flight.shots = {shot};
    ASSERT_FALSE(flight.spawn_plan.empty());
    const Vec2 request = flight.spawn_plan[0]->pos;
    const Vec2 player = flight.player;

    flight.resize_arena({540.0f, 640.0f}, {0.0f, 0.0f, 540.0f, 640.0f});
    EXPECT_EQ(enemy->pos, (Vec2{150.0f, 200.0f}));
    EXPECT_EQ(enemy->start, (Vec2{135.0f, -20.0f}));
    EXPECT_EQ(shot->pos, (Vec2{90.0f, 300.0f}));
    EXPECT_EQ(shot->missile_trail[0], (Vec2{15.0f, 5.0f}));
    EXPECT_NEAR(flight.spawn_plan[0]->pos.x, request.x * 1.5f, 1e-3);
    EXPECT_EQ(flight.spawn_plan[0]->pos.y, request.y);
    EXPECT_NEAR(flight.player.x, player.x * 1.5f, 1e-3);
    EXPECT_EQ(flight.player.y, player.y);

    // A change of height alone rescales nothing; the aircraft is clamped into the new area and
    // the drag is cancelled.
    ASSERT_TRUE(flight.begin_drag(0, {10.0f, 10.0f}));
    flight.resize_arena({540.0f, 400.0f}, {0.0f, 0.0f, 540.0f, 400.0f});
    EXPECT_EQ(enemy->pos, (Vec2{150.0f, 200.0f}));
    EXPECT_EQ(flight.player.y, 400.0f - 20.0f);  // the bottom margin of the rules data
    EXPECT_EQ(flight.touch_id, -1);
    EXPECT_EQ(flight.target, flight.player);
}

}  // namespace
}  // namespace tolvane
