// Guided enemies: which requests a wave turns into guided hulls, and how they steer once on
// screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_director.h"
#include "enemies/guidance.h"
#include "flight/flight.h"

namespace tolvane {
namespace {

using testing::FlightBench;

struct GuidanceBench : FlightBench {
    GuidanceBench() : FlightBench(std::string(TOLVANE_FIXTURES_DIR) + "/director_rules") {
        flight->chapter = data->entry("chapters", "D01");
        flight->wave = data->entry("waves", "D_W1");
        flight->spawn_plan.clear();
        flight->hostile_groups.clear();
        flight->enemies.clear();
        flight->player = {180, 500};
        flight->player_body = {{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}};
    }

    SpawnRef add(const std::string& enemy) {
        auto made = std::make_shared<SpawnRequest>();
        made->enemy = enemy;
        made->sequence = static_cast<std::int64_t>(flight->spawn_plan.size());
        flight->spawn_plan.push_back(made);
        return made;
    }

    EnemyRef guided(const std::string& mode, Vec2 pos, double speed = 60.0) {
        auto made = std::make_shared<EnemyRecord>();
        made->guidance_mode = mode;
        made->pos = made->start = pos;
        made->speed = speed;
        flight->enemies.push_back(made);
        return made;
    }

    // One motion step as the flight takes it.
    void step(EnemyRecord& enemy) { enemy.pos = Guidance::position(*flight, enemy); }
};

Json roster_of(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Json roster = Json::array();
    for (const auto& [source, mode] : entries)
        roster.push_back(Json{{"source", source}, {"enemy", "E30"}, {"mode", mode}, {"ratio", 1.2}});
    return roster;
}

TEST(Guidance, BudgetFollowsTheEligibleRequests) {
    struct Case {
        int requests;  // eligible requests of E01
        int converted;
    };
    for (const Case& c : {Case{4, 1}, Case{1, 1}, Case{12, 1}, Case{13, 2}, Case{21, 3}, Case{30, 3}}) {
        GuidanceBench bench;
        Flight& flight = *bench.flight;
        // Four entries over the same source: the budget, not the roster, decides.
        flight.chapter["guided_roster"] =
            roster_of({{"E01", "slow_homing"}, {"E01", "terminal"}, {"E01", "charge"}, {"E01", "terminal"}});
        for (int i = 0; i < c.requests; ++i) bench.add("E01");
        // Neither array units nor mini bosses count, nor are they converted.
        bench.add("E01")->array_unit = true;
        bench.add("E01")->combat_role = CombatRole::mini;
        Guidance::apply(flight);
        int converted = 0;
        for (const SpawnRef& r : flight.spawn_plan) {
            if (r->guidance_source.empty()) continue;
            ++converted;
            EXPECT_EQ(r->guidance_source, "E01");
            EXPECT_EQ(r->enemy, "E30");
            EXPECT_DOUBLE_EQ(*r->guidance_ratio, 1.2);
            EXPECT_FALSE(r->array_unit);
            EXPECT_FALSE(r->combat_role.has_value());
        }
        EXPECT_EQ(converted, c.converted) << c.requests;
        EXPECT_EQ(json_int(flight.planned_by_type, "E30", 0), c.converted) << c.requests;
    }
}

TEST(Guidance, TheRosterStartsByChapterAndWaveAndSkipsAbsentSources) {
    GuidanceBench bench;
    Flight& flight = *bench.flight;
    // Chapter 21, wave index 1: start at entry (21 + 1) mod 3 = 1, which names E05 (absent); the
    // budget of 1 passes to entry 2.
    flight.wave["index"] = 1;
    flight.chapter["guided_roster"] =
        roster_of({{"E02", "slow_homing"}, {"E05", "charge"}, {"E01", "terminal"}});
    std::vector<SpawnRef> sources;
    for (int i = 0; i < 5; ++i) sources.push_back(bench.add(i % 2 == 0 ? "E01" : "E02"));
    sources[2]->reserved_hull = "X01";  // never converted
    Guidance::apply(flight);
    // The E01 options are requests 0 and 4; option (21 x 13 + 1 x 7) mod 2 = 0 is request 0.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i]->guidance_mode, i == 0 ? "terminal" : "") << i;
    }
    // Not in other encounters, nor without a roster.
    GuidanceBench other;
    other.flight->wave["encounter"] = "miniboss";
    other.add("E01");
    Guidance::apply(*other.flight);
    EXPECT_TRUE(other.flight->spawn_plan.front()->guidance_mode.empty());
    other.flight->wave["encounter"] = "ordinary";
    other.flight->chapter["guided_roster"] = Json::array();
    Guidance::apply(*other.flight);
    EXPECT_TRUE(other.flight->spawn_plan.front()->guidance_mode.empty());
}

TEST(Guidance, EntersStraightDownThenSteersAtThePlayer) {
    GuidanceBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef enemy = bench.guided("slow_homing", {300, -40});
    // Above the screen (its grown rectangle's top below 0) it comes straight down, 1 a tick.
    int ticks = 0;
    while (!enemy->guidance_active && ticks < 100) {
        bench.step(*enemy);
        ++ticks;
    }
    // It starts steering on the first tick its top edge (pos - 19) is at 0 or lower: at y = 19.
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(enemy->guidance_age, 1);
    EXPECT_FALSE(Guidance::outside(flight, *enemy));
    // Aimed at the player from where it began to steer, turned by at most 1/60 rad.
    const Vec2 to_player = (flight.player - Vec2{300, 19}).normalized();
    const double aim = std::atan2(to_player.cross(enemy->guidance_dir), to_player.dot(enemy->guidance_dir));
    EXPECT_NEAR(aim, 0.0, 1e-5);
    EXPECT_NEAR(*enemy->pose_yaw, std::atan2(-enemy->guidance_dir.x, enemy->guidance_dir.y), 1e-6);
}

TEST(Guidance, TurnRatesAndTheWayRound) {
    struct Case {
        const char* mode;
        Vec2 player;  // the enemy sits at (180, 300), heading down
        double turn;  // radians turned in one tick
    };
    const double homing = 1.0 / 60.0, fast = 2.2 / 60.0;
    for (const Case& c :
         {Case{"slow_homing", {380, 300}, -homing}, Case{"slow_homing", {-20, 300}, homing},
          Case{"terminal", {380, 300}, -fast}, Case{"dive", {380, 300}, -fast},
          // Exactly behind: the positive way round.
          Case{"slow_homing", {180, 100}, homing}, Case{"terminal", {180, 100}, fast},
          // Nearly ahead: only as far as the player.
          Case{"slow_homing", {180.2f, 600}, -std::atan2(0.2, 300.0)}, Case{"charge", {380, 300}, 0.0}}) {
        GuidanceBench bench;
        Flight& flight = *bench.flight;
        flight.player = c.player;
        const EnemyRef enemy = bench.guided(c.mode, {180, 300});
        enemy->guidance_active = true;
        enemy->guidance_dir = {0, 1};
        bench.step(*enemy);
        const double turned = std::atan2(-enemy->guidance_dir.x, enemy->guidance_dir.y);
        EXPECT_NEAR(turned, c.turn, 1e-6) << c.mode << " " << c.player.x << "," << c.player.y;
        EXPECT_NEAR(*enemy->pose_yaw, turned, 1e-6) << c.mode;
    }
}

TEST(Guidance, AChargeHoldsTwentyFourTicksThenFliesStraight) {
    GuidanceBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef enemy = bench.guided("charge", {100, 100}, 120.0);
    bench.step(*enemy);  // it is on screen: it starts to steer at once
    ASSERT_TRUE(enemy->guidance_active);
    const Vec2 aim = (Vec2{180, 500} - Vec2{100, 100}).normalized();
    for (int tick = 2; tick <= 24; ++tick) {
        flight.player = {static_cast<float>(tick * 7), 500};  // the player moves; the charge does not follow
        bench.step(*enemy);
    }
    EXPECT_EQ(enemy->guidance_age, 24);
    EXPECT_EQ(enemy->pos, (Vec2{100, 100}));
    bench.step(*enemy);
    EXPECT_EQ(enemy->guidance_age, 25);
    EXPECT_NEAR(enemy->pos.x, 100 + aim.x * 2.0, 1e-4);
    EXPECT_NEAR(enemy->pos.y, 100 + aim.y * 2.0, 1e-4);
}

TEST(Guidance, ATerminalDiveLocksNearThePlayer) {
    GuidanceBench bench;
    Flight& flight = *bench.flight;
    // The fixture's hulls have no outline, so only the player reaches out: 10 toward the enemy.
    // The body is 20 high: the course locks once the centres are 30 apart.
    const EnemyRef enemy = bench.guided("terminal", {180, 469}, 60.0);
    enemy->guidance_active = true;
    enemy->guidance_dir = {0, 1};
    bench.step(*enemy);
    EXPECT_FALSE(enemy->guidance_locked);  // 31 apart
    bench.step(*enemy);
    EXPECT_TRUE(enemy->guidance_locked);  // 30 apart
    flight.player = {300, 500};
    bench.step(*enemy);
    EXPECT_EQ(enemy->guidance_dir, (Vec2{0, 1}));  // locked: no more turning
}

TEST(Guidance, ASideGroupMemberLeavesOnItsGroupsLane) {
    GuidanceBench bench;
    Flight& flight = *bench.flight;
    auto group = std::make_shared<HostileGroup>();
    group->target_x = 100;
    group->anchor = {150, 200};
    group->entry_side = -1;
    flight.hostile_groups["g"] = group;
    const EnemyRef enemy = bench.guided("slow_homing", {155, 200});
    enemy->group_id = "g";
    enemy->group_offset = Vec2{5, 0};
    enemy->group_slot = 2;
    enemy->regroup = true;
    bench.step(*enemy);
    EXPECT_TRUE(enemy->guidance_active);
    EXPECT_FLOAT_EQ(enemy->start.x, 105.0f);
    EXPECT_TRUE(enemy->group_id.empty());
    EXPECT_FALSE(enemy->group_offset.has_value());
    EXPECT_FALSE(enemy->group_slot.has_value());
    EXPECT_FALSE(enemy->regroup);

    // A member of a group that is not wholly in yet moves with it.
    const EnemyRef entering = bench.guided("slow_homing", {10, 200});
    entering->group_id = "g";
    entering->group_offset = Vec2{-140, 0};
    EXPECT_EQ(Guidance::position(flight, *entering), (Vec2{10, 200}));
    EXPECT_FALSE(entering->guidance_active);
}

TEST(Guidance, OutsideOnlyWhileSteeringAndWhollyOut) {
    struct Case {
        Vec2 pos;
        bool steering, outside;
    };
    for (const Case& c :
         {Case{{-30, 100}, false, false}, Case{{-19, 100}, true, true}, Case{{-18, 100}, true, false},
          Case{{379, 100}, true, true}, Case{{100, -19}, true, true}, Case{{100, 659}, true, true},
          Case{{100, 650}, true, false}}) {
        GuidanceBench bench;
        const EnemyRef enemy = bench.guided("terminal", c.pos);
        enemy->guidance_active = c.steering;
        EXPECT_EQ(Guidance::outside(*bench.flight, *enemy), c.outside) << c.pos.x << "," << c.pos.y;
    }
}

}  // namespace
}  // namespace tolvane
