// The back request page by page: what it opens, that it sounds only when the page changed, and
// the update notice, the reward chest and the workshop's overlay that it answers first.

#include <gtest/gtest.h>

#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "shell/armor_lights.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// The back request on one page and its expected result. An empty call means that no recorded
// opener may run.
struct BackCase {
    const char* page;
    // The page after the back request, and the one opener of a later page it asked for (if any).
    const char* after;
    const char* call;
};

class BackTable : public ::testing::TestWithParam<BackCase> {};

// Opens the page, sends one back request and checks three results together: the page shown, the
// openers called and the sound.
TEST_P(BackTable, EachPageAnswersTheBackRequest) {
    const BackCase& c = GetParam();
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen(c.page);
    // The names are C strings, so they are wrapped in string_view to compare their text and not
    // their addresses.
    if (std::string_view(c.page) == "briefing") {
        // The briefing returns where it was opened from.
        main.briefing_return = [&main] { main._new_screen("chapters"); };
    }
    // Opening the page may itself make sounds or record calls. The cue count is taken and the
    // calls are cleared after that, so that what follows belongs to the back request alone.
    const int cues_before = bench.cue_count("UI_BACK");
    main.calls.clear();

    main._back();

    EXPECT_EQ(main.page(), c.after);
    // Tests the first character, so "" means none. Otherwise the whole list is compared, and a
    // second call would fail as well.
    if (*c.call) {
        EXPECT_EQ(main.calls, std::vector<std::string>{c.call});
    } else {
        EXPECT_TRUE(main.calls.empty());
    }
    // From chapters to home the page changes and one cue is added. From flight the page name stays
    // the same, so the request for _open_pause adds no cue.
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
                      BackCase{"flight", "flight", "_open_pause"},
                      BackCase{"pause", "pause", "_resume_flight"}, BackCase{"results", "home", ""}),
    [](const auto& info) { return std::string(info.param.page); });

// The table sends the same page home when this flag is not set. With it set, the request goes to
// _return_to_workshop instead, and as the single call.
TEST(BackRequest, AnAircraftPageOpenedFromTheWorkshopReturnsThere) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("aircraft");
    main.aircraft_workshop_return = true;
    main.calls.clear();
    main._back();
    EXPECT_EQ(main.calls, std::vector<std::string>{"_return_to_workshop"});
}

// The view is built first through _show_incentives, whereas the table opens this page with
// _new_screen alone. Both ways must end at home.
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

// The table's results case sets no last_result and goes home. Here a result with a receipt is
// waiting and the profile has no record of it, so the page stays, the results are shown again and
// there is no sound.
TEST(BackRequest, AResultWhoseSettlementWasNotSavedIsShownAgain) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("results");
    // A result a retry could still save: its chapter is open to the player.
    RunResult result;
    result.chapter = "S01";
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
    // Each page gets a new bench, so the cue count of zero at the end covers the notice and the
    // chest on that page alone.
    for (const char* page : {"home", "chapters"}) {
        ShellBench bench;
        RecordingMain& main = bench.start();
        main._new_screen(page);
        main._overlay();
        // The overlay is told apart as the update notice by this meta entry, so it must be set
        // before the back request.
        main.overlay_page.lock()->set_meta("update_notice", true);
        main._back();
        EXPECT_FALSE(main.overlay_page.lock()) << page;
        EXPECT_EQ(main.page(), page);

        main._show_reward_chest(
            "奖励", Main::AMBER,
            [] {
                return Json{{"ok", true}};
            },
            nullptr);
        // Holding the chest here lets dismissed() be read after the request. It also makes the
        // next check stricter: the chest still exists, so an empty reward_chest means the shell
        // let go of its pointer.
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

// An overlay without a handler is closed by the back request. One with a secondary_back entry has
// that function run once and stays open. In both cases the workshop remains the page.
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
    // Wrapped explicitly so that the entry is stored as std::function<void()> and not as the
    // lambda's own type.
    main.overlay_page.lock()->set_meta("secondary_back", std::function<void()>([&] { ++secondary; }));
    main._back();
    EXPECT_EQ(secondary, 1);
    EXPECT_TRUE(main.overlay_page.lock());
    EXPECT_EQ(main.page(), "workshop");
}

// Chapters is used because the table shows it would otherwise go home, so staying there proves
// that the request was held back.
TEST(BackRequest, NothingHappensWhileAComicPlaysOrTheCurtainIsDown) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("chapters");
    main.story_busy = true;
    main._back();
    EXPECT_EQ(main.page(), "chapters");
    // Cleared before the curtain is added, so that the second request is stopped by the curtain
    // alone.
    main.story_busy = false;
    // A plain control is enough: what counts is that main.curtain points to something alive.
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
    // Holding the key down sends repeats. If they counted, one long press could step back through
    // several pages.
    escape.repeat = true;
    main.input(escape);
    EXPECT_EQ(main.page(), "settings") << "a repeat is no request";
    escape.repeat = false;
    main.input(escape);
    EXPECT_EQ(main.page(), "home");
}

// What a page switch must leave behind: whether the mouse acts as touch, and whether the menu
// background is shown.
struct PageCase {
    const char* page;
    bool touch_emulation;
    bool menu_background;
};

// On a desktop host the page switch sets touch emulation from the mouse and the menu background.
TEST(PageSwitch, EachPageSetsTouchEmulationAndTheMenuBackground) {
    const PageCase cases[] = {
        {"error", false, true},     {"home", false, true},
        {"chapters", true, true},   {"briefing", true, true},
        {"workshop", true, true},   {"aircraft", true, true},
        {"incentives", true, true}, {"story_archive", true, false},
        {"settings", true, true},   {"settings_language", true, true},
        {"flight", false, false},
    };
    // One shell runs through all the pages in order, so each switch must set both values and not
    // inherit them. The background, for example, goes off at story_archive and has to come back at
    // settings.
    ShellBench bench;
    RecordingMain& main = bench.start();
    for (const PageCase& c : cases) {
        main._new_screen(c.page);
        EXPECT_EQ(main.tree.emulate_touch_from_mouse(), c.touch_emulation) << c.page;
        EXPECT_EQ(main.menu_bg->visible(), c.menu_background) << c.page;
        EXPECT_EQ(main.menu_lights->visible(), c.menu_background) << c.page;
        // The starfield must stop processing where the background is hidden, not just be out of
        // sight.
        EXPECT_EQ(main.menu_stars->is_processing(), c.menu_background) << c.page;
        EXPECT_EQ(main.page(), c.page);
    }
    // The starfield and the lamps are made once.
    EXPECT_EQ(main.menu_bg->find("MenuStarfield", false), static_cast<ui::Control*>(main.menu_stars));
    // Looked up after all the switches: the lamps found under the background must still be the
    // very object main points to.
    EXPECT_EQ(main.menu_bg->find("ArmorStatusLights", false), static_cast<ui::Control*>(main.menu_lights));
}

TEST(PageSwitch, APhoneKeepsItsTouchesAsTheyAre) {
    ShellBench bench;
    bench.host.set_platform(true, true, false);
    RecordingMain& main = bench.start();
    // Chapters turns emulation on for a desktop host. Starting from a known false shows that on a
    // phone the switch leaves the setting alone.
    main.tree.set_emulate_touch_from_mouse(false);
    main._new_screen("chapters");
    EXPECT_FALSE(main.tree.emulate_touch_from_mouse());
}

TEST(PageSwitch, ThePageSwitchResetsWhatThePreviousPageLeft) {
    ShellBench bench;
    RecordingMain& main = bench.start();
    main._new_screen("settings");
    // Each leftover is planted by hand, so the checks after the switch cannot pass merely because
    // nothing had been set.
    main.diagnostic_taps = 4;
    auto& title = main.current.lock()->add<ui::Label>("title");
    main.diagnostic_title = title.weak();
    main.story_busy = true;
    main._overlay();
    // Held so that the old frame can still be asked whether it was disposed. It also keeps its
    // address in use, so the new frame cannot compare equal to it by chance.
    const auto before = main.current.lock();
    main._new_screen("home");
    EXPECT_EQ(main.diagnostic_taps, 0);
    EXPECT_FALSE(main.diagnostic_title.lock());
    EXPECT_FALSE(main.story_busy);
    EXPECT_FALSE(main.overlay_page.lock());
    EXPECT_FALSE(main.overlay_shade.lock());
    EXPECT_TRUE(before->is_disposed());
    EXPECT_NE(main.current.lock(), before);
}

// The comic suppresses just the opening of the pause page. The foreground flag must drop on
// pausing and return on resuming in both rounds.
TEST(AppNotices, PausingDuringAFlightOpensThePauseUnlessAComicPlays) {
    for (const bool comic : {false, true}) {
        ShellBench bench;
        RecordingMain& main = bench.start();
        main._new_screen("flight");
        main.story_busy = comic;
        main.calls.clear();
        main.notice(AppNotice::paused);
        EXPECT_FALSE(main.update_foreground);
        EXPECT_EQ(main.calls, comic ? std::vector<std::string>{} : std::vector<std::string>{"_open_pause"});
        main.notice(AppNotice::resumed);
        EXPECT_TRUE(main.update_foreground);
    }
}

// The chapter played next: one past the highest cleared, never past the last chapter.
TEST(ContinueId, IsTheChapterAfterTheHighestClearedWithinTheCampaign) {
    struct Case {
        Json cleared;
        std::string expected;
    };
    // A separate shell is started to count the chapters, so the last expected id follows the
    // flight data instead of a fixed number.
    ShellBench probe;
    probe.start();
    const std::size_t chapters = probe.services->flight_data->records("chapters").size();
    // The second case expects S04, which needs a fourth chapter to exist.
    ASSERT_GT(chapters, 3u);
    char last[8];
    // Ids are padded to two digits, so chapter 4 becomes S04 and chapter 12 becomes S12.
    std::snprintf(last, sizeof last, "S%02zu", chapters);
    Json everything = Json::array();
    for (std::size_t i = 1; i <= chapters; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "S%02zu", i);
        everything.push_back(id);
    }
    // The case with S02 alone expects S03: the highest id decides, since counting the cleared
    // chapters would give S02. With everything cleared there is no next chapter, and the last one
    // is returned.
    const Case cases[] = {
        {Json::array(), "S01"},
        {Json::array({"S01", "S02", "S03"}), "S04"},
        {Json::array({"S02"}), "S03"},
        {everything, last},
    };
    for (const Case& c : cases) {
        ShellBench bench;
        bench.save({{"cleared", c.cleared}, {"prologue_checkpoint", -1}});
        RecordingMain& main = bench.start();
        EXPECT_EQ(main._continue_id(), c.expected) << c.cleared.dump();
    }
}

}  // namespace
}  // namespace tolvane
