// The incentive rules on a bare book: the calendar, the hold-back and its pools, attendance, the
// claim rooms, the early-training top-up, tasks and check-in, the wheel and the board, and the
// folding of older books.

#include "incentives/incentives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../test_folder.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"
#include "services/save_values.h"

namespace tolvane {
namespace {

using Incentives::Triple;

// Game data without enemy tables, so the medals and the catalogue have nothing of their own to
// add and the book's sums stay those of the rules under test; its reward cap is a flat 300, which
// prices the direct rewards.
const FlightData& bare_data() {
    // Members are built in declaration order, so `root` exists before `content` is made from it.
    // `data` is a pointer so that its construction can wait for the constructor body, where the
    // file it needs is written first.
    struct Bare {
        std::filesystem::path root = fresh_test_folder();
        Log log;
        RuntimeDiagnostics diagnostics;
        ContentFiles content{root};
        std::unique_ptr<FlightData> data;
        Bare() {
            std::filesystem::create_directories(root / "data");
            // The stream is a temporary that closes at the end of this statement, so the JSON is
            // flushed to disk before FlightData is constructed below. With a named stream still
            // open, the text could still sit in its buffer.
            std::ofstream(root / "data/flight.json") << R"({"progression_v2": {"reward_base": 300}})";
            log.set_stderr_enabled(false);
            data = std::make_unique<FlightData>(content, log, diagnostics);
        }
        // The destructor body runs before the members are destroyed, so the folder goes while
        // `data` and `content` still exist.
        ~Bare() { std::filesystem::remove_all(root); }
    };
    // Built at the first call and shared by the tests of this process. It is handed out as const,
    // so one test cannot change the data for the next through it.
    static Bare bare;
    return *bare.data;
}

// A reward ceiling that is easy to sum by hand.
const RewardCaps CAPS = [](std::int64_t chapter) { return 100 * chapter; };

// 1 January 2024, a Monday; 29 December 2023 was a Friday.
constexpr std::int64_t MONDAY = 19723;

// A book and the profile record it pays into, kept apart as the profile keeps them.
struct Fixture {
    // The payouts start at zero, so after a claim or a prize the tests can compare a field with
    // the amount paid instead of with a difference.
    Json profile = Json{{"medkits", 0}, {"coins", 0}, {"training_xp", 0}, {"energy_gems", 0}};
    Json book;

    // `book` is still null when the constructor body runs, so this first move_to passes a holder
    // without a book and prepare begins a new one.
    explicit Fixture(std::int64_t day, std::int64_t stage = 1) { move_to(day, stage); }

    // Prepares the book for a day, as the profile does at the first action of that day.
    void move_to(std::int64_t day, std::int64_t stage = 1) {
        // prepare takes a whole profile and finds the book under "incentives", so each move wraps
        // the book in a throwaway holder. The amounts in `profile` are left out of it, and a
        // payout made by prepare would not reach them.
        Json holder = Json::object();
        if (book.is_object()) holder["incentives"] = book;
        holder["cleared"] = json_at(profile, "cleared");
        // Taking the result back into `book` is what carries the state from day to day. A move
        // that leaves out `stage` prepares with stage 1, which matters once the day changes and
        // the limit is worked out again.
        book = Incentives::prepare(bare_data(), holder, day, stage, CAPS);
    }
    // `award` is a copy that settle reduces in place, so shared constants such as NOTHING stay as
    // they are. The book's own day dates the run, not `now`: the default `now` lies in November
    // 2023, before MONDAY, and the deposits still go to the book's day.
    void run(const Json& result, Json award, std::int64_t stage = 1, std::int64_t now = 1700000000) {
        // The same stage goes in for both stage arguments, so these tests do not tell the two
        // apart.
        Incentives::settle(bare_data(), book, profile, result, award, stage, stage, CAPS, now);
        // Keeps the award as settle left it: what is paid directly, plus the held-back amounts and
        // the day. An award of 100 coins reads 70 here.
        last_award = award;
    }
    // Pool values count ten-thousandths of a unit, while pending amounts are whole units. One coin
    // held back adds 6000 to the daily value, so two are needed before a first unit can open.
    Triple pool_value(const char* key) const { return triple(book["pools"][key]["value"]); }
    Triple pending(const char* key) const { return triple(book["pending"][key]); }
    // The three places are training experience, coins and energy gems, in that order, in pools,
    // pending amounts and payouts alike. An element that is not a number reads as 0.
    static Triple triple(const Json& value) {
        return {json_int(value[0], 0), json_int(value[1], 0), json_int(value[2], 0)};
    }
    // Holds the award of the latest run and is replaced by the next one.
    Json last_award;
};

// An attended run: a win that pays nothing.
const Json WIN = Json{{"won", true}, {"completed_waves", 5}};
// With nothing to hold back, a run with this award adds nothing to the pools, so what changes in
// the book comes from attendance, tasks and records.
const Json NOTHING = Json{{"training_xp", 0}, {"coins", 0}, {"energy_gems", 0}, {"first", false}};

// The day is the floor of (seconds + 28800) / 86400: 1704038400 + 28800 is exactly 19723 days, and
// one second less gives 19722. A week is named by the day number of its Monday and a month by year
// * 100 + month.
TEST(IncentiveCalendar, DaysWeeksAndMonthsOfUtcPlus8) {
    const struct {
        std::int64_t unix_seconds, day, week, month;
    } rows[] = {
        {1704038399, 19722, 19716, 202312},  // 23:59:59 on Sunday 31 December 2023 at UTC+8
        {1704038400, 19723, 19723, 202401},  // midnight of Monday 1 January 2024
        {-28800, 0, -3, 197001},
        {-28801, -1, -3, 196912},
        {1709222400, 19783, 19779, 202403},  // midnight of 1 March 2024 at UTC+8, a leap year
    };
    // The last second before day 0 must give day -1, so the division has to round down and not
    // toward zero. Day 0 is a Thursday, which puts its Monday at -3, and day -1 is in the same
    // week though in the month before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.unix_seconds);
        EXPECT_EQ(Incentives::day_of(row.unix_seconds), row.day);
        EXPECT_EQ(Incentives::week_of(row.day), row.week);
        EXPECT_EQ(Incentives::month_of(row.day), row.month);
    }
    EXPECT_EQ(Incentives::week_of(0), -3);
    EXPECT_EQ(Incentives::month_of(19782), 202402) << "29 February 2024";
}

// The book only moves forward. One day back stays in the same week, and the second step crosses
// into an earlier week and month, where a rollover that merely compared for inequality would wipe
// the week's progress.
TEST(IncentiveCalendar, AClockSetBackChangesNothing) {
    Fixture at(MONDAY + 2);
    at.run(WIN, NOTHING);
    const Json before = at.book;
    at.move_to(MONDAY + 1);
    EXPECT_EQ(at.book, before);
    at.move_to(MONDAY - 30);
    EXPECT_EQ(at.book, before);
}

// Closing depends on the attended days and not on the days that passed: nine days go by, but a
// single one was open. Weekly and monthly counters reset, while amounts already pending and the
// dice survive.
TEST(IncentiveCalendar, ANineDayAbsenceClosesOneDayAndRollsWeekAndMonth) {
    // Friday 29 December 2023, attended, with a deposit whose sub-unit rest stays in the pool.
    Fixture at(MONDAY - 3);
    // 30% of 5 coins is 1.5, which rounds up to 2 held back. The daily pool receives 2 x 6000 =
    // 12000, of which 10000 makes one whole unit and 2000 is left over.
    at.run(WIN, Json{{"training_xp", 0}, {"coins", 5}, {"energy_gems", 0}, {"first", false}});
    // 2 coins held back: 12000 in the daily pool, 1 unit of it open.
    ASSERT_EQ(at.pool_value("daily")[1], 12000);
    ASSERT_EQ(at.pending("daily")[1], 1);
    // Check-ins, tickets and dice are written by hand so that the rollover has something to clear
    // or to keep. Without them the zeros checked below would prove nothing.
    at.book["checked_days"][std::to_string(MONDAY - 3)] = true;
    at.book["spin_tickets"] = 3;
    at.book["board"]["dice"] = 4;

    // The new day is Sunday 7 January, the last day of the week that began on MONDAY, so the week
    // and the month change in the same step.
    at.move_to(MONDAY + 6);
    EXPECT_EQ(at.book["day"], MONDAY + 6);
    EXPECT_EQ(at.book["week"], MONDAY);
    EXPECT_EQ(at.book["month"], 202401);
    // The one day closed: its booked unit left, the rest went to the rounding.
    EXPECT_EQ(at.pool_value("daily"), (Triple{0, 0, 0}));
    // The remainder is moved and not lost: 12000 - 10000 booked = 2000. Pool value, booked units
    // and rounding together still account for the whole deposit.
    EXPECT_EQ(Fixture::triple(at.book["daily_rounding"]), (Triple{0, 2000, 0}));
    EXPECT_EQ(at.pending("daily")[1], 1) << "pending amounts carry over";
    EXPECT_EQ(at.book["week_days"], 0);
    EXPECT_EQ(at.book["month_days"], 0);
    EXPECT_EQ(at.book["checked_days"], Json::object());
    EXPECT_EQ(at.book["spin_tickets"], 0);
    EXPECT_EQ(at.book["board"]["dice"], 4) << "dice never expire";
    EXPECT_FALSE(at.book["eligible"].get<bool>());
}

// Halves go up: 5 gives 1.5 and so 2, 15 gives 4.5 and so 5. An amount of 1 gives 0.3 and holds
// nothing back, so the smallest award is paid in full.
TEST(IncentiveHoldBack, ReserveIsThirtyPercentHalvesUp) {
    const struct {
        std::int64_t amount, reserved;
    } rows[] = {{0, 0}, {1, 0}, {2, 1}, {5, 2}, {10, 3}, {15, 5}, {100, 30}};
    for (const auto& row : rows) EXPECT_EQ(Incentives::reserve(row.amount), row.reserved) << row.amount;
}

// The pools take 6000, 3000, 500 and 500 ten-thousandths of each unit held back, 10000 together.
// With 30 coins that is 180000, 90000, 15000 and 15000, which sum to 300000, so the split loses
// nothing.
TEST(IncentiveHoldBack, HundredCoinsSettleToSeventyOverTheFourPools) {
    Fixture at(MONDAY);
    const Json loss = Json{{"won", false}, {"completed_waves", 1}};
    // The run is a loss after one wave, below the attendance mark. The hold-back applies all the
    // same; attendance decides just whether the daily pool opens.
    at.run(loss, Json{{"training_xp", 0}, {"coins", 100}, {"energy_gems", 0}, {"first", false}});
    EXPECT_EQ(at.last_award["coins"], 70);
    EXPECT_EQ(at.last_award["incentive_reserved"],
              (Json{{"training_xp", 0}, {"coins", 30}, {"energy_gems", 0}}));
    EXPECT_EQ(at.last_award["incentive_day"], MONDAY);
    const struct {
        const char* pool;
        std::int64_t value;
    } rows[] = {{"daily", 180000}, {"weekly", 90000}, {"monthly", 15000}, {"collection", 15000}};
    for (const auto& row : rows) EXPECT_EQ(at.pool_value(row.pool), (Triple{0, row.value, 0})) << row.pool;
    EXPECT_EQ(at.pending("daily"), (Triple{0, 0, 0})) << "no attendance yet: the daily pool stays closed";
}

TEST(IncentiveHoldBack, TheLimitSumsTheHeldBackCapsOfTenStages) {
    // reserve(100 n) = 30 n; the stages past the last count as the last.
    EXPECT_EQ(Incentives::limit_for(1, CAPS), 30 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10));
    // Ten stages from 105 would reach 114, but stage 109 is the last. 105 to 108 count once each,
    // and the six places from 109 to 114 all take the cap of 109.
    EXPECT_EQ(Incentives::limit_for(105, CAPS), 30 * (105 + 106 + 107 + 108 + 109 * 6));
    Fixture at(MONDAY, 4);
    EXPECT_EQ(at.book["limit"], Incentives::limit_for(4, CAPS));
    EXPECT_EQ(at.book["gate"], 4);
    // A later clear the same day leaves the day's limit as it was.
    at.move_to(MONDAY, 9);
    EXPECT_EQ(at.book["limit"], Incentives::limit_for(4, CAPS));
}

// The daily limit splits in two: 60 of 100 belongs to the daily pool, and the other 40 is shared
// by the training top-up and the other boxes. In the shared part the top-up is served before the
// weekly box.
TEST(IncentiveRooms, TheTrainingTopUpComesFirst) {
    Fixture at(MONDAY);
    // The limit is set after prepare, which would otherwise have put the day's own limit here. It
    // holds until the next day is prepared.
    at.book["limit"] = 100;
    at.book["pending"]["daily"] = Json::array({0, 80, 0});
    at.book["pending"]["training"] = Json::array({0, 30, 0});
    at.book["pending"]["weekly"] = Json::array({0, 50, 0});
    EXPECT_EQ(Incentives::daily_limit(at.book), 60);
    // The daily box pays min(80, 60) from its own room and the 30 of training from the shared 40,
    // together 90. The weekly box is left with 40 - 30 = 10 of its 50, even before the daily box
    // is claimed.
    EXPECT_EQ(Incentives::claimable(at.book, "daily"), (Triple{0, 90, 0}));
    EXPECT_EQ(Incentives::claimable(at.book, "weekly"), (Triple{0, 10, 0}));
    // The amount waiting in the daily box includes the top-up, 80 + 30, whatever the day's room
    // allows. The claimable amount above is the part of it that fits today.
    EXPECT_EQ(Incentives::pending(at.book, "daily"), (Triple{0, 110, 0}));

    const IncentiveResult daily = Incentives::claim(at.book, at.profile, "daily");
    ASSERT_TRUE(daily["ok"].get<bool>()) << daily.dump();
    EXPECT_EQ(daily["paid"], Json::array({0, 90, 0}));
    EXPECT_EQ(daily["items"], (Json{{"coins", 90}}));
    EXPECT_EQ(daily["chest"], "daily");
    EXPECT_EQ(daily["message"], "补给已到账");
    EXPECT_EQ(at.profile["coins"], 90);
    // The two rooms are charged separately: 60 to the daily part and 30 to the shared part.
    // Charging all 90 to one of them would change what the weekly box may still pay.
    EXPECT_EQ(Fixture::triple(at.book["daily_paid"]), (Triple{0, 60, 0}));
    EXPECT_EQ(Fixture::triple(at.book["shared_paid"]), (Triple{0, 30, 0}));
    EXPECT_EQ(at.pending("daily"), (Triple{0, 20, 0}));
    EXPECT_EQ(at.pending("training"), (Triple{0, 0, 0}));
    EXPECT_EQ(Incentives::claimable(at.book, "weekly"), (Triple{0, 10, 0}));

    const Json before = at.book;
    // 20 coins are still pending and 10 of the shared room are free, yet the claim is refused,
    // because the daily pool cannot draw on the shared room. A refused claim must leave the book
    // untouched.
    EXPECT_EQ(Incentives::claim(at.book, at.profile, "daily"),
              (Json{{"ok", false}, {"message", "今日额度已用完，余量待领"}}));
    EXPECT_EQ(at.book, before);
    // The weekly box takes the last 10 of the shared room. The day then has paid 90 + 10 = 100,
    // exactly its limit, and the 40 left in the weekly box have to wait.
    ASSERT_TRUE(Incentives::claim(at.book, at.profile, "weekly")["ok"].get<bool>());
    EXPECT_EQ(at.profile["coins"], 100);
    EXPECT_EQ(Incentives::claim(at.book, at.profile, "weekly")["message"], "今日额度已用完，余量待领");

    // The next day's room pays the rest.
    at.move_to(MONDAY + 1);
    EXPECT_EQ(Incentives::claim(at.book, at.profile, "daily")["paid"], Json::array({0, 20, 0}));
}

TEST(IncentiveRooms, RefusalsAndTheWeeklyMedkitsWithoutRoom) {
    Fixture at(MONDAY);
    // "training" names a real pending amount but no box: it is paid through the daily box, so
    // asking for it directly is refused like an unknown name.
    const struct {
        const char* key;
        const char* message;
    } refusals[] = {{"training", "未知奖励"},   {"yearly", "未知奖励"},      {"daily", "暂无可领补给"},
                    {"weekly", "暂无可领补给"}, {"monthly", "暂无可领补给"}, {"collection", "暂无可领补给"}};
    for (const auto& row : refusals) {
        EXPECT_EQ(Incentives::claim(at.book, at.profile, row.key),
                  (Json{{"ok", false}, {"message", row.message}}))
            << row.key;
    }
    // With a limit of 0 none of the currencies can be paid, but medkits do not count against the
    // limit. The claim therefore succeeds with medkits alone and a paid amount of zeros, and the 5
    // / 5 / 5 stay pending.
    at.book["limit"] = 0;
    at.book["weekly_medkits"] = 2;
    at.book["pending"]["weekly"] = Json::array({5, 5, 5});
    const IncentiveResult weekly = Incentives::claim(at.book, at.profile, "weekly");
    ASSERT_TRUE(weekly["ok"].get<bool>()) << weekly.dump();
    EXPECT_EQ(weekly["items"], (Json{{"medkits", 2}}));
    EXPECT_EQ(weekly["extras"], 2);
    EXPECT_EQ(weekly["paid"], Json::array({0, 0, 0}));
    EXPECT_EQ(at.profile["medkits"], 2);
    EXPECT_EQ(at.book["weekly_medkits"], 0);
    // With the medkits gone the same claim is refused. The message tells of a spent limit and not
    // of an empty box, because currencies are still waiting.
    EXPECT_EQ(Incentives::claim(at.book, at.profile, "weekly")["message"], "今日额度已用完，余量待领");
}

// An absent wave count is treated as too few waves, so such a loss does not attend, while a win
// attends even without a count. Attendance opens the daily share from 0 to WHOLE in one step.
TEST(IncentiveAttendance, ARunCountsFromThreeWavesOrAWin) {
    const struct {
        const char* name;
        Json result;
        bool attended;
    } rows[] = {
        {"a loss after 2 waves", {{"won", false}, {"completed_waves", 2}}, false},
        {"a loss after 3 waves", {{"won", false}, {"completed_waves", 3}}, true},
        {"a win", {{"won", true}}, true},
        {"waves unknown", {{"won", false}}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture at(MONDAY);
        at.run(row.result, NOTHING);
        EXPECT_EQ(at.book["eligible"].get<bool>(), row.attended);
        EXPECT_EQ(at.book["week_days"], row.attended ? 1 : 0);
        EXPECT_EQ(at.book["pools"]["daily"]["share"], row.attended ? Incentives::WHOLE : 0);
    }
    Fixture at(MONDAY);
    at.run(WIN, NOTHING);
    // Attendance is counted once a day. The second win must neither raise the day counts nor book
    // the pools a second time; its award is zero, so the pools can be compared whole.
    const Json once = at.book;
    at.run(WIN, NOTHING);
    EXPECT_EQ(at.book["week_days"], 1) << "a second run that day changes nothing";
    EXPECT_EQ(at.book["pools"], once["pools"]);
    EXPECT_EQ(at.book["best_sortie"], 5);
}

// The steps come at the second, fourth and fifth attended day: shares of 200, 600 and 1200 parts
// of 1200. The medkits are running totals for the week, so the fifth day brings 2 more and not 4.
TEST(IncentiveAttendance, WeekTiersOpenTheWeeklyPoolAndEarnMedkits) {
    Fixture at(MONDAY);
    const struct {
        std::int64_t share, medkits;
    } days[] = {{0, 0}, {200, 1}, {200, 1}, {600, 2}, {1200, 4}, {1200, 4}, {1200, 4}};
    for (std::size_t d = 0; d < std::size(days); ++d) {
        SCOPED_TRACE(d + 1);
        at.move_to(MONDAY + static_cast<std::int64_t>(d));
        at.run(WIN, Json{{"training_xp", 0}, {"coins", 100}, {"energy_gems", 0}, {"first", false}});
        EXPECT_EQ(at.book["pools"]["weekly"]["share"], days[d].share);
        EXPECT_EQ(at.book["weekly_medkits"], days[d].medkits);
        // The open part of the weekly pool is booked and pending.
        const std::int64_t value = at.pool_value("weekly")[1];
        // Each run adds 90000 to the weekly value. On day 4 the value is 360000 and half is open:
        // 360000 x 600 / 12000000 = 18 units. On day 5 all of 450000 is open, 45 units. The
        // division drops a partial unit.
        EXPECT_EQ(at.book["pools"]["weekly"]["booked"][1], value * days[d].share / (10000 * 1200));
    }
    at.move_to(MONDAY + 7);
    EXPECT_EQ(at.book["pools"]["weekly"]["share"], 0) << "a new week closes the weekly pool";
    EXPECT_EQ(at.book["weekly_medkits"], 4) << "earned medkits wait in the box";
}

// MONDAY is 1 January, so the twenty runs stay inside one month and `d` = 17 is the eighteenth
// attended day. The time passed in grows with `d`, so the stored time tells which run earned the
// emblem.
TEST(IncentiveAttendance, TheEighteenthDayOfAMonthEarnsItsEmblemOnce) {
    Fixture at(MONDAY);
    for (std::int64_t d = 0; d < 20; ++d) {
        at.move_to(MONDAY + d);
        at.run(WIN, NOTHING, 1, 1704000000 + d);
        EXPECT_EQ(at.book["unclaimed_emblems"].size(), d >= 17 ? 1u : 0u) << d;
    }
    EXPECT_EQ(at.book["unclaimed_emblems"], Json::array({202401}));
    // The time is that of the run with `d` = 17. The two later runs leave it alone, so it records
    // the earning and not the latest attendance.
    EXPECT_EQ(at.book["emblem_earned_at"], (Json{{"202401", 1704000000 + 17}}));
    EXPECT_EQ(at.book["pools"]["monthly"]["share"], 1200);
    // Claiming moves the emblem from the unclaimed list to the owned one. There is no currency to
    // pay here, since the runs deposited nothing; the emblem alone makes the claim succeed.
    const IncentiveResult monthly = Incentives::claim(at.book, at.profile, "monthly");
    ASSERT_TRUE(monthly["ok"].get<bool>()) << monthly.dump();
    EXPECT_EQ(monthly["items"]["emblems"], 1);
    EXPECT_EQ(at.book["emblems"], Json::array({202401}));
    EXPECT_EQ(at.book["unclaimed_emblems"], Json::array());
    // Attending on past the 18th day never earns the month's emblem again.
    at.move_to(MONDAY + 20);
    // Sets the month back to just below the last step, so that the next run crosses the eighteenth
    // day a second time. What stops a repeat is the emblem already held for 202401, not the day
    // count.
    at.book["month_days"] = 17;
    at.book["pools"]["monthly"]["share"] = 600;
    at.run(WIN, NOTHING);
    EXPECT_EQ(at.book["unclaimed_emblems"], Json::array());
}

TEST(IncentiveAttendance, AnUnattendedDayKeepsTheDailyPoolClosed) {
    Fixture at(MONDAY);
    const Json loss = Json{{"won", false}, {"completed_waves", 0}};
    // 30% of 10 is 3, and 3 x 6000 = 18000, so each currency has one whole unit and 8000 more
    // behind the closed share.
    at.run(loss, Json{{"training_xp", 10}, {"coins", 10}, {"energy_gems", 10}, {"first", false}});
    EXPECT_EQ(at.pool_value("daily"), (Triple{18000, 18000, 18000}));
    EXPECT_EQ(at.pending("daily"), (Triple{0, 0, 0}));
    at.move_to(MONDAY + 1);
    EXPECT_EQ(at.pool_value("daily"), (Triple{18000, 18000, 18000})) << "the value stays, closed";
    EXPECT_EQ(Fixture::triple(at.book["daily_rounding"]), (Triple{0, 0, 0}));
    EXPECT_EQ(at.pending("daily"), (Triple{0, 0, 0}));
    // The next attended day opens it; later deposits that day are pending at once.
    at.run(WIN, NOTHING);
    EXPECT_EQ(at.pending("daily"), (Triple{1, 1, 1}));
    at.run(WIN, Json{{"training_xp", 0}, {"coins", 100}, {"energy_gems", 0}, {"first", false}});
    // The coin value grows from 18000 to 198000, which opens 19 units. One was booked by the run
    // before, so 18 more become pending: booking adds the difference and not the whole.
    EXPECT_EQ(at.pending("daily"), (Triple{1, 19, 1}));
}

// While the early phase lasts, the 4000 parts that would go to the other three pools are held
// aside as training instead. The eleventh clear ends the phase and settles the held amount once.
TEST(IncentiveAttendance, TheEarlyTrainingTopUpAfterTheFirstElevenClears) {
    // Eleven first clears on one attended day, each paying 80 training experience. By hand:
    // each holds back 24 (56 paid), 144000 into the daily pool and 96000 into the held training;
    // the daily pool opens 158 units and keeps 4000 of dust; the direct 616 and the daily 158 fall
    // 26 short of 800, which the held training tops up; the held rest 796000 spreads 3 : 0.5 : 0.5.
    Fixture at(MONDAY);
    ASSERT_FALSE(at.book["tutorial_done"].get<bool>());
    for (std::int64_t stage = 1; stage <= 11; ++stage) {
        at.run(WIN, Json{{"training_xp", 80}, {"coins", 0}, {"energy_gems", 0}, {"first", true}}, stage);
        EXPECT_EQ(at.last_award["training_xp"], 56);
    }
    EXPECT_TRUE(at.book["tutorial_done"].get<bool>());
    EXPECT_EQ(at.pending("daily"), (Triple{158, 0, 0}));
    EXPECT_EQ(at.pending("training"), (Triple{26, 0, 0}));
    // The daily value stays at the full 11 x 144000 = 1584000, because opening only books units
    // against it. The 4000 that make no whole unit leave it when the day closes.
    EXPECT_EQ(at.pool_value("daily"), (Triple{1584000, 0, 0}));
    EXPECT_EQ(at.pool_value("weekly"), (Triple{597000, 0, 0}));
    EXPECT_EQ(at.pool_value("monthly"), (Triple{99500, 0, 0}));
    EXPECT_EQ(at.pool_value("collection"), (Triple{99500, 0, 0}));
    EXPECT_EQ(at.book["training_held"], 0);
    EXPECT_EQ(at.book["early_daily"], Json::object());
    EXPECT_EQ(at.book["early_total"], 880);
    EXPECT_EQ(at.book["early_direct"], 616);
    // The daily box pays the day's share and the top-up together.
    at.book["limit"] = 1000;
    // 158 come from the daily room of 600 and 26 from the shared room of 400, both cut from the
    // limit of 1000, so neither part is held up.
    EXPECT_EQ(Incentives::claim(at.book, at.profile, "daily")["paid"], Json::array({184, 0, 0}));

    // A book begun past the early stages has no early phase.
    Fixture late(MONDAY, 12);
    EXPECT_TRUE(late.book["tutorial_done"].get<bool>());
    late.run(WIN, Json{{"training_xp", 80}, {"coins", 0}, {"energy_gems", 0}, {"first", true}}, 11);
    EXPECT_EQ(late.pool_value("weekly"), (Triple{72000, 0, 0}));
    EXPECT_EQ(late.book["training_held"], 0);
}

// The medkit comes with the first check-in of a week, which need not fall on its Monday. The item
// list keeps the medkit entry even at 0, while the message leaves it out.
TEST(IncentiveTasks, CheckInPaysAMedkitOnEachWeeksFirst) {
    Fixture at(MONDAY);
    const struct {
        std::int64_t day, medkits;
        const char* message;
    } days[] = {{MONDAY, 1, "转盘券 +1 · 骰子 +1 · 急救包 +1"},
                {MONDAY + 1, 0, "转盘券 +1 · 骰子 +1"},
                {MONDAY + 7, 1, "转盘券 +1 · 骰子 +1 · 急救包 +1"}};
    std::int64_t medkits = 0;
    for (const auto& row : days) {
        SCOPED_TRACE(row.day);
        at.move_to(row.day);
        EXPECT_FALSE(Incentives::checked_in_today(at.book));
        const IncentiveResult result = Incentives::check_in(at.book, at.profile);
        ASSERT_TRUE(result["ok"].get<bool>());
        EXPECT_EQ(result["items"], (Json{{"spin_tickets", 1}, {"dice", 1}, {"medkits", row.medkits}}));
        EXPECT_EQ(result["message"], row.message);
        medkits += row.medkits;
        EXPECT_EQ(at.profile["medkits"], medkits);
        EXPECT_TRUE(Incentives::checked_in_today(at.book));
        // The second check-in of a day is refused, and its result has no item list, so callers
        // have to look at "ok" before reading "items".
        EXPECT_EQ(Incentives::check_in(at.book, at.profile),
                  (Json{{"ok", false}, {"message", "今日已签到"}}));
    }
    EXPECT_EQ(at.book["spin_tickets"], 1) << "tickets expire with the week";
    EXPECT_EQ(at.book["board"]["dice"], 3);
    // The weekly count holds just the check-in of 8 January, while the monthly one keeps all
    // three, since the days lie in one month.
    EXPECT_EQ(at.book["period_tasks"]["weekly"]["progress"]["checkin"], 1);
    EXPECT_EQ(at.book["period_tasks"]["monthly"]["progress"]["checkin"], 3);
    // An older save wrote its check-in days with a trailing ".0".
    at.move_to(MONDAY + 8);
    at.book["checked_days"][std::to_string(MONDAY + 8) + ".0"] = true;
    EXPECT_TRUE(Incentives::checked_in_today(at.book));
}

// Ground kills are taken off first: 250 - 60 = 190 a run. The run is a loss without a wave count
// and so does not attend, yet its kills still advance the tasks.
TEST(IncentiveTasks, GroundKillsDoNotCount) {
    Fixture at(MONDAY);
    const Json run = Json{{"won", false}, {"kills", 250}, {"medal_kills", {{"ground", 60}}}};
    at.run(run, NOTHING);
    EXPECT_EQ(at.book["task_days"][std::to_string(MONDAY)]["kills"], 190);
    at.run(run, NOTHING);
    EXPECT_EQ(at.book["task_days"][std::to_string(MONDAY)]["kills"], 200)
        << "the daily task stops at its target";
    // The stop at 200 applies to the daily count alone. The longer tasks receive the full 190 of
    // the second run, giving 380, and not the 10 that were still missing for the day.
    EXPECT_EQ(at.book["period_tasks"]["weekly"]["progress"]["kills"], 380);
    EXPECT_EQ(at.book["period_tasks"]["monthly"]["progress"]["kills"], 380);
}

// The ids carry the day, the Monday or the month, so a claim for one period cannot match a later
// one. The order is check-in, daily, weekly from index 7 and monthly from index 12.
TEST(IncentiveTasks, TheListHoldsSeventeenEntries) {
    Fixture at(MONDAY);
    // A single advance feeds the daily, weekly and monthly count of the same key, which is why 7
    // shows in three goals below.
    Incentives::advance_task(at.book, "kills", 7);
    const Json list = Incentives::tasks(at.book);
    ASSERT_EQ(list.size(), 17u);
    const struct {
        std::size_t index;
        std::string id, name, goal, kind;
        std::int64_t amount;
    } rows[] = {
        {0, "checkin", "每日签到", "领取日签箱", "both", 1},
        {1, std::to_string(MONDAY) + ":kills", "击落敌机", "7 / 200 架", "tactics", 1},
        {5, std::to_string(MONDAY) + ":gear", "升级装备", "0 / 3 次", "spin", 1},
        {7, "weekly:" + std::to_string(MONDAY) + ":checkin", "累计签到", "0 / 4 天", "both", 2},
        {8, "weekly:" + std::to_string(MONDAY) + ":kills", "击落敌机", "7 / 1000 架", "both", 2},
        {11, "weekly:" + std::to_string(MONDAY) + ":weapon", "升级武器", "0 / 12 次", "both", 2},
        {12, "monthly:202401:checkin", "累计签到", "0 / 15 天", "both", 5},
        {13, "monthly:202401:kills", "击落敌机", "7 / 5000 架", "both", 5},
        {16, "monthly:202401:weapon", "升级武器", "0 / 45 次", "both", 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        const Json& entry = list[row.index];
        EXPECT_EQ(entry["id"], row.id);
        EXPECT_EQ(entry["name"], row.name);
        EXPECT_EQ(entry["goal"], row.goal);
        EXPECT_EQ(entry["kind"], row.kind);
        EXPECT_EQ(entry["amount"], row.amount);
    }
    // The check-in is listed with the tasks but works differently: it is ready from the start of
    // the day and has no progress value, so a reader must not expect one.
    EXPECT_TRUE(list[0]["ready"].get<bool>());
    EXPECT_FALSE(list[0].contains("progress"));
}

// The kind decides the pay: "tactics" gives dice, "spin" gives tickets and "both" gives the full
// amount of each. The monthly drone row adds 1 die, then 2 of both, then 5 of both: 8 dice and 7
// tickets.
TEST(IncentiveTasks, ClaimsPayDiceAndTicketsByKind) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::int64_t>> progress;
        Json items;
    } rows[] = {
        {"a daily weapon and gear task", {{"weapon", 3}, {"gear", 3}}, {{"dice", 1}, {"spin_tickets", 1}}},
        {"a weekly aircraft task with its daily one", {{"aircraft", 12}}, {{"dice", 3}, {"spin_tickets", 2}}},
        {"a monthly drone task with the others", {{"drone", 45}}, {{"dice", 8}, {"spin_tickets", 7}}},
        {"the daily rescue task", {{"rescue", 5}}, {{"spin_tickets", 1}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture at(MONDAY);
        for (const auto& [key, amount] : row.progress) Incentives::advance_task(at.book, key, amount);
        const IncentiveResult result = Incentives::claim_tasks(at.book, "all");
        ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
        EXPECT_EQ(result["items"], row.items);
        EXPECT_EQ(result["message"], "任务奖励已领取");
        EXPECT_EQ(at.book["board"]["dice"], json_int(row.items, "dice", 0));
        EXPECT_EQ(at.book["spin_tickets"], json_int(row.items, "spin_tickets", 0));
        // The same claim right after finds nothing, so "all" has marked each finished task as
        // claimed and not just added up the rewards.
        EXPECT_EQ(Incentives::claim_tasks(at.book, "all")["message"], "暂无可领任务奖励");
    }
    Fixture fresh(MONDAY);
    // On a new book the check-in entry is ready, so "all" could pick it up by mistake. It is
    // skipped here and refused by its own id below, because check_in is what pays it.
    EXPECT_EQ(Incentives::claim_tasks(fresh.book, "all"),
              (Json{{"ok", false}, {"message", "暂无可领任务奖励"}}))
        << "the check-in is never paid as a task";
    EXPECT_EQ(Incentives::claim_tasks(fresh.book, "checkin")["message"], "暂无可领任务奖励");
}

TEST(IncentiveTasks, OnlyTodaysIdMatches) {
    Fixture at(MONDAY + 1);
    Incentives::advance_task(at.book, "weapon", 3);
    const Json before = at.book;
    // The weapon task is complete, but under today's id. Yesterday's id must not be matched by its
    // ending, and the refusal leaves the book as it was.
    EXPECT_EQ(Incentives::claim_tasks(at.book, std::to_string(MONDAY) + ":weapon")["message"],
              "暂无可领任务奖励");
    EXPECT_EQ(at.book, before);
    const IncentiveResult today = Incentives::claim_tasks(at.book, std::to_string(MONDAY + 1) + ":weapon");
    EXPECT_EQ(today["items"], (Json{{"dice", 1}}));
    EXPECT_TRUE(at.book["tasks_claimed"][std::to_string(MONDAY + 1) + ":weapon"].get<bool>());
    // Progress past a claim stays at the target.
    Incentives::advance_task(at.book, "weapon", 3);
    EXPECT_EQ(at.book["task_days"][std::to_string(MONDAY + 1)]["weapon"], 3);
    EXPECT_EQ(Incentives::claim_tasks(at.book, std::to_string(MONDAY + 1) + ":weapon")["message"],
              "暂无可领任务奖励");
}

// A draw picks from the slots not yet drawn, at the choice modulo their number. After 7 and 3, the
// choice 1000 meets six slots {0, 1, 2, 4, 5, 6}: 1000 % 6 = 4 gives slot 5. Eight draws therefore
// cover the wheel whatever the choices.
TEST(IncentiveWheel, EightDrawsPayEverySlotOnce) {
    Fixture at(MONDAY);
    // Eight tickets pay for the full cycle and the ninth for the first draw of the next one; the
    // draw after that has to be refused.
    at.book["spin_tickets"] = 9;
    const std::int64_t choices[] = {7, 3, 1000, 0, 12345, 2, 1, 99};
    std::set<std::int64_t> slots;
    for (const std::int64_t choice : choices) {
        // A chance of 50 is above the retry range, so each call here is a real draw and spends a
        // ticket.
        const IncentiveResult result = Incentives::spin(at.book, at.profile, 50, choice, CAPS);
        ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
        slots.insert(json_int(result["spin"], "slot", -1));
        EXPECT_EQ(result["spin"]["week"], MONDAY);
        EXPECT_EQ(result["spin"]["items"], result["items"]);
    }
    EXPECT_EQ(slots, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(at.book["spin_tickets"], 1);
    EXPECT_EQ(at.book["daily_spins"], 8);
    EXPECT_EQ(at.book["weekly_spins"], 8);
    // Energy 10 + 10 + 8 + 8 + rare max(8, 5) = 44; fragments 3 x 10 + 6 + 6 + 6 = 48; rare coins 10.
    EXPECT_EQ(at.profile["energy_gems"], 44);
    EXPECT_EQ(at.book["fragments"], 48);
    EXPECT_EQ(at.profile["coins"], 10);
    // When all slots are drawn, the options are the full eight again and not an empty list. This
    // keeps the modulo in the next draw from dividing by zero.
    EXPECT_EQ(Incentives::spin_options(at.book).size(), 8u);
    ASSERT_TRUE(Incentives::spin(at.book, at.profile, 50, 5, CAPS)["ok"].get<bool>());
    EXPECT_EQ(at.book["spin_results"], Json::array({5})) << "the ninth draw begins a new cycle";
    EXPECT_EQ(Incentives::spin(at.book, at.profile, 50, 0, CAPS),
              (Json{{"ok", false}, {"message", "请先完成任务并领取抽奖机会"}}));
}

// With 0 and 2 drawn, the open slots are {1, 3, 4, 5, 6, 7}: choice 6 wraps to index 0 and slot 1,
// choice 7 to index 1 and slot 3. With one slot left any choice must land on it.
TEST(IncentiveWheel, TheChoiceWrapsOverTheUndrawnSlots) {
    const struct {
        Json drawn;
        std::int64_t choice, slot;
    } rows[] = {
        {Json::array(), 0, 0},
        {Json::array(), 8, 0},
        {Json::array(), 9, 1},
        {Json::array({0, 2}), 0, 1},
        {Json::array({0, 2}), 6, 1},
        {Json::array({0, 2}), 7, 3},
        {Json::array({0, 1, 2, 3, 4, 5, 6}), 0, 7},
        {Json::array({0, 1, 2, 3, 4, 5, 6}), 1, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.drawn.dump() + " " + std::to_string(row.choice));
        Fixture at(MONDAY);
        at.book["spin_tickets"] = 1;
        at.book["spin_results"] = row.drawn;
        EXPECT_EQ(Incentives::spin(at.book, at.profile, 99, row.choice, CAPS)["spin"]["slot"], row.slot);
    }
}

// Chances 0 to 5 give the retry, which is slot 8, outside the eight prizes, and does not enter the
// drawn slots. The result has no "items" entry, since nothing is paid.
TEST(IncentiveWheel, TheRetryKeepsTheTicketOnceAWeek) {
    Fixture at(MONDAY);
    at.book["spin_tickets"] = 2;
    const IncentiveResult retry = Incentives::spin(at.book, at.profile, 5, 0, CAPS);
    EXPECT_EQ(retry, (Json{{"ok", true},
                           {"message", "再来一次 · 保留本次抽奖机会"},
                           {"spin", {{"slot", 8}, {"retry", true}, {"week", MONDAY}}}}));
    EXPECT_EQ(at.book["spin_tickets"], 2);
    EXPECT_TRUE(Incentives::spin_used(at.book, Incentives::SPIN_RETRY_SLOT));
    // Both ends of the retry range are tried with the retry already used. Each falls through to a
    // normal draw and spends a ticket, so the two tickets are gone after the loop.
    for (const std::int64_t chance : {0, 5}) {
        const IncentiveResult drawn = Incentives::spin(at.book, at.profile, chance, 0, CAPS);
        EXPECT_LT(json_int(drawn["spin"], "slot", 8), 8) << "no second retry this week";
    }
    EXPECT_EQ(at.book["spin_tickets"], 0);
    // The week's change gives the retry back and clears the tickets and drawn slots with it, so a
    // new ticket is needed before the next spin.
    at.move_to(MONDAY + 7);
    EXPECT_FALSE(Incentives::spin_used(at.book, Incentives::SPIN_RETRY_SLOT));
    EXPECT_EQ(at.book["spin_results"], Json::array());
    at.book["spin_tickets"] = 1;
    EXPECT_EQ(Incentives::spin(at.book, at.profile, 0, 0, CAPS)["spin"]["slot"], 8);
    // A chance of 6 or more never retries.
    Fixture other(MONDAY);
    other.book["spin_tickets"] = 1;
    EXPECT_EQ(Incentives::spin(other.book, other.profile, 6, 0, CAPS)["spin"]["slot"], 0);
}

// Coins are a tenth of the cap and energy a twentieth, halves up, with floors of 1 and 8. A cap of
// 215 gives 21.5 and so 22 coins, and 10.75 and so 11 energy; a cap of 4 falls to both floors.
TEST(IncentivePrizes, RarePrizesGrowWithTheCap) {
    const struct {
        std::int64_t cap, coins, energy;
    } rows[] = {{1000, 100, 50}, {50, 5, 8}, {4, 1, 8}, {215, 22, 11}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cap);
        // This cap ignores the stage, so the 3 passed below has no influence and each row tests
        // its cap alone.
        const RewardCaps cap = [&row](std::int64_t) { return row.cap; };
        EXPECT_EQ(Incentives::tile_rewards("rare", 3, cap),
                  (Json{{"coins", row.coins}, {"energy_gems", row.energy}, {"fragments", 8}}));
        EXPECT_EQ(Incentives::spin_rewards("rare", 3, cap),
                  (Json{{"coins", row.coins}, {"energy_gems", row.energy}, {"fragments", 6}}));
    }
    const struct {
        const char* tier;
        Json prize;
    } tiers[] = {{"basic_energy", {{"energy_gems", 10}}},
                 {"basic_fragments", {{"fragments", 10}}},
                 {"bonus", {{"energy_gems", 8}, {"fragments", 6}}},
                 {"jackpot", Json::object()}};
    // An unknown tier such as "jackpot" yields an empty prize and no error. The tiers without a
    // cap in their prize give the same at any stage.
    for (const auto& row : tiers)
        EXPECT_EQ(Incentives::spin_rewards(row.tier, 1, CAPS), row.prize) << row.tier;
    const struct {
        const char* kind;
        Json prize;
    } tiles[] = {{"start", {{"energy_gems", 2}, {"fragments", 2}}},
                 {"supply", {{"energy_gems", 2}, {"fragments", 2}}},
                 {"energy", {{"energy_gems", 5}, {"fragments", 1}}},
                 {"scrap", {{"energy_gems", 1}, {"fragments", 4}}},
                 {"bonus", {{"energy_gems", 7}, {"fragments", 5}}},
                 {"die", {{"dice", 1}}}};
    for (const auto& row : tiles)
        EXPECT_EQ(Incentives::tile_rewards(row.kind, 1, CAPS), row.prize) << row.kind;
}

// The ring has 24 tiles, so the new position is (from + steps) % 24, and passing or reaching 0
// adds a lap: 22 + 6 = 28 gives tile 4. A roll costs one die, and the die tile pays one back,
// leaving 3.
TEST(IncentiveBoard, MovesAroundTheRing) {
    const struct {
        const char* name;
        std::int64_t from, steps, to;
        const char* kind;
        std::int64_t dice_after, laps, energy, fragments;
    } rows[] = {
        {"the die tile keeps the dice", 5, 4, 9, "die", 3, 0, 0, 0},
        {"20 to 0 is a lap", 20, 4, 0, "start", 2, 1, 2, 2},
        {"a scrap tile", 0, 2, 2, "scrap", 2, 0, 1, 4},
        {"past the end", 22, 6, 4, "energy", 2, 1, 5, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture at(MONDAY);
        at.book["board"]["position"] = row.from;
        at.book["board"]["dice"] = 3;
        // The roll count doubles as the board's revision. The caller passes the count it last saw,
        // 4, and the roll is carried out only if it still matches.
        at.book["board"]["rolls"] = 4;
        const IncentiveResult result = Incentives::roll_board(at.book, at.profile, 4, row.steps, CAPS);
        ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
        EXPECT_EQ(result["roll"]["from"], row.from);
        EXPECT_EQ(result["roll"]["to"], row.to);
        EXPECT_EQ(result["roll"]["steps"], row.steps);
        EXPECT_EQ(result["roll"]["kind"], row.kind);
        EXPECT_EQ(result["roll"]["items"], result["items"]);
        const Json& board = at.book["board"];
        EXPECT_EQ(board["position"], row.to);
        EXPECT_EQ(board["dice"], row.dice_after);
        EXPECT_EQ(board["laps"], row.laps);
        EXPECT_EQ(board["rolls"], 5);
        EXPECT_EQ(board["daily_rolls"], 1);
        EXPECT_EQ(board["last_roll"], result["roll"]);
        EXPECT_EQ(at.profile["energy_gems"], row.energy);
        EXPECT_EQ(at.book["fragments"], row.fragments);
        // The same revision again finds a board that moved on.
        EXPECT_EQ(Incentives::roll_board(at.book, at.profile, 4, 1, CAPS),
                  (Json{{"ok", false}, {"message", "棋盘进度已更新"}}));
    }
    Fixture empty(MONDAY);
    // The revision 0 matches a new board, so the refusal comes from the missing dice and not from
    // a stale count.
    EXPECT_EQ(Incentives::roll_board(empty.book, empty.profile, 0, 1, CAPS)["message"],
              "请先完成任务并领取骰子");
    EXPECT_EQ(Incentives::remaining(empty.book, "tactics"), 0);
}

// The order is part of the check, since `keys` is compared as a sequence. Further keys may follow
// the listed ones, but none may come between them.
TEST(IncentiveBook, ANewBookHasEveryKeyInOrder) {
    Json profile = Json::object();
    const Json book = Incentives::prepare(bare_data(), profile, MONDAY, 3, CAPS);
    std::vector<std::string> keys;
    for (const auto& [key, value] : book.items()) keys.push_back(key);
    const std::vector<std::string> expected = {"day",
                                               "week",
                                               "month",
                                               "gate",
                                               "limit",
                                               "daily_paid",
                                               "shared_paid",
                                               "daily_rounding",
                                               "pools",
                                               "pending",
                                               "eligible",
                                               "best_sortie",
                                               "checked_days",
                                               "task_days",
                                               "tasks_claimed",
                                               "period_tasks",
                                               "week_days",
                                               "month_days",
                                               "weekly_medkits",
                                               "unclaimed_emblems",
                                               "emblems",
                                               "emblem_earned_at",
                                               "spin_tickets",
                                               "spin_results",
                                               "daily_spins",
                                               "weekly_spins",
                                               "spin_retry_used",
                                               "last_spin",
                                               "board",
                                               "fragments",
                                               "tutorial_done",
                                               "training_held",
                                               "early_total",
                                               "early_direct",
                                               "early_daily",
                                               "known",
                                               "counts",
                                               "no_hit",
                                               "aircraft_wins",
                                               "awards",
                                               "collection_queue"};
    ASSERT_GE(keys.size(), expected.size());
    // Cuts off what follows the expected keys before comparing. The size check above must come
    // first: on a shorter list the resize would append empty strings.
    keys.resize(expected.size());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(book["day"], MONDAY);
    EXPECT_EQ(book["week"], MONDAY);
    EXPECT_EQ(book["month"], 202401);
    // prepare wrote the new book into the profile it was given, so the same day now needs no
    // preparation. The next day does, and so does a profile that has no book.
    EXPECT_FALSE(Incentives::needs_prepare(profile, MONDAY));
    EXPECT_TRUE(Incentives::needs_prepare(profile, MONDAY + 1));
    EXPECT_TRUE(Incentives::needs_prepare(Json::object(), MONDAY));
}

TEST(IncentiveBook, CheckInDaysBeyondTheCalendarCountForNoPeriod) {
    // A book from before the period tasks counts its check-ins of this week and month into them;
    // hand-edited days at the ends of the number range read as the first and last day a clock
    // can name, which lie in no period of today.
    Fixture at(MONDAY + 2);
    // Removing the key makes the book look like one from before the period tasks, so the next
    // prepare rebuilds the counts from `checked_days`.
    at.book.erase("period_tasks");
    Json checked = Json::object();
    // The keys are text and must be turned into days. "-1e30" and "1e30" do not fit a 64-bit
    // integer, so converting them without clamping would be undefined behaviour.
    for (const std::string& key : {std::to_string(MONDAY), std::to_string(MONDAY + 1), std::string("-1e30"),
                                   std::string("-9223372036854775808"), std::string("1e30")}) {
        checked[key] = true;
    }
    at.book["checked_days"] = checked;
    // The day is the same as before; the rebuild comes from the missing key and not from a new
    // day. The two real days, Monday and Tuesday, are in the current week and month, hence 2 and
    // 2.
    at.move_to(MONDAY + 2);
    EXPECT_EQ(at.book["period_tasks"]["weekly"]["progress"]["checkin"], 2);
    EXPECT_EQ(at.book["period_tasks"]["monthly"]["progress"]["checkin"], 2);
}

// Repair works value by value: a bad entry is replaced without discarding its neighbours. In
// `daily_paid` the 1 survives, the text becomes 0 and the missing third place is added as 0.
TEST(IncentiveBook, ValuesAreReadRobustly) {
    // A book of the interim rules and a hand-edited one: mistyped values take their new values,
    // stray keys stay untouched.
    Json profile = Json{{"incentives",
                         {{"day", MONDAY},
                          {"stage", 4},
                          {"tasks", {{"gear", 1}}},
                          {"checkin_day", MONDAY},
                          {"spin_tickets", "many"},
                          {"fragments", 12.0},
                          {"pools", {{"coins", 80}}},
                          {"board", {{"dice", 2}, {"rolls", 1}}},
                          {"period_tasks", Json::object()},
                          {"spin_retry_used", false},
                          {"weekly_spins", 0},
                          {"daily_paid", {1, "x"}}}}};
    const Json book = Incentives::prepare(bare_data(), profile, MONDAY, 1, CAPS);
    EXPECT_EQ(book["spin_tickets"], 0);
    // The stored 12.0 is a whole number written as a float, so it keeps its value, unlike the text
    // in `spin_tickets`, which falls back to 0.
    EXPECT_EQ(book["fragments"], 12);
    EXPECT_EQ(book["daily_paid"], Json::array({1, 0, 0}));
    EXPECT_EQ(book["pools"]["daily"], (Json{{"value", {0, 0, 0}}, {"booked", {0, 0, 0}}, {"share", 0}}));
    EXPECT_EQ(book["pools"]["coins"], 80) << "stray keys are left alone";
    EXPECT_EQ(book["board"]["dice"], 2);
    EXPECT_EQ(book["board"]["position"], 0);
    EXPECT_EQ(book["period_tasks"]["weekly"],
              (Json{{"progress", Json::object()}, {"claimed", Json::object()}}));
    EXPECT_EQ(Incentives::remaining(book, "spin"), 0);

    // Huge hand-edited values saturate instead of overflowing.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    Fixture at(MONDAY);
    // The pool is already at the largest number, so any deposit would overflow a plain addition.
    // The value has to stay at the maximum, and the pending amount must not wrap below zero.
    at.book["pools"]["daily"]["value"] = Json::array({kMax, kMax, kMax});
    at.book["limit"] = kMax;
    at.run(WIN, Json{{"training_xp", kMax}, {"coins", kMax}, {"energy_gems", 1}, {"first", false}});
    EXPECT_EQ(at.pool_value("daily")[0], kMax);
    EXPECT_GE(at.pending("daily")[0], 0);
    // The largest 64-bit number is a multiple of 7, as day 0 is, so it falls on a Thursday too and
    // its Monday is 3 days earlier. week_of must reach this without adding to the day first.
    EXPECT_EQ(Incentives::week_of(kMax), kMax - 3);

    // The early top-up's sums and spreads saturate too.
    Fixture early(MONDAY);
    // Each of these sums overflows if added plainly: the held training with the new 96000, the
    // early total with 80, and the two daily entries with each other.
    early.book["training_held"] = kMax;
    early.book["early_total"] = kMax;
    early.book["early_daily"] = Json{{"1", kMax}, {"2", kMax}};
    early.run(WIN, Json{{"training_xp", 80}, {"coins", 0}, {"energy_gems", 0}, {"first", true}}, 11);
    EXPECT_EQ(early.pending("training"), (Triple{0, 0, 0})) << "the daily pool already covers the target";
    // The weekly weight is 3000 of 4000, but the product saturates at the maximum before the
    // division, leaving kMax / 4000. The monthly product does the same, and the collection pool
    // takes what is left, so the three still sum to the held amount.
    EXPECT_EQ(early.pool_value("weekly")[0], kMax / 4000);
    EXPECT_EQ(early.pool_value("monthly")[0], kMax / 4000);
    EXPECT_EQ(early.pool_value("collection")[0], kMax - 2 * (kMax / 4000));
    EXPECT_EQ(early.book["training_held"], 0);
}

// Folding moves each old amount into a current place and then drops the old key. If an old key
// stayed, the next prepare could fold it a second time.
TEST(IncentiveLegacy, OlderBooksFoldIntoTheCurrentForm) {
    Json profile =
        Json{{"incentives",
              {{"day", MONDAY},
               {"week", MONDAY},
               {"month", 202401},
               {"tactics_tickets", 3},
               {"tactics_plays", 1},
               {"daily_tactics", 2},
               {"game", {{"held", {120000, 0, 30000}}}},
               {"pools",
                {{"weekly", {{"value", {0, 0, 0}}, {"booked", {0, 0, 0}}, {"share", 600}}},
                 {"spin", {{"value", {50000, 25000, 0}}, {"booked", {2, 0, 0}}, {"share", 0}}},
                 {"tactics", {{"value", {10000, 0, 0}}, {"booked", {3, 0, 0}}, {"share", 0}}}}},
               {"pending", {{"weekly", {1, 1, 1}}, {"spin", {4, 0, 0}}}},
               {"task_days", {{std::to_string(MONDAY), {{"kills", 150}, {"weapon", 2}}}}},
               {"checked_days", {{std::to_string(MONDAY - 1), true}, {std::to_string(MONDAY) + ".0", true}}},
               {"spin_results", {1, 4}}}}};
    // The book is already on today's date, so the old keys alone must ask for preparation. Once
    // they are folded, the last check of this test finds nothing more to do.
    EXPECT_TRUE(Incentives::needs_prepare(profile, MONDAY));
    const Json book = Incentives::prepare(bare_data(), profile, MONDAY, 1, CAPS);
    EXPECT_EQ(book["board"]["dice"], 7) << "3 tickets and 4 for the game in play";
    for (const char* key : {"tactics_tickets", "tactics_plays", "daily_tactics", "game"})
        EXPECT_FALSE(book.contains(key)) << key;
    EXPECT_FALSE(book["pools"].contains("spin"));
    EXPECT_FALSE(book["pools"].contains("tactics"));
    EXPECT_FALSE(book["pending"].contains("spin"));
    // Weekly value: the game's held 120000 / 0 / 30000, then the unbooked 30000 / 25000 / 0 of the
    // wheel and 0 of the board; half of it is open (600 of 1200).
    EXPECT_EQ(Fixture::triple(book["pools"]["weekly"]["value"]), (Triple{150000, 25000, 30000}));
    // Opening half of 150000 / 25000 / 30000 gives 75000 / 12500 / 15000, so 7, 1 and 1 whole
    // units. The board's pool had 10000 with 3 units booked, more than its value, and so added 0
    // and not a negative amount.
    EXPECT_EQ(Fixture::triple(book["pools"]["weekly"]["booked"]), (Triple{7, 1, 1}));
    // Three sources meet here: the 1 / 1 / 1 already pending, the 4 / 0 / 0 of the wheel and the 7
    // / 1 / 1 newly booked, which gives 12 / 2 / 2.
    EXPECT_EQ(Fixture::triple(book["pending"]["weekly"]), (Triple{12, 2, 2}));
    // Task cycles from the day's progress and the week's check-ins.
    EXPECT_EQ(book["period_tasks"]["weekly"]["progress"],
              (Json{{"kills", 150}, {"weapon", 2}, {"checkin", 1}}));
    EXPECT_EQ(book["period_tasks"]["monthly"]["progress"],
              (Json{{"kills", 150}, {"weapon", 2}, {"checkin", 1}}));
    // There was no count of weekly spins, so it is taken from the two slots already drawn. The
    // retry flag is filled in as unused.
    EXPECT_EQ(book["weekly_spins"], 2);
    EXPECT_EQ(book["spin_retry_used"], false);
    EXPECT_FALSE(Incentives::needs_prepare(profile, MONDAY));
}

// The older check-in is kept in the profile and not in the book, as the day number under
// `daily_last_day`. If it is today, the new book grants the ticket and the die with it; a date of
// yesterday brings no check-in.
TEST(IncentiveLegacy, TodaysLegacyCheckInCountsInANewBook) {
    Json profile = Json{{"daily_last_day", MONDAY}};
    const Json book = Incentives::prepare(bare_data(), profile, MONDAY, 1, CAPS);
    EXPECT_TRUE(Incentives::checked_in_today(book));
    EXPECT_EQ(book["spin_tickets"], 1);
    EXPECT_EQ(book["board"]["dice"], 1);
    EXPECT_EQ(book["period_tasks"]["weekly"]["progress"]["checkin"], 1);
    Json yesterday = Json{{"daily_last_day", MONDAY - 1}};
    EXPECT_FALSE(Incentives::checked_in_today(Incentives::prepare(bare_data(), yesterday, MONDAY, 1, CAPS)));
}

// A preview shows the book as prepare would leave it, worked out on a copy. It starts from a real
// book and moves three days ahead, so there is something to change if the original were touched.
TEST(IncentivePreview, APreviewChangesNothing) {
    Fixture at(MONDAY);
    at.book["spin_tickets"] = 3;
    Json profile = Json{{"incentives", at.book}, {"coins", 5}, {"cleared", {"S01"}}};
    const Json before = profile;
    const IncentiveBook preview = Incentives::preview(bare_data(), profile, MONDAY + 3, 2, CAPS);
    EXPECT_EQ(profile, before);
    EXPECT_EQ(preview["day"], MONDAY + 3);
    // Thursday is in the same week as MONDAY, so the tickets have not expired, while the new day
    // takes the gate from the stage passed in.
    EXPECT_EQ(preview["spin_tickets"], 3);
    EXPECT_EQ(preview["gate"], 2);
}

// Requests wait in the order they were made, and the collection pool pays whole units into the
// first one until it is full. What is left over goes on to the next, so a later reward cannot
// overtake an earlier one.
TEST(IncentiveRecords, SeriesRewardsAreFundedOldestFirst) {
    Fixture at(MONDAY);
    at.book["limit"] = 1000;
    at.book["awards"]["series:regular"] = Json{{"amount", 3}, {"queued", false}, {"funded", {0, 0, 0}}};
    at.book["awards"]["series:elite"] = Json{{"amount", 2}, {"queued", false}, {"funded", {0, 0, 0}}};
    EXPECT_EQ(Incentives::request_record(bare_data(), at.book, at.profile, "series:none", 5),
              (Json{{"ok", false}, {"message", "尚未达标"}}));

    // With nothing in the pool the request still succeeds: "ok" means that it was registered, not
    // that it was paid, and the message tells the two apart.
    const IncentiveResult waiting =
        Incentives::request_record(bare_data(), at.book, at.profile, "series:regular", 5);
    EXPECT_EQ(waiting, (Json{{"ok", true}, {"message", "已登记，常驻补给待发"}}));
    EXPECT_EQ(Incentives::request_record(bare_data(), at.book, at.profile, "series:elite", 5)["message"],
              "已登记，常驻补给待发");
    EXPECT_EQ(at.book["collection_queue"], Json::array({"series:regular", "series:elite"}));
    // Registering again queues nothing twice.
    Incentives::request_record(bare_data(), at.book, at.profile, "series:regular", 5);
    EXPECT_EQ(at.book["collection_queue"].size(), 2u);

    // A run deposits 40 of each: 2 units of each into the collection pool, short of the first.
    at.run(Json{{"won", false}},
           Json{{"training_xp", 134}, {"coins", 134}, {"energy_gems", 134}, {"first", false}});
    EXPECT_EQ(at.book["awards"]["series:regular"]["funded"], Json::array({2, 2, 2}));
    EXPECT_EQ(at.book["collection_queue"].size(), 2u);
    // The second 2 units are split: one completes the first reward at 3 and removes it from the
    // queue, and the other starts the second reward at 1.
    at.run(Json{{"won", false}},
           Json{{"training_xp", 134}, {"coins", 134}, {"energy_gems", 134}, {"first", false}});
    EXPECT_EQ(at.book["awards"]["series:regular"]["funded"], Json::array({3, 3, 3}));
    EXPECT_EQ(at.book["awards"]["series:elite"]["funded"], Json::array({1, 1, 1}));
    EXPECT_EQ(at.book["collection_queue"], Json::array({"series:elite"}));
    // Funded units become pending as they arrive, even for a reward still incomplete: 3 for the
    // first and 1 for the second make 4.
    EXPECT_EQ(at.pending("collection"), (Triple{4, 4, 4}));

    const IncentiveResult paid = Incentives::claim(at.book, at.profile, "collection");
    EXPECT_EQ(paid["paid"], Json::array({4, 4, 4}));
    EXPECT_EQ(at.profile["coins"], 4);
}

// These rewards are paid on request, outside the pools and the queue. The entry is queued by hand
// here to show that the payment also removes it.
TEST(IncentiveRecords, DirectRewardsPayOnce) {
    Fixture at(MONDAY);
    at.book["known"]["E05"] = Json{{"chapter", 3}, {"asset", "E05"}, {"kills", 0}};
    at.book["awards"]["model:E05"] = Json{{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}};
    at.book["awards"]["medal:clears:0"] = Json{{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}};
    at.book["collection_queue"] = Json::array({"model:E05"});

    // The 0 at the end is the highest clear. It bars the medal but not the model reward, whose
    // size rests on the stage where the model was sighted.
    EXPECT_EQ(Incentives::request_record(bare_data(), at.book, at.profile, "medal:clears:0", 0),
              (Json{{"ok", false}, {"message", "通关第 1 关后可领取"}}));
    // A model reward may be asked for before the first clear: a tenth of the cap at its sighting.
    const IncentiveResult model =
        Incentives::request_record(bare_data(), at.book, at.profile, "model:E05", 0);
    ASSERT_TRUE(model["ok"].get<bool>()) << model.dump();
    // A tenth of the flat cap of 300 is 30 of each currency. The chapter 3 under `known` is stored
    // as the basis stage, which records what the price was taken from.
    EXPECT_EQ(model["paid"], Json::array({30, 30, 30}));
    EXPECT_EQ(model["message"], "补给已到账");
    EXPECT_EQ(at.profile["coins"], 30);
    EXPECT_EQ(at.book["awards"]["model:E05"]["direct_paid"], true);
    EXPECT_EQ(at.book["awards"]["model:E05"]["basis_stage"], 3);
    EXPECT_EQ(at.book["collection_queue"], Json::array());
    // The paid flag, not the amount or the queue, is what refuses the second request. The coins
    // are read again to show that the refusal paid nothing.
    EXPECT_EQ(Incentives::request_record(bare_data(), at.book, at.profile, "model:E05", 0)["message"],
              "奖励已领取");
    EXPECT_EQ(at.profile["coins"], 30);
}

}  // namespace
}  // namespace tolvane
