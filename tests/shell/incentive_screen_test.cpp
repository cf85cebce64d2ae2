// The incentives screen on a headless main object: what opening writes, the notice of a failed
// write, back and the remembered offsets, the box rows' buttons with the day's limit used, the
// task wall's count and cards, the day refresh at midnight, the check-in from home to the bag,
// and claims that pay exactly once even when the disk fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "incentive_screen_bench.h"
#include "incentives/incentives.h"
#include "incentives/screens/incentive_view.h"
#include "incentives/screens/reward_chest.h"
#include "incentives/screens/reward_scroll_hint.h"
#include "incentives/screens/task_icon.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "services/save_store.h"
#include "workshop_test_support.h"

namespace tolvane {
namespace {

// The start of the fake clock is 08:00 of a day in UTC+8: its midnight comes 16 hours later.
constexpr std::int64_t SECONDS_TO_MIDNIGHT = 16 * 3600;

// Today's book with the day's payout limit used up: training supply and medkits still wait.
Json book_with_limit_used() {
    Json book = book_of_today(Json::object());
    const std::int64_t limit = std::max<std::int64_t>(json_int(book, "limit", 0), 1);
    book["limit"] = limit;
    const std::int64_t daily = Incentives::daily_limit(book);
    book["daily_paid"] = Json::array({daily, daily, daily});
    book["shared_paid"] = Json::array({limit - daily, limit - daily, limit - daily});
    book["pending"]["training"] = Json::array({40, 0, 0});
    book["pending"]["daily"] = Json::array({0, 0, 0});
    book["weekly_medkits"] = 2;
    return book;
}

TEST(IncentiveScreenOpen, TheBagNeverPreparesTheBookAnyOtherRouteDoes) {
    struct Case {
        std::string_view route;
        bool prepares;
    };
    const Case cases[] = {{"bag", false}, {"boxes", true}, {"tasks", true}, {"medals", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        ScreenBench bench;
        bench.save(PAST_PROLOGUE);
        bench.begin();
        ASSERT_FALSE(bench.saved().contains("incentives"));
        IncentiveView& view = bench.open(c.route);
        EXPECT_EQ(bench.game->page(), "incentives");
        EXPECT_EQ(view.route(), c.route);
        EXPECT_EQ(bench.saved().contains("incentives"), c.prepares);
        EXPECT_TRUE(view.notice().empty());
        // The bag has no resource header; every other page has its four columns and bag button.
        EXPECT_EQ(maybe(*bench.game, "Resource_fragments") != nullptr, c.route != "bag");
        EXPECT_EQ(named<ui::Label>(*bench.game, "IncentiveTitle").text(), IncentiveView::page_title(c.route));
    }
}

TEST(IncentiveScreenOpen, AFailedWriteShowsTheNoticeAndThePageStillWorks) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "written");
        ScreenBench bench;
        bench.save(PAST_PROLOGUE);
        bench.begin();
        if (failing) bench.fail_writes();
        IncentiveView& view = bench.open("boxes");
        EXPECT_EQ(view.failed(), failing);
        auto* notice = maybe<ui::Label>(*bench.game, "IncentiveNotice");
        ASSERT_EQ(notice != nullptr, failing);
        if (notice) {
            EXPECT_EQ(notice->text(), "存档暂不可写，请重试");
        }
        EXPECT_FLOAT_EQ(bench.scroll().position().y, failing ? 118.0f : 98.0f);
        // Built from the snapshot all the same: the check-in row leads on, and the notice goes.
        bench.press("IncentiveGoCheckIn");
        EXPECT_EQ(view.route(), "tasks");
        EXPECT_TRUE(view.notice().empty());
        EXPECT_EQ(maybe(*bench.game, "IncentiveNotice"), nullptr);
        EXPECT_FLOAT_EQ(bench.scroll().position().y, 98.0f);
    }
}

TEST(IncentiveScreenBack, ReturnsToTheRememberedOffsetThenRunsTheBackAction) {
    ScreenBench bench;
    bench.save(PAST_PROLOGUE);
    bench.begin();
    IncentiveView& view = bench.open("tasks");
    bench.scroll().set_scroll_vertical(150.0f);
    ASSERT_FLOAT_EQ(bench.scroll().scroll_vertical(), 150.0f) << "the task wall scrolls";
    bench.press("IncentiveInventory");
    EXPECT_EQ(view.route(), "bag");
    EXPECT_EQ(view.history(), std::vector<std::string>{"tasks"});
    bench.press("IncentiveBack");
    EXPECT_EQ(view.route(), "tasks");
    EXPECT_FLOAT_EQ(bench.scroll().scroll_vertical(), 150.0f);
    // The chest open: back only dismisses it.
    bench.press("IncentiveCheckIn");
    ASSERT_NE(bench.chest(), nullptr);
    view.back();
    bench.settle();
    EXPECT_EQ(bench.chest(), nullptr);
    EXPECT_EQ(bench.game->page(), "incentives");
    // A dialog open: back only closes it.
    bench.game->_overlay();
    ASSERT_TRUE(bench.game->overlay_page.lock());
    view.back();
    bench.settle();
    EXPECT_FALSE(bench.game->overlay_page.lock());
    EXPECT_EQ(view.route(), "tasks");
    // From the first page: the back action, home.
    view.back();
    bench.settle();
    EXPECT_EQ(bench.game->page(), "home");
    // Opening again starts every page at its top.
    bench.open("tasks");
    EXPECT_FLOAT_EQ(bench.scroll().scroll_vertical(), 0.0f);
}

TEST(IncentiveScreenBoxes, LaterOnAClaimChestChangesNothing) {
    ScreenBench bench;
    bench.save({{"prologue_wave", PROLOGUE_COMPLETE}, {"incentives", book_with_limit_used()}});
    bench.begin();
    IncentiveView& view = bench.open("boxes");
    const std::string before = bench.save_text();
    const auto page = bench.game->current.lock();
    bench.press("IncentiveClaim_weekly");
    ASSERT_NE(bench.chest(), nullptr);
    bench.press("DeferRewardChest");
    EXPECT_EQ(bench.chest(), nullptr);
    EXPECT_EQ(bench.game->current.lock(), page) << "not rebuilt";
    EXPECT_EQ(bench.save_text(), before);
    EXPECT_TRUE(view.notice().empty());
}

TEST(IncentiveScreenBoxes, WithTheLimitUsedMedkitsStillPayButTrainingSupplyWaits) {
    ScreenBench bench;
    bench.save({{"prologue_wave", PROLOGUE_COMPLETE}, {"incentives", book_with_limit_used()}});
    bench.begin();
    IncentiveView& view = bench.open("boxes");
    struct Case {
        std::string_view button;
        std::string_view caption;
        bool enabled;
    };
    const Case cases[] = {
        {"IncentiveClaim_weekly", "领取", true},
        {"IncentiveClaim_daily", "额度待刷新", false},
        {"IncentiveClaim_monthly", "待解锁", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(bench.caption(c.button), c.caption);
        EXPECT_EQ(bench.disabled(c.button), !c.enabled);
    }
    // The daily row shows its training supply once, in the pending line and as the extras.
    auto& daily = named(*bench.game, "IncentiveBox_daily");
    EXPECT_EQ(daily.find_as<ui::Label>("BoxPending")->text(), "经验 40  ·  金币 0  ·  能量 0");
    EXPECT_EQ(daily.find_as<ui::Label>("BoxExtras")->text(), "训练补给 +40");
    // A daily claim all the same: the chest reports the refusal, then the notice line.
    view._action("claim", Json{{"key", "daily"}}, "每日出击箱");
    bench.settle();
    ASSERT_NE(bench.chest(), nullptr);
    bench.open_chest();
    bench.take_chest();
    EXPECT_TRUE(view.failed());
    EXPECT_EQ(named<ui::Label>(*bench.game, "IncentiveNotice").text(), "今日额度已用完，余量待领");
}

TEST(IncentiveScreenTasks, TheCountLeavesOutTheCheckInWhileHomeShowsItsDot) {
    ScreenBench bench;
    bench.save(PAST_PROLOGUE);
    bench.begin();
    bench.open("tasks");
    EXPECT_EQ(named<ui::Label>(*bench.game, "TaskCount").text(), "0 项待领");
    EXPECT_TRUE(bench.disabled("ClaimAllTasks"));
    EXPECT_TRUE(IncentiveView::home_ready(bench.view().book(), "tasks"));
    EXPECT_EQ(bench.caption("IncentiveCheckIn"), "签到");
    EXPECT_FALSE(bench.disabled("IncentiveCheckIn"));
}

TEST(IncentiveScreenTasks, CardsTakeTheirKeysColourAndCaption) {
    ScreenBench bench;
    bench.save(PAST_PROLOGUE);
    bench.begin();
    IncentiveView& view = bench.open("tasks");
    struct Case {
        std::string_view period;
        std::string_view key;
        Color tint;
        std::string_view caption;
    };
    const Case cases[] = {
        {"weekly", "checkin", IncentiveView::CHECKIN_TINT, "进行中"},
        {"monthly", "checkin", IncentiveView::CHECKIN_TINT, "进行中"},
        {"daily", "gear", IncentiveView::SPIN_TASK_TINT, "进行中"},
        {"daily", "kills", IncentiveView::DIE_TINT, "进行中"},
        {"weekly", "kills", IncentiveView::DIE_TINT, "进行中"},
    };
    const Json tasks = Incentives::tasks(view.book());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " " + std::string(c.key));
        std::string id;
        for (const Json& task : tasks)
            if (json_string(task, "period", "") == c.period && json_string(task, "key", "") == c.key)
                id = json_string(task, "id", "");
        ASSERT_FALSE(id.empty());
        ASSERT_NE(id, "checkin");
        std::string name = "Task_" + id;
        for (char& ch : name)
            if (ch == ':') ch = '_';
        auto& button = named<ui::Button>(*bench.game, name);
        EXPECT_EQ(button.text(), c.caption);
        EXPECT_TRUE(button.disabled());
        auto* icon = button.parent()->find_as<TaskIcon>("TaskIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->kind, c.key);
        EXPECT_EQ(icon->tint, c.tint);
    }
    // The daily check-in's card shows no goal, only its fixed reward.
    auto* checkin = named(*bench.game, "IncentiveCheckIn").parent();
    EXPECT_EQ(checkin->find("TaskGoal"), nullptr);
    EXPECT_EQ(checkin->find_as<ui::Label>("TaskReward")->text(), "转盘券 +1 · 骰子 +1");
    EXPECT_EQ(checkin->find_as<TaskIcon>("TaskIcon")->tint, IncentiveView::CHECKIN_TINT);
}

// The page's scroll hint watches the scroll area itself (it scrolls it and listens to its bar)
// and follows the player's reduced effects.
TEST(IncentiveScreenTasks, TheScrollHintWatchesTheScrollAreaAndReadsReducedEffects) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        ScreenBench bench;
        Json save = PAST_PROLOGUE;
        save["reduce_effects"] = reduced;
        bench.save(save);
        bench.begin();
        bench.open("tasks");
        auto& hint = named<RewardScrollHint>(*bench.game, "RewardScrollHint");
        EXPECT_EQ(hint.scroll.lock().get(), &bench.scroll());
        EXPECT_EQ(hint.reduced(), reduced);
        ASSERT_FALSE(hint.targets.empty());
        EXPECT_EQ(hint.targets.front().lock().get(), &named<ui::Button>(*bench.game, "ClaimAllTasks"));
    }
}

TEST(IncentiveScreenTasks, MidnightRebuildsTheWallWithinASecondUnlessAChestIsOpen) {
    for (const bool chest_open : {false, true}) {
        SCOPED_TRACE(chest_open ? "chest open" : "no chest");
        ScreenBench bench;
        bench.clock.advance_usec((SECONDS_TO_MIDNIGHT - 1) * 1'000'000);
        bench.save(PAST_PROLOGUE);
        bench.begin();
        IncentiveView& view = bench.open("tasks");
        const std::int64_t day = json_int(view.book(), "day", 0);
        if (chest_open) bench.press("IncentiveCheckIn");
        const auto page = bench.game->current.lock();
        // Still the old day: a tick changes nothing.
        bench.seconds(1.05);
        EXPECT_EQ(bench.game->current.lock(), page);
        bench.clock.advance_usec(2'000'000);
        bench.seconds(1.05);
        EXPECT_EQ(bench.game->current.lock() != page, !chest_open);
        EXPECT_EQ(json_int(view.book(), "day", 0), chest_open ? day : day + 1);
    }
}

TEST(IncentiveScreenScript, CheckingInFromHomePaysOnceAndClearsTheDot) {
    ScreenBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.begin();
    bench.settle();
    ASSERT_EQ(main.page(), "home");
    ASSERT_NE(named(main, "HomeIncentive_tasks").find("ReadyDot"), nullptr);
    bench.press("HomeIncentive_tasks");
    ASSERT_EQ(bench.view().route(), "tasks");
    bench.press("IncentiveCheckIn");
    RewardChest* chest = bench.chest();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->title, "每日签到箱");
    EXPECT_EQ(chest->accent, IncentiveView::chest_accent("checkin"));
    bench.open_chest();
    for (const std::string_view item : {"spin_tickets", "dice", "medkits"}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(json_int(json_at(chest->result, "items"), item, 0), 1);
    }
    // "收下": each item flies from its card to its counter in the header or to the bag.
    bench.press("CloseRewardChest");
    ASSERT_EQ(bench.chest(), chest);
    std::vector<std::string> flown;
    for (const RewardChest::Flight& flight : chest->flights()) {
        SCOPED_TRACE(flight.key);
        EXPECT_NE(flight.target.lock(), nullptr);
        flown.push_back(flight.key);
    }
    std::sort(flown.begin(), flown.end());
    EXPECT_EQ(flown, (std::vector<std::string>{"dice", "medkits", "spin_tickets"}));
    for (int frame = 0; frame < 300 && bench.chest(); ++frame) bench.frames(1);
    EXPECT_EQ(bench.chest(), nullptr);
    EXPECT_EQ(bench.caption("IncentiveCheckIn"), "已签到");
    EXPECT_TRUE(bench.disabled("IncentiveCheckIn"));
    const Json saved = bench.saved();
    EXPECT_EQ(json_int(saved, "medkits", 0), 1);
    EXPECT_EQ(json_int(saved["incentives"], "spin_tickets", 0), 1);
    EXPECT_EQ(json_int(saved["incentives"]["board"], "dice", 0), 1);
    bench.press("IncentiveBack");
    ASSERT_EQ(main.page(), "home");
    EXPECT_EQ(named(main, "HomeIncentive_tasks").find("ReadyDot"), nullptr);
}

// The reward kinds whose claims pay once: the daily check-in card and the weekly box.
struct ClaimCase {
    std::string_view route;
    std::string_view button;
    std::string_view counter;  // a save key that the claim raises by one or more
};
const ClaimCase CLAIMS[] = {
    {"tasks", "IncentiveCheckIn", "medkits"},
    {"boxes", "IncentiveClaim_weekly", "medkits"},
};

TEST(IncentiveScreenClaims, OpeningTwiceOrPressingAgainClaimsOnce) {
    for (const ClaimCase& c : CLAIMS) {
        SCOPED_TRACE(c.button);
        ScreenBench bench;
        bench.save({{"prologue_wave", PROLOGUE_COMPLETE}, {"incentives", book_with_limit_used()}});
        bench.begin();
        bench.open(c.route);
        const std::int64_t before = json_int(bench.saved(), c.counter, 0);
        bench.press(c.button);
        RewardChest* chest = bench.chest();
        ASSERT_NE(chest, nullptr);
        // Another claim button while the chest is open opens nothing.
        named<ui::Button>(*bench.game, c.button).pressed.emit();
        bench.settle();
        EXPECT_EQ(bench.chest(), chest);
        // "开启" twice: the second press, while the crate opens, claims nothing more.
        bench.press("OpenRewardChest");
        chest->open_chest();
        bench.reveal();
        EXPECT_EQ(chest->state, RewardChest::Stage::COMPLETE);
        const std::int64_t paid = json_int(bench.saved(), c.counter, 0);
        EXPECT_GT(paid, before);
        bench.take_chest();
        EXPECT_EQ(json_int(bench.saved(), c.counter, 0), paid);
        EXPECT_TRUE(bench.view().notice().empty());
    }
}

TEST(IncentiveScreenClaims, AFailedWritePaysNothingAndTheSameButtonPaysOnceAfter) {
    for (const ClaimCase& c : CLAIMS) {
        SCOPED_TRACE(c.button);
        ScreenBench bench;
        bench.save({{"prologue_wave", PROLOGUE_COMPLETE}, {"incentives", book_with_limit_used()}});
        bench.begin();
        IncentiveView& view = bench.open(c.route);
        const std::string before = bench.save_text();
        const std::int64_t held = bench.profile().balance(c.counter);
        bench.fail_writes();
        bench.press(c.button);
        bench.open_chest();
        ASSERT_NE(bench.chest(), nullptr);
        EXPECT_FALSE(json_bool(bench.chest()->result, "ok", true));
        EXPECT_EQ(json_string(bench.chest()->result, "message", ""), "保存失败，请重试");
        // The refused chest says why and offers only "返回".
        EXPECT_EQ(bench.chest()->state, RewardChest::Stage::UNAVAILABLE);
        EXPECT_EQ(named<ui::Label>(*bench.game, "RewardChestStatus").text(), "保存失败，请重试");
        EXPECT_EQ(bench.caption("CloseRewardChest"), "返回");
        EXPECT_TRUE(named(*bench.game, "CloseRewardChest").visible());
        EXPECT_FALSE(named(*bench.game, "OpenRewardChest").visible());
        EXPECT_FALSE(named(*bench.game, "DeferRewardChest").visible());
        bench.take_chest();
        EXPECT_EQ(bench.chest(), nullptr);
        EXPECT_EQ(bench.save_text(), before);
        EXPECT_EQ(bench.profile().balance(c.counter), held);
        EXPECT_EQ(named<ui::Label>(*bench.game, "IncentiveNotice").text(), "保存失败，请重试");
        // The disk recovers: the same button pays, once.
        bench.allow_writes();
        bench.press(c.button);
        bench.open_chest();
        bench.take_chest();
        EXPECT_GT(bench.profile().balance(c.counter), held);
        const std::int64_t paid = bench.profile().balance(c.counter);
        EXPECT_TRUE(view.notice().empty());
        EXPECT_TRUE(bench.disabled(c.button));
        EXPECT_EQ(bench.profile().balance(c.counter), paid);
    }
}

// A wheel play's items are credited at once but stay out of the header until their chest; while
// the play is pending, other actions wait; leaving the route drops it.
TEST(IncentiveScreenPlay, TheHeaderLeavesOutAPendingPlaysItems) {
    ScreenBench bench;
    bench.save({{"prologue_wave", PROLOGUE_COMPLETE}, {"coins", 900}, {"energy_gems", 70}});
    bench.begin();
    IncentiveView& view = bench.open("tasks");
    bench.press("IncentiveCheckIn");
    bench.open_chest();
    bench.take_chest();
    bench.press("IncentiveBack");
    bench.open("spin");
    IncentiveView& shown = bench.view();
    ASSERT_EQ(&shown, &view);
    shown._action("spin", Json{{"count", 1}, {"revision", -1}});
    bench.settle();
    ASSERT_TRUE(view.play_result().is_object()) << view.notice();
    const Json& items = json_at(view.play_result(), "items");
    ASSERT_TRUE(items.is_object());
    ASSERT_FALSE(items.empty());
    bool some_in_header = false;
    for (const std::string_view key : RewardItems::HEADER_KEYS) {
        SCOPED_TRACE(key);
        const std::int64_t held = json_int(items, key, 0);
        some_in_header |= held > 0;
        const std::int64_t shown_amount = std::max<std::int64_t>(0, bench.profile().balance(key) - held);
        EXPECT_EQ(named<ui::Label>(*bench.game, "ResourceAmount_" + std::string(key)).text(),
                  RewardItems::count_text(*bench.services->locale, shown_amount));
    }
    EXPECT_TRUE(some_in_header) << "a wheel prize pays a header resource";
    // A second play waits for the first.
    const Json pending = view.play_result();
    view._action("spin", Json{{"count", 1}, {"revision", -1}});
    EXPECT_EQ(view.play_result(), pending);
    // Leaving the route drops the play; the header shows the balances.
    bench.press("IncentiveInventory");
    EXPECT_TRUE(view.play_result().is_null());
    bench.press("IncentiveBack");
    for (const std::string_view key : RewardItems::HEADER_KEYS) {
        SCOPED_TRACE(key);
        EXPECT_EQ(named<ui::Label>(*bench.game, "ResourceAmount_" + std::string(key)).text(),
                  RewardItems::count_text(*bench.services->locale, bench.profile().balance(key)));
    }
}

// A guided task that is not ready starts where it is done: a sortie's briefing (whose back builds
// the screen again at the same route and history), the training page or the workshop's tab.
TEST(IncentiveScreenTasks, StartingATaskOpensWhereItIsDone) {
    struct Case {
        std::string_view key;
        std::string_view page;
    };
    const Case cases[] = {{"aircraft", "aircraft"}, {"weapon", "workshop"}, {"gear", "workshop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ScreenBench bench;
        bench.save(PAST_PROLOGUE);
        bench.begin();
        IncentiveView& view = bench.open("tasks");
        view._start_game_task(c.key);
        bench.settle();
        EXPECT_EQ(bench.game->page(), c.page);
        if (c.page == "workshop") {
            EXPECT_EQ(bench.game->workshop_tab, c.key);
        }
    }
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    RecordingMain& main = bench.start();
    main._show_incentives("boxes");
    IncentiveView& view = *main.incentive_view;
    view._route("tasks");
    view._start_game_task("kills");
    ASSERT_EQ(main.calls.back(), "_show_briefing:" + main._continue_id());
    main.show_home();
    ASSERT_TRUE(main.briefing_back);
    main.briefing_back();
    EXPECT_EQ(main.page(), "incentives");
    EXPECT_EQ(view.route(), "tasks");
    EXPECT_EQ(view.history(), std::vector<std::string>{"boxes"});
}

TEST(IncentiveScreenHome, BoxesAreReadyByWhatPaysNowNotByWhatWaits) {
    Json limit_used = book_with_limit_used();
    limit_used["weekly_medkits"] = 0;
    limit_used["checked_days"][std::to_string(json_int(limit_used, "day", 0))] = true;
    // Checked in today, nothing else: only training supply beyond today's limit waits.
    IncentiveBook book = limit_used;
    ASSERT_TRUE(Incentives::checked_in_today(book));
    ASSERT_TRUE(Incentives::pending(book, "daily")[0] > 0);
    EXPECT_FALSE(IncentiveView::home_ready(book, "boxes"));
    book["weekly_medkits"] = 1;
    EXPECT_TRUE(IncentiveView::home_ready(book, "boxes"));
    book["weekly_medkits"] = 0;
    book["unclaimed_emblems"] = Json::array({202601});
    EXPECT_TRUE(IncentiveView::home_ready(book, "boxes"));
    EXPECT_TRUE(IncentiveView::home_ready(book, "medals"));
    EXPECT_FALSE(IncentiveView::home_ready(book, "catalog"));
}

}  // namespace
}  // namespace tolvane
