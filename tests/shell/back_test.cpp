// The back request page by page: what it opens, that it sounds only when the page changed, and
// the update notice, the reward chest and the workshop's overlay that it answers first.

#include <gtest/gtest.h>

#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "services/pilot_profile.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

struct BackCase {
    const char* page;
    // The page after the back request, and the one opener of a later page it asked for (if any).
    const char* after;
    const char* call;
};

class BackTable : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackTable, EachPageAnswersTheBackRequest) {
    const BackCase& c = GetParam();
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen(c.page);
    if (std::string_view(c.page) == "briefing") {
        // The briefing returns where it was opened from.
        main.briefing_return = [&main] { main._new_screen("chapters"); };
    }
    const int cues_before = bench.cue_count("UI_BACK");
    main.calls.clear();

    main._back();

    EXPECT_EQ(main.page(), c.after);
    if (*c.call) {
        EXPECT_EQ(main.calls, std::vector<std::string>{c.call});
    } else {
        EXPECT_TRUE(main.calls.empty());
    }
    const bool changed = std::string_view(c.page) != c.after;
    EXPECT_EQ(bench.cue_count("UI_BACK"), cues_before + (changed ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BackTable,
    ::testing::Values(BackCase{"home", "home", ""}, BackCase{"error", "error", ""},
                      BackCase{"chapters", "home", ""}, BackCase{"briefing", "chapters", ""},
                      BackCase{"workshop", "home", ""}, BackCase{"aircraft", "home", ""},
                      BackCase{"incentives", "home", ""}, BackCase{"story_archive", "home", ""},
                      BackCase{"settings", "home", ""}, BackCase{"upgrade", "upgrade", ""},
                      BackCase{"prologue_prompt", "prologue_prompt", ""},
                      // The targets of these pages come with later screens: one call, nothing else.
                      BackCase{"settings_language", "settings_language", "_show_settings"},
                      BackCase{"flight", "flight", "_open_pause"}, BackCase{"pause", "pause", "_resume_flight"},
                      BackCase{"results", "home", ""}),
    [](const auto& info) { return std::string(info.param.page); });

TEST(BackRequest, AnAircraftPageOpenedFromTheWorkshopReturnsThere) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("aircraft");
    main.aircraft_workshop_return = true;
    main.calls.clear();
    main._back();
    EXPECT_EQ(main.calls, std::vector<std::string>{"_return_to_workshop"});
}

TEST(BackRequest, TheIncentivesPageGoesBackThroughItsView) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._show_incentives("tasks");
    ASSERT_TRUE(main.incentive_view);
    EXPECT_EQ(main.incentive_view->route(), "tasks");
    main._new_screen("incentives");
    main._back();
    EXPECT_EQ(main.page(), "home");
}

TEST(BackRequest, AResultWhoseSettlementWasNotSavedIsShownAgain) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("results");
    RunResult result;
    result.receipt = "1-2-3";
    main.last_result = result;
    main.calls.clear();
    main._back();
    EXPECT_EQ(main.page(), "results");
    EXPECT_EQ(main.calls, std::vector<std::string>{"_show_results_again"});
    EXPECT_EQ(bench.cue_count("UI_BACK"), 0);
}

// The update notice and the reward chest are answered before the page: on home, where the page
// itself would do nothing, and on chapters, where it would go home.
TEST(BackRequest, TheUpdateNoticeAndTheRewardChestComeBeforeThePage) {
    for (const char* page : {"home", "chapters"}) {
        ShellBench bench;
        RecordingMain& main = bench.start();
        main._new_screen(page);
        main._overlay();
        main.overlay_page.lock()->set_meta("update_notice", true);
        main._back();
        EXPECT_FALSE(main.overlay_page.lock()) << page;
        EXPECT_EQ(main.page(), page);

        main._show_reward_chest("奖励", Main::AMBER, [] { return Json{{"ok", true}}; }, nullptr);
        const auto chest = std::dynamic_pointer_cast<RewardChest>(main.reward_chest.lock());
        ASSERT_TRUE(chest);
        main._back();
        EXPECT_TRUE(chest->dismissed()) << page;
        EXPECT_FALSE(main.reward_chest.lock());
        EXPECT_FALSE(main.overlay_page.lock());
        EXPECT_EQ(main.page(), page);
        EXPECT_EQ(bench.cue_count("UI_BACK"), 0);
    }
}

TEST(BackRequest, TheWorkshopClosesItsOverlayOrRunsTheOverlaysOwnBack) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("workshop");
    main._overlay();
    main._back();
    EXPECT_FALSE(main.overlay_page.lock());
    EXPECT_EQ(main.page(), "workshop");

    main._overlay();
    int secondary = 0;
    main.overlay_page.lock()->set_meta("secondary_back", std::function<void()>([&] { ++secondary; }));
    main._back();
    EXPECT_EQ(secondary, 1);
    EXPECT_TRUE(main.overlay_page.lock());
    EXPECT_EQ(main.page(), "workshop");
}

TEST(BackRequest, NothingHappensWhileAComicPlaysOrTheCurtainIsDown) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("chapters");
    main.story_busy = true;
    main._back();
    EXPECT_EQ(main.page(), "chapters");
    main.story_busy = false;
    auto& curtain = main.ui_layer->add<ui::Control>();
    main.curtain = curtain.weak();
    main._back();
    EXPECT_EQ(main.page(), "chapters");
}

TEST(BackRequest, EscapeAndTheSystemBackReachIt) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("chapters");
    InputEvent back;
    back.kind = InputKind::back;
    main.input(back);
    EXPECT_EQ(main.page(), "home");
    main._new_screen("settings");
    InputEvent escape;
    escape.kind = InputKind::key_down;
    escape.scancode = scancode::escape;
    escape.repeat = true;
    main.input(escape);
    EXPECT_EQ(main.page(), "settings") << "a repeat is no request";
    escape.repeat = false;
    main.input(escape);
    EXPECT_EQ(main.page(), "home");
}

}  // namespace
}  // namespace tolvane
