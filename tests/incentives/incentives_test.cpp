// The incentive rules on a bare book: what each action pays, what it refuses, and the marks that
// run by day and by week.

#include "incentives/incentives.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Day 4 of the calendar (5 January 1970) was a Monday.
constexpr std::int64_t MONDAY = 4 + 7 * 2900;

struct Fixture {
    Json profile = Json{{"medkits", 0}, {"coins", 0}, {"training_xp", 0}, {"energy_gems", 0}};
    Json book;

    explicit Fixture(std::int64_t day) { book = Incentives::prepare(profile, day, 1); }
};

TEST(IncentivesTest, WeeksRunFromMonday) {
    EXPECT_NE(Incentives::week_of(MONDAY - 1), Incentives::week_of(MONDAY));
    EXPECT_EQ(Incentives::week_of(MONDAY), Incentives::week_of(MONDAY + 6));
    EXPECT_NE(Incentives::week_of(MONDAY + 6), Incentives::week_of(MONDAY + 7));
    // Monday 29 December 1969 was day -3.
    EXPECT_EQ(Incentives::week_of(-1), Incentives::week_of(-3));
    EXPECT_NE(Incentives::week_of(-3), Incentives::week_of(-4));
}

TEST(IncentivesTest, CheckInOncePerDayWithAMedkitOncePerWeek) {
    Fixture at(MONDAY + 2);
    IncentiveResult first = Incentives::check_in(at.book, at.profile);
    ASSERT_TRUE(first["ok"].get<bool>());
    EXPECT_EQ(first["items"], (Json{{"spin_tickets", 1}, {"dice", 1}, {"medkits", 1}}));
    EXPECT_EQ(Incentives::check_in(at.book, at.profile)["message"], "今日已签到");

    const struct {
        std::int64_t day;
        std::int64_t medkits;
    } days[] = {{MONDAY + 3, 1}, {MONDAY + 6, 1}, {MONDAY + 7, 2}};
    for (const auto& next : days) {
        at.book["day"] = next.day;
        ASSERT_TRUE(Incentives::check_in(at.book, at.profile)["ok"].get<bool>());
        EXPECT_EQ(at.profile["medkits"], next.medkits) << next.day;
    }
    EXPECT_EQ(Incentives::remaining(at.book, "spin"), 4);
    EXPECT_EQ(Incentives::remaining(at.book, "tactics"), 4);
}

TEST(IncentivesTest, TheWheelsRetryKeepsTheTicketOnceAWeek) {
    Fixture at(MONDAY);
    EXPECT_EQ(Incentives::spin(at.book, at.profile, 0, 0)["message"], "请先完成任务并领取抽奖机会");
    at.book["spin_tickets"] = 3;
    // The last six chances are the retry.
    IncentiveResult retry = Incentives::spin(at.book, at.profile, 99, 1);
    EXPECT_EQ(retry["message"], "再来一次 · 保留本次抽奖机会");
    EXPECT_EQ(Incentives::remaining(at.book, "spin"), 3);

    IncentiveResult again = Incentives::spin(at.book, at.profile, 99, 1);
    ASSERT_TRUE(again["ok"].get<bool>());
    EXPECT_EQ(again["items"], (Json{{"fragments", 5}})) << "the week's retry is spent: the first prize";
    EXPECT_EQ(Incentives::remaining(at.book, "spin"), 2);

    IncentiveResult coins = Incentives::spin(at.book, at.profile, 24, 0);
    EXPECT_EQ(coins["items"], (Json{{"coins", 300}}));
    EXPECT_EQ(at.profile["coins"], 300);
    EXPECT_EQ(at.book["weekly_spins"], 3);

    at.book["day"] = MONDAY + 7;
    EXPECT_EQ(Incentives::spin(at.book, at.profile, 97, 0)["message"], "再来一次 · 保留本次抽奖机会");
}

TEST(IncentivesTest, BoxesPayIntoTheBookAndTheProfile) {
    Fixture at(MONDAY);
    at.book["boxes"] = {{"weekly", {{"medkits", 1}, {"coins", 50}}}, {"monthly", {{"emblems", 1}}}};
    IncentiveResult weekly = Incentives::claim(at.book, at.profile, "weekly");
    ASSERT_TRUE(weekly["ok"].get<bool>());
    EXPECT_EQ(weekly["paid"], (Json{{"coins", 50}}));
    EXPECT_EQ(weekly["extras"], (Json{{"medkits", 1}}));
    EXPECT_EQ(weekly["chest"], "weekly");
    EXPECT_EQ(at.profile["medkits"], 1);
    EXPECT_EQ(Incentives::claim(at.book, at.profile, "weekly")["message"], "暂无可领补给");
    ASSERT_TRUE(Incentives::claim(at.book, at.profile, "monthly")["ok"].get<bool>());
    EXPECT_EQ(at.book["emblems"].size(), 1u);

    // The held-back share of runs pays out once a day.
    at.book["pools"] = {{"coins", 10}};
    ASSERT_TRUE(Incentives::claim(at.book, at.profile, "daily")["ok"].get<bool>());
    at.book["pools"] = {{"coins", 10}};
    EXPECT_EQ(Incentives::claim(at.book, at.profile, "daily")["message"], "今日额度已用完，余量待领");
    at.book["day"] = MONDAY + 1;
    EXPECT_TRUE(Incentives::claim(at.book, at.profile, "daily")["ok"].get<bool>());
}

TEST(IncentivesTest, ThePreviewChangesNothing) {
    Fixture at(MONDAY);
    at.profile["incentives"] = at.book;
    const Json before = at.profile;
    const IncentiveBook preview = Incentives::preview(at.profile, MONDAY + 3, 2);
    EXPECT_EQ(preview["day"], MONDAY + 3);
    EXPECT_EQ(at.profile, before);
}

}  // namespace
}  // namespace tolvane
