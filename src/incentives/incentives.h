#pragma once
// The incentive rules: the incentive book under the profile's `incentives` key, the hold-back of
// 30 % of every settled run's training experience, coins and energy into four reward pools, the
// attendance that opens them, the claim boxes with their daily room, the check-in and the tasks
// that earn wheel tickets and board dice, the prize wheel and the dice board.
//
// Every operation takes the book (and, where it pays out, the profile record it lives in) and
// changes them in place; the rules keep no state, read no global and never write files. The
// profile runs them on a working copy of its save and keeps the copy only once it is written.
// Operations that reach the medals and the catalogue take the game data (its enemy tables and
// debut stages); the reward caps come in as `RewardCaps`, read by the caller from the same data.
//
// Amounts are whole numbers; pool values count in 1/SCALE of a unit. Products and sums of book
// values saturate, so a hand-edited book never overflows. A book value that is missing or of the
// wrong kind reads as its value in a new book; keys the rules do not know are left alone.
//
// Every action returns an `IncentiveResult`: `ok`, and `message`, `items`, `paid`, `extras`,
// `chest`, `spin`, `roll` or `plays` by action. A refusal is exactly {`ok` false, `message`}.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "incentives/merits.h"
#include "platform/clock.h"
#include "platform/json.h"

namespace tolvane {

class FlightData;
class GameLocale;

// The reward ceiling of a chapter number, read by the caller from the game data's growth table.
using RewardCaps = std::function<std::int64_t(std::int64_t)>;

namespace Incentives {

// ---- Book constants -------------------------------------------------------------------------

// The pooled resources: index 0, 1, 2 of every three-value array of the book.
inline constexpr std::array<std::string_view, 3> RESOURCES = {"training_xp", "coins", "energy_gems"};
using Triple = std::array<std::int64_t, 3>;

struct PoolWeight {
    std::string_view key;
    std::int64_t weight;
};
// Each pool's part of a held-back amount, in parts of SCALE; pools are visited in this order.
inline constexpr std::array<PoolWeight, 4> WEIGHTS = {
    {{"daily", 6000}, {"weekly", 3000}, {"monthly", 500}, {"collection", 500}}};
inline constexpr std::int64_t SCALE = 10000;
// The share of a fully open pool.
inline constexpr std::int64_t WHOLE = 1200;
inline constexpr std::array<std::int64_t, 4> TIER_SHARES = {0, 200, 600, 1200};
inline constexpr std::array<std::int64_t, 3> WEEK_TARGETS = {2, 4, 5};
inline constexpr std::array<std::int64_t, 3> MONTH_TARGETS = {6, 12, 18};
// Training experience up to which the first clears of the first eleven stages are topped up.
inline constexpr std::int64_t EARLY_TRAINING_TARGET = 800;
// The allowed numbers of plays in one wheel or board action.
inline constexpr std::array<std::int64_t, 2> PLAY_COUNTS = {1, 5};
inline constexpr std::string_view ASSETS = "assets/incentives/";
// The highest stage of the campaign.
inline constexpr std::int64_t LAST_STAGE = 109;

// ---- Task constants -------------------------------------------------------------------------

struct DailyTask {
    std::string_view key;
    std::string_view name;
    std::int64_t target;
    std::string_view unit;
    std::string_view kind;  // "tactics" pays dice, "spin" wheel tickets, "both" both
};
inline constexpr std::array<DailyTask, 6> DAILY_TASKS = {{
    {"kills", "击落敌机", 200, "架", "tactics"},
    {"drone", "升级僚机", 3, "次", "tactics"},
    {"aircraft", "升级战机", 3, "次", "tactics"},
    {"weapon", "升级武器", 3, "次", "tactics"},
    {"gear", "升级装备", 3, "次", "spin"},
    {"rescue", "升级救援包", 3, "次", "spin"},
}};
// The check-in as it counts in the weekly and monthly cycles.
inline constexpr DailyTask SIGN_IN_TASK = {"checkin", "累计签到", 1, "天", "both"};
inline constexpr std::array<std::string_view, 5> PERIOD_TASK_KEYS = {"checkin", "kills", "drone", "aircraft",
                                                                     "weapon"};
struct TaskPeriod {
    std::string_view period;
    std::int64_t multiplier;
    std::int64_t amount;
    std::int64_t kill_target;
};
inline constexpr std::array<TaskPeriod, 2> TASK_PERIODS = {
    {{"weekly", 4, 2, 1000}, {"monthly", 15, 5, 5000}}};

// ---- Wheel and board constants --------------------------------------------------------------

inline constexpr std::array<std::string_view, 8> SPIN_TIERS = {
    "basic_energy", "basic_fragments", "basic_fragments", "basic_fragments",
    "basic_energy", "bonus",           "bonus",           "rare"};
struct SpinLabel {
    std::string_view tier;
    std::string_view label;
};
inline constexpr std::array<SpinLabel, 4> SPIN_LABELS = {
    {{"basic_energy", "能量格"}, {"basic_fragments", "碎片格"}, {"bonus", "加码奖励"}, {"rare", "稀有奖励"}}};
inline constexpr std::int64_t SPIN_RARE_SLOT = 7;
inline constexpr std::int64_t SPIN_RETRY_SLOT = 8;
inline constexpr std::int64_t SPIN_SLOT_COUNT = 9;
inline constexpr std::int64_t SPIN_RETRY_PERCENT = 6;

inline constexpr std::array<std::string_view, 24> BOARD_TILES = {
    "start",  "energy", "scrap",  "supply", "energy", "scrap",  "bonus",  "supply",
    "scrap",  "die",    "energy", "energy", "scrap",  "supply", "bonus",  "scrap",
    "energy", "supply", "rare",   "scrap",  "energy", "supply", "supply", "scrap"};
struct TileName {
    std::string_view kind;
    std::string_view name;
};
inline constexpr std::array<TileName, 7> TILE_NAMES = {{{"start", "起点"},
                                                        {"energy", "能量"},
                                                        {"scrap", "碎片"},
                                                        {"supply", "基础"},
                                                        {"bonus", "加码"},
                                                        {"die", "骰子"},
                                                        {"rare", "稀有"}}};

// ---- Calendar and limits --------------------------------------------------------------------

// The day number of a moment: whole days of UTC+8 since the start of Unix time.
std::int64_t day_of(std::int64_t unix_seconds);
// Today's day number.
std::int64_t day_now(const Clock& clock);
// The day number of the Monday on or before the day.
std::int64_t week_of(std::int64_t day);
// Year x 100 + month of the day's date.
std::int64_t month_of(std::int64_t day);
// The held-back part of an amount: 30 %, halves up.
std::int64_t reserve(std::int64_t amount);
// The claim limit of a day with that gate: the held-back share of the caps of the next ten stages.
std::int64_t limit_for(std::int64_t stage, const RewardCaps& reward_cap);

// ---- The book -------------------------------------------------------------------------------

// Whether the profile's book is missing, behind today or of an older form.
bool needs_prepare(const Json& profile, std::int64_t today);
// Creates, migrates and rolls over the book inside the profile and returns it. Never goes back a
// day. The book lives inside the profile: callers fetch it again after changing the profile's own
// keys.
Json& prepare(const FlightData& data, Json& profile, std::int64_t today, std::int64_t stage,
              const RewardCaps& reward_cap);
// `prepare` on a copy of the profile's cleared list, legacy check-in day and book.
IncentiveBook preview(const FlightData& data, const Json& profile, std::int64_t today, std::int64_t stage,
                      const RewardCaps& reward_cap);

// Holds back part of the award (changed in place), deposits it, records attendance, the kill task
// and the medal counters. `stage` is the run's chapter number, `open_stage` the stage open after
// it, `now` the Unix seconds of the settlement.
void settle(const FlightData& data, IncentiveBook& book, Json& profile, const Json& result, Json& award,
            std::int64_t stage, std::int64_t open_stage, const RewardCaps& reward_cap, std::int64_t now);

// ---- Boxes ----------------------------------------------------------------------------------

std::int64_t daily_limit(const IncentiveBook& book);
// What a claim of the box would pay now.
Triple claimable(const IncentiveBook& book, std::string_view key);
// What waits in the box regardless of the limit (the daily box with the training top-up).
Triple pending(const IncentiveBook& book, std::string_view key);
IncentiveResult claim(IncentiveBook& book, Json& profile, std::string_view key);
// Pays a medal or model reward, or registers a series reward and pays what the collection funds.
IncentiveResult request_record(const FlightData& data, IncentiveBook& book, Json& profile,
                               std::string_view award_id, std::int64_t completed_stage);

// ---- Tasks and check-in ---------------------------------------------------------------------

// Adds progress to the daily task and to both period tasks of the key.
void advance_task(IncentiveBook& book, std::string_view key, std::int64_t amount = 1);
// The 17 entries of the task list (`IncentiveTask` records). Each goal is "%d / %d %s" filled
// with progress, target and unit, through `locale` when one is given.
Json tasks(const IncentiveBook& book, const GameLocale* locale = nullptr);
IncentiveResult claim_tasks(IncentiveBook& book, std::string_view id);
bool checked_in_today(const IncentiveBook& book);
IncentiveResult check_in(IncentiveBook& book, Json& profile);

// ---- Wheel and board ------------------------------------------------------------------------

// Tickets ("spin") or dice (any other kind) in hand, never below 0.
std::int64_t remaining(const IncentiveBook& book, std::string_view kind);
bool spin_used(const IncentiveBook& book, std::int64_t slot);
// The prize slots not drawn yet in this cycle, ascending; all eight when none is left.
std::vector<std::int64_t> spin_options(const IncentiveBook& book);
IncentiveResult spin(IncentiveBook& book, Json& profile, std::int64_t chance, std::int64_t choice,
                     const RewardCaps& reward_cap);
Json spin_rewards(std::string_view tier, std::int64_t stage, const RewardCaps& reward_cap);
IncentiveResult roll_board(IncentiveBook& book, Json& profile, std::int64_t revision, std::int64_t steps,
                           const RewardCaps& reward_cap);
Json tile_rewards(std::string_view kind, std::int64_t stage, const RewardCaps& reward_cap);

}  // namespace Incentives

}  // namespace tolvane
