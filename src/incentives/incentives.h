#pragma once
// The incentive rules as the profile calls them: the day number the whole incentive calendar runs
// on, the preparation of the incentive book for a day, the daily tasks that paid upgrades advance,
// and the hold-back of a share of every run's reward into the book's pools.
//
// The book is the record under the profile's `incentives` key. The rules change only the records
// handed to them (the profile's working copy) and never write the save themselves.
//
// Every action returns an `IncentiveResult`: a record with `ok`, `message` (a source text) and,
// by action, `items` (item key -> amount) and further keys of its own.
//
// The book holds the day and its stage gate, the wallet items of the bag, the task progress, the
// pooled reward, the check-in marks, the claim boxes, the prize wheel, the dice board and the
// merit awards. The rules keep the least the profile and its screens rely on; the full calendar of
// the incentives screen grows on them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "incentives/merits.h"
#include "platform/clock.h"
#include "platform/json.h"

namespace tolvane {

class FlightData;

namespace Incentives {

// The wallet resources that are not bag items.
inline constexpr std::array<std::string_view, 3> RESOURCES = {"training_xp", "coins", "energy_gems"};
// Allowed play counts of the wheel and the board.
inline constexpr std::array<std::int64_t, 2> PLAY_COUNTS = {1, 5};

// The day number of a moment: whole days at UTC+8, the time zone of the incentive calendar.
std::int64_t day_of(std::int64_t unix_seconds);
// The current day number.
std::int64_t day_now(const Clock& clock);

// True when the profile has no book, its day is before `today`, or it lacks a part of the
// current shape (or still holds the old wheel and board pools).
bool needs_prepare(const Json& profile, std::int64_t today);

// The book of `profile`, created when missing and brought to the current shape. When `today` is
// later than the book's day the book rolls over to it and takes `stage` as its gate; a book never
// moves back to an earlier day. Changes only `profile`; never fails.
//
// The book lives inside the profile record: adding a key to the profile record may move it, so
// callers fetch it again after changing the profile's own keys.
Json& prepare(Json& profile, std::int64_t today, std::int64_t stage);

// Adds `amount` to the task of `key` ("aircraft", "gear", "weapon", "drone", "rescue"); nothing
// for an amount of 0 or less.
void advance_task(Json& book, std::string_view key, std::int64_t amount = 1);

// Holds back (3a + 5) div 10 of each amount a of the award's training experience, coins and
// energy into the book's pools, lowers the award by it, and adds `incentive_reserved` (what was
// held back) and `incentive_day` (the book's day) to the award. `stage` is the run's chapter
// index, `open_stage` the stage open after the run. Never fails.
void settle(Json& book, Json& profile, const Json& result, Json& award, std::int64_t stage,
            std::int64_t open_stage);

// A week number of the calendar: weeks run from Monday.
std::int64_t week_of(std::int64_t day);

// The book `prepare` would give for today, built on copies of the profile's `cleared`,
// `daily_last_day` and book; the profile is not changed.
IncentiveBook preview(const Json& profile, std::int64_t today, std::int64_t stage);

// Spin tickets ("spin") or dice ("tactics") left, never below 0.
std::int64_t remaining(const IncentiveBook& book, std::string_view kind);

// Signs in for the book's day: a spin ticket and a die, and on the first sign-in of the week a
// medkit into the profile. Refused with "今日已签到".
IncentiveResult check_in(IncentiveBook& book, Json& profile);

// Claims every ready task not claimed today (or the one id), paying dice and spin tickets into
// the book. Refused with "暂无可领任务奖励".
IncentiveResult claim_tasks(IncentiveBook& book, std::string_view id);

// Pays a box ("daily", "weekly", "monthly" or "collection") into the profile and the book.
// Refused with "未知奖励", "今日额度已用完，余量待领" or "暂无可领补给".
IncentiveResult claim(IncentiveBook& book, Json& profile, std::string_view key);

// One turn of the prize wheel with `chance` (0..99) picking the prize and `choice` the slot it
// shows in; spends a ticket unless the week's free retry comes up. Refused with
// "请先完成任务并领取抽奖机会".
IncentiveResult spin(IncentiveBook& book, Json& profile, std::int64_t chance, std::int64_t choice);

// One roll of the dice board by `steps` (1..6). `revision` is the roll count the screen saw.
// Refused with "棋盘进度已更新" when the board moved on, "请先完成任务并领取骰子" without a die.
IncentiveResult roll_board(IncentiveBook& book, Json& profile, std::int64_t revision, std::int64_t steps);

// Pays a model or medal reward (its direct offer) into the profile, or registers a series
// reward for the collection pool and claims the collection box. Refused with "尚未达标" (no
// record), "暂无可领补给", "奖励已领取" or, for a medal before the first clear,
// "通关第 1 关后可领取".
IncentiveResult request_record(const FlightData& data, IncentiveBook& book, Json& profile,
                               std::string_view award_id, std::int64_t completed_stage);

}  // namespace Incentives

}  // namespace tolvane
