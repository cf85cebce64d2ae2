// The workshop page: its geometry on short and tall frames, the offsets each tab keeps through
// rebuilds, the pull-down back to the overview, the power change shown after a build, the restore
// that gives up on a newer page, and the percentages of the readings.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/pilot_profile.h"
#include "shell/loadout_summary.h"
#include "shell/workshop.h"
#include "shell_test_support.h"
#include "workshop_test_support.h"

namespace tolvane {
namespace {

TEST(WorkshopPercent, RoundsToOneDecimalAndCutsATrailingZero) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {{0.05, "5%"}, {0.125, "12.5%"}, {1.0, "100%"}, {0.0, "0%"}, {0.3333, "33.3%"}};
    for (const Case& c : cases) EXPECT_EQ(Workshop::percent(c.value), c.shown) << c.value;
}

TEST(WorkshopGeometry, TheHeroAndTheListTargetFollowTheFrameHeight) {
    struct Case {
        float frame;
        const char* tab;
        float hero;
        int target;
    };
    // The rescue tab has the fewest rows: its list still reaches the target on the tall frame.
    for (const Case& c : {Case{640.0f, "weapon", 385.0f, 339}, Case{1000.0f, "weapon", 745.0f, 699},
                          Case{1000.0f, "rescue", 745.0f, 699}}) {
        SCOPED_TRACE(std::to_string(c.frame) + " " + c.tab);
        WorkshopBench bench;
        bench.window.visible = Rect2(0, 0, 360, c.frame);
        Main& main = bench.begin();
        main._show_workshop(c.tab);
        bench.settle();
        // Arriving from another page the list scrolls down to its target, animated.
        bench.seconds(0.4);
        EXPECT_FLOAT_EQ(named(main, "WorkshopHero").custom_minimum_size().y, c.hero);
        EXPECT_EQ(main._workshop_list_target(), c.target);
        // The scroll area's bottom sits 88 above the frame's bottom.
        auto& list = named<ui::ScrollContainer>(main, "WorkshopList");
        EXPECT_FLOAT_EQ(list.position().y + list.size().y, c.frame - 88.0f);
        // The list reaches its target, and the open list shows the compact header.
        EXPECT_FLOAT_EQ(list.scroll_vertical(), static_cast<float>(c.target));
        EXPECT_TRUE(main.workshop_list_open);
        EXPECT_TRUE(named(main, "WorkshopCompact").visible());
    }
}

TEST(WorkshopGeometry, ANoticeMovesTheListDownAndLeavesTheCompactHeader) {
    WorkshopBench bench;
    Main& main = bench.begin();
    main._show_workshop("weapon");
    bench.settle();
    EXPECT_FLOAT_EQ(named(main, "WorkshopList").position().y, 131.0f);
    main._show_workshop("weapon", 0, "武器已更换", true);
    bench.settle();
    EXPECT_FLOAT_EQ(named(main, "WorkshopList").position().y, 142.0f);
    EXPECT_FLOAT_EQ(named(main, "WorkshopCompact").position().y, 131.0f);
    // The notice's line sits between the wallet and the compact header, and the few pixels of
    // it that reach the header's rim draw over the header, not under it.
    ui::Control& notice = named(main, "WorkshopNotice");
    ui::Control& compact = named(main, "WorkshopCompact");
    EXPECT_GE(notice.screen_rect().position.y, named(main, "Wallet_coins").screen_rect().end().y);
    EXPECT_LE(notice.screen_rect().end().y - compact.screen_rect().position.y, 2.0f);
    EXPECT_EQ(notice.parent(), compact.parent());
    EXPECT_GT(notice.index_in_parent(), compact.index_in_parent());
    EXPECT_EQ(named<ui::Label>(main, "WorkshopNotice").font_color(), UiKit::ACCENT);
    main._show_workshop("weapon", 0, "保存失败，请重试", false);
    EXPECT_EQ(named<ui::Label>(main, "WorkshopNotice").font_color(), UiKit::RED);
}

TEST(WorkshopScroll, EachTabKeepsItsOffsetThroughOtherTabs) {
    WorkshopBench bench;
    Main& main = bench.begin();
    main._show_workshop("weapon");
    bench.settle();
    const int target = main._workshop_list_target();
    main._workshop_scroll_to(target + 150, false);
    main._show_workshop("gear");
    bench.settle();
    EXPECT_EQ(main.workshop_tab, "gear");
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), target);
    main._show_workshop("weapon");
    bench.settle();
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), target + 150);
    EXPECT_EQ(main.workshop_scrolls["weapon"], 150);
}

TEST(WorkshopScroll, ATaskOpensItsTabAtTheListTopAtOnceAndTheOpenTabStaysPut) {
    WorkshopBench bench;
    Main& main = bench.begin();
    main.workshop_scrolls["rescue"] = 90;
    main.show_home();
    // A task of the incentives screen asks for its tab with offset 0.
    main._show_workshop("rescue", 0);
    bench.frames(1);
    EXPECT_EQ(main.workshop_scrolls["rescue"], 0);
    bench.settle();
    EXPECT_FALSE(main.workshop_tween) << "no scroll animation";
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), main._workshop_list_target());

    // The open tab pressed again keeps the list where it was, without animating.
    const int target = main._workshop_list_target();
    main._workshop_scroll_to(target + 40, false);
    named<ui::Button>(main, "WorkshopTab_rescue").pressed.emit();
    bench.frames(1);
    EXPECT_FALSE(main.workshop_tween);
    bench.settle();
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), target + 40);
    EXPECT_TRUE(named(main, "WorkshopCompact").visible());
}

TEST(WorkshopScroll, TheHomeEntryOpensTheOverviewAndATabButtonAnimatesDown) {
    WorkshopBench bench;
    Main& main = bench.begin();
    main.show_home();
    main._show_workshop();
    bench.settle();
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), 0.0);
    EXPECT_FALSE(main.workshop_list_open);
    EXPECT_FALSE(named(main, "WorkshopCompact").visible());
    named<ui::Button>(main, "WorkshopTab_drone").pressed.emit();
    bench.settle();
    ASSERT_TRUE(main.workshop_tween) << "a closed list scrolls down animated";
    bench.seconds(0.5);
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), main._workshop_list_target());
}

TEST(WorkshopScroll, ThePullDownReturnsOnlyFromNearTheTargetAndBeyondFortyEight) {
    struct Case {
        const char* name;
        int start_past_target;  // -1: from the top of the page
        float pull;
        bool returns;
    };
    const Case cases[] = {
        {"exactly 48", 0, 48.0f, false},
        {"from the top", -1, 120.0f, false},
        {"more than 12 below the target", 13, 120.0f, false},
        {"49 from the target", 0, 49.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopBench bench;
        bench.save({{"reduce_effects", true}});
        Main& main = bench.begin();
        main._show_workshop("weapon");
        bench.settle();
        const int target = main._workshop_list_target();
        const double start = c.start_past_target < 0 ? 0.0 : target + c.start_past_target;
        main._workshop_scroll_to(start, false);
        ui::UiEvent press;
        press.input = touch_event(InputKind::touch_down, {180, 300});
        main._workshop_gesture(press);
        // The pull in two moves.
        for (int i = 0; i < 2; ++i) {
            ui::UiEvent drag;
            drag.input = touch_event(InputKind::touch_move, {180, 300 + c.pull * (i + 1) / 2});
            drag.input.relative = {0.0f, c.pull / 2};
            main._workshop_gesture(drag);
        }
        ui::UiEvent release;
        release.input = touch_event(InputKind::touch_up, {180, 300 + c.pull});
        main._workshop_gesture(release);
        EXPECT_EQ(release.handled, c.returns) << "the release is cancelled";
        bench.frames(1);
        EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), c.returns ? 0.0 : start);
        EXPECT_EQ(main.workshop_list_open, !c.returns && start >= target - 1);
    }
}

TEST(WorkshopPower, TheChangeShowsAfterTheFirstBuildAndOnlyWhenSomethingChanged) {
    WorkshopBench bench;
    bench.save({{"energy_gems", 99999}});
    Main& main = bench.begin();
    PilotProfile& profile = bench.profile();
    main._show_workshop("weapon");
    EXPECT_EQ(named<ui::Label>(main, "PowerDelta").text(), "") << "no change on the first build";

    // A return after a change elsewhere (training, here a weapon level): the change without the
    // count and without the compact header's change.
    const std::int64_t before = Stats::summary(profile).power;
    ASSERT_TRUE(profile.upgrade_meta("weapon", "W01"));
    const std::int64_t after = Stats::summary(profile).power;
    ASSERT_GT(after, before);
    main._show_workshop("", -1, "", false, false);
    EXPECT_EQ(named<ui::Label>(main, "PowerDelta").text(), "+" + std::to_string(after - before) + " 战力");
    EXPECT_EQ(named<ui::Label>(main, "PowerValue").text(), std::to_string(after)) << "no count";
    EXPECT_EQ(named<ui::Label>(main, "CompactPowerDelta").text(), "");

    // An operation that changes nothing of the power.
    Workshop::complete(main, true, "武器已更换");
    EXPECT_EQ(named<ui::Label>(main, "PowerDelta").text(), "±0 战力");
    // A plain return with no change shows nothing.
    main._show_workshop("", -1, "", false, false);
    EXPECT_EQ(named<ui::Label>(main, "PowerDelta").text(), "");

    // An operation that raises the power: the compact header shows it, and the power counts.
    Workshop::complete(main, profile.upgrade_meta("weapon", "W01"), "升级成功", "UI_UPGRADE");
    const std::int64_t third = Stats::summary(profile).power;
    EXPECT_EQ(named<ui::Label>(main, "CompactPowerDelta").text(), "+" + std::to_string(third - after));
    EXPECT_EQ(named<ui::Label>(main, "PowerValue").text(), std::to_string(after))
        << "counts from the old power";
    bench.seconds(0.6);
    EXPECT_EQ(named<ui::Label>(main, "PowerValue").text(), std::to_string(third));
}

TEST(WorkshopPower, TheReadingsCountUpFromHomeAndJumpUnderReducedEffects) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        WorkshopBench bench;
        bench.save({{"reduce_effects", reduced}});
        Main& main = bench.begin();
        main.show_home();
        main._show_workshop();
        const std::string power = std::to_string(Stats::summary(bench.profile()).power);
        EXPECT_EQ(named<ui::Label>(main, "PowerValue").text(), reduced ? power : "0");
        named<ui::Button>(main, "WorkshopTab_gear").pressed.emit();
        bench.settle();
        EXPECT_EQ(static_cast<bool>(main.workshop_tween), !reduced) << "the scroll jumps when reduced";
        bench.seconds(0.8);
        EXPECT_EQ(named<ui::Label>(main, "PowerValue").text(), power);
        EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), main._workshop_list_target());
    }
}

TEST(WorkshopScroll, ARestoreGivesUpWhenANewerPageCameMeanwhile) {
    WorkshopBench bench;
    Main& main = bench.begin();
    main.show_home();
    main.workshop_scrolls["gear"] = 40;
    // The first build would animate down to the weapon list two frames later ...
    main._show_workshop("weapon");
    bench.frames(1);
    // ... but a second build comes first.
    main._show_workshop("gear", 40);
    bench.frames(2);
    EXPECT_FALSE(main.workshop_tween) << "the first restore gave up";
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), 0.0);
    bench.frames(2);
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), main._workshop_list_target() + 40);
}

}  // namespace
}  // namespace tolvane
