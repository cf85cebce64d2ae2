// The planners that add to a wave or change its hulls: unarmed arrays, density copies and the
// reinforcements (capital lane, fast group, light rows), over the director fixture.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_arrays.h"
#include "enemies/enemy_density.h"
#include "enemies/enemy_reinforcements.h"
#include "flight/flight.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// A flight over the director fixture whose plan a test writes by hand. The log is hooked after the
// base is built and only error messages are kept. The callback holds this, so a bench must stay in
// place while the log can still call it.
struct PlannerBench : FlightBench {
    PlannerBench() : FlightBench(std::string(TOLVANE_FIXTURES_DIR) + "/director_rules") {
        log.set_capture([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::error) errors.emplace_back(message);
        });
        errors.clear();
        open(21, 0);
    }

    // The chapter at `index`, at its wave `wave_index`, with an empty plan.
    void open(std::int64_t index, std::int64_t wave_index) {
        // The chapter is D01 under a chosen index, so a test picks the chapter number freely. The
        // wave entry follows the position: wave_index 1 opens D_W2. The planned_by_type counts are
        // not reset here.
        Flight& f = *flight;
        f.chapter = data->entry("chapters", "D01");
        f.chapter["index"] = index;
        f.wave_index = wave_index;
        f.wave = data->entry("waves", "D_W" + std::to_string(wave_index + 1));
        f.spawn_plan.clear();
        f.hostile_groups.clear();
    }

    // The sequence is the plan's size before the push, so the first request gets 0. Without an
    // event name that number is also its spawn group, which puts the request in a group of its
    // own. The result shares the request in the plan, so a test can still change it before
    // planning.
    SpawnRef add(const std::string& enemy, std::int64_t due, const std::string& group = "",
                 const std::string& event = "") {
        auto request = std::make_shared<SpawnRequest>();
        request->enemy = enemy;
        request->due = due;
        request->sequence = static_cast<std::int64_t>(flight->spawn_plan.size());
        request->group_id = group;
        request->spawn_group = event.empty() ? std::to_string(request->sequence) : event;
        flight->spawn_plan.push_back(request);
        return request;
    }

    // Keeps plan order, so a test can derive squad and unit from the position.
    std::vector<SpawnRef> arrays() const {
        std::vector<SpawnRef> units;
        for (const SpawnRef& r : flight->spawn_plan)
            if (r->array_unit) units.push_back(r);
        return units;
    }

    std::vector<std::string> errors;
};

// Builds a wave's enemy_stats table from rows of id, hit points and speed.
Json stats(std::initializer_list<std::tuple<const char*, double, double>> rows) {
    Json table = Json::object();
    for (const auto& [id, hp, speed] : rows) table[id] = Json{{"hp", hp}, {"speed", speed}};
    return table;
}

// ---- Arrays ----

TEST(EnemyArrays, TheHeavyHullsAloneGetNoArray) {
    PlannerBench bench;
    Flight& flight = *bench.flight;
    // Two squads of five would add ten requests; the plan staying at 3 shows that none joined.
    flight.wave["enemy_array"] = Json{{"size", 5}, {"squads", 2}};
    flight.wave["enemy_stats"] = stats({{"E06", 9, 40}, {"E08", 8, 50}, {"E09", 7, 45}});
    for (const char* id : {"E06", "E08", "E09"}) bench.add(id, 10);
    EnemyArrays::append_to(flight);
    EXPECT_EQ(flight.spawn_plan.size(), 3u);
    EXPECT_TRUE(bench.arrays().empty());

    // Without array settings nothing joins either.
    flight.wave.erase("enemy_array");
    bench.add("E01", 10);
    EnemyArrays::append_to(flight);
    EXPECT_EQ(flight.spawn_plan.size(), 4u);
}

TEST(EnemyArrays, ColumnsByUnitsPerSquadAndTheArenaWidth) {
    struct Case {
        std::int64_t count;
        double width, cell;
        std::int64_t columns;
    };
    // In an arena 360 wide, 3 or 6 units stand in 3 columns and 7 or 12 in 4. A narrower arena
    // cuts that down: 7 units get 2 columns at width 150 with cells of 50, and 1 at width 100.
    // Even a width of 40 leaves one column, so the count doesn't drop to 0.
    for (const Case& c : {Case{6, 360, 32, 3}, Case{7, 360, 32, 4}, Case{3, 360, 32, 3}, Case{12, 360, 32, 4},
                          Case{7, 100, 32, 1}, Case{7, 150, 50, 2}, Case{7, 40, 32, 1}}) {
        EXPECT_EQ(EnemyArrays::columns_for(c.count, c.width, c.cell), c.columns) << c.count << " " << c.width;
    }
}

TEST(EnemyArrays, SquadsOfTheTwoLightestTypesAfterTheLastArrival) {
    PlannerBench bench;
    Flight& flight = *bench.flight;
    // Chapter 21, wave index 4: squad s takes shape (21 + 4 + s) mod 4, so squad 0 flies shape 1
    // (the wedge) and squad 1 shape 2 (the stagger).
    flight.wave["index"] = 4;
    // Two squads of seven give the 14 units checked below.
    flight.wave["enemy_array"] = Json{{"size", 7}, {"squads", 2}};
    // E02 and E16 are lightest (equal hit points keep id order); E06 never flies in an array.
    flight.wave["enemy_stats"] = stats({{"E01", 30, 70}, {"E02", 10, 95}, {"E16", 10, 120}, {"E06", 1, 10}});
    bench.add("E06", 5);
    bench.add("E01", 40);
    // The latest arrival is this one at 300, although E02 is added after it, so the squads must be
    // timed by due and not by place in the plan.
    bench.add("E16", 300);
    bench.add("E02", 120);
    EnemyArrays::append_to(flight);

    const std::vector<SpawnRef> units = bench.arrays();
    ASSERT_EQ(units.size(), 14u);
    // Cells are 32 x 32 (no outlines in the fixture): 4 columns, pitch 80 x 50.
    const std::vector<float> row0{60, 140, 220, 300}, row1{100, 180, 260};
    for (std::size_t i = 0; i < units.size(); ++i) {
        const SpawnRequest& unit = *units[i];
        const std::int64_t s = static_cast<std::int64_t>(i) / 7, u = static_cast<std::int64_t>(i) % 7;
        // Squad 0 comes 150 after the last arrival, at 450, and squad 1 follows 180 later, at 630.
        EXPECT_EQ(unit.due, 300 + 150 + 180 * s) << i;
        // The two types alternate, and the second squad starts with the other one: E02 leads squad
        // 0 and E16 leads squad 1.
        EXPECT_EQ(unit.enemy, (u + s) % 2 == 0 ? "E02" : "E16") << i;
        EXPECT_EQ(unit.array_squad, s) << i;
        // One speed for the whole squad keeps its shape together; at their own speeds the E16 at
        // 120 would pull away from the E02 at 95.
        EXPECT_DOUBLE_EQ(*unit.array_speed, 95.0) << i;  // the slower of the two
        const std::int64_t row = u / 4, column = u % 4;
        const float x =
            row == 0 ? row0[static_cast<std::size_t>(column)] : row1[static_cast<std::size_t>(column)];
        const double middle = row == 0 ? 1.5 : 1.0;
        double y = -26.0 - 50.0 * static_cast<double>(row);
        // The wedge sets units back by their distance from the row's middle. In the first row
        // column 0 is 1.5 off, so it stands at -26 - 37.5 = -63.5, while column 1 is 0.5 off and
        // stands at -38.5.
        if (s == 0) y -= std::fabs(static_cast<double>(column) - middle) * 50.0 * 0.5;
        // The stagger sets odd columns back by 22.5, so column 1 of the first row stands at -48.5.
        if (s == 1 && column % 2 == 1) y -= 50.0 * 0.45;
        EXPECT_FLOAT_EQ(unit.pos.x, x) << i;
        EXPECT_NEAR(unit.pos.y, y, 1e-4) << i;
    }
    // The plan stays sorted and every request has its own sequence.
    for (std::size_t i = 1; i < flight.spawn_plan.size(); ++i)
        EXPECT_LE(flight.spawn_plan[i - 1]->due, flight.spawn_plan[i]->due);
    // The count covers the whole plan, not just what was added. E02 has its own request, four
    // units of squad 0 and three of squad 1, which makes 8; E16 has 1 + 3 + 4.
    EXPECT_EQ(json_int(flight.planned_by_type, "E02", 0), 8);
    EXPECT_EQ(json_int(flight.planned_by_type, "E16", 0), 8);
}

TEST(EnemyArrays, OuterColumnsLeadInTheLastShape) {
    struct Case {
        std::int64_t column;
        double x, y;
    };
    // Three in a row, middle 1: the outer two stand 6 wider and lead by 0.45 of a pitch.
    for (const Case& c :
         {Case{0, 100 - 6, -26 - 0.0}, Case{1, 180, -26 - 50 * 0.45}, Case{2, 260 + 6, -26 - 0.0}}) {
        // The arguments are shape, unit, units in the squad, columns, arena width, cell and the
        // two pitches. At pitch 80 three units would stand at 100, 180 and 260; the spread moves
        // the outer ones to 94 and 266.
        const Vec2 place = EnemyArrays::unit_place(3, c.column, 3, 3, 360, {32, 32}, 80, 50);
        EXPECT_NEAR(place.x, c.x, 1e-4) << c.column;
        EXPECT_NEAR(place.y, c.y, 1e-4) << c.column;
    }
    // Flat rows: later rows stand higher, a short last row is centred.
    EXPECT_EQ(EnemyArrays::unit_place(0, 4, 5, 3, 360, {32, 32}, 80, 50), (Vec2{220, -76}));
}

TEST(EnemyArrays, ExperienceSpreadsOverEachTypesRequests) {
    PlannerBench bench;
    Flight& flight = *bench.flight;
    flight.wave["index"] = 0;
    flight.wave["enemy_array"] = Json{{"size", 3}, {"squads", 1}};
    flight.wave["enemy_stats"] = stats({{"E01", 10, 80}});
    // The weight of 1.0 is shared by this request and the three units that join it, 0.25 each.
    // Arrays thus add targets without adding experience for the type.
    bench.add("E01", 0)->experience_weight = 1.0;
    EnemyArrays::append_to(flight);
    ASSERT_EQ(flight.spawn_plan.size(), 4u);
    for (const SpawnRef& request : flight.spawn_plan) EXPECT_DOUBLE_EQ(request->experience_weight, 0.25);
}

// ---- Density ----

TEST(EnemyDensity, CopiesCycleThroughClustersAsNewGroups) {
    PlannerBench bench;
    Flight& flight = *bench.flight;
    flight.wave_index = 2;
    // Chapter 21, wave index 1: (21 x 13 + 1 x 7) mod 2 = 0, so the first cluster goes first.
    flight.wave["index"] = 1;
    // The first cluster holds a and b, the second only c. Going through them as first, second,
    // first uses up the five copies as 2 + 1 + 2.
    flight.wave["density_extra_count"] = 5;
    auto group = std::make_shared<HostileGroup>();
    group->speed = 77;
    flight.hostile_groups["g"] = group;
    const SpawnRef a = bench.add("E01", 30, "g");
    const SpawnRef b = bench.add("E01", 50, "g");
    const SpawnRef c = bench.add("E02", 100, "", "ev");
    // It still sets the latest due, 400, from which the batches are timed.
    bench.add("E06", 400);  // elite: never copied
    const SpawnRef array = bench.add("E01", 200);
    array->array_unit = true;
    // The reservation belongs to this one request, so its copies must come out without it.
    a->reserved_hull = "X01";
    EnemyDensity::append_to(flight);

    std::vector<SpawnRef> copies;
    for (const SpawnRef& r : flight.spawn_plan)
        if (r->density_extra) copies.push_back(r);
    ASSERT_EQ(copies.size(), 5u);
    struct Expect {
        std::string enemy, group, spawn_group;
        std::int64_t due, origin, sequence;
    };
    // Latest due 400; batches 240 + 90 b after it.
    const std::vector<Expect> expected{{"E01", "density-2-0", "density-2-0", 640, 0, 5},
                                       {"E01", "density-2-0", "density-2-0", 660, 1, 6},
                                       {"E02", "", "density-2-1", 730, 2, 7},
                                       {"E01", "density-2-2", "density-2-2", 820, 0, 8},
                                       {"E01", "density-2-2", "density-2-2", 840, 1, 9}};
    // Batch 0 starts at 400 + 240 = 640, and the copy of b keeps its 20 after the copy of a, hence
    // 660. Batches 1 and 2 start at 730 and 820. The origin is the source's sequence, and the
    // copies number on from the five requests already there. The 2 in the names is wave_index, not
    // the wave's own index of 1.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->enemy, expected[i].enemy) << i;
        EXPECT_EQ(copies[i]->group_id, expected[i].group) << i;
        EXPECT_EQ(copies[i]->spawn_group, expected[i].spawn_group) << i;
        EXPECT_EQ(copies[i]->due, expected[i].due) << i;
        EXPECT_EQ(copies[i]->density_origin, expected[i].origin) << i;
        EXPECT_EQ(copies[i]->sequence, expected[i].sequence) << i;
        EXPECT_TRUE(copies[i]->reserved_hull.empty()) << i;
    }
    EXPECT_EQ(a->reserved_hull, "X01");  // the source keeps its own
    ASSERT_TRUE(flight.hostile_groups.contains("density-2-0"));
    ASSERT_TRUE(flight.hostile_groups.contains("density-2-2"));
    EXPECT_FALSE(flight.hostile_groups.contains("density-2-1"));  // its cluster had no group
    EXPECT_NE(flight.hostile_groups.get("density-2-0"), group);   // a copy, not the same group
    EXPECT_DOUBLE_EQ(flight.hostile_groups.get("density-2-0")->speed, 77.0);
    // Two sources, the array unit and four copies. The array unit is not copied but does count.
    EXPECT_EQ(json_int(flight.planned_by_type, "E01", 0), 7);
}

TEST(EnemyDensity, CreditsSplitWithTheRestOnTheLastCopy) {
    PlannerBench bench;
    Flight& flight = *bench.flight;
    flight.wave["density_extra_count"] = 2;
    const SpawnRef source = bench.add("E01", 0, "", "only");
    source->experience_weight = 1.0;
    source->xp_credit = 10.0;
    source->combo_credit = 1.0;
    EnemyDensity::append_to(flight);
    ASSERT_EQ(flight.spawn_plan.size(), 3u);
    // The copies arrive after the source, so the back of the plan is the last copy, the one that
    // takes the rest.
    const SpawnRef last = flight.spawn_plan.back();
    ASSERT_TRUE(last->density_extra);
    double weight = 0.0, xp = 0.0, combo = 0.0;
    for (const SpawnRef& r : flight.spawn_plan) {
        weight += r->experience_weight;
        xp += *r->xp_credit;
        combo += *r->combo_credit;
    }
    EXPECT_DOUBLE_EQ(source->experience_weight, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(*source->xp_credit, 10.0 / 3.0);
    // The source and the first copy take a third each, and the last gets what remains of 10
    // instead of a rounded third. That way the shares add up to the source's credit again, and
    // extra enemies bring no extra reward.
    EXPECT_DOUBLE_EQ(*last->xp_credit, 10.0 - 2.0 * (10.0 / 3.0));
    EXPECT_DOUBLE_EQ(weight, 1.0);
    EXPECT_DOUBLE_EQ(xp, 10.0);
    EXPECT_DOUBLE_EQ(combo, 1.0);
}

TEST(EnemyDensity, NothingEligibleLogsAndCopiesNothing) {
    PlannerBench bench;
    Flight& flight = *bench.flight;
    flight.wave["density_extra_count"] = 3;
    bench.add("E06", 0);
    bench.add("E15", 0);  // a light tier is no ordinary fighter
    // E01 is copied in the tests above, so here the mini role alone rules it out.
    const SpawnRef mini = bench.add("E01", 0);
    mini->combat_role = CombatRole::mini;
    EnemyDensity::append_to(flight);
    EXPECT_EQ(flight.spawn_plan.size(), 3u);
    // One message for the call, not one for each of the three copies that could not be made.
    ASSERT_EQ(bench.errors.size(), 1u);
    EXPECT_EQ(bench.errors.front(), "No eligible ordinary fighter profile for density increase");

    // No extra count: neither a copy nor a message.
    bench.errors.clear();
    flight.wave["density_extra_count"] = 0;
    EnemyDensity::append_to(flight);
    EXPECT_TRUE(bench.errors.empty());
}

// ---- Reinforcements ----

TEST(EnemyReinforcements, TheCapitalTakesTheFourthOrTheLastOrdinarySlot) {
    struct Case {
        int ordinary;  // ordinary slots in the plan, after two special ones
        std::size_t chosen;
    };
    // The chosen slot is the smaller of 3 and the last index: 6 slots give 3, 2 give 1 and 1 gives
    // 0. With no ordinary slot, 99 matches nothing, and the plan must cope with that.
    for (const Case& c : {Case{2, 1}, Case{6, 3}, Case{4, 3}, Case{1, 0}, Case{0, 99}}) {
        PlannerBench bench;
        bench.open(5, 1);  // D_W2 has a capital encounter
        Flight& flight = *bench.flight;
        // These two come first so that counting them would show: with 6 ordinary slots the fourth
        // request overall is ordinary slot 1, not the expected 3.
        bench.add("E01", 0)->array_unit = true;
        bench.add("E01", 0)->combat_role = CombatRole::tank;
        std::vector<SpawnRef> slots;
        for (int i = 0; i < c.ordinary; ++i) slots.push_back(bench.add("E01", 10 + i));
        EnemyReinforcements::plan(flight);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const bool chosen = i == c.chosen;
            EXPECT_EQ(slots[i]->reinforcement, chosen ? "E13" : "") << c.ordinary << " " << i;
            // Hull, independent entry and lane go together: the chosen slot has all three and the
            // other ordinary ones have none.
            EXPECT_EQ(slots[i]->independent_entry, chosen) << c.ordinary << " " << i;
            EXPECT_EQ(slots[i]->capital_lane.has_value(), chosen) << c.ordinary << " " << i;
            if (chosen) {
                EXPECT_DOUBLE_EQ(*slots[i]->capital_lane, 0.3);
            }
        }
        for (const SpawnRef& r : flight.spawn_plan)
            if (r->array_unit || r->combat_role) {
                EXPECT_TRUE(r->reinforcement.empty());
            }
    }
}

TEST(EnemyReinforcements, TheFastGroupOfTheThirdOrdinaryWave) {
    struct Case {
        std::int64_t chapter, wave_index;
        bool fast;
        std::vector<std::string> deaths;  // of the four members
    };
    // The third ordinary wave is index 3 (index 2 is a mini-boss wave).
    // The E16 members are the odd ones; from chapter 14 they leave poison when chapter + i is even.
    for (const Case& c :
         {Case{10, 3, false, {}}, Case{11, 3, true, {"", "", "", ""}}, Case{13, 3, true, {"", "", "", ""}},
          Case{14, 3, true, {"", "", "", ""}}, Case{15, 3, true, {"", "poison", "", "poison"}},
          Case{14, 2, false, {}}, Case{15, 4, false, {}}}) {
        PlannerBench bench;
        bench.open(c.chapter, c.wave_index);
        Flight& flight = *bench.flight;
        // With the encounter forced to ordinary, the cases at index 2 and 4 can't be turned away
        // for the kind named in this wave, only for their place in the chapter.
        flight.wave["encounter"] = "ordinary";
        // The planner must pass over the first two groups, for too few members and for a tank
        // among them, and take the third.
        for (const char* id : {"first", "second", "third"}) {
            auto group = std::make_shared<HostileGroup>();
            group->speed = 50;
            flight.hostile_groups[id] = group;
        }
        bench.add("E01", 0, "first");  // one member only
        const SpawnRef tank = bench.add("E01", 1, "second");
        bench.add("E01", 2, "second");
        tank->combat_role = CombatRole::tank;  // not all ordinary
        std::vector<SpawnRef> members;
        for (int i = 0; i < 4; ++i) members.push_back(bench.add("E02", 3 + i, "third"));
        EnemyReinforcements::plan(flight);
        const std::string label = std::to_string(c.chapter) + "/" + std::to_string(c.wave_index);
        // Only the chosen group speeds up, from 50 to 110; the others keep the speed they were
        // given.
        EXPECT_DOUBLE_EQ(flight.hostile_groups.get("third")->speed, c.fast ? 110.0 : 50.0) << label;
        EXPECT_DOUBLE_EQ(flight.hostile_groups.get("second")->speed, 50.0) << label;
        for (std::size_t i = 0; i < members.size(); ++i) {
            EXPECT_EQ(members[i]->reinforcement, c.fast ? (i % 2 == 0 ? "E15" : "E16") : "") << label << i;
            if (c.fast) {
                // In chapter 15, members 1 and 3 give 16 and 18, both even, so they leave poison.
                // Chapter 14 gives 15 and 17, so none does. Chapter 13 would give even sums but
                // lies before the start at 14.
                EXPECT_EQ(members[i]->death_pattern, c.deaths[i]) << label << i;
            }
        }
        EXPECT_TRUE(flight.spawn_plan.front()->reinforcement.empty()) << label;
    }
}

TEST(EnemyReinforcements, LightRowsOfTheSeventhOrdinaryWave) {
    struct Case {
        std::int64_t chapter;
        int units;
        std::int64_t rows, columns;  // 0: no rows
    };
    // The seventh ordinary wave is index 7.
    for (const Case& c :
         {Case{20, 20, 0, 0}, Case{21, 20, 4, 5}, Case{22, 20, 5, 4}, Case{23, 20, 6, 3}, Case{24, 20, 4, 5},
          Case{21, 8, 4, 2}, Case{21, 7, 0, 0}, Case{23, 9, 4, 2}, Case{21, 40, 4, 5}}) {
        PlannerBench bench;
        // Rows go 4, 5, 6 and back to 4 from chapter 21 on, and columns are units divided by rows,
        // at most 5. So 20 units in chapter 23 make 6 x 3, and 40 in chapter 21 stop at 4 x 5.
        // Seven units would fill just one column of 4 and get no rows. Nine units in chapter 23
        // can't fill two columns of 6, so they stand as 4 x 2.
        bench.open(c.chapter, 7);
        Flight& flight = *bench.flight;
        // An ordinary request ahead of the units in the plan; slots must still start at 0 with the
        // first array unit.
        bench.add("E01", 0);
        std::vector<SpawnRef> units;
        for (int i = 0; i < c.units; ++i) {
            const SpawnRef unit = bench.add("E01", 500 + 40 * i);
            unit->array_unit = true;
            // A place that no formation slot has, so a position left unchanged would show.
            unit->pos = {1, -1};
            units.push_back(unit);
        }
        EnemyReinforcements::plan(flight);
        const std::string label = std::to_string(c.chapter) + "/" + std::to_string(c.units);
        const std::string id = "light-rows-7";
        if (c.rows == 0) {
            EXPECT_FALSE(flight.hostile_groups.contains(id)) << label;
            for (const SpawnRef& unit : units) EXPECT_TRUE(unit->reinforcement.empty()) << label;
            continue;
        }
        ASSERT_TRUE(flight.hostile_groups.contains(id)) << label;
        const HostileGroup& group = *flight.hostile_groups.get(id);
        // The columns share 360 - 72 = 288: 5 columns stand 72 apart and 2 stand 288 apart. The
        // division needs at least two columns, which the planner's refusal of a single one
        // ensures.
        const double gap = (360.0 - 72.0) / static_cast<double>(c.columns - 1);
        // Four rows give 3 x 55 / 2 + 25 = 107.5, so the anchor lies at -117.5 and the lower edge
        // of the group 10 above the arena.
        const double half_y = static_cast<double>(c.rows - 1) * 55.0 / 2.0 + 25.0;
        EXPECT_NEAR(group.half.x, static_cast<double>(c.columns - 1) * gap / 2.0 + 28.0, 1e-3) << label;
        EXPECT_NEAR(group.half.y, half_y, 1e-3) << label;
        EXPECT_EQ(group.anchor, (Vec2{180.0f, static_cast<float>(-half_y - 10.0)})) << label;
        EXPECT_DOUBLE_EQ(group.speed, 110.0) << label;
        EXPECT_EQ(group.mode, "down") << label;
        // The group counts as entered from the start, although it is planned wholly above the
        // arena.
        EXPECT_TRUE(group.entered) << label;
        EXPECT_EQ(group.last_tick, -1) << label;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const SpawnRequest& unit = *units[i];
            // Units that don't fill the grid stay as they were: with 6 x 3 that is units 18 and 19
            // of 20, with 4 x 5 units 20 to 39 of 40.
            if (static_cast<std::int64_t>(i) >= c.rows * c.columns) {
                EXPECT_TRUE(unit.group_id.empty()) << label << " " << i;
                EXPECT_TRUE(unit.reinforcement.empty()) << label << " " << i;
                continue;
            }
            // Slots fill row by row, so with 5 columns unit 7 is row 1, column 2. Its sum of 3 is
            // odd, which makes it an E16.
            const std::int64_t row = static_cast<std::int64_t>(i) / c.columns;
            const std::int64_t column = static_cast<std::int64_t>(i) % c.columns;
            EXPECT_EQ(unit.group_id, id) << label << " " << i;
            EXPECT_EQ(unit.group_slot, static_cast<std::int64_t>(i)) << label;
            EXPECT_EQ(unit.reinforcement, (row + column) % 2 == 0 ? "E15" : "E16") << label << " " << i;
            // The units were due 40 apart; the block takes the earliest due for all, since a
            // formation has to arrive as one.
            EXPECT_EQ(unit.due, 500) << label << " " << i;
            const double ox = (static_cast<double>(column) - static_cast<double>(c.columns - 1) / 2.0) * gap;
            const double oy = (static_cast<double>(row) - static_cast<double>(c.rows - 1) / 2.0) * 55.0;
            EXPECT_NEAR(unit.group_offset->x, ox, 1e-3) << label << " " << i;
            EXPECT_NEAR(unit.group_offset->y, oy, 1e-3) << label << " " << i;
            // Position and offset must agree from the start. In a 4 x 5 block unit 0 has the
            // offset (-144, -82.5) and so stands at (36, -200).
            EXPECT_EQ(unit.pos, group.anchor + *unit.group_offset) << label << " " << i;
        }
    }
}

TEST(EnemyReinforcements, HeavyHulls) {
    struct Case {
        const char* id;
        CombatRole role;
        bool heavy;
    };
    // E12, E13 and E26 are heavy by their id even in the normal role. A light hull becomes heavy
    // as a tank, but the mini role doesn't do it.
    for (const Case& c : {Case{"E13", CombatRole::normal, true}, Case{"E26", CombatRole::normal, true},
                          Case{"E12", CombatRole::normal, true}, Case{"E01", CombatRole::tank, true},
                          Case{"E01", CombatRole::normal, false}, Case{"E15", CombatRole::mini, false}}) {
        EXPECT_EQ(EnemyReinforcements::is_heavy(c.id, c.role), c.heavy) << c.id;
    }
}

// ---- The packaged waves through the whole opening ----

TEST(WavePlanners, ThePackagedWavesGiveEachPlannerWork) {
    struct Case {
        const char* chapter;
        std::int64_t wave_index;
        bool arrays, density, light_rows;
        const char* capital;  // the capital hull a request flies as a reinforcement, or none
    };
    // S21: nine waves, the fifth the mid-boss wave; its second wave has a capital encounter.
    for (const Case& c : {Case{"S02", 1, false, false, false, ""}, Case{"S21", 1, true, true, false, "E13"},
                          Case{"S21", 3, false, true, false, ""}, Case{"S21", 7, true, false, true, ""},
                          Case{"S21", 4, false, false, false, ""}}) {
        // Real rules instead of the fixture, so changed wave data can fail this test with the
        // planners untouched. In S21 index 4 is the mid-boss wave, which makes index 7 the seventh
        // ordinary wave, the one with light rows.
        FlightBench bench(FlightBench::packaged_root());
        bench.attach_profile();
        Flight& flight = *bench.flight;
        ASSERT_TRUE(flight.begin(c.chapter, 3, "r"));
        // The flight begins first, then the wave is chosen and opened again, so that all planners
        // run in their real order on that wave.
        flight.wave_index = c.wave_index;
        flight._open_wave();
        // A guided hull comes exactly when an ordinary wave holds a source the roster names.
        std::set<std::string> sources;
        for (const Json& entry : json_at(flight.chapter, "guided_roster"))
            sources.insert(json_string(entry, "source", ""));
        const bool ordinary = json_string(flight.wave, "encounter", "") == "ordinary";
        bool arrays = false, density = false, could_guide = false;
        int guided = 0;
        std::string capital;
        for (const SpawnRef& request : flight.spawn_plan) {
            arrays = arrays || request->array_unit;
            density = density || request->density_extra;
            // Density copies are left out, so the limit of 3 below holds for the other requests.
            if (!request->guidance_mode.empty() && !request->density_extra) ++guided;
            // A request that names a guidance source is judged by it, the others by their own
            // enemy id. Both branches are existing strings, so the reference binds to one of them
            // and not to a temporary.
            const std::string& source =
                request->guidance_source.empty() ? request->enemy : request->guidance_source;
            could_guide = could_guide || (ordinary && !request->array_unit && sources.contains(source));
            if (request->capital_lane) capital = request->reinforcement;
        }
        const std::string label = std::string(c.chapter) + "/" + std::to_string(c.wave_index);
        EXPECT_EQ(arrays, c.arrays) << label;
        EXPECT_EQ(density, c.density) << label;
        // Checked both ways: a source without a guided hull fails, and so does a guided hull
        // without a source.
        EXPECT_EQ(guided > 0, could_guide) << label;
        EXPECT_LE(guided, 3) << label;
        EXPECT_EQ(capital, c.capital) << label;
        // The light rows' checkered E15 and E16 hulls fly on in the wave's opening formations.
        bool light_e15 = false, light_e16 = false;
        for (const SpawnRef& request : flight.spawn_plan) {
            light_e15 = light_e15 || request->reinforcement == "E15";
            light_e16 = light_e16 || request->reinforcement == "E16";
        }
        // Both hulls must be present, since a checkered block holds the two side by side.
        EXPECT_EQ(light_e15 && light_e16, c.light_rows) << label;
    }
}

}  // namespace
}  // namespace tolvane
