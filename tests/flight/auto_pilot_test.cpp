// The automatic pilot flies whole chapters with the default weapon: the first chapter is won
// with every seed of the table, and a harder one ends one way or the other. A headless run can
// also take a chapter's final boss to its second phase, for the pictures and benchmarks of that
// fight.

#include <gtest/gtest.h>

#include <string>

#include "bosses/boss_fleet_visuals.h"
#include "flight/headless_run.h"
#include "services/headless_game.h"

namespace tolvane {
namespace {

constexpr std::int64_t RUN_TICKS = 36000;

Json fly_to_end(const std::string& chapter, std::int64_t seed, std::int64_t& ticks) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    HeadlessRun run(game.services(), seed);
    EXPECT_TRUE(run.begin(chapter));
    for (ticks = 0; ticks < RUN_TICKS && !run.result(); ++ticks) run.step();
    return run.result().value_or(Json());
}

TEST(AutoPilot, FliesChaptersToTheirEnd) {
    struct Row {
        const char* chapter;
        std::int64_t seed;
        bool must_win;
    };
    const Row rows[] = {
        {"S01", 1, true},
        {"S01", 2, true},
        {"S01", 3, true},
        {"S20", 1, false},
    };
    for (const Row& row : rows) {
        std::int64_t ticks = 0;
        const Json result = fly_to_end(row.chapter, row.seed, ticks);
        ASSERT_TRUE(result.is_object()) << row.chapter << " seed " << row.seed << " did not finish";
        EXPECT_EQ(result.size(), 26u) << row.chapter;
        EXPECT_EQ(json_string(result, "chapter", ""), row.chapter);
        EXPECT_EQ(json_int(result, "seed", -1), row.seed);
        EXPECT_LE(ticks, RUN_TICKS);
        if (row.must_win) {
            EXPECT_TRUE(json_bool(result, "won", false)) << row.chapter << " seed " << row.seed;
        }
        // The default weapon did the work: the run scored kills.
        EXPECT_GT(json_int(result, "kills", 0), 0) << row.chapter << " seed " << row.seed;
    }
}

// S03's boss has no fleet encounter, S37's returning boss and S109's flagship have one.
TEST(HeadlessRun, BringsTheFinalBossToItsPhaseSwitchSoTheFlightTurnsItToPhaseTwo) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    for (const char* chapter : {"S03", "S37", "S109"}) {
        HeadlessRun run(game.services(), 7);
        ASSERT_TRUE(run.begin(chapter));
        run.open_last_wave();
        Flight& flight = run.flight();
        flight.player_hp = flight.player_max_hp = 1'000'000'000;
        std::int64_t ticks = 0;
        for (; ticks < 3000 && !run.final_boss(); ++ticks) {
            EXPECT_FALSE(run.bring_final_boss_to_phase_switch()) << chapter << ": no boss yet";
            run.step();
        }
        EnemyRecord* boss = run.final_boss();
        ASSERT_NE(boss, nullptr) << chapter;
        EXPECT_EQ(boss->id, json_string(flight.chapter, "boss", "")) << chapter;
        EXPECT_EQ(boss->phase, 1) << chapter;
        const std::int64_t before = boss->hp;
        ASSERT_TRUE(run.bring_final_boss_to_phase_switch()) << chapter;
        const std::int64_t percent = boss->fleet_transform_enabled
                                         ? Transformations::THRESHOLD
                                         : json_int(boss->definition, "phase_percent", 0);
        // Down to the switch and no further: one hit point more would keep it in phase 1.
        EXPECT_LE(boss->hp * 100, boss->max_hp * percent) << chapter;
        EXPECT_GT((boss->hp + 1) * 100, boss->max_hp * percent) << chapter;
        EXPECT_LT(boss->hp, before) << chapter;
        // The flight's phase check turns it once its entry is flown and no round of a plan is on.
        for (ticks = 0; ticks < 1200 && boss->phase == 1 && !run.result(); ++ticks) run.step();
        EXPECT_EQ(boss->phase, 2) << chapter << " after " << ticks << " ticks";
        EXPECT_EQ(boss->fleet_phase_at.has_value(), boss->fleet_pose.has_value()) << chapter;
        EXPECT_FALSE(run.bring_final_boss_to_phase_switch()) << chapter << ": already in phase 2";
    }
}

}  // namespace
}  // namespace tolvane
