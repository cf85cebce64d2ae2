/*
 * Holds back part of each sortie's award in a book inside the player's profile and pays it out
 * later through daily, weekly, monthly and collection boxes. prepare comes first, since the other
 * calls use the day, limit and stage it stores. settle splits the reserve over pools, attendance
 * opens shares of them, accrue turns the opened part into pending whole units, and claim pays
 * those within the daily limit. Tasks and check-ins give tickets and dice, which the wheel and the
 * board spend. Pool values count SCALE parts to a unit; booked, pending and paid amounts are
 * whole.
 */
#include "incentives/incentives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/game_locale.h"
#include "services/save_values.h"

namespace tolvane {

namespace {

using Incentives::Triple;

constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr std::int64_t UTC_PLUS_8 = 8 * 3600;
constexpr std::int64_t BOARD_SIZE = static_cast<std::int64_t>(Incentives::BOARD_TILES.size());
// Stages up to this one belong to the early-training phase.
constexpr std::int64_t EARLY_LAST_STAGE = 11;
// The daily pool's weight and that of the three others together, for the early top-up's spread.
constexpr std::int64_t DAILY_WEIGHT = 6000;
constexpr std::int64_t OTHER_WEIGHTS = 4000;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 second over 86400
// gives day -1 and not day 0. The divisor must be positive.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::int64_t posmod(std::int64_t value, std::int64_t divisor) {
    const std::int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
    }
    return product;
}

std::string day_text(std::int64_t day) {
    return std::to_string(day);
}

// ---- Robust reading of book values -----------------------------------------------------------

Triple triple_of(const Json& value) {
    Triple out{0, 0, 0};
    if (!value.is_array()) return out;
    for (std::size_t i = 0; i < out.size() && i < value.size(); ++i) out[i] = json_int(value[i], 0);
    return out;
}

Json triple_json(const Triple& values) {
    return Json::array({values[0], values[1], values[2]});
}

Triple triple_at(const Json& record, std::string_view key) {
    return triple_of(json_at(record, key));
}

void set_triple(Json& record, std::string_view key, const Triple& values) {
    record[std::string(key)] = triple_json(values);
}

std::int64_t int_at(const Json& record, std::string_view key, std::int64_t fallback = 0) {
    return json_int(record, key, fallback);
}

void add_int(Json& record, std::string_view key, std::int64_t amount) {
    record[std::string(key)] = saturating_add(int_at(record, key), amount);
}

// Brings `value` to the shape of `fresh`: a missing key or a value of another kind takes the fresh
// value; numbers become whole numbers; a three-value array keeps its readable values. Keys that
// `fresh` does not name are left as they are.
void conform(Json& value, const Json& fresh) {
    if (fresh.is_object()) {
        if (!value.is_object()) {
            value = fresh;
            return;
        }
        // Only keys named by new_book are visited. Where it has an empty object, such as task_days
        // or awards, the check ends at the kind, and the entries inside stay as they are.
        for (const auto& [key, entry] : fresh.items()) {
            if (!value.contains(key)) {
                value[key] = entry;
            } else {
                conform(value[key], entry);
            }
        }
    } else if (fresh.is_array()) {
        if (!value.is_array()) {
            value = fresh;
        } else if (!fresh.empty()) {
            // The only filled arrays in a new book are triples, so the value is cut or padded to
            // three whole numbers. Lists that start empty, such as emblems, keep their entries.
            value = triple_json(triple_of(value));
        }
    } else if (fresh.is_number()) {
        value = value.is_number() ? Json(json_int(value, 0)) : fresh;
    } else if (fresh.is_boolean()) {
        if (!value.is_boolean()) value = fresh;
    }
}

// ---- Records of a new book --------------------------------------------------------------------

Json zeros() {
    return triple_json({0, 0, 0});
}

// value is what the pool holds, in parts of a unit; booked is how many whole units have already
// gone to pending; share is the opened portion, from 0 to Incentives::WHOLE.
Json new_pool() {
    return Json{{"value", zeros()}, {"booked", zeros()}, {"share", 0}};
}

Json new_task_period() {
    return Json{{"progress", Json::object()}, {"claimed", Json::object()}};
}

Json new_board() {
    return Json{{"position", 0},
                {"laps", 0},
                {"rolls", 0},
                {"daily_rolls", 0},
                {"weekly_rolls", 0},
                {"dice", 0},
                {"last_roll", Json::object()}};
}

// Serves twice: as the book of a new profile and as the pattern conform holds older books to, so a
// field added here also appears in existing books with this default. The kinds matter as much as
// the values.
Json new_book(std::int64_t stage) {
    Json pools = Json::object();
    for (const auto& pool : Incentives::WEIGHTS) pools[std::string(pool.key)] = new_pool();
    Json pending = Json::object();
    for (const char* key : {"daily", "weekly", "monthly", "collection", "training"}) pending[key] = zeros();
    Json book = Json::object();
    // -1 stands for no day yet. prepare then skips closing a day and, as neither a Monday's day
    // number nor a month number can be -1, starts the first week and month.
    book["day"] = -1;
    book["week"] = -1;
    book["month"] = -1;
    book["gate"] = 1;
    book["limit"] = 0;
    book["daily_paid"] = zeros();
    book["shared_paid"] = zeros();
    book["daily_rounding"] = zeros();
    book["pools"] = std::move(pools);
    book["pending"] = std::move(pending);
    book["eligible"] = false;
    book["best_sortie"] = 0;
    book["checked_days"] = Json::object();
    book["task_days"] = Json::object();
    book["tasks_claimed"] = Json::object();
    book["period_tasks"] = Json{{"weekly", new_task_period()}, {"monthly", new_task_period()}};
    book["week_days"] = 0;
    book["month_days"] = 0;
    book["weekly_medkits"] = 0;
    book["unclaimed_emblems"] = Json::array();
    book["emblems"] = Json::array();
    book["emblem_earned_at"] = Json::object();
    book["spin_tickets"] = 0;
    book["spin_results"] = Json::array();
    book["daily_spins"] = 0;
    book["weekly_spins"] = 0;
    book["spin_retry_used"] = false;
    book["last_spin"] = Json::object();
    book["board"] = new_board();
    book["fragments"] = 0;
    // A profile already past stage 11 never enters the early-training phase, so nothing is held or
    // topped up for it.
    book["tutorial_done"] = stage > EARLY_LAST_STAGE;
    book["training_held"] = 0;
    book["early_total"] = 0;
    book["early_direct"] = 0;
    book["early_daily"] = Json::object();
    book["known"] = Json::object();
    book["counts"] = Json::object();
    book["no_hit"] = Json::object();
    book["aircraft_wins"] = Json::object();
    book["awards"] = Json::object();
    book["collection_queue"] = Json::array();
    return book;
}

// ---- Pools ------------------------------------------------------------------------------------

Json& pool_at(IncentiveBook& book, std::string_view key) {
    return record_at(record_at(book, "pools"), key);
}

// Whole units of resource i that are open at this share. The product is taken before the division,
// which then drops the fraction: 7.5 units' worth opens 7 at full share and 3 at half share.
std::int64_t target(const Json& pool, std::size_t i, std::int64_t share) {
    return saturating_mul(triple_at(pool, "value")[i], share) / (Incentives::SCALE * Incentives::WHOLE);
}

// Makes sure the book's sections exist, so that references into one stay valid while another is
// changed.
void ensure_sections(IncentiveBook& book) {
    if (!book.is_object()) book = Json::object();
    record_at(book, "pools");
    record_at(book, "pending");
    record_at(book, "awards");
    list_at(book, "collection_queue");
}

// Moves to pending only the difference between what is open now and what was booked before, so a
// repeated call adds nothing. With 3 units booked and 5 open, pending grows by 2 and booked
// becomes 5. Call it after adding to a pool's value or share, or the new part stays closed.
void accrue(IncentiveBook& book, std::string_view key) {
    ensure_sections(book);
    Json& pool = pool_at(book, key);
    const std::int64_t share = int_at(pool, "share");
    Triple booked = triple_at(pool, "booked");
    Json& pending = record_at(book, "pending");
    Triple waiting = triple_at(pending, key);
    for (std::size_t i = 0; i < booked.size(); ++i) {
        const std::int64_t open = target(pool, i, share);
        waiting[i] = saturating_add(waiting[i], saturating_sub(open, booked[i]));
        booked[i] = open;
    }
    set_triple(pool, "booked", booked);
    set_triple(pending, key, waiting);
}

void add_share(IncentiveBook& book, std::string_view key, std::int64_t amount) {
    Json& pool = pool_at(book, key);
    pool["share"] = std::min(Incentives::WHOLE, saturating_add(int_at(pool, "share"), amount));
    accrue(book, key);
}

// Takes out the booked units and closes the pool, keeping the rest for the next period. A pool
// worth 7.5 units with 3 booked starts again with 4.5 at share 0. Units already in pending are not
// touched and stay claimable.
void reset_pool(Json& pool) {
    Triple value = triple_at(pool, "value");
    const Triple booked = triple_at(pool, "booked");
    for (std::size_t i = 0; i < value.size(); ++i)
        value[i] = saturating_sub(value[i], saturating_mul(booked[i], Incentives::SCALE));
    set_triple(pool, "value", value);
    pool["booked"] = zeros();
    pool["share"] = 0;
}

// Ends the book's last day, and has to run before prepare clears eligible. Without attendance
// nothing was booked, so the whole value waits in the pool for the next day. With it the pool was
// fully opened, and the fraction left over moves to daily_rounding, which finish_training may draw
// on.
void close_daily(IncentiveBook& book) {
    Json& pool = pool_at(book, "daily");
    reset_pool(pool);
    if (!json_bool(book, "eligible", false)) return;
    Triple rounding = triple_at(book, "daily_rounding");
    const Triple value = triple_at(pool, "value");
    for (std::size_t i = 0; i < value.size(); ++i) rounding[i] = saturating_add(rounding[i], value[i]);
    pool["value"] = zeros();
    set_triple(book, "daily_rounding", rounding);
}

std::int64_t tier(std::int64_t days, const std::array<std::int64_t, 3>& targets) {
    return std::count_if(targets.begin(), targets.end(), [days](std::int64_t need) { return days >= need; });
}

bool is_box(std::string_view key) {
    return std::any_of(Incentives::WEIGHTS.begin(), Incentives::WEIGHTS.end(),
                       [key](const Incentives::PoolWeight& pool) { return pool.key == key; });
}

// ---- Results ----------------------------------------------------------------------------------

IncentiveResult reject(std::string_view message) {
    return Json{{"ok", false}, {"message", std::string(message)}};
}

// Entries that are not numbers are passed over, so a damaged entry can't match number 0 through
// the fallback.
bool list_holds_number(const Json& list, std::int64_t number) {
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [number](const Json& entry) {
        return entry.is_number() && json_int(entry, 0) == number;
    });
}

// Adds the three resources to the profile and lists the amounts above 0 in `items`.
void pay_resources(Json& profile, const Triple& values, Json& items) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key(Incentives::RESOURCES[i]);
        profile[key] = saturating_add(json_int(profile, key, 0), values[i]);
        if (values[i] > 0) items[key] = values[i];
    }
}

// ---- Tasks ------------------------------------------------------------------------------------

const Incentives::DailyTask* daily_task(std::string_view key) {
    for (const auto& task : Incentives::DAILY_TASKS)
        if (task.key == key) return &task;
    return nullptr;
}

bool is_period_key(std::string_view key) {
    return std::find(Incentives::PERIOD_TASK_KEYS.begin(), Incentives::PERIOD_TASK_KEYS.end(), key) !=
           Incentives::PERIOD_TASK_KEYS.end();
}

// Kills have a target of their own per period. Other keys take the daily target times the period's
// multiplier, so a daily target of 3 with multiplier 5 asks for 15; a key without a daily task
// counts by the sign-in task.
std::int64_t period_target(const Incentives::TaskPeriod& period, std::string_view key) {
    if (key == "kills") return period.kill_target;
    const Incentives::DailyTask* task = daily_task(key);
    return saturating_mul(task ? task->target : Incentives::SIGN_IN_TASK.target, period.multiplier);
}

void advance_period(IncentiveBook& book, const Incentives::TaskPeriod& period, std::string_view key,
                    std::int64_t amount) {
    Json& progress = record_at(record_at(record_at(book, "period_tasks"), period.period), "progress");
    const std::int64_t now = std::max<std::int64_t>(0, int_at(progress, key));
    progress[std::string(key)] = std::min(period_target(period, key), saturating_add(now, amount));
}

// Builds weekly and monthly progress for a book that has none, from today's task counters and the
// days marked as checked in. A book without a day yet gets empty progress.
void migrate_task_periods(IncentiveBook& book) {
    book["period_tasks"] = Json{{"weekly", new_task_period()}, {"monthly", new_task_period()}};
    const std::int64_t day = int_at(book, "day", -1);
    if (day < 0) return;
    const Json& today = json_at(json_at(book, "task_days"), day_text(day));
    for (const std::string_view key : Incentives::PERIOD_TASK_KEYS) {
        // Check-ins are counted from the marks below; taking today's counter as well would count
        // today twice.
        if (key == "checkin" || !json_has(today, key)) continue;
        const std::int64_t value = std::max<std::int64_t>(0, json_int(today, key, 0));
        for (const auto& period : Incentives::TASK_PERIODS) {
            record_at(record_at(record_at(book, "period_tasks"), period.period),
                      "progress")[std::string(key)] = std::min(period_target(period, key), value);
        }
    }
    const Json& checked = json_at(book, "checked_days");
    if (!checked.is_object()) return;
    const std::int64_t week = int_at(book, "week", -1);
    const std::int64_t month = int_at(book, "month", -1);
    // The days are gathered first because advance_period writes to the book while checked still
    // refers into it.
    std::vector<std::int64_t> days;
    for (const auto& [key, mark] : checked.items()) {
        char* end = nullptr;
        // Keys may read 20000 or 20000.0, so they are parsed as floating-point numbers and rounded
        // down. Keys that don't begin with a number are skipped.
        const double parsed = std::strtod(key.c_str(), &end);
        if (end == key.c_str() || !std::isfinite(parsed)) continue;
        // A hand-edited day beyond the days a clock can name reads as the nearest of them.
        days.push_back(std::clamp(clamp_to_int64(std::floor(parsed), 0),
                                  Incentives::day_of(std::numeric_limits<std::int64_t>::min()),
                                  Incentives::day_of(std::numeric_limits<std::int64_t>::max())));
    }
    for (const std::int64_t checked_day : days) {
        // Marks later than the book's day don't count. One mark can count for both the week and
        // the month; TASK_PERIODS has to list the weekly period first and the monthly one second.
        if (checked_day > day) continue;
        if (Incentives::week_of(checked_day) == week)
            advance_period(book, Incentives::TASK_PERIODS[0], "checkin", 1);
        if (Incentives::month_of(checked_day) == month)
            advance_period(book, Incentives::TASK_PERIODS[1], "checkin", 1);
    }
}

// ---- Migrations of older books ---------------------------------------------------------------

void migrate_board(IncentiveBook& book) {
    // Trades the older tactics game for the board. Tickets become dice one for one, a non-empty
    // game record adds 4 more, and what it held returns to the weekly pool: 2 tickets and such a
    // record make 6 dice.
    Json board = new_board();
    std::int64_t dice = std::max<std::int64_t>(0, int_at(book, "tactics_tickets"));
    const Json& game = json_at(book, "game");
    const bool played = (game.is_object() || game.is_array()) && !game.empty();
    // Copied before the book changes, since game refers into it and is erased at the end.
    const Triple held = triple_at(game, "held");
    if (played) dice = saturating_add(dice, 4);
    board["dice"] = dice;
    book["board"] = std::move(board);
    if (played) {
        Json& weekly = pool_at(book, "weekly");
        Triple value = triple_at(weekly, "value");
        for (std::size_t i = 0; i < value.size(); ++i) value[i] = saturating_add(value[i], held[i]);
        set_triple(weekly, "value", value);
        accrue(book, "weekly");
    }
    for (const char* key : {"tactics_tickets", "tactics_plays", "daily_tactics", "game"}) book.erase(key);
}

bool holds_play_pools(const Json& book) {
    for (const char* key : {"spin", "tactics"}) {
        if (json_has(json_at(book, "pools"), key) || json_has(json_at(book, "pending"), key)) return true;
    }
    return false;
}

// Folds the two old play pools into the weekly one. A pool worth 7.5 units with 5 booked and 2
// pending adds 2.5 units' worth to the weekly value and 2 to weekly pending; the other 3 booked
// units have already left pending.
void migrate_play_balances(IncentiveBook& book) {
    Json& pools = record_at(book, "pools");
    Json& pending = record_at(book, "pending");
    Triple value = triple_at(json_at(pools, "weekly"), "value");
    Triple waiting = triple_at(pending, "weekly");
    for (const char* name : {"spin", "tactics"}) {
        const Json& pool = json_at(pools, name);
        const Triple old_value = triple_at(pool, "value");
        const Triple old_booked = triple_at(pool, "booked");
        const Triple old_pending = triple_at(pending, name);
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::int64_t unbooked = std::max<std::int64_t>(
                0, saturating_sub(old_value[i], saturating_mul(old_booked[i], Incentives::SCALE)));
            value[i] = saturating_add(value[i], unbooked);
            waiting[i] = saturating_add(waiting[i], old_pending[i]);
        }
    }
    for (const char* name : {"spin", "tactics"}) {
        pools.erase(name);
        pending.erase(name);
    }
    set_triple(record_at(pools, "weekly"), "value", value);
    set_triple(pending, "weekly", waiting);
    // The weekly pool has grown, so the share already opened this week is applied to the added
    // value too. pending is stored before this, because accrue reads it and adds on top.
    accrue(book, "weekly");
}

// Resets what belongs to one week. Dice, fragments, pending amounts and unclaimed medkits carry
// over, while wheel tickets lapse.
void roll_week(IncentiveBook& book, std::int64_t week) {
    reset_pool(pool_at(book, "weekly"));
    book["week"] = week;
    book["week_days"] = 0;
    record_at(book, "period_tasks")["weekly"] = new_task_period();
    // With the marks gone, the next check-in counts as the first of its week and earns the medkit
    // in check_in.
    book["checked_days"] = Json::object();
    book["spin_tickets"] = 0;
    book["spin_results"] = Json::array();
    book["spin_retry_used"] = false;
    book["weekly_spins"] = 0;
    record_at(book, "board")["weekly_rolls"] = 0;
}

void roll_month(IncentiveBook& book, std::int64_t month) {
    reset_pool(pool_at(book, "monthly"));
    book["month"] = month;
    book["month_days"] = 0;
    record_at(book, "period_tasks")["monthly"] = new_task_period();
}

// ---- Settlement -------------------------------------------------------------------------------

void fund_collection(IncentiveBook& book);

// Spreads the reserve by weight without dividing: 30 units at a weight of 6000 add 180000 parts to
// the pool, so no rounding is lost here. In the early phase the training part of the three other
// pools is held apart for finish_training.
void deposit(IncentiveBook& book, const Triple& reserved, bool early) {
    for (const auto& [key, weight] : Incentives::WEIGHTS) {
        Json& pool = pool_at(book, key);
        Triple value = triple_at(pool, "value");
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::int64_t amount = saturating_mul(reserved[i], weight);
            if (early && i == 0 && key != "daily") {
                add_int(book, "training_held", amount);
            } else {
                value[i] = saturating_add(value[i], amount);
            }
        }
        // The pool is looked up again because add_int may have added a key to the book since pool
        // was taken.
        set_triple(pool_at(book, key), "value", value);
        // The collection pool has no share to open; fund_collection below spends its value on
        // queued records.
        if (key != "collection") accrue(book, key);
    }
    fund_collection(book);
}

// Takes effect once a day, guarded by eligible. The first call opens the daily pool in full and
// counts the day towards the weekly and monthly tiers.
void attendance(IncentiveBook& book, std::int64_t earned_time) {
    if (json_bool(book, "eligible", false)) return;
    book["eligible"] = true;
    add_int(book, "week_days", 1);
    add_int(book, "month_days", 1);
    add_share(book, "daily", Incentives::WHOLE);

    const std::int64_t week_tier = tier(int_at(book, "week_days"), Incentives::WEEK_TARGETS);
    const std::int64_t week_share = Incentives::TIER_SHARES[static_cast<std::size_t>(week_tier)];
    const std::int64_t weekly_now = int_at(pool_at(book, "weekly"), "share");
    // Comparing with the share already open makes each step pay once: days that don't reach a
    // higher share add neither medkits nor value. The third tier gives 2 medkits, a lower one 1.
    if (week_share > weekly_now) {
        add_int(book, "weekly_medkits", week_tier == 3 ? 2 : 1);
        add_share(book, "weekly", week_share - weekly_now);
    }

    const std::int64_t month_tier = tier(int_at(book, "month_days"), Incentives::MONTH_TARGETS);
    const std::int64_t month_share = Incentives::TIER_SHARES[static_cast<std::size_t>(month_tier)];
    const std::int64_t monthly_now = int_at(pool_at(book, "monthly"), "share");
    if (month_share > monthly_now) {
        if (month_tier == 3) {
            const std::int64_t month = int_at(book, "month", -1);
            // Both lists are searched, as claim moves a month from one to the other; this keeps a
            // month from earning its emblem twice.
            if (!list_holds_number(json_at(book, "unclaimed_emblems"), month) &&
                !list_holds_number(json_at(book, "emblems"), month)) {
                list_at(book, "unclaimed_emblems").push_back(month);
                record_at(book, "emblem_earned_at")[std::to_string(month)] = earned_time;
            }
        }
        add_share(book, "monthly", month_share - monthly_now);
    }
}

// Closes the early phase by topping up training experience. From the smaller of early_total and
// the target it subtracts what was paid directly and what the daily pool yields. With 1000 in
// total, 700 direct and 180 through the daily pool, the gap is 120. The top-up is paid from the
// held experience first and then from daily fractions, in whole units only, and goes no further
// than those two reach.
void finish_training(IncentiveBook& book) {
    book["tutorial_done"] = true;
    std::int64_t ordinary = 0;
    std::int64_t rounding = 0;
    const Json& early_daily = json_at(book, "early_daily");
    if (early_daily.is_object()) {
        for (const auto& [day, entry] : early_daily.items()) {
            const std::int64_t amount = json_int(entry, 0);
            // Each day's amount is split on its own, since the daily pool books whole units day by
            // day: the quotient is what that day yields, the remainder is what rounding leaves
            // behind.
            ordinary = saturating_add(ordinary, amount / Incentives::SCALE);
            rounding = saturating_add(rounding, amount % Incentives::SCALE);
        }
    }
    const std::int64_t reached = std::min(Incentives::EARLY_TRAINING_TARGET, int_at(book, "early_total"));
    const std::int64_t gap = std::max<std::int64_t>(
        0, saturating_sub(saturating_sub(reached, int_at(book, "early_direct")), ordinary));

    Json& daily = pool_at(book, "daily");
    Triple daily_value = triple_at(daily, "value");
    const Triple daily_booked = triple_at(daily, "booked");
    Triple daily_rounding = triple_at(book, "daily_rounding");
    const std::int64_t old_dust = daily_rounding[0];
    const std::int64_t new_dust =
        saturating_sub(daily_value[0], saturating_mul(daily_booked[0], Incentives::SCALE));
    // The early days' own fractions set the upper bound, so the top-up can't take value that other
    // awards put into the daily pool.
    const std::int64_t dust = std::min(rounding, saturating_add(old_dust, new_dust));

    std::int64_t held = int_at(book, "training_held");
    // Limited by the gap and by the whole units in held and dust together: 119.6 units held and
    // 0.5 of dust cover a gap of 120.
    const std::int64_t supplement = std::min(gap, saturating_add(held, dust) / Incentives::SCALE);
    const std::int64_t supplement_value = saturating_mul(supplement, Incentives::SCALE);
    const std::int64_t used = std::min(supplement_value, held);
    held = saturating_sub(held, used);

    const std::int64_t from_dust = saturating_sub(supplement_value, used);
    // Older fractions in daily_rounding go first, and the remainder comes out of the unbooked part
    // of today's pool.
    const std::int64_t from_old = std::min(from_dust, old_dust);
    daily_rounding[0] = saturating_sub(old_dust, from_old);
    daily_value[0] = saturating_sub(daily_value[0], saturating_sub(from_dust, from_old));
    set_triple(daily, "value", daily_value);
    set_triple(book, "daily_rounding", daily_rounding);

    Json& pending = record_at(book, "pending");
    Triple training = triple_at(pending, "training");
    training[0] = saturating_add(training[0], supplement);
    set_triple(pending, "training", training);

    // The rest of the held training experience goes to the three other pools by their weights.
    const std::int64_t to_weekly = saturating_mul(held, 3000) / OTHER_WEIGHTS;
    const std::int64_t to_monthly = saturating_mul(held, 500) / OTHER_WEIGHTS;
    // Takes what the two divisions leave, so nothing is lost: 4001 parts split into 3000, 500 and
    // 501.
    const std::int64_t to_collection = saturating_sub(saturating_sub(held, to_weekly), to_monthly);
    const std::array<std::pair<std::string_view, std::int64_t>, 3> spread = {
        {{"weekly", to_weekly}, {"monthly", to_monthly}, {"collection", to_collection}}};
    for (const auto& [key, amount] : spread) {
        Json& pool = pool_at(book, key);
        Triple value = triple_at(pool, "value");
        value[0] = saturating_add(value[0], amount);
        set_triple(pool, "value", value);
    }
    accrue(book, "weekly");
    accrue(book, "monthly");
    book["training_held"] = 0;
    book["early_daily"] = Json::object();
    fund_collection(book);
}

// Works through the queue in order. The front record draws whole units of each resource until it
// has its amount in all three; if the pool falls short, the loop stops there, so later records
// wait and can't overtake. With 50 asked, 20 funded and 12.5 units in the pool, 12 are released
// and 0.5 stays.
void fund_collection(IncentiveBook& book) {
    ensure_sections(book);
    Json& queue = list_at(book, "collection_queue");
    while (!queue.empty()) {
        const std::string id = json_string(queue.front(), "");
        Json& awards = record_at(book, "awards");
        // A direct reward is paid by its own claim; a vanished record can never be funded.
        if (Merits::is_direct(id) || !json_at(awards, id).is_object()) {
            queue.erase(queue.begin());
            continue;
        }
        Json& award = awards[id];
        const std::int64_t amount = int_at(award, "amount");
        Triple funded = triple_at(award, "funded");
        Json& pool = pool_at(book, "collection");
        Triple value = triple_at(pool, "value");
        Json& pending = record_at(book, "pending");
        Triple waiting = triple_at(pending, "collection");
        bool short_of_funds = false;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::int64_t missing = saturating_sub(amount, funded[i]);
            const std::int64_t released = std::max<std::int64_t>(
                0, std::min(missing, std::max<std::int64_t>(0, value[i]) / Incentives::SCALE));
            value[i] = saturating_sub(value[i], saturating_mul(released, Incentives::SCALE));
            funded[i] = saturating_add(funded[i], released);
            waiting[i] = saturating_add(waiting[i], released);
            if (funded[i] < amount) short_of_funds = true;
        }
        set_triple(award, "funded", funded);
        set_triple(pool, "value", value);
        set_triple(pending, "collection", waiting);
        if (short_of_funds) return;
        queue.erase(queue.begin());
    }
}

// The rare prize of the wheel and the board at a reward cap.
Json rare_prize(std::int64_t cap, std::int64_t fragments) {
    // A tenth of the cap in coins and a twentieth in gems, with floors of 1 and 8: a cap of 300
    // gives 30 and 15, a cap of 100 gives 10 and 8.
    const auto capped = static_cast<double>(cap);
    return Json{{"coins", std::max<std::int64_t>(1, round_half_away(capped * 0.1))},
                {"energy_gems", std::max<std::int64_t>(8, round_half_away(capped * 0.05))},
                {"fragments", fragments}};
}

// Fragments are kept in the book, coins and gems in the profile. Dice in items are not credited
// here; roll_board adds them itself.
void credit_play_reward(IncentiveBook& book, Json& profile, const Json& items) {
    add_int(book, "fragments", std::max<std::int64_t>(0, int_at(items, "fragments")));
    for (const char* key : {"coins", "energy_gems"}) {
        if (json_has(items, key))
            profile[key] = saturating_add(json_int(profile, key, 0), int_at(items, key));
    }
}

}  // namespace

namespace Incentives {

// ---- Calendar and limits ----------------------------------------------------------------------

std::int64_t day_of(std::int64_t unix_seconds) {
    // Days turn over at midnight of UTC+8. The shift is added before dividing, so second 57600
    // (16:00 UTC) already belongs to day 1 and 57599 still to day 0.
    return floor_div(saturating_add(unix_seconds, UTC_PLUS_8), SECONDS_PER_DAY);
}

std::int64_t day_now(const Clock& clock) {
    return day_of(clock.unix_seconds());
}

std::int64_t week_of(std::int64_t day) {
    // Day 0 (1 January 1970) was a Thursday, three days after the Monday of its week. The sum is
    // taken on the remainder, so a day saturated at the end of the range still has its Monday.
    return day - posmod(posmod(day, 7) + 3, 7);
}

// Gives year times 100 plus month, which names a month uniquely across years: day 0 gives 197001
// and day 20000 gives 202410.
std::int64_t month_of(std::int64_t day) {
    // The civil date of a day count (proleptic Gregorian), in eras of 400 years.
    const std::int64_t z = saturating_add(day, 719468);
    // The sum above starts the count at 1 March of the year 0, which puts the leap day at the end
    // of a counted year. Flooring keeps earlier dates in a valid era.
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t of_era = z - era * 146097;
    const std::int64_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const std::int64_t day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
    // Months are counted from March as 0, so 10 and 11 are January and February of the next
    // calendar year, hence the extra year below.
    const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    const std::int64_t year =
        saturating_add(saturating_add(year_of_era, saturating_mul(era, 400)), month <= 2 ? 1 : 0);
    return saturating_add(saturating_mul(year, 100), month);
}

// Three tenths rounded half up: 25 gives 8, 24 gives 7, and 1 gives 0.
std::int64_t reserve(std::int64_t amount) {
    return saturating_add(saturating_mul(amount, 3), 5) / 10;
}

// Sums the reserves of ten stages' caps, starting at stage. Past LAST_STAGE the last cap is
// repeated, so the sum keeps its ten terms near the end.
std::int64_t limit_for(std::int64_t stage, const RewardCaps& reward_cap) {
    std::int64_t limit = 0;
    for (std::int64_t n = stage; n <= saturating_add(stage, 9); ++n) {
        limit = saturating_add(limit, reserve(reward_cap(std::min(LAST_STAGE, n))));
        // Without this stop, the increment at the top of the range would overflow, and the
        // condition could never turn false there.
        if (n == std::numeric_limits<std::int64_t>::max()) break;
    }
    return limit;
}

// ---- The book ---------------------------------------------------------------------------------

bool needs_prepare(const Json& profile, std::int64_t today) {
    const Json& book = json_at(profile, "incentives");
    if (!book.is_object()) return true;
    if (json_int(book, "day", -1) < today) return true;
    for (const char* key : {"board", "period_tasks", "spin_retry_used", "weekly_spins"}) {
        if (!json_has(book, key)) return true;
    }
    return holds_play_pools(book);
}

// Brings the profile's book up to today and returns a reference into the profile, which holds only
// as long as no change to the profile moves it. A second call on the same day stops before the
// resets.
Json& prepare(const FlightData& data, Json& profile, std::int64_t today, std::int64_t stage,
              const RewardCaps& reward_cap) {
    if (!profile.is_object()) profile = Json::object();
    const bool fresh = !json_at(profile, "incentives").is_object();
    if (fresh) profile["incentives"] = new_book(stage);
    Json& book = profile["incentives"];

    // Older forms of the book.
    if (!json_at(book, "board").is_object()) migrate_board(book);
    // The migrations recognise an older book by what it lacks or still holds, so they have to run
    // before conform, which would fill in an empty board and period_tasks and leave the old
    // balances behind.
    if (holds_play_pools(book)) migrate_play_balances(book);
    if (!json_at(book, "period_tasks").is_object()) migrate_task_periods(book);
    if (!json_has(book, "spin_retry_used")) book["spin_retry_used"] = false;
    if (!json_has(book, "weekly_spins")) {
        const Json& results = json_at(book, "spin_results");
        book["weekly_spins"] = results.is_array() ? static_cast<std::int64_t>(results.size()) : 0;
    }
    if (!json_has(book, "emblem_earned_at")) book["emblem_earned_at"] = Json::object();
    conform(book, new_book(stage));

    const std::int64_t day = int_at(book, "day", -1);
    // The book's day never goes back: with the clock set to an earlier day the stored one stands,
    // so returning to a date doesn't renew its limits.
    const std::int64_t effective = std::max(today, day);
    if (effective == day) return book;

    // The old day is closed while eligible still tells whether it was attended. However many days
    // have passed, the daily pool is closed once.
    if (day >= 0) close_daily(book);
    if (week_of(effective) != int_at(book, "week", -1)) roll_week(book, week_of(effective));
    if (month_of(effective) != int_at(book, "month", -1)) roll_month(book, month_of(effective));

    book["day"] = effective;
    // Stage and limit are fixed for the whole day. A stage cleared later changes neither the claim
    // limit nor the stage that wheel and board prizes read from gate, until the next day opens.
    book["gate"] = stage;
    book["limit"] = limit_for(stage, reward_cap);
    book["eligible"] = false;
    book["best_sortie"] = 0;
    book["task_days"] = Json::object();
    book["tasks_claimed"] = Json::object();
    book["daily_paid"] = zeros();
    book["shared_paid"] = zeros();
    book["daily_spins"] = 0;
    record_at(book, "board")["daily_rolls"] = 0;

    if (fresh) {
        // A profile saved before the book existed may have checked in today already.
        if (json_int(profile, "daily_last_day", -1) == effective) {
            // roll_week has just emptied the marks and tickets, so these are written after it.
            record_at(book, "checked_days")[day_text(effective)] = true;
            book["spin_tickets"] = 1;
            record_at(book, "board")["dice"] = 1;
            advance_task(book, "checkin", 1);
        }
        Merits::refresh(book, profile, data, reward_cap(stage), 0);
    }
    return book;
}

// Runs prepare on a small copy, so the real profile stays as it is. The copy carries the book, the
// last check-in day and the cleared list; the book is returned by value, as the copy ends with the
// call.
IncentiveBook preview(const FlightData& data, const Json& profile, std::int64_t today, std::int64_t stage,
                      const RewardCaps& reward_cap) {
    Json copy = Json::object();
    const Json& cleared = json_at(profile, "cleared");
    copy["cleared"] = cleared.is_array() ? cleared : Json::array();
    copy["daily_last_day"] = json_int(profile, "daily_last_day", -1);
    if (json_has(profile, "incentives")) copy["incentives"] = json_at(profile, "incentives");
    return prepare(data, copy, today, stage, reward_cap);
}

// Settles one sortie. Three tenths of each resource are cut from award and reserved: 25 becomes 17
// paid and 8 reserved. award is changed in place, so a second call with the same award would
// reserve from it again.
void settle(const FlightData& data, IncentiveBook& book, Json& profile, const Json& result, Json& award,
            std::int64_t stage, std::int64_t open_stage, const RewardCaps& reward_cap, std::int64_t now) {
    ensure_sections(book);
    Triple reserved{0, 0, 0};
    Json reserved_record = Json::object();
    for (std::size_t i = 0; i < RESOURCES.size(); ++i) {
        const std::string key(RESOURCES[i]);
        const std::int64_t amount = std::max<std::int64_t>(0, json_int(award, key, 0));
        reserved[i] = reserve(amount);
        award[key] = amount - reserved[i];
        reserved_record[key] = reserved[i];
    }
    award["incentive_reserved"] = std::move(reserved_record);

    const bool early = json_bool(award, "first", false) && stage <= EARLY_LAST_STAGE &&
                       !json_bool(book, "tutorial_done", false);
    if (early) {
        // Read after the cut above, so direct plus the reserve is the whole award again: 1000
        // gives 700 direct and 300 reserved. This relies on training_xp being the first resource.
        const std::int64_t direct = int_at(award, "training_xp");
        add_int(book, "early_total", saturating_add(direct, reserved[0]));
        add_int(book, "early_direct", direct);
        // The same product that deposit puts into the daily pool, kept by day so that
        // finish_training can tell each day's whole units from its fraction. DAILY_WEIGHT must
        // equal the daily entry of WEIGHTS.
        add_int(record_at(book, "early_daily"), day_text(int_at(book, "day", -1)),
                saturating_mul(reserved[0], DAILY_WEIGHT));
    }
    deposit(book, reserved, early);

    const std::int64_t waves = std::max<std::int64_t>(0, json_int(result, "completed_waves", 0));
    book["best_sortie"] = std::max(int_at(book, "best_sortie"), waves);
    // A win or three completed waves make the day attended. This follows deposit, so the shares it
    // opens cover the award just reserved.
    if (json_bool(result, "won", false) || waves >= 3) attendance(book, now);

    const std::int64_t ground =
        std::max<std::int64_t>(0, json_int(json_at(result, "medal_kills"), "ground", 0));
    advance_task(book, "kills", saturating_sub(json_int(result, "kills", 0), ground));

    // Comes after deposit and attendance, because it measures today's fraction against what they
    // have booked and must find this award's held part in training_held.
    if (early && stage == EARLY_LAST_STAGE) finish_training(book);
    Merits::add_run(book, result);
    Merits::refresh(book, profile, data, reward_cap(open_stage), now);
    award["incentive_day"] = int_at(book, "day", -1);
}

// ---- Boxes ------------------------------------------------------------------------------------

std::int64_t daily_limit(const IncentiveBook& book) {
    // Three fifths, rounded down, are for the daily box; the rest forms the shared room. A limit
    // of 101 gives 60 and 41. The same limit applies to each resource separately.
    return saturating_mul(int_at(book, "limit"), 3) / 5;
}

namespace {

struct Rooms {
    Triple daily_room{};
    Triple shared_room{};
    Triple normal{};
};

Rooms rooms(const IncentiveBook& book) {
    const std::int64_t limit = int_at(book, "limit");
    const std::int64_t daily = daily_limit(book);
    const Triple daily_paid = triple_at(book, "daily_paid");
    const Triple shared_paid = triple_at(book, "shared_paid");
    const Triple waiting = triple_at(json_at(book, "pending"), "daily");
    Rooms out;
    for (std::size_t i = 0; i < out.normal.size(); ++i) {
        out.daily_room[i] = saturating_sub(daily, daily_paid[i]);
        out.shared_room[i] = saturating_sub(saturating_sub(limit, daily), shared_paid[i]);
        out.normal[i] = std::min(out.daily_room[i], waiting[i]);
    }
    return out;
}

}  // namespace

// Training is served before the other boxes: it fills the rest of the daily room and then the
// shared room. With limit 100, 50 daily and 30 training pending, the daily box offers 80. Of the
// 40 shared, 20 are kept for training, so a weekly box of 35 offers 20.
Triple claimable(const IncentiveBook& book, std::string_view key) {
    Triple out{0, 0, 0};
    if (!is_box(key)) return out;
    const Rooms room = rooms(book);
    const Json& waiting = json_at(book, "pending");
    const Triple training = triple_at(waiting, "training");
    const Triple box = triple_at(waiting, key);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int64_t daily_rest = saturating_sub(room.daily_room[i], room.normal[i]);
        if (key == "daily") {
            out[i] = saturating_add(room.normal[i],
                                    std::min(saturating_add(daily_rest, room.shared_room[i]), training[i]));
        } else {
            const std::int64_t needed = std::max<std::int64_t>(0, saturating_sub(training[i], daily_rest));
            out[i] = std::min(std::max<std::int64_t>(0, saturating_sub(room.shared_room[i], needed)), box[i]);
        }
    }
    return out;
}

// Gives what waits regardless of today's limit. Training has no box of its own here and is counted
// with the daily one.
Triple pending(const IncentiveBook& book, std::string_view key) {
    const Json& waiting = json_at(book, "pending");
    Triple out = triple_at(waiting, key);
    if (key == "daily") {
        const Triple training = triple_at(waiting, "training");
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = saturating_add(out[i], training[i]);
    }
    return out;
}

IncentiveResult claim(IncentiveBook& book, Json& profile, std::string_view key) {
    if (!is_box(key)) return reject("未知奖励");
    ensure_sections(book);
    const Triple values = claimable(book, key);
    std::int64_t extras = 0;
    if (key == "weekly") extras = std::max<std::int64_t>(0, int_at(book, "weekly_medkits"));
    if (key == "monthly") {
        const Json& unclaimed = json_at(book, "unclaimed_emblems");
        extras = unclaimed.is_array() ? static_cast<std::int64_t>(unclaimed.size()) : 0;
    }
    const bool any_value = std::any_of(values.begin(), values.end(), [](std::int64_t v) { return v > 0; });
    // Medkits and emblems don't use up the limit, so a box with extras can be claimed even when no
    // resource is payable.
    if (!any_value && extras <= 0) {
        const Triple waiting = pending(book, key);
        const bool waits = std::any_of(waiting.begin(), waiting.end(), [](std::int64_t v) { return v > 0; });
        return reject(waits ? "今日额度已用完，余量待领" : "暂无可领补给");
    }

    // The book first: the profile's own keys may move a book that lives inside it.
    const std::int64_t room_total = daily_limit(book);
    Triple daily_paid = triple_at(book, "daily_paid");
    Triple shared_paid = triple_at(book, "shared_paid");
    Json& waiting = record_at(book, "pending");
    Triple box = triple_at(waiting, key);
    Triple training = triple_at(waiting, "training");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (key == "daily") {
            // Splits the payment the way claimable put it together. With a room of 60, a box of 50
            // and training of 30, 80 is paid: the box gives 50 and training 30, while 60 counts
            // against the daily room and 20 against the shared one.
            const std::int64_t room = saturating_sub(room_total, daily_paid[i]);
            const std::int64_t base = std::max<std::int64_t>(0, std::min(room, box[i]));
            box[i] = saturating_sub(box[i], base);
            training[i] = saturating_sub(training[i], saturating_sub(values[i], base));
            daily_paid[i] =
                saturating_add(daily_paid[i], std::max<std::int64_t>(0, std::min(room, values[i])));
            shared_paid[i] =
                saturating_add(shared_paid[i], std::max<std::int64_t>(0, saturating_sub(values[i], room)));
        } else {
            box[i] = saturating_sub(box[i], values[i]);
            shared_paid[i] = saturating_add(shared_paid[i], values[i]);
        }
    }
    set_triple(waiting, key, box);
    if (key == "daily") set_triple(waiting, "training", training);
    set_triple(book, "daily_paid", daily_paid);
    set_triple(book, "shared_paid", shared_paid);
    if (key == "weekly") book["weekly_medkits"] = 0;
    if (key == "monthly") {
        // A copy, since list_at may add emblems to the book and the unclaimed list is emptied
        // afterwards.
        const Json unclaimed = json_at(book, "unclaimed_emblems");
        Json& emblems = list_at(book, "emblems");
        if (unclaimed.is_array())
            for (const Json& month : unclaimed) emblems.push_back(month);
        book["unclaimed_emblems"] = Json::array();
    }

    Json items = Json::object();
    pay_resources(profile, values, items);
    if (key == "weekly" && extras > 0) {
        profile["medkits"] = saturating_add(json_int(profile, "medkits", 0), extras);
        items["medkits"] = extras;
    }
    if (key == "monthly" && extras > 0) items["emblems"] = extras;
    return Json{{"ok", true},     {"paid", triple_json(values)}, {"extras", extras},
                {"items", items}, {"message", "补给已到账"},     {"chest", std::string(key)}};
}

// Claims a merit record. Direct rewards are paid at once, outside the daily limit; others join the
// queue once and are paid from the collection box.
IncentiveResult request_record(const FlightData& data, IncentiveBook& book, Json& profile,
                               std::string_view award_id, std::int64_t completed_stage) {
    ensure_sections(book);
    const std::string id(award_id);
    if (!json_at(json_at(book, "awards"), id).is_object()) return reject("尚未达标");
    if (Merits::is_direct(id)) {
        const std::optional<Merits::AwardOffer> offer = Merits::direct_offer(data, book, id, completed_stage);
        if (!offer) return reject("暂无可领补给");
        if (offer->claimed) return reject("奖励已领取");
        // Only a medal waits for the first clear: a model's worth is fixed by its debut.
        if (!offer->ready) return reject(id.rfind("medal:", 0) == 0 ? "通关第 1 关后可领取" : "暂无可领补给");
        Json& record = record_at(book, "awards")[id];
        record["direct_paid"] = true;
        record["basis_stage"] = offer->stage;
        record["amount"] = offer->amount;
        record["queued"] = true;
        Json& queue = list_at(book, "collection_queue");
        // A direct reward must not also be funded from the pool, so any queued entry for it goes.
        queue.erase(std::remove(queue.begin(), queue.end(), Json(id)), queue.end());
        const Triple paid = offer->paid;
        Json items = Json::object();
        pay_resources(profile, paid, items);
        return Json{{"ok", true},
                    {"paid", triple_json(paid)},
                    {"items", items},
                    {"message", "补给已到账"},
                    {"award", id}};
    }
    Json& record = record_at(book, "awards")[id];
    // queued keeps a repeated request from entering the queue twice; a repeat still funds and
    // claims what is possible by now.
    if (!json_bool(record, "queued", false)) {
        record["queued"] = true;
        list_at(book, "collection_queue").push_back(id);
    }
    fund_collection(book);
    // Claims the whole collection box, which may include amounts funded for other records. With
    // nothing payable the request still counts as registered and returns ok.
    IncentiveResult paid = claim(book, profile, "collection");
    if (!json_bool(paid, "ok", false)) return Json{{"ok", true}, {"message", "已登记，常驻补给待发"}};
    return paid;
}

// ---- Tasks and check-in -----------------------------------------------------------------------

void advance_task(IncentiveBook& book, std::string_view key, std::int64_t amount) {
    if (amount <= 0) return;
    if (!book.is_object()) book = Json::object();
    if (const DailyTask* task = daily_task(key)) {
        // Daily progress sits under the day's number and stops at the target. The same amount then
        // also counts for the week and the month, each with its own cap.
        Json& today = record_at(record_at(book, "task_days"), day_text(int_at(book, "day", -1)));
        const std::int64_t now = std::max<std::int64_t>(0, int_at(today, key));
        today[std::string(key)] = std::min(task->target, saturating_add(now, amount));
    }
    if (is_period_key(key)) {
        for (const TaskPeriod& period : TASK_PERIODS) advance_period(book, period, key, amount);
    }
}

namespace {

std::string goal_text(const GameLocale* locale, std::int64_t progress, std::int64_t goal,
                      std::string_view unit) {
    static constexpr std::string_view PATTERN = "%d / %d %s";
    if (locale) return locale->format_text(PATTERN, {progress, goal, std::string(unit)});
    return GameLocale::fill_pattern(PATTERN, {progress, goal, std::string(unit)});
}

Json task_entry(std::string id, std::string_view key, std::string_view period, std::string_view name,
                std::string goal, std::string_view kind, std::int64_t amount) {
    Json entry = Json::object();
    entry["id"] = std::move(id);
    entry["key"] = std::string(key);
    entry["period"] = std::string(period);
    entry["name"] = std::string(name);
    entry["goal"] = std::move(goal);
    entry["kind"] = std::string(kind);
    entry["amount"] = amount;
    return entry;
}

}  // namespace

// Builds the list anew from the book on each call. Ids carry the day, week or month: on day 20000
// the key k gives 20000:k for the day and weekly:19996:k for its week, so a claim mark from an
// older period can't match a new task.
Json tasks(const IncentiveBook& book, const GameLocale* locale) {
    Json list = Json::array();
    Json checkin = task_entry("checkin", "checkin", "daily", "每日签到", "领取日签箱", "both", 1);
    checkin["ready"] = true;
    checkin["claimed"] = checked_in_today(book);
    list.push_back(std::move(checkin));

    const std::int64_t day = int_at(book, "day", -1);
    const Json& today = json_at(json_at(book, "task_days"), day_text(day));
    const Json& claimed_today = json_at(book, "tasks_claimed");
    for (const DailyTask& task : DAILY_TASKS) {
        // Clamped to the target, so equality below is enough to mean done.
        const std::int64_t progress = std::clamp<std::int64_t>(int_at(today, task.key), 0, task.target);
        Json entry = task_entry(day_text(day) + ":" + std::string(task.key), task.key, "daily", task.name,
                                goal_text(locale, progress, task.target, task.unit), task.kind, 1);
        entry["progress"] = progress;
        entry["ready"] = progress == task.target;
        entry["claimed"] = json_bool(claimed_today, entry["id"].get<std::string>(), false);
        list.push_back(std::move(entry));
    }
    for (const TaskPeriod& period : TASK_PERIODS) {
        const Json& cycle = json_at(json_at(book, "period_tasks"), period.period);
        const std::int64_t number = int_at(book, period.period == "weekly" ? "week" : "month", -1);
        for (const std::string_view key : PERIOD_TASK_KEYS) {
            const DailyTask* task = daily_task(key);
            const DailyTask& shown = task ? *task : SIGN_IN_TASK;
            const std::int64_t goal = period_target(period, key);
            const std::int64_t progress =
                std::clamp<std::int64_t>(int_at(json_at(cycle, "progress"), key), 0, goal);
            Json entry =
                task_entry(std::string(period.period) + ":" + std::to_string(number) + ":" + std::string(key),
                           key, period.period, shown.name, goal_text(locale, progress, goal, shown.unit),
                           "both", period.amount);
            entry["progress"] = progress;
            entry["ready"] = progress == goal;
            entry["claimed"] = json_bool(json_at(cycle, "claimed"), entry["id"].get<std::string>(), false);
            list.push_back(std::move(entry));
        }
    }
    return list;
}

// Claims one task by id, or every finished one with the id all. It walks a list built beforehand,
// so marking claims in the book doesn't disturb the loop. Check-in is skipped, as check_in pays
// it.
IncentiveResult claim_tasks(IncentiveBook& book, std::string_view id) {
    Json items = Json::object();
    for (const Json& task : tasks(book)) {
        const std::string task_id = json_string(task, "id", "");
        if (task_id == "checkin") continue;
        if (id != "all" && id != task_id) continue;
        if (!json_bool(task, "ready", false) || json_bool(task, "claimed", false)) continue;
        const std::string period = json_string(task, "period", "");
        // The mark is stored under the same id that tasks looks up, which keeps a task from paying
        // twice.
        if (period == "daily") {
            record_at(book, "tasks_claimed")[task_id] = true;
        } else {
            record_at(record_at(record_at(book, "period_tasks"), period), "claimed")[task_id] = true;
        }
        const std::string kind = json_string(task, "kind", "");
        const std::int64_t amount = int_at(task, "amount");
        // A spin task gives only tickets and a tactics task only dice; other kinds, such as both,
        // give the amount of each.
        if (kind != "spin") {
            add_int(record_at(book, "board"), "dice", amount);
            add_int(items, "dice", amount);
        }
        if (kind != "tactics") {
            add_int(book, "spin_tickets", amount);
            add_int(items, "spin_tickets", amount);
        }
    }
    if (items.empty()) return reject("暂无可领任务奖励");
    return Json{{"ok", true}, {"items", std::move(items)}, {"message", "任务奖励已领取"}};
}

bool checked_in_today(const IncentiveBook& book) {
    const std::string today = day_text(int_at(book, "day", -1));
    const Json& checked = json_at(book, "checked_days");
    // Day keys may have been written as 20000 or 20000.0; either form counts as checked in.
    return json_has(checked, today) || json_has(checked, today + ".0");
}

IncentiveResult check_in(IncentiveBook& book, Json& profile) {
    if (checked_in_today(book)) return reject("今日已签到");
    const Json& checked = json_at(book, "checked_days");
    // Taken before today's mark is written. roll_week empties the marks, so no marks means the
    // first check-in of the week, which earns a medkit.
    const bool first = !checked.is_object() || checked.empty();
    record_at(book, "checked_days")[day_text(int_at(book, "day", -1))] = true;
    add_int(book, "spin_tickets", 1);
    add_int(record_at(book, "board"), "dice", 1);
    advance_task(book, "checkin", 1);
    if (first) profile["medkits"] = saturating_add(json_int(profile, "medkits", 0), 1);
    Json items = Json{{"spin_tickets", 1}, {"dice", 1}, {"medkits", first ? 1 : 0}};
    return Json{{"ok", true},
                {"items", std::move(items)},
                {"message", first ? "转盘券 +1 · 骰子 +1 · 急救包 +1" : "转盘券 +1 · 骰子 +1"}};
}

// ---- Wheel and board --------------------------------------------------------------------------

std::int64_t remaining(const IncentiveBook& book, std::string_view kind) {
    const std::int64_t left =
        kind == "spin" ? int_at(book, "spin_tickets") : int_at(json_at(book, "board"), "dice");
    return std::max<std::int64_t>(0, left);
}

bool spin_used(const IncentiveBook& book, std::int64_t slot) {
    if (slot == SPIN_RETRY_SLOT) return json_bool(book, "spin_retry_used", false);
    return list_holds_number(json_at(book, "spin_results"), slot);
}

// Lists the slots not drawn in this round. Once all have been drawn, the full set is offered
// again, so spin has a slot to pick whatever the book holds.
std::vector<std::int64_t> spin_options(const IncentiveBook& book) {
    std::vector<std::int64_t> options;
    for (std::int64_t slot = 0; slot < SPIN_RETRY_SLOT; ++slot)
        if (!spin_used(book, slot)) options.push_back(slot);
    if (options.empty())
        for (std::int64_t slot = 0; slot < SPIN_RETRY_SLOT; ++slot) options.push_back(slot);
    return options;
}

Json spin_rewards(std::string_view tier, std::int64_t stage, const RewardCaps& reward_cap) {
    if (tier == "basic_energy") return Json{{"energy_gems", 10}};
    if (tier == "basic_fragments") return Json{{"fragments", 10}};
    if (tier == "bonus") return Json{{"energy_gems", 8}, {"fragments", 6}};
    if (tier == "rare") return rare_prize(reward_cap(stage), 6);
    return Json::object();
}

// The outcome follows from chance and choice, both passed in by the caller. chance decides the one
// free retry of a week, which keeps the ticket; choice picks among the slots still open.
IncentiveResult spin(IncentiveBook& book, Json& profile, std::int64_t chance, std::int64_t choice,
                     const RewardCaps& reward_cap) {
    if (remaining(book, "spin") < 1) return reject("请先完成任务并领取抽奖机会");
    const std::int64_t week = int_at(book, "week", -1);
    if (!json_bool(book, "spin_retry_used", false) && chance < SPIN_RETRY_PERCENT) {
        book["spin_retry_used"] = true;
        book["last_spin"] = Json{{"slot", SPIN_RETRY_SLOT}, {"retry", true}, {"week", week}};
        return Json{{"ok", true}, {"message", "再来一次 · 保留本次抽奖机会"}, {"spin", book["last_spin"]}};
    }
    const std::vector<std::int64_t> options = spin_options(book);
    const auto count = static_cast<std::int64_t>(options.size());
    // posmod keeps a negative or large choice inside the list: with slots 1, 4 and 6 open, both 5
    // and -1 pick slot 6.
    const std::int64_t slot = options[static_cast<std::size_t>(posmod(choice, count))];
    const Json& drawn = json_at(book, "spin_results");
    const std::int64_t drawn_count = drawn.is_array() ? static_cast<std::int64_t>(drawn.size()) : 0;
    // Counted from the larger of the counter and the drawn slots, and before the list may be
    // cleared below.
    book["weekly_spins"] = saturating_add(std::max(int_at(book, "weekly_spins"), drawn_count), 1);
    // A full set of options means that no slot or all slots have been drawn; either way a new
    // round starts with an empty list.
    if (count == SPIN_RETRY_SLOT) book["spin_results"] = Json::array();
    list_at(book, "spin_results").push_back(slot);
    book["spin_tickets"] = remaining(book, "spin") - 1;
    add_int(book, "daily_spins", 1);
    const Json items =
        spin_rewards(SPIN_TIERS[static_cast<std::size_t>(slot)], int_at(book, "gate", 1), reward_cap);
    credit_play_reward(book, profile, items);
    // The profile may hold the book: it is fetched again by the caller, so only copies are kept.
    Json outcome = Json{{"slot", slot}, {"items", items}, {"week", week}};
    book["last_spin"] = outcome;
    return Json{{"ok", true}, {"items", items}, {"spin", std::move(outcome)}};
}

Json tile_rewards(std::string_view kind, std::int64_t stage, const RewardCaps& reward_cap) {
    if (kind == "energy") return Json{{"energy_gems", 5}, {"fragments", 1}};
    if (kind == "scrap") return Json{{"energy_gems", 1}, {"fragments", 4}};
    if (kind == "bonus") return Json{{"energy_gems", 7}, {"fragments", 5}};
    if (kind == "die") return Json{{"dice", 1}};
    if (kind == "rare") return rare_prize(reward_cap(stage), 8);
    return Json{{"energy_gems", 2}, {"fragments", 2}};
}

// Rolls once if revision still matches the number of rolls. As each roll raises that number, a
// repeated or outdated request is turned down instead of using up another die.
IncentiveResult roll_board(IncentiveBook& book, Json& profile, std::int64_t revision, std::int64_t steps,
                           const RewardCaps& reward_cap) {
    if (revision != int_at(json_at(book, "board"), "rolls")) return reject("棋盘进度已更新");
    if (remaining(book, "tactics") < 1) return reject("请先完成任务并领取骰子");
    const std::int64_t moved = std::clamp<std::int64_t>(steps, 1, 6);
    Json& board = record_at(book, "board");
    const std::int64_t from = posmod(int_at(board, "position"), BOARD_SIZE);
    // On a board of 20 tiles, 5 steps from 18 end on 3. The lower number shows that the start was
    // reached or passed and adds a lap below; this needs a board of more than 6 tiles.
    const std::int64_t to = (from + moved) % BOARD_SIZE;
    const std::string_view kind = BOARD_TILES[static_cast<std::size_t>(to)];
    const Json items = tile_rewards(kind, int_at(book, "gate", 1), reward_cap);
    // One die is spent and any die won on the tile is added, so landing on a die tile costs
    // nothing.
    board["dice"] = saturating_add(remaining(book, "tactics") - 1, int_at(items, "dice"));
    board["position"] = to;
    if (to < from) add_int(board, "laps", 1);
    for (const char* key : {"rolls", "daily_rolls", "weekly_rolls"}) add_int(board, key, 1);
    Json roll =
        Json{{"from", from}, {"to", to}, {"steps", moved}, {"kind", std::string(kind)}, {"items", items}};
    board["last_roll"] = roll;
    // The profile comes last, because a new key in it may move a book that lives inside.
    credit_play_reward(book, profile, items);
    return Json{{"ok", true}, {"roll", std::move(roll)}, {"items", items}};
}

}  // namespace Incentives

}  // namespace tolvane
