// Expansion hulls: which planned arrival a wave's slot takes over, where the hull comes in, how
// it moves and banks, and how a commander keeps its escorts.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_expansion.h"
#include "flight/flight.h"
#include "platform/canvas.h"

namespace tolvane {
namespace {

using testing::FlightBench;

constexpr double STEP = Flight::TICK;

struct ExpansionBench : FlightBench {
    ExpansionBench() : FlightBench(std::string(TOLVANE_FIXTURES_DIR) + "/expansion_rules") {
        flight->chapter = data->entry("chapters", "D01");
        flight->spawn_plan.clear();
        flight->hostile_groups.clear();
        flight->enemies.clear();
        flight->planned_by_type = Json::object();
        flight->player = {180, 500};
        log.set_capture([this](LogLevel, std::string_view message) { errors.emplace_back(message); });
    }
    ~ExpansionBench() { log.set_capture({}); }

    // Opens the planning of the chapter's wave `index` on an empty plan.
    void at_wave(std::int64_t index) {
        flight->wave_index = index;
        flight->spawn_plan.clear();
    }

    SpawnRef add(const std::string& enemy, const std::string& group, std::int64_t due = 0) {
        auto made = std::make_shared<SpawnRequest>();
        made->enemy = enemy;
        made->spawn_group = group;
        made->due = due;
        made->sequence = static_cast<std::int64_t>(flight->spawn_plan.size());
        flight->spawn_plan.push_back(made);
        flight->planned_by_type[enemy] = json_int(flight->planned_by_type, enemy, 0) + 1;
        return made;
    }

    // An expansion hull of model `id` with a changed `expansion` entry, standing at `pos`.
    EnemyRef hull(const std::string& id, Vec2 pos, const Json& changes = Json::object(),
                  double speed = 60.0) {
        auto made = std::make_shared<EnemyRecord>();
        made->id = made->asset = id;
        made->definition = data->entry("enemies", id);
        for (const auto& [key, value] : changes.items()) made->definition["expansion"][key] = value;
        made->expansion_model = true;
        made->pos = made->start = made->prior_pos = pos;
        made->speed = speed;
        made->hp = made->max_hp = 10;
        made->born = flight->tick;
        flight->enemies.push_back(made);
        return made;
    }

    // One motion step at the wave clock's age of the hull, then the clock moves on.
    Vec2 step(EnemyRecord& enemy) {
        const Vec2 before = enemy.pos;
        enemy.pos = EnemyExpansion::position(*flight, enemy, flight->tick - enemy.born);
        ++flight->tick;
        return enemy.pos - before;
    }

    std::vector<std::string> errors;
};

TEST(ExpansionHulls, SlotsReserveAndConvertTheirArrival) {
    struct Case {
        const char* name;
        std::int64_t wave;  // D_W1: event G1 -> E56; D_W2: the capital E13 -> E28; D_W3: event G3 -> E57
        std::vector<const char*> errors;
        int converted;  // index of the converted request, -1 for none
    };
    const std::vector<Case> cases = {
        {"event", 0, {}, 2},
        {"reinforcement", 1, {}, 3},
        {"event without an ordinary fighter",
         2,
         {"Missing reserved fighter slot: G3", "Missing expansion placement in D_W3"},
         -1},
    };
    for (const Case& c : cases) {
        ExpansionBench bench;
        Flight& flight = *bench.flight;
        bench.at_wave(c.wave);
        // G1: an array unit and a mini boss are passed over, the first normal E01 is taken.
        bench.add("E01", "G1")->array_unit = true;
        bench.add("E01", "G1")->combat_role = CombatRole::mini;
        bench.add("E01", "G1")->resistance_variant = 2;
        // The wave's capital ship, placed by the reinforcements.
        const SpawnRef capital = bench.add("E01", "G2");
        capital->reinforcement = "E13";
        capital->independent_entry = true;
        // G3 has only an array unit and a tank.
        bench.add("E01", "G3")->array_unit = true;
        bench.add("E01", "G3")->combat_role = CombatRole::tank;

        EnemyExpansion::reserve(flight);
        EnemyExpansion::apply(flight);
        EXPECT_EQ(bench.errors, std::vector<std::string>(c.errors.begin(), c.errors.end())) << c.name;
        for (std::size_t i = 0; i < flight.spawn_plan.size(); ++i) {
            const SpawnRequest& r = *flight.spawn_plan[i];
            if (static_cast<int>(i) != c.converted) {
                EXPECT_TRUE(r.expansion_source.empty()) << c.name << " " << i;
                EXPECT_TRUE(r.reserved_hull.empty()) << c.name << " " << i;
                continue;
            }
            EXPECT_FALSE(r.reinforcement.empty()) << c.name;
            EXPECT_EQ(r.expansion_source, c.wave == 1 ? "E13" : "E01") << c.name;
            EXPECT_TRUE(r.independent_entry) << c.name;
            EXPECT_FALSE(r.resistance_variant) << c.name;
            EXPECT_EQ(json_int(flight.planned_by_type, r.reinforcement, 0), 1) << c.name;
        }
        // Six E01 were planned; a conversion takes one of them off the count.
        EXPECT_EQ(json_int(flight.planned_by_type, "E01", 0), c.converted < 0 ? 6 : 5) << c.name;
    }
}

TEST(ExpansionHulls, TheCommanderTakesTheNearestFightersInDueAsEscorts) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> dues;  // of the candidates after the commander (due 100)
        std::vector<int> left_right;     // candidate index of the left, then the right escort
    };
    const std::vector<Case> cases = {
        {"nearest first", {10, 130, 95, 300}, {2, 1}},
        {"ties by sequence", {70, 130, 0}, {0, 1}},
        {"one candidate goes left", {400}, {0}},
    };
    for (const Case& c : cases) {
        ExpansionBench bench;
        Flight& flight = *bench.flight;
        bench.at_wave(0);
        const SpawnRef leader = bench.add("E01", "G1", 100);
        // Special arrivals never escort.
        bench.add("E02", "G2", 100)->guidance_source = "E02";
        bench.add("E02", "G2", 100)->density_extra = true;
        bench.add("E02", "G2", 100)->combat_role = CombatRole::mini;
        std::vector<SpawnRef> candidates;
        for (std::int64_t due : c.dues) candidates.push_back(bench.add("E02", "G2", due));
        EnemyExpansion::reserve(flight);
        EnemyExpansion::apply(flight);
        ASSERT_EQ(leader->reinforcement, "E56") << c.name;
        std::vector<int> seen(2, -1);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (!candidates[i]->escort_leader) continue;
            EXPECT_EQ(*candidates[i]->escort_leader, leader->sequence) << c.name;
            seen[*candidates[i]->escort_side < 0 ? 0 : 1] = static_cast<int>(i);
        }
        std::vector<int> wanted = c.left_right;
        wanted.resize(2, -1);
        EXPECT_EQ(seen, wanted) << c.name;
        for (std::size_t i = 1; i <= 3; ++i) EXPECT_FALSE(flight.spawn_plan[i]->escort_leader) << c.name;
    }
}

TEST(ExpansionHulls, EntrySideFlipsWithEveryPass) {
    struct Case {
        std::int64_t chapter, placement, pass, side;
    };
    for (const Case& c :
         {Case{4, 6, 0, -1}, Case{4, 6, 1, 1}, Case{4, 6, 2, -1}, Case{5, 6, 0, 1}, Case{0, -1, 0, 1}}) {
        ExpansionBench bench;
        bench.flight->chapter["index"] = c.chapter;
        SpawnRequest request;
        request.placement_sequence = c.placement;
        request.expansion_pass = c.pass;
        EXPECT_EQ(EnemyExpansion::entry_side(*bench.flight, request), c.side) << c.chapter << " " << c.pass;
        // A "cross" hull starts beside that edge at 0.24 of the height.
        const Vec2 at = EnemyExpansion::start(*bench.flight, request, "E28", {100, -20});
        EXPECT_EQ(at.x < 0.0f, c.side < 0);
        EXPECT_EQ(at.x > bench.flight->arena.x, c.side > 0);
        EXPECT_FLOAT_EQ(at.y, 0.24f * bench.flight->arena.y);
    }
}

TEST(ExpansionHulls, ASideEntryHoldsBehindItsWarningThenSlidesToItsLane) {
    ExpansionBench bench;
    Flight& flight = *bench.flight;
    SpawnRequest request;
    request.placement_sequence = 6;  // index 21 + 6 is odd: from the right
    const EnemyRef hull = bench.hull("E28", EnemyExpansion::start(flight, request, "E28", {}));
    EnemyExpansion::on_spawn(flight, *hull, request);
    ASSERT_EQ(hull->expansion_side, 1);
    EXPECT_FALSE(hull->expansion_entered);
    EXPECT_DOUBLE_EQ(*hull->pose_yaw, std::numbers::pi / 2.0);  // faces into the arena
    const Vec2 born = hull->pos;
    for (int age = 0; age < EnemyExpansion::SIDE_WARNING; ++age) {
        EXPECT_TRUE(bench.step(*hull).length() == 0.0f) << age;
        EXPECT_FALSE(EnemyExpansion::outside(flight, *hull)) << age;
        EXPECT_TRUE(EnemyExpansion::entering_side(*hull));
    }
    // Its warning, while it holds: a dot 10 inside the right edge at its height, and an arrowhead
    // from 5 above and below that point to a tip 10 further into the arena.
    RecordingCanvas canvas;
    hull->born = flight.tick - 24;
    EXPECT_TRUE(EnemyExpansion::draw_entry(canvas, flight, *hull, false));
    const Vec2 edge{350.0f, hull->pos.y};
    ASSERT_EQ(canvas.commands().size(), 3u);
    EXPECT_EQ(canvas.commands()[0].kind, RecordingCanvas::Kind::circle);
    EXPECT_EQ(canvas.commands()[0].points.front(), edge);
    for (std::size_t i = 1; i < 3; ++i) {
        const RecordingCanvas::Command& line = canvas.commands()[i];
        ASSERT_EQ(line.kind, RecordingCanvas::Kind::line);
        EXPECT_FLOAT_EQ(line.width, 1.2f);
        EXPECT_FLOAT_EQ(line.colors.front().a, 0.53f);
        EXPECT_EQ(line.points.front(), (edge + Vec2{0.0f, i == 1 ? -5.0f : 5.0f}));
        EXPECT_EQ(line.points.back(), (edge + Vec2{-10.0f, 0.0f}));
    }
    hull->born = flight.tick - 25;
    canvas.clear();
    EXPECT_FALSE(EnemyExpansion::draw_entry(canvas, flight, *hull, false));
    EXPECT_TRUE(canvas.commands().empty());
    EXPECT_EQ(hull->pos.x, born.x);
    // Then it slides left at max(112, 1.75 x 60) and sinks at 0.24 of its speed.
    const Vec2 moved = bench.step(*hull);
    EXPECT_NEAR(moved.x, -112.0 * STEP, 1e-4);
    EXPECT_NEAR(moved.y, 0.24 * 60.0 * STEP, 1e-4);
    // Beyond the edge, still not outside, until it reaches its lane at 0.77 of the width.
    int ticks = 0;
    while (EnemyExpansion::entering_side(*hull) && ticks++ < 200) {
        EXPECT_FALSE(EnemyExpansion::outside(flight, *hull));
        bench.step(*hull);
    }
    EXPECT_FLOAT_EQ(hull->pos.x, 0.77f * flight.arena.x);
    // A "cross" hull then drifts off to the far side and leaves there.
    const Vec2 drift = bench.step(*hull);
    EXPECT_NEAR(drift.x, -1.44 * 60.0 * STEP, 1e-4);
    EXPECT_NEAR(drift.y, 0.64 * 60.0 * STEP, 1e-4);
    while (!EnemyExpansion::outside(flight, *hull) && ticks++ < 600) bench.step(*hull);
    EXPECT_LT(hull->pos.x, 0.0f);
}

TEST(ExpansionHulls, AReturnPassCrossesWithTwoFireStopsThenFliesDown) {
    ExpansionBench bench;
    Flight& flight = *bench.flight;
    // Entered from the left at x 100: the leg heads right, at most 0.48 of the width.
    const EnemyRef hull = bench.hull("E49", {100, 150});
    hull->expansion_side = -1;
    hull->fires = true;
    EXPECT_EQ(EnemyExpansion::crossing_muzzle(*hull), "aft");
    bench.step(*hull);
    ASSERT_TRUE(hull->crossing_route);
    const HostileGroup& leg = *hull->crossing_route;
    const float goal = 100.0f + 0.48f * 360.0f;
    EXPECT_NEAR(leg.path.back().x * 360.0f, goal, 1e-3);
    EXPECT_NEAR(leg.path[0].x * 360.0f, 100.0f + 0.3f * (goal - 100.0f), 1e-3);
    EXPECT_NEAR(hull->pos.x - 100.0f, 1.44 * 60.0 * STEP, 1e-3);  // 1.44 x speed sideways
    EXPECT_FLOAT_EQ(hull->pos.y, 150.0f);
    // It holds at each of its two fire stops for the crossing hold, with an aim stored.
    int stops = 0;
    for (int tick = 0; tick < 600 && hull->crossing_route; ++tick) {
        flight.run_tick = flight.tick;
        if (hull->crossing_route->crossing_aim &&
            hull->crossing_route->crossing_aim->stamp == flight.run_tick - 1)
            ++stops;
        bench.step(*hull);
    }
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(hull->crossing_complete);
    EXPECT_NEAR(hull->pos.x, goal, 1.0);
    const Vec2 down = bench.step(*hull);
    EXPECT_FLOAT_EQ(down.x, 0.0f);
    EXPECT_NEAR(down.y, 60.0 * STEP, 1e-4);
    // Without fire, or from the top, the hull crosses no leg.
    for (const bool from_top : {false, true}) {
        const EnemyRef other = bench.hull("E49", {100, 150});
        if (!from_top) other->expansion_side = -1;
        other->fires = from_top;
        bench.step(*other);
        EXPECT_FALSE(other->crossing_route) << from_top;
    }
}

TEST(ExpansionHulls, HullsWithoutASideStartAreEnteredAndCanLeave) {
    // A hull from the top has no `expansion_entered` set: it counts as entered.
    ExpansionBench bench;
    SpawnRequest request;
    const EnemyRef hull = bench.hull("E56", EnemyExpansion::start(*bench.flight, request, "E56", {100, -30}));
    EnemyExpansion::on_spawn(*bench.flight, *hull, request);
    EXPECT_FALSE(hull->expansion_side);
    EXPECT_FALSE(EnemyExpansion::entering_side(*hull));
    hull->pos.x = -50.0f;
    EXPECT_TRUE(EnemyExpansion::outside(*bench.flight, *hull));
}

TEST(ExpansionHulls, PatternsMoveSidewaysByTheirTable) {
    struct Case {
        const char* movement;
        std::int64_t age;
        double sideways;  // per second, as a share of the speed
        double down;
    };
    const double a = 30.0 * STEP;  // phase at age 30
    const std::vector<Case> cases = {
        {"slip", 30, std::sin(2.85 * a) * 0.74, 1.0},
        {"sine", 30, std::sin(3.78 * a) * 0.58, 1.0},
        {"orbit", 30, std::cos(3.05 * a) * 0.67, 1.0 + std::sin(3.05 * a) * 0.37},
        {"turn", 52, 0.65, 1.0},      // 1.15 x 52/60 < 1
        {"turn", 53, -0.65, 1.0},     // 1.15 x 53/60 >= 1: it swings the other way
        {"turn", 105, 0.65, 1.0},     // past 2: back again
        {"swapside", 30, 0.61, 1.0},  // 1.7 sin(2.63 x 0.5) > 1: saturated
        {"swapside", 90, -0.61, 1.0},
        {"swapside", 2, std::sin(2.63 * 2 * STEP) * 1.7 * 0.61, 1.0},
        {"hold", 30, std::sin(1.72 * a) * 0.24, 1.0},
        {"straight", 30, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        ExpansionBench bench;
        const EnemyRef hull = bench.hull("E56", {180, 200}, {{"movement", c.movement}});
        hull->born = bench.flight->tick - c.age;
        const Vec2 moved = bench.step(*hull);
        EXPECT_NEAR(moved.x, c.sideways * 60.0 * STEP, 1e-4) << c.movement << " " << c.age;
        EXPECT_NEAR(moved.y, c.down * 60.0 * STEP, 1e-4) << c.movement << " " << c.age;
    }
    // The clamp keeps a pattern hull inside: half of 32 x 2 x 1.2, plus 3.
    ExpansionBench bench;
    const EnemyRef edge = bench.hull("E56", {10, 200}, {{"movement", "sine"}});
    bench.step(*edge);
    EXPECT_FLOAT_EQ(edge->pos.x, 38.4f + 3.0f);
}

TEST(ExpansionHulls, AHoldHullStandsWhileItsPlanLasts) {
    struct Case {
        const char* movement;
        const char* style;
        bool plan;
        bool stands;
    };
    for (const Case& c : {Case{"hold", "signal", true, true}, Case{"hold", "signal", false, false},
                          Case{"sine", "contact", true, true}, Case{"sine", "single", true, false}}) {
        ExpansionBench bench;
        const EnemyRef hull = bench.hull("E56", {180, 200}, {{"movement", c.movement}, {"style", c.style}});
        if (c.plan) {
            ExpansionPlan plan;
            ExpansionShot shot;
            shot.kind = "round";
            plan.shots.push_back(shot);
            plan.release = bench.flight->tick + 40;
            hull->expansion_plan = plan;
        }
        hull->born = bench.flight->tick - 30;
        EXPECT_EQ(bench.step(*hull).length() == 0.0f, c.stands)
            << c.movement << " " << c.style << " " << c.plan;
    }
}

TEST(ExpansionHulls, APursuitEndsLowInTheArenaOrWithAge) {
    struct Case {
        float y;
        std::int64_t age;
        bool pursues;
    };
    // 0.59 of 640 is 377.6; 4.2 s is 252 ticks.
    for (const Case& c :
         {Case{200, 30, true}, Case{377, 251, true}, Case{378, 30, false}, Case{200, 252, false}}) {
        ExpansionBench bench;
        bench.flight->player = {320, 560};
        const EnemyRef hull = bench.hull("E57", {100, c.y});
        hull->born = bench.flight->tick - c.age;
        const Vec2 moved = bench.step(*hull);
        if (c.pursues) {
            // It turned at most 1.7 rad/s toward the player on its right, and flew at its speed.
            ASSERT_TRUE(hull->expansion_pursuit) << c.y << " " << c.age;
            EXPECT_NEAR(*hull->expansion_pursuit, -1.7 * STEP, 1e-9);
            EXPECT_GT(moved.x, 0.0f);
            EXPECT_NEAR(moved.length(), 60.0 * STEP, 1e-4);
        } else {
            EXPECT_FALSE(hull->expansion_pursuit) << c.y << " " << c.age;
            EXPECT_FLOAT_EQ(moved.x, 0.0f);
            EXPECT_NEAR(moved.y, 60.0 * STEP, 1e-4);
        }
    }
}

TEST(ExpansionHulls, ARushRunsToItsTargetThenTheHullFliesOn) {
    ExpansionBench bench;
    const EnemyRef hull = bench.hull("E28", {100, 100}, {{"movement", "slip"}});
    hull->expansion_rush = ExpansionRush{{100, 300}, 234.0, bench.flight->tick + 105};
    EXPECT_NEAR(bench.step(*hull).y, 234.0 * STEP, 1e-4);
    hull->pos = {100, 299};  // within 2 of the target: the rush ends and the pattern moves it
    bench.step(*hull);
    EXPECT_FALSE(hull->expansion_rush);
}

TEST(ExpansionHulls, BanksAndBarrelRollsButNotUnderReducedEffects) {
    for (const bool reduced : {false, true}) {
        ExpansionBench bench;
        Flight& flight = *bench.flight;
        flight.reduced_effects = reduced;
        // E56 rolls from 40 ticks after birth for 60 ticks.
        const EnemyRef hull = bench.hull("E56", {180, 200});
        flight.tick = hull->born + 40 + 30;
        EnemyExpansion::pose(flight, *hull, {0.5f, 1.0f});
        EXPECT_NEAR(*hull->pose_roll, reduced ? 0.0 : std::numbers::pi, 1e-9) << reduced;  // half way
        // Before the roll, a sideways movement banks by at most 3 degrees a tick toward its
        // limit, and the hull yaws by at most 0.105 toward its heading.
        const EnemyRef other = bench.hull("E56", {180, 200});
        flight.tick = other->born + 1;
        EnemyExpansion::pose(flight, *other, {1.0f, 0.1f});
        EXPECT_NEAR(*other->pose_roll, reduced ? 0.0 : 3.0 * std::numbers::pi / 180.0, 1e-9) << reduced;
        EXPECT_NEAR(*other->pose_yaw, -0.105, 1e-9);
    }
}

TEST(ExpansionHulls, EscortsKeepBesideALiveCommander) {
    ExpansionBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef leader = bench.hull("E56", {180, 200});
    leader->placement_sequence = 4;
    const EnemyRef escort = bench.hull("E57", {100, 150});
    escort->expansion_model = false;
    escort->escort_leader = 4;
    escort->escort_side = -1;
    EXPECT_EQ(EnemyExpansion::commander(flight, *escort), leader);
    // Toward commander + (-(0.57 x 76.8 + 13), 25) at 1.12 x its speed; its own motion is dropped.
    const Vec2 beside{180.0f - (0.57f * 76.8f + 13.0f), 225.0f};
    const Vec2 moved = EnemyExpansion::escort_position(flight, *escort, {0, 0}) - escort->pos;
    const Vec2 toward = beside - escort->pos;
    EXPECT_NEAR(moved.length(), 60.0 * 1.12 * STEP, 1e-4);
    EXPECT_NEAR(moved.x * toward.y - moved.y * toward.x, 0.0, 1e-3);
    // A commander of another wave, a dead or a returning one frees it.
    for (int change = 0; change < 3; ++change) {
        leader->source_wave = change == 0 ? 1 : 0;
        leader->hp = change == 1 ? 0 : 10;
        leader->returning = change == 2;
        EXPECT_FALSE(EnemyExpansion::commander(flight, *escort)) << change;
        EXPECT_EQ(EnemyExpansion::escort_position(flight, *escort, {7, 8}), (Vec2{7, 8})) << change;
    }
}

}  // namespace
}  // namespace tolvane
