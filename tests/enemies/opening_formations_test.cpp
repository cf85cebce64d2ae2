// Opening formations: entry beats, forms and slots, compact walls, the regrouping of a wave,
// routes and their search, the motion along a route, late members and return passes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/opening_formations.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane {
namespace {

namespace OF = OpeningFormations;
using testing::FlightBench;

// The tests feed small hand-built teams, shapes or groups to OpeningFormations and compare the
// result with numbers worked out beforehand. Helpers such as _offsets or _route are called
// directly; whole waves and motion need a bench that owns a flight. For a wave the order matters:
// open() picks chapter and wave and empties the flight, team() and request() fill the spawn plan,
// then apply() replaces the groups and writes their ids into the requests. Motion tests skip
// apply() and store a ready group in hostile_groups. The gaps below run by team size: one member
// leaves 12 ticks, five leave 50.
constexpr OF::EntryGaps S01_GAPS{12, 22, 40, 40, 50};

// A size mismatch returns from this helper alone, so the calling test goes on with its next check;
// the label is what tells its failures apart. The tolerance of 1e-3 leaves room for expected
// values written with three decimals, such as 34.641.
void expect_points(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const std::string& label) {
    ASSERT_EQ(got.size(), want.size()) << label;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << label << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << label << " point " << i;
    }
}

// ---- Entry beats ----

TEST(FormationBeats, GapsAreKeptSqueezedOrGivenUp) {
    // A timing lists the first due, the last due and the size of a team. The difference of the two
    // dues is the time the team still needs after its beat, and end is the tick by which the last
    // member has to be due.
    struct Case {
        const char* label;
        std::vector<OF::TeamTiming> teams;
        std::int64_t end;
        std::vector<std::int64_t> beats, gaps;
    };
    // With gaps of 40, 22 and 12 the full beats are 0, 40 and 62. When the end is 50 the gaps
    // shrink by 50/62 and lose their fractions: 32.2, 17.7 and 9.6 become 32, 17 and 9, so the
    // beats are 0, 32 and 49.
    const std::vector<OF::TeamTiming> three{{0, 0, 3}, {0, 10, 2}, {5, 5, 1}};
    // The team due from 90 to 110 needs 20 ticks, so an end of 100 pulls its beat back to 80 while
    // its gap stays 22. A first team that needs 100 ticks cannot fit before 50 at all; then the
    // own dues 0 and 7 stand and the gaps are not squeezed.
    const std::vector<Case> cases{
        {"room before the end", three, 200, {0, 40, 62}, {40, 22, 12}},
        {"squeezed toward the end", three, 50, {0, 32, 49}, {32, 17, 9}},
        {"no room keeps own dues", {{0, 100, 3}, {7, 7, 1}}, 50, {0, 7}, {40, 12}},
        {"a later team after its gap keeps its time", {{0, 0, 1}, {100, 100, 1}}, 400, {0, 100}, {12, 12}},
        {"a team moves earlier to end in time", {{0, 0, 1}, {90, 110, 2}}, 100, {0, 80}, {12, 22}},
        {"one team", {{30, 60, 5}}, 60, {30}, {50}},
    };
    for (const Case& c : cases) {
        const OF::EntryBeats got = OF::_entry_beats(c.teams, S01_GAPS, c.end);
        EXPECT_EQ(got.beats, c.beats) << c.label;
        EXPECT_EQ(got.gaps, c.gaps) << c.label;
    }
}

// ---- Forms and slots ----

TEST(FormationForms, SizeRulesPickSimplerForms) {
    struct Case {
        const char* form;
        std::int64_t count;
        const char* flies;
    };
    // The rows sit on both sides of each size limit: one or two members fly a pair, a w needs
    // five, three in a diamond or ring become a triangle, and a diamond holds at most five, so six
    // turn into a ring. Rows of three stay as they are.
    const std::vector<Case> cases{
        {"vee", 1, "pair"},
        {"ring", 2, "pair"},
        {"w", 3, "vee"},
        {"w", 4, "vee"},
        {"w", 5, "w"},
        {"diamond", 3, "triangle"},
        {"ring", 3, "triangle"},
        {"diamond", 4, "diamond"},
        {"diamond", 5, "diamond"},
        {"diamond", 6, "ring"},
        {"ring", 6, "ring"},
        {"rows", 3, "rows"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OF::_sized_form(c.form, c.count), c.flies) << c.form << " " << c.count;
}

TEST(FormationForms, OffsetsAtAPitchOfForty) {
    struct Case {
        const char* form;
        std::int64_t count;
        std::vector<Vec2> offsets;
    };
    // Larger y is further down the screen and so further ahead for a wave that enters from the
    // top. The middle of the vee leads with 26.4, which is 0.66 of the pitch, and the short row of
    // two flies ahead of the row of three. The order of the offsets matters as well, because
    // expect_points compares index by index.
    const std::vector<Case> cases{
        {"rows", 5, {{-20, 20}, {20, 20}, {-40, -20}, {0, -20}, {40, -20}}},
        {"vee", 5, {{-80, -26.4f}, {-40, 0}, {0, 26.4f}, {40, 0}, {80, -26.4f}}},
        {"ring", 6, {{0, 40}, {-34.641f, 20}, {-34.641f, -20}, {0, -40}, {34.641f, -20}, {34.641f, 20}}},
        {"pair", 3, {{-40, 17.6f}, {0, 0}, {40, -17.6f}}},
        {"w", 5, {{-80, -14}, {-40, 14}, {0, -14}, {40, 14}, {80, -14}}},
        {"diamond", 5, {{0, 40}, {-40, 0}, {0, -40}, {40, 0}, {0, 0}}},
        {"triangle", 3, {{0, 20}, {-20, -20}, {20, -20}}},
        {"stagger", 4, {{-40, 20}, {0, 20}, {40, 20}, {9.6f, -20}}},
        {"square", 4, {{-20, 20}, {20, 20}, {-20, -20}, {20, -20}}},
        {"compact_rows", 6, {{-40, 20}, {0, 20}, {40, 20}, {-40, -20}, {0, -20}, {40, -20}}},
    };
    // The last two arguments are the pitch and the arena width. At 360 the width does not restrict
    // these shapes.
    for (const Case& c : cases) expect_points(OF::_offsets(c.form, c.count, 40.0, 360.0), c.offsets, c.form);
    // A narrow arena holds fewer columns: rows of one.
    expect_points(OF::_offsets("rows", 3, 40.0, 70.0), {{0, 40}, {0, 0}, {0, -40}}, "one column");
}

TEST(FormationSlots, LaterMembersEnterBehindTheLeader) {
    // The shape lists its slots from left to right, so its leading slot is the third. The entry
    // offsets below are listed by member instead: the first member due gets the leading slot, and
    // the following ones get the slots further back.
    const std::vector<Vec2> vee = OF::_offsets("vee", 5, 40.0, 360.0);
    // At 1.5 a tick, a member due 20 ticks after the leader has to be 30 behind it: 26.4 - 30 =
    // -3.6, so its slot at y 0 moves back. The member due after 30 ticks needs only -18.6 and
    // keeps its -26.4, which is already further back.
    expect_points(OF::_entry_offsets(vee, {0, 10, 20, 30, 40}, 0, 15.0, {1.5f, 1.5f}),
                  {{0, 26.4f}, {-40, 0}, {40, -3.6f}, {-80, -26.4f}, {80, -33.6f}}, "vee from the top");

    // Due 30 ticks after its leader at 1.5 a tick: at least 45 behind along the travel direction.
    struct Case {
        std::int64_t side;
        std::vector<Vec2> shape, slots;
    };
    // The side turns the travel direction and with it the axis that is pushed back. From the top
    // the delay lowers y by 45; from the left (-1) the group flies right, so x falls by 45; from
    // the right (1) x grows by 45. The other coordinate keeps the shape.
    const std::vector<Case> cases{
        {0, {{0, 0}, {-60, 0}}, {{-60, 0}, {0, -45}}},
        {-1, {{0, 0}, {0, -60}}, {{0, 0}, {-45, -60}}},
        {1, {{0, 0}, {0, 60}}, {{0, 0}, {45, 60}}},
    };
    for (const Case& c : cases) {
        expect_points(OF::_entry_offsets(c.shape, {0, 30}, c.side, 15.0, {1.5f, 1.5f}), c.slots,
                      "side " + std::to_string(c.side));
    }
    // Members that overlap across keep the separation along the travel direction.
    const std::vector<Vec2> close = OF::_entry_offsets({{0, 0}, {10, 0}}, {0, 0}, 0, 15.0, {1.5f, 1.5f});
    // Both members are due together, so no delay separates them. They are 10 apart across and need
    // a distance of 35, which leaves sqrt(1225 - 100), about 33.5, along the travel direction.
    EXPECT_NEAR(close[1].y, -std::sqrt(35.0 * 35.0 - 10.0 * 10.0), 1e-3);
}

// ---- Walls ----

TEST(FormationWalls, LimitGrowsWithTheChapter) {
    // The pairs stand at the edges of the steps: the limit starts at 2, rises by 2 for each ten
    // chapters and stops at 10, so chapter 99 gets no more than chapter 40.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{0, 2},  {9, 2},  {10, 4},  {19, 4},
                                                                   {20, 6}, {39, 8}, {40, 10}, {99, 10}};
    for (const auto& [stage, limit] : cases) EXPECT_EQ(OF::wall_limit(stage), limit) << stage;
}

// A flight over our own small table of chapters, waves and hulls.
struct FormationBench : FlightBench {
    // Opening a wave here gives a test that never calls open() a chapter, a wave index of 0 and
    // empty lists. Its groups therefore get ids that start with "opening-0-".
    FormationBench() : FlightBench(std::string(TOLVANE_FIXTURES_DIR) + "/opening_formations") {
        open("F05", "F_W1", 0);
        flight->enemy_attacks = Json::parse(R"({"A01": {"count": 1, "period": 60}})");
    }

    // Emptying the plan, groups and enemies lets one test open several waves in a row without the
    // teams of the last one leaking in. The ticks of the flight are not reset, and requests a test
    // still holds stay alive through their shared pointers.
    void open(const std::string& chapter, const std::string& wave, std::int64_t index) {
        flight->chapter = data->entry("chapters", chapter);
        flight->chapter_id = chapter;
        flight->wave = data->entry("waves", wave);
        flight->wave_index = index;
        flight->spawn_plan.clear();
        flight->hostile_groups.clear();
        flight->enemies.clear();
    }

    SpawnRef request(const std::string& enemy, std::int64_t due, const std::string& source) {
        auto made = std::make_shared<SpawnRequest>();
        made->enemy = enemy;
        made->due = due;
        made->spawn_group = source;
        made->pos = {180.0f, -20.0f};
        // Taken before the push, the sequence equals the request's index in the plan, starting at
        // 0. The ids of independent groups are built from it, so it has to be unique within the
        // wave.
        made->sequence = static_cast<std::int64_t>(flight->spawn_plan.size());
        flight->spawn_plan.push_back(made);
        return made;
    }

    std::vector<SpawnRef> team(const std::string& enemy, int count, const std::string& source,
                               std::int64_t due = 0) {
        // The members share the source and the due, so they read as one team that would arrive at
        // once; apply() then spreads the teams over their beats.
        std::vector<SpawnRef> made;
        for (int k = 0; k < count; ++k) made.push_back(request(enemy, due, source));
        return made;
    }

    // Array teams are told apart by their squad number and not by the source, which is the same
    // text for all of them. Two calls with different squads thus give two groups.
    std::vector<SpawnRef> array_team(int count, std::int64_t squad) {
        std::vector<SpawnRef> made = team("E02", count, "unused");
        for (const SpawnRef& r : made) {
            r->array_unit = true;
            r->array_squad = squad;
        }
        return made;
    }

    GroupRef group(const std::string& id) const { return flight->hostile_groups.get(id); }
};

TEST(FormationWalls, SlotsSpreadOverTheArrayWaves) {
    // Chapter index 5 falls in the first step of wall_limit, so 2 walls are shared among three
    // opportunities. They go to the first and the last, waves 0 and 4, and wave 2 stays without
    // one.
    FormationBench bench;
    // Chapter index 5, six ordinary array waves: opportunities at waves 0, 2, 4, limit 2.
    const std::vector<std::int64_t> want{1, 0, 0, 0, 1, 0, 0};
    for (std::int64_t w = 0; w < 7; ++w) {
        // The wave names count from 1 while the index counts from 0, so F_W1 is opened as wave 0.
        // wall_slots depends on the index as well as on the record, so the two have to move
        // together.
        bench.open("F05", "F_W" + std::to_string(w + 1), w);
        EXPECT_EQ(OF::wall_slots(*bench.flight), want[static_cast<std::size_t>(w)]) << w;
    }
    // Chapter index 40 with four squads: up to three walls in one wave.
    const std::vector<std::int64_t> late{0, 2, 0, 3};
    for (std::int64_t w = 0; w < 4; ++w) {
        bench.open("G40", "G_W" + std::to_string(w + 1), w);
        EXPECT_EQ(OF::wall_slots(*bench.flight), late[static_cast<std::size_t>(w)]) << w;
    }
    bench.open("F05", "F_PLAIN", 0);
    EXPECT_EQ(OF::wall_slots(*bench.flight), 0);
}

TEST(FormationWalls, ArrayTeamsOfThreeBecomeAlternatingWalls) {
    FormationBench bench;
    // Chapter index 5, wave 4: one wall; the counter starts at 5 + 2 = 7, so it flies E18.
    bench.open("F05", "F_W5", 4);
    // Two members are too few for a wall, so this team is passed over without using up the single
    // slot. It still takes team number 0, which is why the wall below is "opening-4-1".
    const auto small = bench.array_team(2, 0);
    const auto first = bench.array_team(3, 1);
    // Four members would be enough for a wall, but the team before it has taken the only slot. It
    // therefore keeps an empty array_hull and a group that is not compact.
    const auto second = bench.array_team(4, 2);
    OF::apply(*bench.flight);
    for (const SpawnRef& r : small) EXPECT_EQ(r->array_hull, "");
    for (const SpawnRef& r : first) EXPECT_EQ(r->array_hull, "E18");
    for (const SpawnRef& r : second) EXPECT_EQ(r->array_hull, "");
    EXPECT_TRUE(bench.group("opening-4-1")->compact);
    EXPECT_EQ(bench.group("opening-4-1")->formation, "compact_rows");
    EXPECT_EQ(bench.group("opening-4-1")->model, "E18");
    EXPECT_FALSE(bench.group("opening-4-2")->compact);

    // Chapter index 40, wave 3: three walls from 41, so E18, E17, E18; a fourth team stays.
    bench.open("G40", "G_W4", 3);
    std::vector<std::vector<SpawnRef>> teams;
    // Each of the four teams is large enough, so the three slots of this wave decide. Odd counters
    // give E18 and even ones E17: 41, 42 and 43 make E18, E17, E18, and the last team gets no
    // hull.
    for (int k = 0; k < 4; ++k) teams.push_back(bench.array_team(3, k));
    OF::apply(*bench.flight);
    const std::vector<std::string> hulls{"E18", "E17", "E18", ""};
    for (std::size_t k = 0; k < teams.size(); ++k)
        for (const SpawnRef& r : teams[k]) EXPECT_EQ(r->array_hull, hulls[k]) << k;
}

// ---- Regrouping ----

TEST(FormationRegrouping, OnlyOrdinaryWavesAreRegrouped) {
    FormationBench bench;
    bench.open("F05", "F_MID", 0);
    const auto members = bench.team("E01", 3, "a");
    auto old = std::make_shared<HostileGroup>();
    // The group is registered under the id its members carry, in the state a plan has before
    // regrouping. If apply() touched this wave, the size or the id checked below would change.
    bench.flight->hostile_groups["wave-0-group-0"] = old;
    for (const SpawnRef& r : members) r->group_id = "wave-0-group-0";
    OF::apply(*bench.flight);
    EXPECT_EQ(bench.flight->hostile_groups.size(), 1u);
    EXPECT_EQ(members[0]->group_id, "wave-0-group-0");
}

// Three different marks make a request independent: a guidance source, the independent_entry flag
// and the mini role. The dues 40, 10 and 20 deliberately differ from the plan order, which shows
// that neither the plan nor the ids are sorted by due.
TEST(FormationRegrouping, IndependentArrivalsKeepPrivateCopies) {
    FormationBench bench;
    auto old = std::make_shared<HostileGroup>();
    // An unusual speed marks the old group, so finding 33 in the new ones proves that its values
    // were carried over.
    old->speed = 33.0;
    bench.flight->hostile_groups["wave-0-group-0"] = old;
    const SpawnRef guided = bench.request("E01", 40, "a");
    guided->guidance_source = "E02";
    const SpawnRef solo = bench.request("E02", 10, "b");
    solo->independent_entry = true;
    const SpawnRef mini = bench.request("E01", 20, "c");
    mini->combat_role = CombatRole::mini;
    for (const SpawnRef& r : {guided, solo, mini}) r->group_id = "wave-0-group-0";
    const std::vector<SpawnRef> order = bench.flight->spawn_plan;
    OF::apply(*bench.flight);

    EXPECT_EQ(bench.flight->spawn_plan, order);
    // Three groups for three requests also means that the old shared one has been dropped from the
    // flight.
    ASSERT_EQ(bench.flight->hostile_groups.size(), 3u);
    for (const SpawnRef& r : {guided, solo, mini}) {
        EXPECT_EQ(r->group_id, "opening-0-independent-" + std::to_string(r->sequence));
        const GroupRef copy = bench.group(r->group_id);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, old);
        EXPECT_EQ(copy->speed, 33.0);
    }
}

TEST(FormationRegrouping, TeamsTakeTheirPathModesAndForms) {
    FormationBench bench;
    // S01 wave 1 flies "0 stagger/vee diagonal".
    bench.open("F05", "F_PLAIN", 1);
    // The layout is looked up by chapter id and wave index, so the fixture chapter can fly a row
    // of S01 while its other data stay small and fixed.
    bench.flight->chapter_id = "S01";
    bench.flight->chapter["index"] = 1;
    const auto armed = bench.team("E01", 5, "a");
    const auto unarmed = bench.team("E02", 4, "b");
    const auto heavy = bench.team("E06", 3, "c");
    for (const SpawnRef& r : heavy) r->combat_role = CombatRole::tank;
    const auto duo = bench.team("E01", 2, "d");
    // A late arrival of its own leaves room before the end of the plan.
    bench.request("E02", 1000, "e")->independent_entry = true;
    OF::apply(*bench.flight);

    struct Want {
        const char* id;
        const char* formation;
        const char* mode;
        bool armed;
    };
    // Of the two forms in the layout, the unarmed team takes the first and the armed ones the
    // second. The diagonal goes to the ordinary armed teams, while the unarmed and the tank team
    // come straight down. The duo is given a vee too, but two members are reduced to a pair.
    const std::vector<Want> wants{
        {"opening-1-0", "vee", "diagonal", true},
        {"opening-1-1", "stagger", "down", false},
        {"opening-1-2", "vee", "down", true},
        {"opening-1-3", "pair", "diagonal", true},
    };
    for (const Want& w : wants) {
        const GroupRef g = bench.group(w.id);
        ASSERT_TRUE(g) << w.id;
        EXPECT_EQ(g->formation, w.formation) << w.id;
        EXPECT_EQ(g->mode, w.mode) << w.id;
        EXPECT_EQ(g->armed, w.armed) << w.id;
        EXPECT_TRUE(g->opening_layout);
        EXPECT_EQ(g->squad, w.id);
        EXPECT_EQ(g->last_tick, -1);
        // The group's own speed has to follow the vertical pace, not the horizontal one, which is
        // lower.
        EXPECT_EQ(g->speed, g->pace.y);
    }
    // The descent is the model's share faster than its base speed.
    EXPECT_NEAR(bench.group("opening-1-0")->pace.y, bench.group("opening-1-0")->pace.x * 1.32, 1e-3);
    // Members sit at the anchor plus their slot, and only armed members get a first-fire offset.
    for (std::size_t k = 0; k < armed.size(); ++k) {
        EXPECT_EQ(armed[k]->group_slot, static_cast<std::int64_t>(k));
        EXPECT_EQ(armed[k]->pos, bench.group("opening-1-0")->anchor + *armed[k]->group_offset);
        EXPECT_TRUE(armed[k]->formation_first_fire_offset.has_value());
    }
    EXPECT_FALSE(unarmed[0]->formation_first_fire_offset.has_value());
    // S01's gaps: teams of 5, 4 and 3 leave 50, 40 and 40 ticks.
    EXPECT_EQ(armed[0]->due, 0);
    // The beats add up from the gaps of the teams before: 50 after the team of five, then 40 after
    // four and 40 after three, which gives 50, 90 and 130.
    EXPECT_EQ(unarmed[0]->due, 50);
    EXPECT_EQ(heavy[0]->due, 90);
    EXPECT_EQ(duo[0]->due, 130);
}

TEST(FormationRegrouping, TheS10WaveEightException) {
    // The counts cover the changes of form on both teams: three make a triangle and a vee, four a
    // ring and still a vee, six a ring and a w. The first team flies horizontally each time
    // although the layout says diagonal.
    for (const int count : {3, 4, 6}) {
        FormationBench bench;
        bench.open("F05", "F_PLAIN", 8);
        bench.flight->chapter_id = "S10";
        bench.flight->chapter["index"] = 10;
        bench.team("E04", count, "a");
        bench.team("E01", count, "b");
        OF::apply(*bench.flight);
        EXPECT_EQ(bench.group("opening-8-0")->formation, count >= 4 ? "ring" : "triangle") << count;
        EXPECT_EQ(bench.group("opening-8-0")->mode, "horizontal") << count;
        // Others fly the layout: "1 rows/w diagonal".
        EXPECT_EQ(bench.group("opening-8-1")->formation, count >= 5 ? "w" : "vee") << count;
        EXPECT_EQ(bench.group("opening-8-1")->mode, "diagonal") << count;
    }
}

TEST(FormationRegrouping, TooWideAShapeFliesStagger) {
    FormationBench bench;
    bench.open("F05", "F_PLAIN", 0);
    bench.flight->chapter_id = "S01";  // "1 rows/vee down"
    // A vee of five is four pitches wide, so with the same spacing nine would need eight. That
    // does not fit across the arena and the stagger takes its place; the team of five in the same
    // wave keeps the vee.
    bench.team("E01", 9, "a");
    bench.team("E01", 5, "b");
    OF::apply(*bench.flight);
    EXPECT_EQ(bench.group("opening-0-0")->formation, "stagger");
    EXPECT_EQ(bench.group("opening-0-1")->formation, "vee");
}

// This ties the layout table to the packaged waves. Whoever adds, removes or reorders waves in a
// chapter, or changes their encounter, has to change the chapter's row in the table as well.
TEST(FormationRegrouping, EveryAuthoredLayoutFliesInThePackagedWaves) {
    FlightBench bench(FlightBench::packaged_root());
    for (const OF::ChapterLayouts& chapter : OF::WAVES) {
        const Json& record = bench.data->entry("chapters", std::string(chapter.chapter));
        const Json& waves = json_at(record, "waves");
        ASSERT_TRUE(waves.is_array()) << chapter.chapter;
        for (std::size_t i = 0; i < chapter.count; ++i) {
            // The check comes before the access because the table may have more rows than the
            // chapter has waves, and indexing past the end of the array would be undefined.
            ASSERT_LT(i, waves.size()) << chapter.chapter;
            const Json& wave = bench.data->entry("waves", waves[i].get<std::string>());
            // A wave without an encounter field reads as an empty text and so counts as not
            // ordinary.
            const bool ordinary = json_string(wave, "encounter", "") == "ordinary";
            // A laid-out wave is ordinary; an empty row stands for a wave that is not.
            EXPECT_EQ(ordinary, !chapter.waves[i].empty()) << chapter.chapter << " wave " << i;
        }
    }
}

// ---- Routes ----

TEST(FormationRoutes, TheRoutesOfATallArena) {
    const Vec2 arena{360, 640};
    // The footprint is relative to the anchor and reaches 83 to each side and 91.2 up and down. It
    // decides how far out the group starts and how close to the edges its anchor may come.
    const Rect2 footprint{-83, -91.2f, 166, 182.4f};
    const OF::Route across = OF::_route(arena, 0, 0, "horizontal", footprint, 0);
    expect_points(across.path,
                  {{90 / 360.0f, 115.2f / 640},
                   {110.52f / 360, 115.2f / 640},
                   {140.616f / 360, 115.2f / 640},
                   {158.4f / 360, 115.2f / 640}},
                  "horizontal");
    // The stops are indices into the path. The lane runs from 90 to 158.4, a length of 68.4; the
    // stops lie at 30 and 74 percent of it, at 110.52 and 140.616, and the last point is the end
    // of the leg.
    EXPECT_EQ(across.fire_stops, (std::vector<std::int64_t>{1, 2}));
    EXPECT_NEAR(across.anchor.x, 90, 1e-3);
    // The anchor starts so high that the lowest edge of the footprint is still 4 above the arena.
    EXPECT_NEAR(across.anchor.y, -91.2 - 4, 1e-3);
    EXPECT_TRUE(across.entered);

    const OF::Route diagonal = OF::_route(arena, 1, 0, "diagonal", footprint, 0);
    expect_points(diagonal.path, {{237.6f / 360, 166.4f / 640}}, "diagonal");
    EXPECT_TRUE(diagonal.fire_stops.empty());
    // After its point it descends.
    const Vec2 pace{60, 60};
    // A hundred seconds are far more than the way to the point takes, so this reads the position
    // from the part after the path: x stays on the point and y goes on growing.
    const Vec2 far = OF::_future_anchor(diagonal, arena, pace, 100.0, 1.0 / 60.0);
    EXPECT_NEAR(far.x, 237.6, 1e-3);
    EXPECT_GT(far.y, 166.4);

    // A horizontal route whose goal clamps onto its lane has one point and no stops.
    const OF::Route clamped = OF::_route(arena, 0, 0, "horizontal", {-175, -20, 350, 40}, 0);
    // The footprint reaches 175 to each side in an arena of 360. Lane 90 and goal 158.4 are both
    // left of 175 and end on the same x, so no leg remains on which the group could stop.
    EXPECT_EQ(clamped.path.size(), 1u);
    EXPECT_TRUE(clamped.fire_stops.empty());
    // A down route has no path.
    EXPECT_TRUE(OF::_route(arena, 2, 0, "down", footprint, 0).path.empty());

    // Side entries start beside their edge at the route's height; the first point is the lane.
    const Rect2 small{-30, -20, 60, 40};
    const OF::Route left = OF::_route(arena, 1, -1, "horizontal", small, 0);
    EXPECT_NEAR(left.anchor.x, -34, 1e-3);
    EXPECT_NEAR(left.anchor.y, 166.4, 1e-3);
    EXPECT_NEAR(left.path[0].x * 360, 180, 1e-3);
    // A group from the side starts outside the arena and has not entered yet, unlike the one from
    // the top, whose flag is set from the start.
    EXPECT_FALSE(left.entered);
    // The third lane lies at 270, in the right half, so its leg runs left: 270 - 68.4 = 201.6.
    // From lane 0 the same length runs to the right.
    const OF::Route right = OF::_route(arena, 2, 1, "horizontal", small, 0);
    EXPECT_NEAR(right.anchor.x, 360 + 30 + 4, 1e-3);
    EXPECT_NEAR(right.path.back().x * 360, 270 - 0.19 * 360, 1e-3);
}

TEST(FormationRoutes, EdgesCountThreeTimes) {
    struct Case {
        const char* label;
        Rect2 window;
        double cost;
    };
    // Each window rectangle overlaps a 10 x 10 part of the reserved one.
    const std::vector<Case> cases{
        {"inside", {100, 100, 10, 10}, 100},
        {"at the top", {100, 4, 10, 10}, 300},
        {"at the left", {4, 100, 10, 10}, 300},
        {"at the right", {346, 100, 10, 10}, 300},
        {"just off the top", {100, 4.5f, 10, 10}, 100},
    };
    // The traffic is keyed by tick. The reservation exists at tick 10 alone, so the same window at
    // tick 20 costs nothing, however much the rectangles overlap.
    OF::TrafficMap traffic;
    traffic[10].push_back({0, 0, 360, 300});
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(OF::_crowding({{10, c.window}}, traffic, 360.0), c.cost) << c.label;
        EXPECT_DOUBLE_EQ(OF::_crowding({{20, c.window}}, traffic, 360.0), 0.0) << c.label;
    }
}

TEST(FormationRoutes, TheSearchTakesTheCheapestEarliestLane) {
    const Vec2 arena{360, 640};
    const std::vector<Vec2> shape = OF::_offsets("triangle", 3, 30.0, 360.0);
    const std::vector<std::int64_t> dues{0, 0, 0};
    const Vec2 pace{60, 66};
    // The search writes the window it picks into the traffic map it is given. That is why the map
    // is passed by reference and each case below starts with a map of its own; a reused one would
    // make the lane of the previous case look busy.
    const auto search = [&](OF::TrafficMap& traffic, std::int64_t team, bool side) {
        return OF::_search(arena, 0, 0, team, side, "down", shape, dues, 10.0, pace, 0, traffic);
    };
    // Nothing reserved: the first candidate, lane order (0, 2, 1, 3, 4) from the team's position.
    for (const auto& [team, lane] :
         std::vector<std::pair<std::int64_t, double>>{{0, 0.25}, {1, 0.75}, {3, 0.36}}) {
        OF::TrafficMap empty;
        const OF::RouteChoice chosen = search(empty, team, false);
        // The team number shifts the start in the lane order: team 0 begins with lane 0 at 0.25,
        // team 1 with lane 2 at 0.75 and team 3 with lane 3 at 0.36.
        EXPECT_NEAR(chosen.route.target_x, 360 * lane, 1e-3) << team;
        EXPECT_FALSE(empty.empty()) << "its window is reserved";
    }
    // Lanes 0 and 1 enter from the left, 2, 3 and 4 from the right.
    for (const auto& [team, side] :
         std::vector<std::pair<std::int64_t, std::int64_t>>{{0, -1}, {1, 1}, {2, -1}, {3, 1}}) {
        // The side follows the lane and not the team number: team 2 starts with lane 1 and comes
        // from the left, team 3 with lane 3 and comes from the right.
        OF::TrafficMap empty;
        EXPECT_EQ(search(empty, team, true).route.entry_side, side) << team;
    }
    // The whole band is busy: every lane costs the same but lane 0 costs more: the next wins.
    OF::TrafficMap busy;
    // The ticks step by ten because windows are sampled at multiples of ten; other keys would
    // never meet. The second rectangle covers x 60 to 120 around lane 0 at 90. The remaining lanes
    // tie, and the first of them in the order, lane 2 at 270, is kept.
    for (std::int64_t s = 0; s < 480; s += 10) {
        busy[s].push_back({0, 0, 360, 300});
        busy[s].push_back({60, 0, 60, 300});
    }
    EXPECT_NEAR(search(busy, 0, false).route.target_x, 270, 1e-3);
    // Only lane 0 is busy: the next lane costs nothing and ends the search.
    OF::TrafficMap one;
    for (std::int64_t s = 0; s < 480; s += 10) one[s].push_back({60, 0, 60, 300});
    const OF::RouteChoice free = search(one, 0, false);
    EXPECT_NEAR(free.route.target_x, 270, 1e-3);
    ASSERT_FALSE(free.window.empty());
    // One rectangle was reserved at this tick beforehand, so a size of 2 shows that the chosen
    // window was added and did not replace it.
    EXPECT_EQ(one[free.window.begin()->first].size(), 2u) << "the chosen window joins the traffic";
}

TEST(FormationRoutes, EntryWindowsSampleTheBandEveryTenTicks) {
    const Vec2 arena{360, 640};
    const OF::Route down = OF::_route(arena, 1, 0, "down", {-20, -20, 40, 40}, 0);
    const OF::EntryWindow window = OF::_entry_window(down, arena, {60, 60}, 3, 1.0 / 60.0);
    ASSERT_FALSE(window.empty());
    // The group is due at tick 3 and moves 1 a tick from 24 above the arena. At tick 10, the first
    // multiple of ten, its lower edge is already inside, so sampling starts there.
    EXPECT_EQ(window.begin()->first, 10);
    for (const auto& [tick, rect] : window) {
        EXPECT_EQ(tick % 10, 0);
        EXPECT_GE(rect.position.y, 0.0f);
        EXPECT_LE(rect.end().y, 0.46f * 640 + 1e-3f);
    }
    // It ends once the footprint has passed below the band.
    const Vec2 last =
        OF::_future_anchor(down, arena, {60, 60}, (window.rbegin()->first - 3 + 1) / 60.0, 1.0 / 60.0);
    // The footprint reaches 20 above the anchor, and 24 allows 4 more. At the last sample that
    // upper edge is still above the band's lower end at 294.4; the limit of 480 ticks is not what
    // ended the window.
    EXPECT_LT(last.y - 24, 0.46 * 640);
    EXPECT_LT(window.rbegin()->first, 3 + 480);
}

// ---- Motion ----

struct MotionBench : FormationBench {
    // The group is built as if it had already entered and were under way. A pace of 60 is 1 a
    // tick, which keeps the expected positions easy to add up, and a half height of 20 puts a
    // restart at y -24, that is 20 + 4 above the top.
    GroupRef opening(const std::string& id, Vec2 anchor) {
        auto g = std::make_shared<HostileGroup>();
        g->opening_layout = true;
        g->anchor = anchor;
        g->origin = anchor;
        g->half = {30, 20};
        g->target_x = anchor.x;
        g->pace = {60, 60};
        g->speed = 60;
        g->extent = 10;
        g->squad = id;
        g->entered = true;
        flight->hostile_groups[id] = g;
        return g;
    }
};

TEST(FormationMotion, AFireStopHoldsThirtySixTicksAndMovesAtThirtySeven) {
    MotionBench bench;
    // The anchor is half a step short of the stop at 128. A full step would reach 128.5, so the
    // test also shows that the group lands on the point and drops the rest of the step.
    const GroupRef g = bench.opening("g", {180, 127.5f});
    g->path = {{0.5f, 128.0f / 640}};
    g->fire_stops = {0};
    bench.flight->run_tick = 1000;
    bench.flight->player = {90, 320};
    OF::advance(*bench.flight, *g);
    ASSERT_TRUE(g->crossing_aim.has_value());
    EXPECT_EQ(g->crossing_aim->stamp, 1000);
    // The player's place is kept as a share of the arena, 90/360 and 320/640, and is taken at the
    // moment the group reaches the stop.
    EXPECT_NEAR(g->crossing_aim->target_ratio.x, 0.25, 1e-6);
    EXPECT_NEAR(g->crossing_aim->target_ratio.y, 0.5, 1e-6);
    // The index moves on at arrival, so during the hold it already names the next point. What
    // marks the hold is the crossing aim and not the index.
    EXPECT_EQ(g->path_index, 1);
    const Vec2 held = g->anchor;
    EXPECT_NEAR(held.y, 128, 1e-4);
    for (std::int64_t t = 1; t <= 36; ++t) {
        bench.flight->run_tick = 1000 + t;
        OF::advance(*bench.flight, *g);
        EXPECT_EQ(g->anchor, held) << t;
    }
    bench.flight->run_tick = 1037;
    OF::advance(*bench.flight, *g);
    EXPECT_FALSE(g->crossing_aim.has_value());
    // The path has no further point, so the group descends, and the first tick after the hold
    // moves it by exactly 1; the ticks spent waiting are not made up.
    EXPECT_NEAR(g->anchor.y, 129, 1e-4);
}

TEST(FormationMotion, ActiveCrossingOnlyWithStopsAhead) {
    MotionBench bench;
    const GroupRef g = bench.opening("g", {90, 100});
    g->path = {{0.25f, 0.2f}, {0.3f, 0.2f}, {0.4f, 0.2f}};
    g->fire_stops = {1, 2};
    auto enemy = std::make_shared<EnemyRecord>();
    enemy->group_id = "g";
    struct Case {
        std::int64_t side, index;
        bool active;
    };
    // From the top, index 0 is the way down to the lane and does not count as crossing; a group
    // from the side is crossing from the start. Index 3 lies past the last stop at 2, so nothing
    // is left to fire from.
    const std::vector<Case> cases{{0, 0, false}, {0, 1, true},  {0, 2, true},
                                  {0, 3, false}, {-1, 0, true}, {1, 1, true}};
    for (const Case& c : cases) {
        g->entry_side = c.side;
        g->path_index = c.index;
        EXPECT_EQ(OF::active_crossing(*bench.flight, *enemy) != nullptr, c.active)
            << c.side << " " << c.index;
    }
    g->path_index = 1;
    g->fire_stops.clear();
    EXPECT_EQ(OF::active_crossing(*bench.flight, *enemy), nullptr);
}

TEST(FormationMotion, LateMembersShareADelayedCopy) {
    MotionBench bench;
    const GroupRef g = bench.opening("g", {180, 100});
    // A last tick other than -1 and a path index of 1 mark a group that has already flown part of
    // its route, which a late member cannot simply drop into.
    g->last_tick = 5;
    g->path_index = 1;
    bench.flight->tick = 40;
    const auto late = [&](Vec2 offset, std::int64_t due) {
        SpawnRequest r;
        r.enemy = "E01";
        r.group_id = "g";
        r.group_offset = offset;
        r.due = due;
        return r;
    };
    // On time: its own slot.
    EXPECT_EQ(OF::start(*bench.flight, late({10, 0}, 40)).point, (Vec2{190, 100}));
    EXPECT_EQ(OF::start(*bench.flight, late({10, 0}, 40)).group_id, "g");
    const OF::SpawnPoint a = OF::start(*bench.flight, late({10, 0}, 20));
    // The dues differ, 20 and 25, but both members are started at tick 40. The id is made from the
    // current tick, so the second finds the copy of the first and the two keep their places to
    // each other.
    const OF::SpawnPoint b = OF::start(*bench.flight, late({-10, 0}, 25));
    EXPECT_EQ(a.group_id, "g-delayed-40");
    EXPECT_EQ(b.group_id, "g-delayed-40");
    const GroupRef copy = bench.group("g-delayed-40");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->anchor, (Vec2{180, -24}));
    // The copy flies the whole route again from its first point; the original group keeps its
    // place and its index.
    EXPECT_EQ(copy->path_index, 0);
    EXPECT_EQ(copy->last_tick, -1);
    EXPECT_EQ(a.point, (Vec2{190, -24}));
    EXPECT_EQ(b.point, (Vec2{170, -24}));
    EXPECT_EQ(bench.flight->hostile_groups.size(), 2u);
    // A late slot still above the top spawns there with its group.
    g->anchor = {180, -20};
    // The member is due at 20 and thus late, but with the anchor at -20 its slot is out of sight.
    // It can appear there unnoticed, so no copy is needed.
    EXPECT_EQ(OF::start(*bench.flight, late({0, 0}, 20)).group_id, "g");
    // A return request spawns at its own place.
    SpawnRequest back = late({0, 0}, 20);
    // A serial other than 0 marks a member that has flown before. Its position has been settled
    // already, and the offset of the group is not added to it.
    back.serial = 7;
    back.pos = {1, 2};
    EXPECT_EQ(OF::start(*bench.flight, back).point, (Vec2{1, 2}));
    // A paced request restarts a group that has moved.
    SpawnRequest paced = late({0, 0}, 40);
    paced.paced_entry = true;
    EXPECT_EQ(OF::start(*bench.flight, paced).point, (Vec2{180, -24}));
    // The paced request resets the group itself instead of making a copy, so anyone still using
    // this group is moved along with it.
    EXPECT_EQ(g->last_tick, -1);
}

TEST(FormationMotion, ReturnPassesJoinWithinToleranceElseFlyAlone) {
    MotionBench bench;
    const GroupRef g = bench.opening("g", {180, 700});
    g->path_index = 1;
    // An aim left over from the last stop must not reach the new pass, or the group would begin it
    // by holding. The index of 1 is set for the same reason: the pass has to start again at 0.
    g->crossing_aim = CrossingAim{5, {}};
    const auto member = [&](std::int64_t serial, Vec2 offset) {
        auto e = std::make_shared<EnemyRecord>();
        e->serial = serial;
        e->group_id = "g";
        e->group_offset = offset;
        e->group_slot = serial;
        e->body_bounds = {-12, -12, 24, 24};
        bench.flight->enemies.push_back(e);
        return e;
    };
    const EnemyRef front_a = member(1, {-20, 10}), front_b = member(2, {20, 10}), back = member(3, {0, -30});
    std::vector<std::shared_ptr<SpawnRequest>> requests;
    for (const EnemyRef& e : {front_a, front_b, back}) {
        // The members are flagged one after another, as they would leave in flight. While one of
        // them is not yet returning the old group has to stay, and the first call already creates
        // the pass that the later ones join.
        e->returning = true;
        auto r = std::make_shared<SpawnRequest>();
        r->serial = e->serial;
        OF::queue_return(*bench.flight, *e, *r);
        requests.push_back(r);
        bench.flight->spawn_plan.push_back(r);
        EXPECT_EQ(r->group_id, "g-pass-1");
        EXPECT_EQ(r->group_offset, e->group_offset);
    }
    // The old group went once nothing flies or is planned in it.
    EXPECT_FALSE(bench.group("g"));
    const GroupRef pass = bench.group("g-pass-1");
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->pass, 1);
    EXPECT_EQ(pass->path_index, 0);
    EXPECT_FALSE(pass->crossing_aim.has_value());

    // Spawned again: the first places the pass, the second of its row joins, the other row flies alone.
    const auto spawn = [&](const EnemyRef& e) {
        // The record is copied because a returning member keeps its serial, offset and slot; what
        // changes is the group and the flag.
        auto again = std::make_shared<EnemyRecord>(*e);
        again->group_id = "g-pass-1";
        again->returning = false;
        OF::place_return(*bench.flight, *again);
        return again;
    };
    const EnemyRef a = spawn(front_a), b = spawn(front_b), c = spawn(back);
    // The body reaches 12 below its position, so y -12 puts its lower edge exactly on the top of
    // the arena. The x is that of the slot, 180 - 20.
    EXPECT_EQ(a->pos, (Vec2{160, -12}));
    EXPECT_TRUE(pass->return_started);
    // The first member to return fixes the anchor by taking its offset from its position: -12 - 10
    // = -22. Later members are measured against this anchor, so the order in which they return
    // matters.
    EXPECT_EQ(pass->anchor, (Vec2{180, -22}));
    EXPECT_EQ(b->group_id, "g-pass-1");
    EXPECT_EQ(b->pos, (Vec2{200, -12}));
    // The slot of this member is at -22 - 30 = -52, but its body should enter at -12. A gap of 40
    // is too much to join, so it gets a group of its own, named after its serial.
    EXPECT_EQ(c->group_id, "g-pass-1-member-3");
    EXPECT_EQ(c->pos, (Vec2{180, -12}));
    // The same sum as for the pass gives the anchor of the single member: -12 + 30 = 18. Adding
    // its offset again leads back to -12.
    EXPECT_EQ(bench.group("g-pass-1-member-3")->anchor, (Vec2{180, 18}));
}

TEST(FormationMotion, AnOldGroupStaysWhileAMemberFliesOrIsPlanned) {
    MotionBench bench;
    bench.opening("g", {180, 700});
    auto leaving = std::make_shared<EnemyRecord>();
    leaving->group_id = "g";
    leaving->serial = 1;
    leaving->returning = true;
    // The second member is a copy in the same group that is not returning, so it alone keeps the
    // group in use during the first call.
    auto flying = std::make_shared<EnemyRecord>(*leaving);
    flying->serial = 2;
    flying->returning = false;
    bench.flight->enemies = {leaving, flying};
    SpawnRequest first;
    OF::queue_return(*bench.flight, *leaving, first);
    EXPECT_TRUE(bench.group("g"));

    auto planned = std::make_shared<SpawnRequest>();
    planned->group_id = "g";
    // Now both members are returning, and a request that names the group is the one thing that
    // still holds it. Dropping the group here would leave that request without one when it spawns.
    bench.flight->spawn_plan.push_back(planned);
    flying->returning = true;
    SpawnRequest second;
    OF::queue_return(*bench.flight, *flying, second);
    EXPECT_TRUE(bench.group("g"));
    bench.flight->spawn_plan.clear();
    OF::queue_return(*bench.flight, *flying, second);
    EXPECT_FALSE(bench.group("g"));
}

TEST(FormationMotion, CrossingLegAndBank) {
    // The third argument is the arena by which the points are divided. At 30 percent the leg has
    // reached (30, 130), which is stored as 0.15 and 0.325; 74 percent and the end follow in the
    // same way.
    expect_points(OF::crossing_leg({0, 100}, {100, 200}, {200, 400}),
                  {{0.15f, 0.325f}, {0.37f, 0.435f}, {0.5f, 0.5f}}, "leg");
    struct Case {
        Vec2 movement;
        double bank;
    };
    const double q = std::acos(-1.0) / 4;
    // A bank of 45 degrees follows the sign of x, and only where the movement is mainly sideways:
    // (-1, 0.5) banks, (1, 1) does not. A drift of 0.02 is too small and stays level, which avoids
    // flicker from tiny movements.
    const std::vector<Case> cases{{{1, 0}, q}, {{-1, 0.5f}, -q}, {{0.02f, 0}, 0}, {{1, 1}, 0}, {{0, 1}, 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(OF::crossing_bank(c.movement), c.bank) << c.movement.x;
}

}  // namespace
}  // namespace tolvane
