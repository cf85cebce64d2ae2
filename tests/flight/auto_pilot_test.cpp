// The automatic pilot flies whole chapters with the default weapon: the first chapter is won
// with every seed of the table, and a harder one ends one way or the other.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tolvane
