// The boss encounter driver: the encounter a chapter's final boss wave sets up, the salvo plan's
// timeline (warning, volley groups held by the bullet cap or a crowded muzzle, freezes, resizes),
// the boss's place (held, ramming, patrolling) and how soon its hull must level out.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_salvo_patterns.h"
#include "platform/scratch_folder.h"
#include "story/prologue.h"

namespace tolvane {
namespace {

namespace Fleet = BossFleetAttacks;
using testing::FlightBench;

// The cap goes into the table as enemy_bullet_cap. The tests fill up to CAP to block even a single
// round, or to CAP - 1 to leave room for one round but not for a group of two.
constexpr std::int64_t CAP = 20;

// A small game: B01 ends S01 after one ordinary wave and has a fleet encounter there; S02's entry
// names another boss; S03 has none.
class DriverBench {
  public:
    // The table is written to disk first and the bench is then built from that folder. The stream
    // is a temporary, so the file is flushed and closed at the end of its statement, before
    // FlightBench is given the path.
    DriverBench() : folder_("boss-driver") {
        Json data = Json::object();
        data["constants"] = {{"enemy_bullet_cap", CAP}, {"combat_points_per_unit", 100}};
        data["projectiles"] = {
            {"BP01", {{"factor", 1000}, {"motion", "linear"}, {"speed", 110}, {"radius", 4}}}};
        // The counts, periods and first ticks here differ from what the encounter puts in their
        // place (12 rounds, period 242 and first 60 for A1), so a merge that did not happen shows
        // up in the checks.
        data["attacks"] = {{"A1", {{"count", 2}, {"period", 90}, {"first", 40}, {"projectile", "BP01"}}},
                           {"A2", {{"count", 3}, {"period", 90}, {"first", 40}, {"projectile", "BP01"}}}};
        data["enemies"] = {{"B01",
                            {{"tier", "boss"},
                             {"kind", "首领"},
                             {"hp", 90},
                             {"attack", 8},
                             {"attack1", "A1"},
                             {"attack2", "A2"}}},
                           {"B02",
                            {{"tier", "boss"},
                             {"kind", "首领"},
                             {"hp", 90},
                             {"attack", 8},
                             {"attack1", "A1"},
                             {"attack2", "A2"}}}};
        data["waves"] = {{"S01_W1", {{"events", Json::array()}, {"end", "clear"}}},
                         {"S01_WB", {{"events", Json::array()}, {"end", "boss"}, {"encounter", "boss"}}},
                         {"S02_WB", {{"events", Json::array()}, {"end", "boss"}, {"encounter", "boss"}}},
                         {"S03_WB", {{"events", Json::array()}, {"end", "boss"}, {"encounter", "boss"}}}};
        data["chapters"] = {{"S01", {{"index", 1}, {"boss", "B01"}, {"waves", {"S01_W1", "S01_WB"}}}},
                            {"S02", {{"index", 2}, {"boss", "B02"}, {"waves", {"S02_WB"}}}},
                            {"S03", {{"index", 3}, {"boss", "B02"}, {"waves", {"S03_WB"}}}}};
        // The two phases cover both sides of the lower limit on the period: 200 is raised to 242
        // and 300 stays. Only the second has "keep", a key the merge must carry along.
        const Json phases =
            Json::array({{{"warning", 40}, {"period", 200}, {"steps", Json::array()}},
                         {{"warning", 50}, {"period", 300}, {"steps", Json::array()}, {"keep", 7}}});
        // The S02 entry names B01 while the chapter's own boss is B02, and S03 has no entry at
        // all. Those are the two refusals by data that Fleet::configure is tested for.
        data["boss_encounters"] = {{"S01", {{"boss", "B01"}, {"stats", {{"hp", 1500}}}, {"phases", phases}}},
                                   {"S02", {{"boss", "B01"}, {"stats", {{"hp", 1500}}}, {"phases", phases}}}};
        std::filesystem::create_directories(folder_.path() / "data");
        std::ofstream(folder_.path() / "data" / "flight.json") << data.dump();
        bench_ = std::make_unique<FlightBench>(folder_.path().string());
        // The resize test relies on this size: going from 360 to 720 wide at the same height
        // doubles x and leaves y alone.
        flight().arena = {360.0f, 640.0f};
        // The handler captures this, so the bench must stay at one address while its flight lives.
        flight().audio_requested.connect([this](const std::string& id, const std::string&, double) {
            if (id == "BT_BOSS_WARN") ++warnings;
        });
    }

    Flight& flight() { return *bench_->flight; }

    // Opens wave `wave_index` of `chapter` with the packaged attack table.
    void open(const std::string& chapter, std::int64_t wave_index) {
        // Sets the chapter, the wave and a fresh copy of the attack table. Calling it again after
        // Fleet::configure would discard the merged fleet phases, because enemy_attacks is
        // assigned anew from the data.
        Flight& f = flight();
        f.chapter_id = chapter;
        f.chapter = bench_->data->entry("chapters", chapter);
        f.wave_index = wave_index;
        f.wave = bench_->data->entry(
            "waves", json_at(f.chapter, "waves")[static_cast<std::size_t>(wave_index)].get<std::string>());
        f.enemy_attacks = bench_->data->records("attacks");
        // Whoever writes enemy_attacks directly calls this afterwards, as the period test does
        // too, so that the profiles looked up later match the new table.
        f._attack_table_changed();
    }

    // The final fleet boss of S01, in its wave, at (180, 200).
    EnemyRef fleet_boss() {
        // The order matters: Fleet::configure depends on the chapter and wave that open sets, and
        // it changes the attack table that open has just loaded.
        open("S01", 1);
        flight().fleet_encounter = Fleet::configure(flight());
        auto boss = std::make_shared<EnemyRecord>();
        boss->id = "B01";
        boss->serial = 5;
        boss->boss = true;
        boss->phase = 1;
        boss->pos = {180.0f, 200.0f};
        boss->definition = bench_->data->entry("enemies", "B01");
        boss->fires = true;
        boss->firing_started = true;
        // Marks this as the boss that flies the salvo plans. The test of an ordinary modular hull
        // clears the flag to reach the other branch of the wind-up.
        boss->fleet_final = true;
        const BossHullModel* model = BossFleetVisuals::model(*bench_->data, "B01");
        // A boss without a hull model gets a default pose, so the helper also works if the visuals
        // know nothing of B01.
        boss->fleet_pose = model ? BossFleetVisuals::front_pose(*model) : FleetPose{};
        flight().enemies.push_back(boss);
        return boss;
    }

    // Bullets far from every muzzle, so that only their number counts.
    void fill_bullets(std::int64_t count) {
        // Replaces all bullets, including rounds the boss has just fired, so fill_bullets(0)
        // empties the sky. The fillers have a negative y, and the tests tell a fired round from
        // them by pos.y > 0.
        Flight& f = flight();
        f.bullets.clear();
        for (std::int64_t i = 0; i < count; ++i) {
            auto round = std::make_shared<ProjectileRecord>();
            round->pos = round->prior = round->line = {-500.0f - 30.0f * static_cast<float>(i), -500.0f};
            f.bullets.push_back(round);
        }
    }

    // Advances both clocks one tick and runs the boss's salvo cycle for it.
    void step(EnemyRecord& boss) {
        // The clocks move before the cycle runs. A plan released at run_tick + 1 is therefore at
        // age 0 in the next step, and the age a step will see is run_tick + 1 - release.
        ++flight().tick;
        ++flight().run_tick;
        Fleet::cycle(flight(), boss, *flight()._attack_profile(boss));
    }

    int warnings = 0;

  private:
    // Declared before bench_, so it is destroyed after it: the folder outlives the flight whose
    // data was loaded from it.
    ScratchFolder folder_;
    std::unique_ptr<FlightBench> bench_;
};

// A plan released at `release` with the given shots (ages and muzzles).
SalvoPlan plan_of(std::int64_t release, const std::vector<std::pair<std::int64_t, Vec2>>& shots) {
    // Builds a plan that is already past its making, with cursor 0 and the warning begun 40 ticks
    // before the release. The shots must not be empty and must come in rising order of age, since
    // the last one sets the end. Shots at 0, 0 and 20 give fire_until 20 and ends at release + 21.
    SalvoPlan plan;
    plan.initial = release - 40;
    plan.release = release;
    plan.anchor = {180.0f, 200.0f};
    for (const auto& [at, origin] : shots) {
        // Ages count from the release, not from the start of the run, so moving the release moves
        // all shots with it. Shots of equal age form one group.
        SalvoRound round;
        round.at = at;
        round.origin = origin;
        round.axis = {0.0f, 1.0f};
        plan.shots.push_back(round);
    }
    plan.fire_until = plan.shots.back().at;
    plan.ends = release + plan.fire_until + 1;
    return plan;
}

// A plan whose one round is out and whose ram from (180, 200) is all that is left.
SalvoPlan dash_plan(std::int64_t release, std::int64_t warn_at, std::int64_t at, std::int64_t life,
                    std::optional<Vec2> to) {
    // Cursor 1 says that the single shot has left. Leaving `to` empty makes Fleet::position choose
    // the target itself when the warning begins. The end leaves time for the ram and the flight
    // back, plus one tick.
    SalvoPlan plan = plan_of(release, {{0, {120.0f, 260.0f}}});
    plan.cursor = 1;
    plan.dash = SalvoDash{{180.0f, 200.0f}, warn_at, at, life, 20.0, to};
    plan.ends = release + at + life + Salvos::DASH_RETURN_TICKS + 1;
    return plan;
}

// ---- Configure ----

TEST(FleetEncounter, IsSetUpOnlyInTheFinalBossWaveOfAChapterWhoseEntryNamesItsBoss) {
    // Each refused row differs from an accepted set-up in what its name says. Wave 0 of S02 and
    // S03 is their boss wave, so those rows fail because of the entry and not because of the wave.
    struct Row {
        const char* name;
        const char* chapter;
        std::int64_t wave;
        bool prologue;
        bool expected;
    };
    const Row rows[] = {
        {"the final boss wave", "S01", 1, false, true},
        {"a wave before it", "S01", 0, false, false},
        {"an entry naming another boss", "S02", 0, false, false},
        {"no entry", "S03", 0, false, false},
        {"the prologue", "S01", 1, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriverBench bench;
        bench.open(row.chapter, row.wave);
        // The prologue is put on the very chapter and wave that the first row accepts, so it alone
        // causes the refusal.
        if (row.prologue) bench.flight().prologue = std::make_shared<Prologue>(2);
        // Copied after open, because open itself rewrites the table.
        const Json before = bench.flight().enemy_attacks;
        const Json encounter = Fleet::configure(bench.flight());
        EXPECT_EQ(!encounter.empty(), row.expected);
        // Without an encounter the attack table is left as it was.
        if (!row.expected) {
            EXPECT_EQ(bench.flight().enemy_attacks, before);
        }
    }
}

// Follows one configure call into its three results: the returned encounter, the untouched data
// entry and the attack table of the flight. 1500 hit points in the data become 3000 in the
// encounter.
TEST(FleetEncounter, DoublesTheHitPointsAndMergesBothFleetPhasesOverTheAttacks) {
    DriverBench bench;
    bench.open("S01", 1);
    const Json encounter = Fleet::configure(bench.flight());
    ASSERT_FALSE(encounter.empty());
    EXPECT_DOUBLE_EQ(json_real(encounter["stats"], "hp", 0.0), 3000.0);
    EXPECT_FALSE(json_bool(encounter, "transform_enabled", true));
    // The table's own entry keeps its data hp.
    EXPECT_EQ(json_int(json_at(bench.flight().data().entry("boss_encounters", "S01"), "stats"), "hp", 0),
              1500);

    // opening_ticks takes an enemy record, and the id is all this probe sets.
    EnemyRecord probe;
    probe.id = "B01";
    struct Row {
        // attack1 takes the first phase and attack2 the second. The first shot comes 20 ticks
        // after the warning: 40 + 20 = 60 for A1, while A2 adds the ticks its hull needs to open.
        const char* attack;
        std::int64_t phase;
        std::int64_t warning, period, first;
    };
    // Phase 1: period 200 is raised to 242; phase 2 keeps 300 and waits for the hull to open.
    const Row rows[] = {
        {"A1", 1, 40, 242, 40 + 20},
        {"A2", 2, 50, 300, 50 + BossFleetVisuals::opening_ticks(bench.flight().data(), probe) + 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attack);
        const Json& profile = bench.flight().enemy_attacks[row.attack];
        EXPECT_EQ(json_int(profile, "warning", -1), row.warning);
        EXPECT_EQ(json_int(profile, "period", -1), row.period);
        EXPECT_EQ(json_int(profile["fleet_phase"], "period", -1), row.period);
        EXPECT_EQ(json_int(profile, "first", -1), row.first);
        // The count comes from the salvo pattern and not from the table, so A1 goes from 2 rounds
        // to 12.
        EXPECT_EQ(json_int(profile, "count", -1), Salvos::round_count("B01", row.phase));
        // The rest of the ordinary profile stays.
        EXPECT_EQ(json_string(profile, "projectile", ""), "BP01");
        // The merge must also reach the parsed profile that the firing code looks up, not just the
        // JSON checked above.
        EXPECT_TRUE(bench.flight()._attack_table_profile(row.attack)->fleet_phase);
    }
    EXPECT_EQ(json_int(bench.flight().enemy_attacks["A2"]["fleet_phase"], "keep", 0), 7);
    EXPECT_EQ(Salvos::round_count("B01", 1), 12);
    EXPECT_EQ(Salvos::round_count("B08", 1), 9);
    EXPECT_EQ(Salvos::round_count("B20", 2), 24);
}

// ---- Volley groups ----

TEST(FleetVolleys, AGroupTheCapBlocksWaitsTwelveTicksAndIsThenDropped) {
    // With 19 bullets and a cap of 20 one round of the pair would fit, but two would make 21. The
    // cursor staying at 0 and the bullet count staying at 19 show that a group leaves whole or not
    // at all.
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    const std::int64_t release = flight.run_tick + 1;
    // Far beyond the warning, so that no new salvo is started while this hand-made plan runs. The
    // other tests with a plan of their own do the same.
    boss->next_fire = flight.tick + 1000;
    boss->fleet_cycle =
        plan_of(release, {{0, {150.0f, 230.0f}}, {0, {210.0f, 230.0f}}, {20, {180.0f, 230.0f}}});
    const std::int64_t ends = boss->fleet_cycle->ends;
    bench.fill_bullets(CAP - 1);
    for (int waited = 1; waited <= 12; ++waited) {
        bench.step(*boss);
        ASSERT_TRUE(boss->fleet_cycle);
        EXPECT_EQ(boss->fleet_cycle->retry_ticks, waited);
        EXPECT_EQ(boss->fleet_cycle->cursor, 0);
    }
    // The thirteenth blocked tick gives the group up: the cursor jumps over both shots and the
    // retry count returns to 0 for the next group.
    bench.step(*boss);
    EXPECT_EQ(boss->fleet_cycle->cursor, 2);
    EXPECT_EQ(boss->fleet_cycle->retry_ticks, 0);
    // The 12 ticks waited stay in the timeline. The end moves by 12 and the third shot goes from
    // age 20 to 32.
    EXPECT_EQ(boss->fleet_cycle->ends, ends + 12);
    EXPECT_EQ(boss->fleet_cycle->shots[2].at, 32);
    // Thirteen steps have passed, so flight.tick - 13 is the starting tick. The next salvo is due
    // 12 ticks later than it was, keeping its distance from the delayed plan.
    EXPECT_EQ(boss->next_fire, flight.tick - 13 + 1000 + 12);
    EXPECT_EQ(static_cast<std::int64_t>(flight.bullets.size()), CAP - 1);
}

// The cap cannot be the reason here, as one bullet and three rounds are far below 20. The blocker
// sits about 1.4 units from the third muzzle and still holds back the two free ones.
TEST(FleetVolleys, NoRoundOfAGroupLeavesWhileOneOfItsMuzzlesIsCrowded) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    boss->next_fire = flight.tick + 1000;
    boss->fleet_cycle =
        plan_of(flight.run_tick + 1, {{0, {100.0f, 300.0f}}, {0, {160.0f, 300.0f}}, {0, {220.0f, 300.0f}}});
    bench.fill_bullets(0);
    auto blocker = std::make_shared<ProjectileRecord>();
    blocker->pos = blocker->prior = blocker->line = {221.0f, 301.0f};
    blocker->spacing_radius = 4.0;
    flight.bullets.push_back(blocker);
    bench.step(*boss);
    EXPECT_EQ(flight.bullets.size(), 1u);
    EXPECT_EQ(boss->fleet_cycle->retry_ticks, 1);
    // Clearing the muzzle releases all three on the very next tick, since a held group is tried
    // again each step until its 12 ticks run out.
    flight.bullets.clear();
    bench.step(*boss);
    EXPECT_EQ(flight.bullets.size(), 3u);
    EXPECT_EQ(boss->fleet_cycle->cursor, 3);
}

// Traces the shift: the group of age 10 is blocked at 10, 11 and 12 and leaves at 13, so the group
// of age 26 leaves three ticks later at 29.
TEST(FleetVolleys, DelayingAGroupMovesEveryLaterGroupWithIt) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    const std::int64_t release = flight.run_tick + 1;
    boss->next_fire = flight.tick + 1000;
    boss->fleet_cycle = plan_of(release, {{10, {120.0f, 260.0f}}, {26, {240.0f, 260.0f}}});
    std::vector<std::int64_t> released;
    for (int i = 0; i < 40; ++i) {
        // Taken before the step, this is the age the step will run at. Refilling on each turn also
        // removes rounds fired earlier, so each release is noted once.
        const std::int64_t age = flight.run_tick + 1 - release;
        // The cap is reached for plan ages 10, 11 and 12.
        bench.fill_bullets(age >= 10 && age <= 12 ? CAP : 0);
        bench.step(*boss);
        if (!flight.bullets.empty() && flight.bullets.back()->pos.y > 0.0f) released.push_back(age);
    }
    EXPECT_EQ(released, (std::vector<std::int64_t>{13, 29}));
}

// The three shots share age 0 and stand 100 units apart, so they leave as one group in the order
// of the plan, and bullets 0, 1 and 2 are the heavy, the reversing and the curved one.
TEST(FleetVolleys, EveryReleasedShotLeavesWithTheChaptersRoundSpec) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    boss->next_fire = flight.tick + 1000;
    SalvoPlan plan =
        plan_of(flight.run_tick + 1, {{0, {100.0f, 300.0f}}, {0, {200.0f, 300.0f}}, {0, {300.0f, 300.0f}}});
    plan.shots[0].heavy = true;
    plan.shots[1].reverse = true;
    plan.shots[2].curve = -0.12;
    boss->fleet_cycle = plan;
    bench.step(*boss);
    ASSERT_EQ(flight.bullets.size(), 3u);
    const Json& heavy = *flight.bullets[0]->data;
    const Json& reverse = *flight.bullets[1]->data;
    const Json& curved = *flight.bullets[2]->data;
    EXPECT_DOUBLE_EQ(json_real(heavy, "speed", 0.0), 110.0);
    // Heavy scales the table's radius of 4 by 1.7. The reversing round below keeps 4, so the
    // change stays with the shot that asked for it.
    EXPECT_DOUBLE_EQ(json_real(heavy, "radius", 0.0), 6.8);
    EXPECT_EQ(json_string(heavy, "damage_type", ""), "physical");
    EXPECT_EQ(json_int(reverse, "bottom_bounces", 0), 1);
    EXPECT_DOUBLE_EQ(json_real(reverse, "bottom_return_speed", 0.0), 0.68);
    EXPECT_DOUBLE_EQ(json_real(reverse, "radius", 0.0), 4.0);
    EXPECT_EQ(json_string(curved, "motion", ""), "sine");
    // The sign of the curve is kept: -0.12 * 82 = -9.84, so the round sways to the opposite side
    // from a positive curve.
    EXPECT_DOUBLE_EQ(json_real(curved, "amplitude", 0.0), -0.12 * 82.0);
    // Three rounds of one group count as a single turn.
    EXPECT_EQ(boss->turn, 1);
}

// An escort fly-by of 60 ticks and three rounds fires at its ages 12, 25 and 38 (an interval of
// (60 - 20) div 3); a blocked round is tried again on the next tick, and the later ones keep
// their ticks.
TEST(FleetVolleys, AnEscortFiresItsRoundsOnTheirTicksAndRetriesABlockedOne) {
    struct Row {
        const char* name;
        std::int64_t rounds;
        std::int64_t blocked_age;  // < 0: nothing blocks
        std::vector<std::int64_t> expected;
    };
    // Nine rounds would give an interval of 40 div 9 = 4, but the rounds leave no closer than 10
    // ticks apart, at 12, 22, 32 and 42. In the last row 25 slips to 26 and the third stays at 38,
    // unlike a volley group, whose delay moves the later ones.
    const Row rows[] = {
        {"three rounds", 3, -1, {12, 25, 38}},
        {"more than its life holds", 9, -1, {12, 22, 32, 42}},
        {"the second round blocked once", 3, 25, {12, 26, 38}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriverBench bench;
        const EnemyRef boss = bench.fleet_boss();
        Flight& flight = bench.flight();
        boss->next_fire = flight.tick + 1000;
        const std::int64_t release = flight.run_tick + 1;
        // The plan needs a shot to have an end. Age 200 lies beyond the 70 steps, so whatever is
        // fired in the loop comes from the escort.
        SalvoPlan plan = plan_of(release, {{200, {180.0f, 260.0f}}});
        SalvoAction escort;
        escort.kind = "escort";
        escort.at = 0;
        escort.life = 60;
        escort.rounds = row.rounds;
        escort.origin = {40.0f, 120.0f};
        escort.to = {320.0f, 520.0f};
        plan.actions.push_back(escort);
        boss->fleet_cycle = plan;
        std::vector<std::int64_t> fired;
        for (int i = 0; i < 70; ++i) {
            const std::int64_t age = flight.run_tick + 1 - release;
            bench.fill_bullets(age == row.blocked_age ? CAP : 0);
            bench.step(*boss);
            if (!flight.bullets.empty() && flight.bullets.back()->pos.y > 0.0f) fired.push_back(age);
        }
        EXPECT_EQ(fired, row.expected);
        // rounds_fired counts the rounds that left. A blocked try must not raise it, or the escort
        // would lose that round.
        EXPECT_EQ(boss->fleet_cycle->actions[0].rounds_fired, static_cast<std::int64_t>(row.expected.size()));
    }
}

// ---- The plan's timeline ----

TEST(FleetTimeline, TheNextWarningWaitsForThePeriodAndForThePatrolAfterThePlan) {
    // With a period of 10 the plan's end decides when the next salvo comes, because its warning
    // and the patrol must still fit after it.
    struct Row {
        const char* name;
        std::int64_t period;
    };
    for (const Row row : {Row{"a short period", 10}, Row{"a long period", 2000}}) {
        SCOPED_TRACE(row.name);
        DriverBench bench;
        const EnemyRef boss = bench.fleet_boss();
        Flight& flight = bench.flight();
        bench.flight().enemy_attacks["A1"]["period"] = row.period;
        // The new period was written straight into the JSON, so the profile is fetched after this
        // call and not before.
        flight._attack_table_changed();
        const AttackRef profile = flight._attack_profile(*boss);
        // The step adds one tick, which leaves exactly the warning until next_fire. That is the
        // moment the cycle makes the plan and sounds the cue.
        boss->next_fire = flight.tick + 1 + profile->warning;
        const std::int64_t due = boss->next_fire;
        bench.step(*boss);
        ASSERT_TRUE(boss->fleet_cycle);
        EXPECT_EQ(bench.warnings, 1);
        const SalvoPlan& plan = *boss->fleet_cycle;
        EXPECT_EQ(plan.initial, flight.run_tick);
        EXPECT_EQ(plan.release, flight.run_tick + profile->warning);
        // The plan counts in run_tick and next_fire in tick. The ticks left until the plan's end
        // are the same on both clocks, so they are added to the current tick.
        const std::int64_t end_tick = flight.tick + (plan.ends - flight.run_tick);
        EXPECT_GE(boss->next_fire, end_tick + profile->warning + Fleet::MOVE_TICKS);
        EXPECT_GE(boss->next_fire, due + row.period);
        EXPECT_EQ(boss->next_fire,
                  std::max(due + row.period, end_tick + profile->warning + Fleet::MOVE_TICKS));
        // One warning cue per plan, however long it runs.
        for (int guard = 0; boss->fleet_cycle && guard < 2000; ++guard) bench.step(*boss);
        EXPECT_FALSE(boss->fleet_cycle);
        EXPECT_EQ(bench.warnings, 1);
    }
}

// Each delay call stands for one frozen tick, and the clocks do not move meanwhile. Absolute
// stamps therefore shift by 40, while the shot's age stays 10 because it is relative to the
// release.
TEST(FleetTimeline, FortyFrozenTicksShiftThePlanAndThePhaseStampsByForty) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    boss->next_fire = flight.tick + 1000;
    const std::int64_t release = flight.run_tick + 1;
    boss->fleet_cycle = plan_of(release, {{10, {120.0f, 260.0f}}});
    boss->fleet_phase_at = 7;
    boss->fleet_transform_at = 9;
    const SalvoPlan before = *boss->fleet_cycle;
    for (int i = 0; i < 40; ++i) Fleet::delay(*boss);
    EXPECT_EQ(boss->fleet_cycle->initial, before.initial + 40);
    EXPECT_EQ(boss->fleet_cycle->release, before.release + 40);
    EXPECT_EQ(boss->fleet_cycle->ends, before.ends + 40);
    EXPECT_EQ(boss->fleet_cycle->shots[0].at, 10);
    EXPECT_EQ(*boss->fleet_phase_at, 47);
    EXPECT_EQ(*boss->fleet_transform_at, 49);
    std::int64_t released_at = -1;
    for (int i = 0; i < 60 && released_at < 0; ++i) {
        bench.step(*boss);
        if (!flight.bullets.empty()) released_at = flight.run_tick;
    }
    // The hold is paid in full: the shot of age 10 leaves at release + 50, within the 60 steps the
    // loop allows.
    EXPECT_EQ(released_at, release + 10 + 40);
}

// Released five ticks ago, the plan has its first shot out. Cursor 1 leaves the shot of age 30
// still to come, while cursor 2 leaves just the ram, which can be carried over to the new width.
TEST(FleetTimeline, AResizeDropsARunningVolleyButStretchesADashThatIsAllThatIsLeft) {
    struct Row {
        const char* name;
        bool shots_done;
    };
    for (const Row row : {Row{"mid-volley", false}, Row{"in the dash tail", true}}) {
        SCOPED_TRACE(row.name);
        DriverBench bench;
        const EnemyRef boss = bench.fleet_boss();
        Flight& flight = bench.flight();
        SalvoPlan plan = plan_of(flight.run_tick - 5, {{0, {120.0f, 260.0f}}, {30, {240.0f, 260.0f}}});
        plan.cursor = row.shots_done ? 2 : 1;
        plan.dash = SalvoDash{{150.0f, 200.0f}, 36, 68, 24, 20.0, Vec2{90.0f, 500.0f}};
        plan.anchor = {150.0f, 200.0f};
        plan.ends = plan.release + 68 + 24 + 32 + 1;
        boss->fleet_cycle = plan;
        flight.resize_arena({720.0f, 640.0f}, Rect2{{0.0f, 0.0f}, {720.0f, 640.0f}});
        if (row.shots_done) {
            ASSERT_TRUE(boss->fleet_cycle);
            EXPECT_FLOAT_EQ(boss->fleet_cycle->anchor.x, 300.0f);
            // The anchor, the origin and the target must scale together, or the boss would jump: x
            // goes from 150 to 300 and from 90 to 180, while y stays 500.
            EXPECT_FLOAT_EQ(boss->fleet_cycle->dash->origin.x, 300.0f);
            EXPECT_FLOAT_EQ(boss->fleet_cycle->dash->to->x, 180.0f);
            EXPECT_FLOAT_EQ(boss->fleet_cycle->dash->to->y, 500.0f);
        } else {
            EXPECT_FALSE(boss->fleet_cycle);
            // A dropped volley is not resumed. The next one is due 64 ticks after the resize,
            // which leaves room for a new warning.
            EXPECT_EQ(boss->next_fire, flight.tick + 40 + 24);
        }
    }
}

// ---- Position and wind-up ----

TEST(FleetPosition, TheDashRamsAtWhereThePlayerWasWhenItsWarningBegan) {
    // The ram's warning runs from age 10, the ram from 42 to 66 and the way back to 98. The target
    // is fixed at age 10, so the player's later move to (300, 500) must not bend the path.
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    const std::int64_t release = flight.run_tick;
    boss->fleet_cycle = dash_plan(release, 10, 42, 24, std::nullopt);
    boss->next_fire = flight.tick + 1000;

    // Sets the clock directly and does not run the cycle, so each call asks for the place at one
    // age. boss->pos stays at (180, 200) throughout.
    auto at_age = [&](std::int64_t age, Vec2 player) {
        flight.run_tick = release + age;
        flight.player = player;
        return Fleet::position(flight, *boss, 100 + age);
    };
    at_age(9, {50.0f, 600.0f});
    EXPECT_FALSE(boss->fleet_cycle->dash->to);
    at_age(10, {60.0f, 560.0f});
    ASSERT_TRUE(boss->fleet_cycle->dash->to);
    const Vec2 held = at_age(20, {300.0f, 500.0f});
    EXPECT_FLOAT_EQ(held.x, boss->pos.x);
    EXPECT_FALSE(Fleet::charge_in_progress(*boss, flight.run_tick));
    const Vec2 out = at_age(42 + 24, {300.0f, 500.0f});
    EXPECT_TRUE(Fleet::charge_in_progress(*boss, flight.run_tick));
    EXPECT_FLOAT_EQ(out.x, 60.0f);
    EXPECT_FLOAT_EQ(out.y, 560.0f);
    // Asked after the later age 66, this still gives the halfway x of 120, between 180 and 60: the
    // place follows from the age and not from the previous call.
    const Vec2 half = at_age(42 + 12, {300.0f, 500.0f});
    EXPECT_NEAR(half.x, 120.0f, 1e-3);
    const Vec2 back = at_age(42 + 24 + 32, {300.0f, 500.0f});
    EXPECT_FLOAT_EQ(back.x, 180.0f);
    EXPECT_FLOAT_EQ(back.y, 200.0f);
}

// With a life of 0 a progress of elapsed ticks over life would be 0 / 0 and put NaN into the
// position. The boss must instead stand on the target at age 38 and be home 32 ticks later.
TEST(FleetPosition, ADashOfNoLengthStaysOnTheScreen) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    const std::int64_t release = flight.run_tick;
    boss->fleet_cycle = dash_plan(release, 6, 38, 0, Vec2{100.0f, 500.0f});
    struct Row {
        std::int64_t age;
        Vec2 expected;
    };
    for (const Row row : {Row{38, {100.0f, 500.0f}}, Row{38 + 32, {180.0f, 200.0f}}}) {
        flight.run_tick = release + row.age;
        const Vec2 at = Fleet::position(flight, *boss, 200);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << row.age;
        EXPECT_FLOAT_EQ(at.x, row.expected.x) << row.age;
        EXPECT_FLOAT_EQ(at.y, row.expected.y) << row.age;
    }
}

TEST(FleetPosition, HeldTicksAreTakenOutOfThePatrolClockOncePerTick) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    struct Row {
        bool holding;
        bool same_tick;
        std::int64_t age;
        std::int64_t expected;
    };
    // The rows share one boss, so their order matters. Two held ticks make the delay 2, the
    // repeated call in the same tick adds nothing, and age 13 gives 11. Age 1 would give -1 and is
    // clamped to 0.
    const Row rows[] = {{false, false, 10, 10}, {true, false, 11, 10},  {true, true, 11, 10},
                        {true, false, 12, 10},  {false, false, 13, 11}, {false, false, 1, 0}};
    for (const Row& row : rows) {
        if (!row.same_tick) ++flight.run_tick;
        EXPECT_EQ(Fleet::patrol_age(flight, *boss, row.age, row.holding), row.expected) << row.age;
        EXPECT_EQ(boss->volley_holding, row.holding);
    }
    EXPECT_EQ(boss->volley_delay, 2);
}

// The result is the number of ticks until the hull must be level, at most 20, and 0 means now. The
// nearest of the next shot, the beam and the zone decides.
TEST(FleetWindup, TheHullLevelsForTheNextVolleyAndStaysLevelThroughABeam) {
    struct Row {
        const char* name;
        bool plan;
        std::int64_t cursor;
        std::int64_t age;
        std::int64_t expected;
    };
    // Shots at ages 30 and 60; a beam at 0 .. 29 and a zone at 40.
    const Row rows[] = {
        {"no plan", false, 0, 0, 20},
        {"during the beam", true, 0, 5, 0},
        {"the beam's last tick", true, 0, 29, 0},
        {"after the beam", true, 0, 31, 0},
        {"before the zone", true, 1, 35, 5},
        {"at the zone", true, 1, 40, 0},
        {"after the zone", true, 1, 45, 15},
        {"every shot out", true, 2, 62, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriverBench bench;
        const EnemyRef boss = bench.fleet_boss();
        Flight& flight = bench.flight();
        if (row.plan) {
            // Puts the release in the past, so the flight stands at the wanted age without any
            // step being run.
            const std::int64_t release = flight.run_tick - row.age;
            SalvoPlan plan = plan_of(release, {{30, {120.0f, 260.0f}}, {60, {240.0f, 260.0f}}});
            plan.cursor = row.cursor;
            SalvoAction beam;
            beam.kind = "beam";
            beam.at = 0;
            beam.life = 30;
            SalvoAction zone;
            zone.kind = "zone";
            zone.at = 40;
            zone.life = 30;
            plan.actions = {beam, zone};
            plan.ends = release + 200;
            boss->fleet_cycle = plan;
        }
        EXPECT_EQ(Fleet::pose_windup(flight, *boss, 300), row.expected);
    }
}

TEST(FleetWindup, AnOrdinaryModularHullLevelsForItsSalvoSkillOrHazard) {
    struct Row {
        const char* name;
        std::int64_t next_fire_in;
        std::int64_t skill_due_in;  // < 0: none
        bool pending;
        std::int64_t expected;
    };
    // The nearer of the salvo and the skill counts, limited to 0 .. 20: 200 becomes 20 and -5
    // becomes 0. Rounds still waiting in the fire plan mean level now, even with the next salvo
    // far away.
    const Row rows[] = {
        {"nothing near", 200, -1, false, 20}, {"its salvo", 7, -1, false, 7},
        {"a skill", 200, 3, false, 3},        {"salvo past due", -5, -1, false, 0},
        {"rounds pending", 200, -1, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriverBench bench;
        const EnemyRef boss = bench.fleet_boss();
        boss->fleet_final = false;
        Flight& flight = bench.flight();
        boss->next_fire = flight.tick + row.next_fire_in;
        if (row.skill_due_in >= 0)
            boss->boss_skill = BossSkill{"dash", flight.tick, flight.tick + row.skill_due_in, 10};
        if (row.pending) {
            auto request = std::make_shared<FireRequest>();
            request->owner = boss;
            // The phase has to match as well as the owner, or the request would not count as this
            // boss's pending round.
            request->phase = boss->phase;
            flight.fire_plan.push_back(request);
        }
        EXPECT_EQ(Fleet::pose_windup(flight, *boss, 300), row.expected);
    }
}

TEST(FleetRounds, PendingRoundsBelongToThisVeryBossInItsCurrentPhase) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    // The copy has the same id and serial, so a comparison by keys would wrongly take its request
    // for the boss's own. Ownership goes by the record itself.
    const auto twin = std::make_shared<EnemyRecord>(*boss);  // the same keys, another record
    struct Row {
        const char* name;
        EnemyRef owner;
        std::int64_t phase;
        bool expected;
    };
    const Row rows[] = {{"its own request", boss, 1, true},
                        {"a request of another phase", boss, 2, false},
                        {"a copy's request", twin, 1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        flight.fire_plan.clear();
        auto request = std::make_shared<FireRequest>();
        request->owner = row.owner;
        request->phase = row.phase;
        flight.fire_plan.push_back(request);
        EXPECT_EQ(Fleet::has_pending_rounds(flight, *boss), row.expected);
    }
}

TEST(FleetRounds, AMountFiresAtMostOneRoundPerTick) {
    DriverBench bench;
    const EnemyRef boss = bench.fleet_boss();
    Flight& flight = bench.flight();
    const std::int64_t mounts = Mounts::count(*boss);
    if (mounts == 0) GTEST_SKIP() << "this boss has no turret mounts";
    const auto spec = flight._projectile_record("BP01");
    const float inf = std::numeric_limits<float>::infinity();
    std::int64_t fired = 0;
    // Asks for two rounds more than there are mounts within one tick, so at least two requests
    // have to be refused.
    for (std::int64_t i = 0; i < mounts + 2; ++i) {
        if (Fleet::launch_mounted_round(flight, *boss, "BP01", spec, {0.0f, 1.0f}, i, 0, {inf, inf})) ++fired;
    }
    std::int64_t marked = 0;
    // A mount that fired twice would be stamped once but counted twice in `fired`. Equal numbers
    // therefore prove one round for each mount used.
    for (const auto& [mount, state] : boss->weapon_mount_states)
        marked += state.at == flight.run_tick ? 1 : 0;
    // Without this the checks would also pass if nothing had been fired at all.
    EXPECT_GE(fired, 1);
    EXPECT_LE(fired, mounts);
    EXPECT_EQ(marked, fired);
    // With the cap reached nothing leaves.
    ++flight.run_tick;
    // The clock has moved on a tick, so mounts used before are no longer spent for this one and
    // the full cap is what refuses the round.
    bench.fill_bullets(CAP);
    EXPECT_FALSE(Fleet::launch_mounted_round(flight, *boss, "BP01", spec, {0.0f, 1.0f}, 0, 0, {inf, inf}));
}

}  // namespace
}  // namespace tolvane
