// The aircraft training page on fixture saves: the top level, the reset button, points and tier
// refusals, the resistances before the third clear, the notice rules, the growth detail at the
// top tier, failed writes, the aircraft strip and where back leads.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "shell/training_view.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// A save with the chosen aircraft PL01 at a level with stat tiers, some chapters cleared and
// plenty of training experience.
Json training_save(int level, int cleared, Json stats = Json::object()) {
    // Training is keyed by aircraft id. With no stats given, no point is spent: at level 3 all 6
    // points are free, as the reset test shows.
    return Json{{"cleared", cleared_chapter_ids(cleared)},
                {"aircraft", "PL01"},
                {"training_xp", 1000000},
                {"training", Json{{"PL01", Json{{"level", level}, {"stats", std::move(stats)}}}}}};
}

// Adds to the shell bench what the page tests share: opening the page on a save, making writes
// fail, and reading or setting the scroll offset.
struct TrainingBench : ShellBench {
    RecordingMain& open(const Json& save_changes) {
        save(save_changes);
        RecordingMain& shown = start();
        shown._show_aircraft();
        frames(2);
        return shown;
    }
    PilotProfile& profile() { return *services->profile; }
    void fail_writes() {
        // The hook answers true for the open step alone, which makes the write fail there. It
        // stays in force until allow_writes replaces it with an empty one.
        user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    }
    void allow_writes() { user_data->set_fault_hook({}); }
    float offset() {
        // The reference is locked again on each call because the page can be rebuilt between
        // calls. If the scroller is gone the result is -1, which fails a test's check for an
        // offset above 0.
        auto* scroll = dynamic_cast<ui::ScrollContainer*>(main->aircraft_scroll.lock().get());
        return scroll ? scroll->scroll_vertical() : -1.0f;
    }
    void scroll_to(float position) {
        auto* scroll = dynamic_cast<ui::ScrollContainer*>(main->aircraft_scroll.lock().get());
        // A failed ASSERT leaves only this function, and the calling test goes on. That is why
        // callers check the offset themselves afterwards.
        ASSERT_NE(scroll, nullptr);
        scroll->set_scroll_vertical(position);
        frames(1);
    }
};

TEST(TrainingPage, TrainingRowAtEachEndOfTheLevels) {
    struct Case {
        int level;
        int cleared;
        const char* caption;
        bool enabled;
        bool price_line;
        float row_height;
    };
    // The row is 30 px higher with the price line. The buttons then start at 174 - 68 = 106, and
    // without it at 144 - 68 = 76.
    const Case cases[] = {
        {1, 0, "训练升级", true, true, 174.0f},
        {30, 108, "训练已满级", false, false, 144.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TrainingBench bench;
        RecordingMain& main = bench.open(training_save(c.level, c.cleared));
        EXPECT_EQ(bench.profile().core_level("PL01"), c.level);
        auto& train = on_page<ui::Button>(main, "AircraftCoreUpgrade");
        EXPECT_EQ(train.text(), c.caption);
        EXPECT_EQ(train.disabled(), !c.enabled);
        EXPECT_EQ(train.tooltip, c.enabled ? "" : "已满级");
        // The price line must be absent from the page at the top level, not merely empty.
        EXPECT_EQ(find_on_page(main, "TrainingPrice") != nullptr, c.price_line);
        EXPECT_FLOAT_EQ(on_page(main, "TrainingRow").custom_minimum_size().y, c.row_height);
        // The buttons sit 68 above the row's foot at either height.
        EXPECT_FLOAT_EQ(train.position().y, c.row_height - 68.0f);
    }
}

TEST(TrainingPage, ResetIsOfferedOnlyOnceAPointIsSpent) {
    TrainingBench bench;
    RecordingMain& main = bench.open(training_save(3, 12));
    EXPECT_TRUE(on_page<ui::Button>(main, "ResetTraining").disabled());
    // Cues are compared with a count taken just before the press, so sounds played while the page
    // opened do not matter.
    const int upgrades = bench.cue_count("UI_UPGRADE");
    on_page<ui::Button>(main, "TrainStat_hp").pressed.emit();
    bench.frames(1);
    EXPECT_EQ(json_int(bench.profile().training_ranks("PL01"), "hp", 0), 1);
    EXPECT_EQ(on_page<ui::Label>(main, "HangarNotice").text(), "生命已提升");
    EXPECT_EQ(on_page<ui::Label>(main, "HangarNotice").font_color(), UiKit::ACCENT);
    EXPECT_GT(bench.cue_count("UI_UPGRADE"), upgrades);
    // The button is looked up again after the frame, because a reference from before the press may
    // belong to a page since rebuilt.
    auto& reset = on_page<ui::Button>(main, "ResetTraining");
    EXPECT_FALSE(reset.disabled());
    reset.pressed.emit();
    bench.frames(1);
    // One of the 6 points was spent on hp; the reset gives it back, so the count is whole again.
    EXPECT_EQ(bench.profile().training_points("PL01"), 6);
    EXPECT_EQ(on_page<ui::Label>(main, "HangarNotice").text(), "属性点已收回，可重新分配");
    EXPECT_TRUE(on_page<ui::Button>(main, "ResetTraining").disabled());
}

TEST(TrainingPage, TierRefusalsWithNoPointLeftAndBeforeTheThirdClear) {
    struct Case {
        int cleared;
        Json stats;
        const char* key;
        const char* rank_line;
        const char* refusal;
    };
    // Level 3 gives 6 points, and 3 + 2 + 1 spends them all. In the hp case both reasons hold, no
    // points and the limit reached, and the limit is the one shown. In the cases with two clears
    // all 6 points are free, so the refusal comes from the chapters alone.
    const Case cases[] = {
        // Every point spent: a stat below its limit is refused for want of points.
        {12, Json{{"hp", 3}, {"armor", 2}, {"fire", 1}}, "thunder", "0 / 10 档 · 当前上限 2", "属性点不足"},
        {12, Json{{"hp", 3}, {"armor", 2}, {"fire", 1}}, "dark", "0 / 10 档 · 当前上限 2", "属性点不足"},
        // A stat at its limit says so first.
        {12, Json{{"hp", 3}, {"armor", 2}, {"fire", 1}}, "hp", "3 / 30 档 · 当前上限 3", "达到当前训练上限"},
        // Before three clears a resistance has no tier to give, points or not.
        {2, Json::object(), "fire", "0 / 10 档 · 当前上限 0", "通关第3关开放抗性"},
        {2, Json::object(), "light", "0 / 10 档 · 当前上限 0", "通关第3关开放抗性"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.cleared));
        TrainingBench bench;
        RecordingMain& main = bench.open(training_save(3, c.cleared, c.stats));
        ui::Control& row = on_page(main, std::string("Stat_") + c.key);
        EXPECT_EQ(row.find_as<ui::Label>("StatRank")->text(), c.rank_line);
        // The refusal label is asserted first, since the next line reads through the pointer.
        ASSERT_NE(row.find_as<ui::Label>("StatRefusal"), nullptr);
        EXPECT_EQ(row.find_as<ui::Label>("StatRefusal")->text(), c.refusal);
        EXPECT_TRUE(row.find_as<ui::Button>(std::string("TrainStat_") + c.key)->disabled());
    }
}

TEST(TrainingPage, TheNextLevelsChapterRequirementStandsInForASuccessNotice) {
    struct Case {
        int level;
        int cleared;
        const char* shown;
    };
    const Case cases[] = {
        // Level 3 needs three clears: its refusal replaces the standing success notice.
        {2, 0, "通关第 3 关后开放"},
        // Met requirement: the success notice stays.
        {2, 3, "升级成功，新增3个属性点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        TrainingBench bench;
        RecordingMain& main = bench.open(training_save(c.level, c.cleared));
        // The notice is put in by hand as a success, then the page is rebuilt. This tests the
        // choice of notice without buying a level.
        main.hangar_notice = "升级成功，新增3个属性点";
        main.hangar_failed = false;
        main._show_aircraft();
        EXPECT_EQ(on_page<ui::Label>(main, "HangarNotice").text(), c.shown);
    }
}

TEST(TrainingPage, TheMigrationMarkFillsAnEmptyNoticeUntilAPointIsSpent) {
    TrainingBench bench;
    Json save = training_save(3, 12);
    // The mark has to be in the save before the game starts, and no other notice is set, so the
    // page is free to show it.
    save["migration_notice"] = true;
    RecordingMain& main = bench.open(save);
    EXPECT_EQ(on_page<ui::Label>(main, "HangarNotice").text(), "旧版成长已折算经验，属性点待分配");
    on_page<ui::Button>(main, "TrainStat_hp").pressed.emit();
    bench.frames(1);
    // Spending the point clears the mark in the profile itself, so the migration text has nothing
    // left to bring it back.
    EXPECT_FALSE(json_bool(bench.profile().state(), "migration_notice", false));
    EXPECT_EQ(on_page<ui::Label>(main, "HangarNotice").text(), "生命已提升");
}

TEST(TrainingPage, GrowthDetailAtTheTopTierNamesTheNextFactor) {
    TrainingBench bench;
    RecordingMain& main = bench.open(training_save(30, 108, Json{{"hp", 30}}));
    const FlightData& data = *bench.services->flight_data;
    const double top = Progression::stat_factor(data, 30, "hp");
    const double beyond = Progression::stat_factor(data, 31, "hp");
    // If the factor stopped growing at tier 30, the line would show the same number twice and the
    // test would prove little. The expected text is built from the flight data, so new balance
    // values do not break it.
    ASSERT_GT(beyond, top);
    char expected[96];
    std::snprintf(expected, sizeof expected, "当前 %.2f倍 · 下档 %.2f倍", top, beyond);
    EXPECT_EQ(on_page(main, "Stat_hp").find_as<ui::Label>("StatDetail")->text(), expected);
}

TEST(TrainingPage, AFailedWriteSpendsNothingAndKeepsTheOffset) {
    TrainingBench bench;
    RecordingMain& main = bench.open(training_save(3, 12));
    // The page is scrolled away from the top first; at offset 0 a rebuild that lost the place
    // would go unseen.
    bench.scroll_to(300.0f);
    const float kept = bench.offset();
    ASSERT_GT(kept, 0.0f);
    bench.fail_writes();
    const int denied = bench.cue_count("UI_DENIED");
    for (const char* button : {"TrainStat_hp", "ResetTraining", "AircraftCoreUpgrade"}) {
        SCOPED_TRACE(button);
        auto& pressed = on_page<ui::Button>(main, button);
        // With no point spent the reset button is disabled, so the loop passes over it; a disabled
        // button could not be pressed by a player either.
        if (pressed.disabled()) continue;
        pressed.pressed.emit();
        bench.frames(2);
        const auto& notice = on_page<ui::Label>(main, "HangarNotice");
        EXPECT_EQ(notice.text(), "保存失败，未扣除资源");
        EXPECT_EQ(notice.font_color(), UiKit::RED);
        EXPECT_TRUE(main.hangar_failed);
        EXPECT_FLOAT_EQ(bench.offset(), kept);
    }
    // The count is compared once after the loop, so one denied cue is enough to pass.
    EXPECT_GT(bench.cue_count("UI_DENIED"), denied);
    // Points, level and experience are all as the save set them, so no failed press took anything,
    // even in memory.
    EXPECT_EQ(bench.profile().training_points("PL01"), 6);
    EXPECT_EQ(bench.profile().core_level("PL01"), 3);
    EXPECT_EQ(bench.profile().balance("training_xp"), 1000000);
}

TEST(TrainingPage, ChoosingAnAircraftScrollsToTheTopAndAFailedChoiceShowsNoNotice) {
    TrainingBench bench;
    RecordingMain& main = bench.open(training_save(3, 12));
    EXPECT_TRUE(on_page<ui::Button>(main, "Aircraft_PL01").disabled());

    // A failed choice keeps the aircraft and shows no notice line at all.
    bench.fail_writes();
    on_page<ui::Button>(main, "Aircraft_PL02").pressed.emit();
    bench.frames(2);
    EXPECT_EQ(bench.profile().aircraft_id(), "PL01");
    EXPECT_TRUE(main.hangar_failed);
    // This uses the lookup that can return null, because the label is expected to be missing. The
    // failure still shows in hangar_failed.
    EXPECT_EQ(find_on_page(main, "HangarNotice"), nullptr);

    // The next choice succeeds, clears the failure and returns to the top.
    bench.allow_writes();
    // The page must be away from the top before the choice, or the 0 expected below would prove
    // nothing.
    bench.scroll_to(300.0f);
    ASSERT_GT(bench.offset(), 0.0f);
    on_page<ui::Button>(main, "Aircraft_PL02").pressed.emit();
    bench.frames(2);
    EXPECT_EQ(bench.profile().aircraft_id(), "PL02");
    EXPECT_FALSE(main.hangar_failed);
    EXPECT_FLOAT_EQ(bench.offset(), 0.0f);
    EXPECT_TRUE(on_page<ui::Button>(main, "Aircraft_PL02").disabled());
    EXPECT_FALSE(on_page<ui::Button>(main, "Aircraft_PL01").disabled());
}

TEST(TrainingPage, BackLeadsWhereThePageWasEnteredFrom) {
    struct Case {
        bool from_workshop;
        std::vector<std::string> calls;
        const char* page;
    };
    // From the workshop, back is expected as one recorded call with the page name still aircraft.
    // From home nothing is recorded and the page itself changes to home.
    const Case cases[] = {
        {true, {"_return_to_workshop"}, "aircraft"},
        {false, {}, "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from_workshop);
        TrainingBench bench;
        // The save and start are done here instead of through open, which would show the aircraft
        // page before the test has chosen where to enter from.
        bench.save(training_save(3, 12));
        RecordingMain& main = bench.start();
        if (c.from_workshop) {
            main._show_workshop();
        } else {
            main.show_home();
        }
        main._show_aircraft();
        // A rebuild keeps where the page came from.
        main._show_aircraft(0.0f);
        EXPECT_EQ(main.aircraft_workshop_return, c.from_workshop);
        // Calls made on the way in are dropped, so the comparison sees only what _back does.
        main.calls.clear();
        main._back();
        EXPECT_EQ(main.calls, c.calls);
        EXPECT_EQ(main.page(), c.page);
    }
}

}  // namespace
}  // namespace tolvane
