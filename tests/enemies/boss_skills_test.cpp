// The final boss of a chapter that no fleet encounter takes over: its fire rate rescaled by
// chapter toward a peak, its skill list from the skill bands, and the skills it inserts between
// its volleys (when they come, where they aim, what their release leaves, the dash).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_special_attacks.h"
#include "platform/scratch_folder.h"

namespace tolvane {
namespace {

namespace Special = EnemySpecialAttacks;
using testing::EmptiedFlightBench;
using testing::FlightBench;

// ---- The set-up of the final boss, over a small data table written for each case ----

// The boss B9 fires P1 in phase 1 and P2 in phase 2; every chapter S01 .. S09 ends in its own boss
// wave, whose override sets that chapter's version of the two attacks.
struct ProgressionCase {
    const char* name;
    Json progression;
    Json overrides;  // chapter id -> {attack id -> override}
    // From 1 to 9: it is appended to "S0" to name the chapter, and the table holds just those
    // nine.
    std::int64_t chapter;
};

// Writes the table to a scratch folder, loads a FlightBench from it and puts the flight by hand
// into the chapter's boss wave, with that wave's overrides merged into the attacks. A test then
// runs configure_final_boss and reads the result from f.enemy_attacks.
class ProgressionBench {
  public:
    explicit ProgressionBench(const ProgressionCase& c) : folder_("boss-progression") {
        Json data = Json::object();
        data["attacks"] = {{"P1", {{"count", 2}, {"period", 60}, {"first", 40}}},
                           {"P2", {{"count", 3}, {"bursts", 2}, {"period", 90}, {"first", 40}}}};
        data["enemies"] = {
            {"B9", {{"tier", "boss"}, {"hp", 90}, {"attack", 8}, {"attack1", "P1"}, {"attack2", "P2"}}}};
        data["chapters"] = Json::object();
        data["waves"] = Json::object();
        for (int index = 1; index <= 9; ++index) {
            const std::string id = "S0" + std::to_string(index);
            Json wave = {{"events", Json::array()}, {"end", "boss"}, {"encounter", "boss"}};
            // The type check comes first because a const Json must not be indexed with a missing
            // key; chapters without overrides get an empty object.
            wave["enemy_attack_overrides"] =
                json_at(c.overrides, id).is_object() ? c.overrides[id] : Json::object();
            data["waves"][id + "_WB"] = wave;
            data["chapters"][id] = {{"index", index}, {"boss", "B9"}, {"waves", {id + "_WB"}}};
        }
        data["encounter_system"] = {{"boss_progression", c.progression}};
        std::filesystem::create_directories(folder_.path() / "data");
        std::ofstream(folder_.path() / "data" / "flight.json") << data.dump();
        bench_ = std::make_unique<FlightBench>(folder_.path().string());

        Flight& f = flight();
        const std::string id = "S0" + std::to_string(c.chapter);
        f.chapter = bench_->data->entry("chapters", id);
        // Each chapter in this table has a single wave, so index 0 is also its last.
        f.wave_index = 0;
        f.wave = bench_->data->entry("waves", id + "_WB");
        f.enemy_attacks = bench_->data->records("attacks");
        // Overrides are laid over the base records key by key, so {"period": 20} for P1 keeps its
        // count of 2 and its first of 40.
        for (const auto& [attack, change] : json_at(f.wave, "enemy_attack_overrides").items()) {
            for (const auto& [key, value] : change.items()) f.enemy_attacks[attack][key] = value;
        }
    }

    Flight& flight() { return *bench_->flight; }

  private:
    // Declared before bench_ so that it is destroyed after it, and the files outlast the flight
    // loaded from them.
    ScratchFolder folder_;
    std::unique_ptr<FlightBench> bench_;
};

// Two bullets every 60 ticks at the baseline (S03); the peak chapter's own rate given per case.
Json progression(std::int64_t baseline, std::int64_t peak, Json bands = nullptr) {
    // Null stands for one band from chapter 1 on with a single moveset, so the skills are the same
    // whatever the chapter. The moveset's first list goes to phase 1's attack P1, the second to
    // phase 2's P2.
    if (bands.is_null()) {
        bands = Json::array({{{"first_chapter", 1},
                              {"every_volleys", 3},
                              {"movesets", {{{"beam_horizontal"}, {"beam_vertical", "dash"}}}}}});
    }
    return {{"baseline_chapter", baseline}, {"peak_chapter", peak}, {"skill_bands", bands}};
}

TEST(FinalBossSetUp, RescalesThePeriodTowardThePeakRate) {
    // P1: the baseline fires 2 per 60 ticks (1/30); the peak chapter S06 fires 2 per 20 (1/10)
    // unless a case says otherwise. Every chapter's own P1 fires 2 bullets.
    const Json fast_peak = {{"S06", {{"P1", {{"period", 20}}}}}};
    const Json slow_peak = {{"S06", {{"P1", {{"period", 120}}}}}};
    struct Row {
        ProgressionCase c;
        std::int64_t period;  // P1's period after the set-up
    };
    // The new period is the chapter's bullets divided by the target rate. Halfway, the target is
    // (1/30 + 1/10) / 2 = 1/15, so 2 bullets take 30 ticks; at the peak, 2 / (1/10) = 20. The slow
    // peak of 2 per 120 is under the baseline's 1/30, so the baseline rate and its 60 ticks stay.
    const std::vector<Row> rows = {
        // progress (c - b - 1) / (p - b - 1): 0 at S04, 1/2 at S05, 1 from S06 on.
        {{"the first chapter past the baseline keeps the baseline rate", progression(3, 6), fast_peak, 4},
         60},
        {{"halfway the rate is halfway", progression(3, 6), fast_peak, 5}, 30},
        {{"the peak chapter fires at the peak rate", progression(3, 6), fast_peak, 6}, 20},
        {{"past the peak the peak rate holds", progression(3, 6), fast_peak, 8}, 20},
        {{"a slower peak keeps the baseline rate", progression(3, 6), slow_peak, 8}, 60},
        // With the peak right after the baseline the divisor is 1: the peak chapter keeps
        // progress 0, every later one has 1.
        {{"peak after baseline: the peak chapter",
          progression(3, 4),
          {{"S04", {{"P1", {{"period", 20}}}}}},
          4},
         60},
        {{"peak after baseline: a later chapter",
          progression(3, 4),
          {{"S04", {{"P1", {{"period", 20}}}}}},
          5},
         20},
        // One bullet at a target of 1/93 is 92.99999... in floating point: still 93.
        {{"a hair short of a whole period",
          progression(3, 6),
          {{"S03", {{"P1", {{"count", 1}, {"period", 93}}}}},
           {"S06", {{"P1", {{"count", 1}, {"period", 93}}}}},
           {"S07", {{"P1", {{"count", 1}}}}}},
          7},
         93},
    };
    // Each row gets a new bench, because configure_final_boss writes its results into the flight's
    // own table.
    for (const Row& row : rows) {
        ProgressionBench bench(row.c);
        Flight& f = bench.flight();
        Special::configure_final_boss(f);
        EXPECT_EQ(json_int(f.enemy_attacks["P1"], "period", -1), row.period) << row.c.name;
        EXPECT_EQ(f.enemy_attacks["P1"]["boss_specials"], Json::array({"beam_horizontal"})) << row.c.name;
        EXPECT_EQ(f.enemy_attacks["P2"]["boss_specials"], Json::array({"beam_vertical", "dash"}))
            << row.c.name;
        EXPECT_EQ(json_int(f.enemy_attacks["P1"], "boss_special_every", 0), 3) << row.c.name;
        // The flight reads the skills back from the table.
        f._attack_table_changed();
        const AttackRef read = f._attack_table_profile("P2");
        EXPECT_EQ(read->boss_specials, (std::vector<std::string>{"beam_vertical", "dash"})) << row.c.name;
        EXPECT_EQ(read->boss_special_every, 3) << row.c.name;
    }
}

// The whole table is compared, so an added skill list fails just as a changed period does. The
// third row uses S05, which is past the baseline, so that the wave's end is what keeps the boss
// from being set up.
TEST(FinalBossSetUp, ChangesNothingAtOrBelowTheBaselineNorOutsideTheBossWave) {
    const std::vector<ProgressionCase> rows = {
        {"below the baseline", progression(3, 6), Json::object(), 2},
        {"at the baseline", progression(3, 6), Json::object(), 3},
        {"not the boss wave", progression(3, 6), Json::object(), 5},
    };
    for (const ProgressionCase& row : rows) {
        ProgressionBench bench(row);
        Flight& f = bench.flight();
        // Keyed on the row's name, so renaming the row would lose this change. Wrapping it in
        // std::string compares the text and not the pointers.
        if (std::string(row.name) == "not the boss wave") f.wave["end"] = "clear";
        const Json before = f.enemy_attacks;
        Special::configure_final_boss(f);
        EXPECT_EQ(f.enemy_attacks, before) << row.name;
    }
}

// The moveset's index is the chapter minus the band's first chapter, modulo the number of
// movesets. For the band from S07 with three movesets, S05 gives -2, which wraps to 1, bomb, and
// S06 gives -1, which wraps to 2, dash. In two_bands S06 falls in the band from 5, and 6 - 5 = 1
// is beam_long.
TEST(FinalBossSetUp, TheBandAndMovesetFollowTheChapter) {
    // Both phases get the same skill, so reading P1 is enough to show which moveset was taken.
    const auto moveset = [](const char* one) {
        return Json::array({Json::array({one}), Json::array({one})});
    };
    const Json late_band = Json::array({{{"first_chapter", 7},
                                         {"every_volleys", 2},
                                         {"movesets", {moveset("fire"), moveset("bomb"), moveset("dash")}}}});
    const Json two_bands = Json::array(
        {{{"first_chapter", 1}, {"every_volleys", 2}, {"movesets", {moveset("fire"), moveset("bomb")}}},
         {{"first_chapter", 5},
          {"every_volleys", 4},
          {"movesets", {moveset("poison"), moveset("beam_long")}}}});
    struct Row {
        ProgressionCase c;
        const char* skill;
        std::int64_t every;
    };
    // The last two rows lower the baseline to 2, because with a baseline of 3 chapter S03 would be
    // left unchanged. There 3 - 1 = 2 wraps to moveset 0, fire, and 4 - 1 = 3 wraps to 1, bomb.
    const std::vector<Row> rows = {
        // Before the first band: that band, its moveset counted back from the end.
        {{"two chapters before the band", progression(3, 6, late_band), Json::object(), 5}, "bomb", 2},
        {{"one chapter before the band", progression(3, 6, late_band), Json::object(), 6}, "dash", 2},
        {{"the band's first chapter", progression(3, 6, late_band), Json::object(), 7}, "fire", 2},
        {{"the later band has begun", progression(3, 6, two_bands), Json::object(), 6}, "beam_long", 4},
        {{"the earlier band still holds", progression(2, 6, two_bands), Json::object(), 3}, "fire", 2},
        {{"the next chapter takes the next moveset", progression(2, 6, two_bands), Json::object(), 4},
         "bomb",
         2},
    };
    for (const Row& row : rows) {
        ProgressionBench bench(row.c);
        Flight& f = bench.flight();
        Special::configure_final_boss(f);
        EXPECT_EQ(f.enemy_attacks["P1"]["boss_specials"], Json::array({row.skill})) << row.c.name;
        EXPECT_EQ(json_int(f.enemy_attacks["P2"], "boss_special_every", 0), row.every) << row.c.name;
    }
}

// The mean is taken over the cycle's patterns and multiplied by the bursts. With A at 5 and B
// falling back to the count of 3, that is (5 + 3) / 2 * 2 = 8. In the last row B falls back to 1
// and no bursts are given, so the result is (4 + 1 + 4) / 3 = 3.
TEST(FinalBossSetUp, MeanBulletsAverageTheCyclePatterns) {
    struct Row {
        const char* name;
        Json record;
        double bullets;
    };
    const std::vector<Row> rows = {
        {"count times bursts", {{"count", 3}, {"bursts", 2}, {"period", 10}}, 6.0},
        {"a pattern without its own count uses the count",
         {{"count", 3},
          {"bursts", 2},
          {"period", 10},
          {"cycle_patterns", {"A", "B"}},
          {"pattern_counts", {{"A", 5}}}},
         8.0},
        {"three patterns",
         {{"count", 1},
          {"period", 10},
          {"cycle_patterns", {"A", "B", "C"}},
          {"pattern_counts", {{"A", 4}, {"C", 4}}}},
         3.0},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(Special::_mean_bullets(AttackProfile::read(row.record)), row.bullets) << row.name;
    }
}

// ---- The skills in a packaged flight's final boss wave ----

// The emptied S01 flight in its last wave, with a sturdy aircraft.
struct SkillBench : EmptiedFlightBench {
    SkillBench() {
        Flight& f = *flight;
        f.player_hp = f.player_max_hp = 1000000;
        // The chapter's last wave, ending with its boss.
        f.wave_index = static_cast<std::int64_t>(json_at(f.chapter, "waves").size()) - 1;
        f.wave["end"] = "boss";
        // Skills wait outside the final boss wave, so the tests rest on this. It is an EXPECT
        // because GoogleTest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(f._is_final_boss_wave());
    }

    // The chapter's boss B01 at `pos`.
    EnemyRef boss(Vec2 pos) {
        EnemyRef e = add_hull("B01", pos);
        e->boss = true;
        // Set to a known value because the dash's aim stays this extent plus 9 px away from the
        // arena's sides, the edge of 49 used in TheAimClampsPerMode.
        e->body_extent = 40.0;
        return e;
    }

    // advance sees the present tick before the clocks move on, so something set for tick + 3 first
    // happens in the fourth call. Skills are scheduled on tick, while warnings and hazards are
    // stamped with run_tick, so the two clocks rise together.
    void tick() {
        Special::advance(*flight);
        ++flight->tick;
        ++flight->run_tick;
    }
};

// The last of 3 bursts 6 ticks apart comes 12 ticks after the first, and the warning of 10 is
// shorter than MIN_WARNING_TICKS, so the minimum applies.
AttackProfile skill_profile(std::vector<std::string> skills, std::int64_t every) {
    AttackProfile p =
        AttackProfile::read({{"count", 2}, {"period", 60}, {"bursts", 3}, {"interval", 6}, {"warning", 10}});
    p.boss_specials = std::move(skills);
    p.boss_special_every = every;
    return p;
}

// Turn 2 + 3n takes entry n of the skill list, modulo its length: turn 5 is n = 1, dash, and turn
// 8 is n = 2, which wraps back to fire.
TEST(BossSkills, FollowTheSecondVolleyThenEveryFewVolleysInTurn) {
    SkillBench bench;
    Flight& f = *bench.flight;
    const EnemyRef boss = bench.boss({180.0f, 120.0f});
    const AttackProfile profile = skill_profile({"fire", "dash"}, 3);
    std::vector<std::pair<std::int64_t, std::string>> queued;  // (turn, mode)
    for (std::int64_t turn = 1; turn <= 11; ++turn) {
        boss->turn = turn;
        // Without this a turn that queues nothing would still hold an earlier turn's skill and be
        // counted.
        boss->boss_skill.reset();
        Special::queue_boss_skill(f, *boss, profile);
        if (boss->boss_skill) queued.emplace_back(turn, boss->boss_skill->mode);
    }
    const std::vector<std::pair<std::int64_t, std::string>> expected = {
        {2, "fire"}, {5, "dash"}, {8, "fire"}, {11, "dash"}};
    EXPECT_EQ(queued, expected);

    // Its warning begins 8 ticks after the volley's last burst (3 bursts 6 apart) and lasts at
    // least 34 ticks even when the profile warns for 10.
    f.tick = 500;
    boss->turn = 2;
    Special::queue_boss_skill(f, *boss, profile);
    ASSERT_TRUE(boss->boss_skill);
    EXPECT_EQ(boss->boss_skill->warn_at, 500 + 2 * 6 + 8);
    EXPECT_EQ(boss->boss_skill->warning, Special::MIN_WARNING_TICKS);
    EXPECT_EQ(boss->boss_skill->due, boss->boss_skill->warn_at + Special::MIN_WARNING_TICKS);

    // A new skill replaces one still pending.
    f.tick = 700;
    boss->turn = 5;
    Special::queue_boss_skill(f, *boss, profile);
    EXPECT_EQ(boss->boss_skill->mode, "dash");
    EXPECT_EQ(boss->boss_skill->warn_at, 700 + 20);

    // With no skill list nothing is queued.
    boss->boss_skill.reset();
    // The turn is still 5, at which a filled list would queue a skill, so the empty list is what
    // stops it here.
    Special::queue_boss_skill(f, *boss, skill_profile({}, 3));
    EXPECT_FALSE(boss->boss_skill);
}

// The two beam modes that cross the arena shift the aim before limiting it: away from the limits
// beam_horizontal goes 20 px above the aircraft (400 becomes 380) and beam_vertical 23 px to its
// left (200 becomes 177). Their other rows land on a limit, such as x 0 raised to 21. Bomb,
// beam_short and beam_long take the aircraft's position as it is.
TEST(BossSkills, TheAimClampsPerMode) {
    SkillBench bench;
    Flight& f = *bench.flight;
    const EnemyRef boss = bench.boss({180.0f, 150.0f});
    const Vec2 arena = f.arena;
    struct Row {
        const char* mode;
        Vec2 player;
        Vec2 target;
    };
    const float edge = 40.0f + 9.0f;
    const std::vector<Row> rows = {
        {"beam_horizontal", {100.0f, 10.0f}, {100.0f, 0.24f * arena.y}},
        {"beam_horizontal", {100.0f, arena.y}, {100.0f, arena.y - 70.0f}},
        {"beam_horizontal", {100.0f, 400.0f}, {100.0f, 380.0f}},
        {"beam_vertical", {0.0f, 300.0f}, {21.0f, 300.0f}},
        {"beam_vertical", {arena.x, 300.0f}, {arena.x - 68.0f, 300.0f}},
        {"beam_vertical", {200.0f, 300.0f}, {177.0f, 300.0f}},
        {"dash", {0.0f, 50.0f}, {edge, 150.0f}},
        {"dash", {arena.x, arena.y}, {arena.x - edge, 0.74f * arena.y}},
        {"fire", {0.0f, 0.0f}, {44.0f, 0.39f * arena.y}},
        {"poison", {arena.x, arena.y}, {arena.x - 44.0f, arena.y - 45.0f}},
        {"bomb", {200.0f, 400.0f}, {200.0f, 400.0f}},
        {"beam_short", {10.0f, 20.0f}, {10.0f, 20.0f}},
        {"beam_long", {10.0f, 700.0f}, {10.0f, 700.0f}},
    };
    for (const Row& row : rows) {
        f.player = row.player;
        const SpecialWarning plan = Special::_aim(f, *boss, row.mode, 40);
        const std::string name = std::string(row.mode) + " at " + std::to_string(row.player.x) + "," +
                                 std::to_string(row.player.y);
        EXPECT_NEAR(plan.target.x, row.target.x, 1e-3) << name;
        EXPECT_NEAR(plan.target.y, row.target.y, 1e-3) << name;
        EXPECT_EQ(plan.mode, row.mode) << name;
        EXPECT_EQ(plan.warning_ticks, 40) << name;
        EXPECT_EQ(plan.begins, f.run_tick) << name;
        EXPECT_DOUBLE_EQ(plan.radius, std::string(row.mode) == "beam_short" ? 5.5 : 7.0) << name;
        EXPECT_NEAR(plan.heading.length(), 1.0f, 1e-5) << name;
        // The heading leaves the muzzle toward the target.
        const Vec2 muzzle = Special::_muzzle(f, *boss, std::string(row.mode) == "beam_long");
        const Vec2 toward = (plan.target - muzzle).normalized();
        EXPECT_NEAR(plan.heading.x, toward.x, 1e-4) << name;
        EXPECT_NEAR(plan.heading.y, toward.y, 1e-4) << name;
    }
}

TEST(BossSkills, AShipBeamOnACapitalHullKeepsItsFixedAngle) {
    SkillBench bench;
    Flight& f = *bench.flight;
    const EnemyRef ship = bench.boss({180.0f, 150.0f});
    ship->id = ship->asset = "E14";
    ship->pose_yaw = 0.0;
    // The aircraft is up and to the right of the ship while the expected heading points down and
    // to the left, so a beam that followed the aircraft would fail.
    f.player = {300.0f, 100.0f};
    const SpecialWarning port = Special::_aim(f, *ship, "beam_port", 34);
    EXPECT_NEAR(port.heading.x, -0.771f, 1e-3);
    EXPECT_NEAR(port.heading.y, 0.637f, 1e-3);
}

TEST(BossSkills, ASkillWarnsThenReleasesAndWaitsWhileTheBossIsFrozen) {
    SkillBench bench;
    Flight& f = *bench.flight;
    const EnemyRef boss = bench.boss({180.0f, 150.0f});
    f.player = {180.0f, 500.0f};
    // Warns 3 ticks from now and falls due 34 ticks after that. The calls at +0, +1 and +2 show
    // nothing, and the fourth, at +3, opens the warning.
    boss->boss_skill = BossSkill{"beam_short", f.tick + 3, f.tick + 3 + 34, 34};
    for (int i = 0; i < 3; ++i) bench.tick();
    EXPECT_FALSE(boss->special_warning) << "no warning before warn_at";
    bench.tick();
    ASSERT_TRUE(boss->special_warning);
    // Copied by value, because the warning is gone after the release, when the hazard's target is
    // compared with it.
    const Vec2 aimed = boss->special_warning->target;
    const std::int64_t shown = boss->special_warning->begins;
    // The aim is frozen: the aircraft moves, the plan does not.
    f.player = {40.0f, 400.0f};
    bench.tick();
    EXPECT_EQ(boss->special_warning->target.x, aimed.x);

    // Two frozen ticks move the skill and its warning two ticks later.
    const std::int64_t due = boss->boss_skill->due;
    // The freeze covers two calls, at run_tick and run_tick + 1. Moving the due tick and the
    // warning's start by the same 2 ticks keeps the warning's full length for the player.
    boss->frozen_until = f.run_tick + 2;
    bench.tick();
    bench.tick();
    EXPECT_EQ(boss->boss_skill->due, due + 2);
    EXPECT_EQ(boss->special_warning->begins, shown + 2);
    boss->frozen_until.reset();

    while (boss->boss_skill && f.tick < due + 10) bench.tick();
    EXPECT_FALSE(boss->boss_skill);
    EXPECT_FALSE(boss->special_warning);
    ASSERT_EQ(f.enemy_hazards.size(), 1u);
    const EnemyHazard& beam = *f.enemy_hazards.front();
    EXPECT_EQ(beam.mode, HazardMode::beam_short);
    EXPECT_EQ(beam.owner.get(), boss.get());
    EXPECT_DOUBLE_EQ(beam.radius, 5.5);
    EXPECT_EQ(beam.until - beam.begins, Special::BEAM_TICKS);
    EXPECT_EQ(beam.damage, 82);
    // The beam goes to the x that was aimed at, 180, although the aircraft has been at 40 since.
    EXPECT_EQ(beam.target.x, aimed.x);

    // Outside the final boss wave the skill waits.
    f.wave["end"] = "clear";
    // Warning and release are both due at once, so the changed wave end is what holds the skill
    // back.
    boss->boss_skill = BossSkill{"fire", f.tick, f.tick, 34};
    bench.tick();
    EXPECT_FALSE(boss->special_warning);
}

// _aim and _release are called directly, so no tick passes and the hazards' starts can be measured
// from an unchanged run_tick. Fire leaves three hazards 13 ticks apart, poison two, and bomb three
// that start after 19 ticks and follow 5 apart. Dash leaves a record on the boss and no hazard.
TEST(BossSkills, EachReleaseLeavesItsOwnHazards) {
    SkillBench bench;
    Flight& f = *bench.flight;
    struct Row {
        const char* mode;
        std::size_t hazards;
        std::vector<std::int64_t> begins_after;  // run ticks after the release
        bool dash;
    };
    const std::vector<Row> rows = {
        {"fire", 3, {0, 13, 26}, false},  {"poison", 2, {0, 13}, false},
        {"bomb", 3, {19, 24, 29}, false}, {"beam_horizontal", 1, {0}, false},
        {"beam_sideways", 1, {0}, false}, {"dash", 0, {}, true},
    };
    for (const Row& row : rows) {
        // Clears what the previous row left behind, since its hazards would spoil the count.
        bench.empty_field();
        const EnemyRef boss = bench.boss({180.0f, 150.0f});
        f.player = {180.0f, 480.0f};
        const SpecialWarning plan = Special::_aim(f, *boss, row.mode, 34);
        Special::_release(f, *boss, plan);
        ASSERT_EQ(f.enemy_hazards.size(), row.hazards) << row.mode;
        for (std::size_t i = 0; i < row.hazards; ++i) {
            EXPECT_EQ(f.enemy_hazards[i]->begins - f.run_tick, row.begins_after[i]) << row.mode << " " << i;
        }
        EXPECT_EQ(boss->dash.has_value(), row.dash) << row.mode;
        EXPECT_EQ(boss->bomb_dropped_at.has_value(), std::string(row.mode) == "bomb") << row.mode;
    }
}

// The way out follows the smooth step 3t^2 - 2t^3 with t = age / 30, and the way back the same
// curve over 40 ticks. Age 50 is 20 ticks into the return, so half the distance remains. At age 69
// one fortieth of the time is left: 3 / 1600 - 2 / 64000 = 0.00184375, or about 0.3 px of the 160
// px in x.
TEST(BossSkills, ADashGoesOutInThirtyTicksAndBackInForty) {
    SkillBench bench;
    Flight& f = *bench.flight;
    const EnemyRef boss = bench.boss({100.0f, 120.0f});
    f.tick = 1000;
    boss->dash = DashRecord{{100.0f, 120.0f}, {260.0f, 420.0f}, 1000};
    struct Row {
        std::int64_t age;
        Vec2 pos;
    };
    const std::vector<Row> rows = {
        {0, {100.0f, 120.0f}},
        {15, {180.0f, 270.0f}},  // halfway out (the smooth step is 1/2 at its middle)
        {30, {260.0f, 420.0f}},
        {50, {180.0f, 270.0f}},  // halfway back
        {69, {100.0f + 160.0f * 0.00184375f, 120.0f + 300.0f * 0.00184375f}},
    };
    for (const Row& row : rows) {
        const Vec2 pos = Special::dash_position(*boss, 1000 + row.age);
        EXPECT_NEAR(pos.x, row.pos.x, 0.05) << row.age;
        EXPECT_NEAR(pos.y, row.pos.y, 0.05) << row.age;
        EXPECT_TRUE(boss->dash) << row.age;
    }
    // dash_position also changes the boss: at age 70 it returns the starting point and clears the
    // record, so this call has to come after the other ages.
    EXPECT_EQ(Special::dash_position(*boss, 1070).x, 100.0f);
    EXPECT_FALSE(boss->dash) << "the dash ends at age 70";
}

}  // namespace
}  // namespace tolvane
