#include "incentives/incentives.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "services/save_values.h"

namespace tolvane {

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr std::int64_t UTC_PLUS_8 = 8 * 3600;

std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Sets `key` of `record` to `fallback` when it is missing or of another kind than the fallback.
void ensure_kind(Json& record, std::string_view key, const Json& fallback) {
    const Json& current = json_at(record, key);
    const bool same_kind = (fallback.is_number() && current.is_number()) || current.type() == fallback.type();
    if (!json_has(record, key) || !same_kind) record[std::string(key)] = fallback;
}

// ---- Actions of the incentive screens -------------------------------------------------------

// A day's task: its progress key in `tasks`, the progress it needs and what it pays.
struct Task {
    std::string_view id;
    std::string_view key;
    std::int64_t target;
    std::string_view reward;
    std::int64_t amount;
};

constexpr std::array<Task, 5> TASKS = {{
    {"daily_aircraft", "aircraft", 1, "dice", 1},
    {"daily_weapon", "weapon", 1, "spin_tickets", 1},
    {"daily_drone", "drone", 1, "dice", 1},
    {"daily_gear", "gear", 1, "spin_tickets", 1},
    {"daily_rescue", "rescue", 1, "dice", 1},
}};

// One prize of the wheel: its share of the hundred chances and what it pays; the retry pays
// nothing and keeps the ticket, once a week.
struct Prize {
    std::int64_t weight;
    std::string_view item;
    std::int64_t amount;
};

constexpr std::array<Prize, 8> PRIZES = {{
    {24, "fragments", 5},
    {20, "coins", 300},
    {16, "energy_gems", 20},
    {12, "fragments", 12},
    {10, "coins", 800},
    {8, "energy_gems", 60},
    {4, "fragments", 30},
    {6, "", 0},
}};
constexpr std::size_t RETRY_PRIZE = 7;
// Each prize shows in two slots of the wheel.
constexpr std::int64_t SLOTS_PER_PRIZE = 2;

// One tile of the dice board; the last tile closes the lap and pays the lap prize as well.
struct Tile {
    std::string_view item;
    std::int64_t amount;
};

constexpr std::array<Tile, 24> BOARD = {{
    {"coins", 200},      {"fragments", 3},    {"energy_gems", 10}, {"coins", 300},      {"dice", 1},
    {"fragments", 5},    {"coins", 250},      {"energy_gems", 15}, {"fragments", 4},    {"coins", 400},
    {"energy_gems", 20}, {"dice", 1},         {"fragments", 6},    {"coins", 350},      {"energy_gems", 12},
    {"fragments", 5},    {"coins", 500},      {"dice", 1},         {"energy_gems", 25}, {"fragments", 8},
    {"coins", 600},      {"energy_gems", 30}, {"fragments", 10},   {"coins", 800},
}};
constexpr Tile LAP_PRIZE = {"fragments", 20};

constexpr std::int64_t NO_DAY = std::numeric_limits<std::int64_t>::min();

IncentiveResult refused(std::string_view message) {
    return Json{{"ok", false}, {"message", std::string(message)}};
}

IncentiveResult granted(std::string_view message, Json items) {
    return Json{{"ok", true}, {"message", std::string(message)}, {"items", std::move(items)}};
}

void add_item(Json& items, std::string_view key, std::int64_t amount) {
    if (amount == 0) return;
    items[std::string(key)] = saturating_add(json_int(items, key, 0), amount);
}

void raise(Json& record, std::string_view key, std::int64_t amount) {
    record[std::string(key)] = saturating_add(std::max<std::int64_t>(0, json_int(record, key, 0)), amount);
}

// Credits items: fragments, spin tickets, dice and emblems into the book, everything else
// (training experience, coins, energy, medkits) into the profile. The book is finished with
// first, since adding a key to the profile may move a book that lives inside it.
void credit(IncentiveBook& book, Json& profile, const Json& items) {
    if (!items.is_object()) return;
    for (const auto& [key, value] : items.items()) {
        const std::int64_t amount = std::max<std::int64_t>(0, json_int(value, 0));
        if (key == "fragments" || key == "spin_tickets") {
            raise(book, key, amount);
        } else if (key == "dice") {
            raise(record_at(book, "board"), "dice", amount);
        } else if (key == "emblems") {
            Json& emblems = list_at(book, "emblems");
            for (std::int64_t i = 0; i < amount; ++i)
                emblems.push_back(Json{{"id", "M_monthly_gold"}, {"day", json_int(book, "day", 0)}});
        }
    }
    for (const auto& [key, value] : items.items()) {
        if (key == "fragments" || key == "spin_tickets" || key == "dice" || key == "emblems") continue;
        raise(profile, key, std::max<std::int64_t>(0, json_int(value, 0)));
    }
}

bool has_amount(const Json& items) {
    if (!items.is_object()) return false;
    for (const auto& [key, value] : items.items())
        if (json_int(value, 0) > 0) return true;
    return false;
}

}  // namespace

namespace Incentives {

std::int64_t day_of(std::int64_t unix_seconds) {
    return floor_div(saturating_add(unix_seconds, UTC_PLUS_8), SECONDS_PER_DAY);
}

std::int64_t day_now(const Clock& clock) {
    return day_of(clock.unix_seconds());
}

bool needs_prepare(const Json& profile, std::int64_t today) {
    const Json& book = json_at(profile, "incentives");
    if (!book.is_object()) return true;
    if (json_int(book, "day", std::numeric_limits<std::int64_t>::min()) < today) return true;
    for (const char* key : {"board", "period_tasks", "spin_retry_used", "weekly_spins"}) {
        if (!json_has(book, key)) return true;
    }
    return json_has(book, "spin") || json_has(book, "tactics");
}

Json& prepare(Json& profile, std::int64_t today, std::int64_t stage) {
    if (!profile.is_object()) profile = Json::object();
    Json& book = profile["incentives"];
    if (!book.is_object()) {
        book = Json::object();
        book["day"] = today;
        book["stage"] = stage;
    }
    ensure_kind(book, "day", today);
    ensure_kind(book, "stage", stage);
    ensure_kind(book, "fragments", 0);
    ensure_kind(book, "spin_tickets", 0);
    ensure_kind(book, "board", Json{{"dice", 0}, {"rolls", 0}});
    ensure_kind(book, "emblems", Json::array());
    ensure_kind(book, "known", Json::object());
    ensure_kind(book, "tasks", Json::object());
    ensure_kind(book, "period_tasks", Json::object());
    ensure_kind(book, "spin_retry_used", false);
    ensure_kind(book, "weekly_spins", 0);
    ensure_kind(book, "pools", Json::object());
    // The wheel and the board once kept pools of their own; their shape is gone.
    book.erase("spin");
    book.erase("tactics");
    if (today > json_int(book, "day", today)) {
        book["day"] = today;
        book["stage"] = stage;
        book["tasks"] = Json::object();
    }
    return book;
}

void advance_task(Json& book, std::string_view key, std::int64_t amount) {
    if (amount <= 0 || !book.is_object()) return;
    Json& tasks = book["tasks"];
    if (!tasks.is_object()) tasks = Json::object();
    const std::string name(key);
    tasks[name] = saturating_add(std::max<std::int64_t>(0, json_int(tasks, name, 0)), amount);
}

void settle(Json& book, Json& /*profile*/, const Json& /*result*/, Json& award, std::int64_t /*stage*/,
            std::int64_t /*open_stage*/) {
    if (!book.is_object()) book = Json::object();
    Json& pools = book["pools"];
    if (!pools.is_object()) pools = Json::object();
    Json reserved = Json::object();
    for (const std::string_view resource : RESOURCES) {
        const std::string key(resource);
        const std::int64_t amount = std::max<std::int64_t>(0, json_int(award, key, 0));
        // 30 %, a half going up; the amount is at most a chapter's reward cap, far from overflow.
        const std::int64_t held =
            amount > std::numeric_limits<std::int64_t>::max() / 4 ? amount / 10 * 3 : (3 * amount + 5) / 10;
        award[key] = amount - held;
        reserved[key] = held;
        pools[key] = saturating_add(std::max<std::int64_t>(0, json_int(pools, key, 0)), held);
    }
    award["incentive_reserved"] = reserved;
    award["incentive_day"] = json_int(book, "day", 0);
}

std::int64_t week_of(std::int64_t day) {
    // Day 0 (1 January 1970) was a Thursday: three days after the Monday that starts its week. A
    // saved day may be saturated at the end of the range.
    return floor_div(saturating_add(day, 3), 7);
}

IncentiveBook preview(const Json& profile, std::int64_t today, std::int64_t stage) {
    Json copy = Json::object();
    for (const char* key : {"cleared", "daily_last_day", "incentives"}) {
        if (json_has(profile, key)) copy[key] = json_at(profile, key);
    }
    return prepare(copy, today, stage);
}

std::int64_t remaining(const IncentiveBook& book, std::string_view kind) {
    const std::int64_t left =
        kind == "spin" ? json_int(book, "spin_tickets", 0) : json_int(json_at(book, "board"), "dice", 0);
    return std::max<std::int64_t>(0, left);
}

IncentiveResult check_in(IncentiveBook& book, Json& profile) {
    const std::int64_t day = json_int(book, "day", 0);
    if (json_int(book, "checkin_day", NO_DAY) == day) return refused("今日已签到");
    Json items = Json{{"spin_tickets", 1}, {"dice", 1}};
    book["checkin_day"] = day;
    if (json_int(book, "checkin_week", NO_DAY) != week_of(day)) {
        book["checkin_week"] = week_of(day);
        items["medkits"] = 1;
    }
    credit(book, profile, items);
    return granted("签到成功", std::move(items));
}

IncentiveResult claim_tasks(IncentiveBook& book, std::string_view id) {
    const std::int64_t day = json_int(book, "day", 0);
    const Json& progress = json_at(book, "tasks");
    Json items = Json::object();
    Json claimed = Json::array();
    for (const Task& task : TASKS) {
        if (id != "all" && id != task.id) continue;
        if (json_int(progress, task.key, 0) < task.target) continue;
        if (json_int(json_at(book, "task_claims"), task.id, NO_DAY) == day) continue;
        add_item(items, task.reward, task.amount);
        claimed.push_back(std::string(task.id));
    }
    if (claimed.empty()) return refused("暂无可领任务奖励");
    Json& claims = record_at(book, "task_claims");
    for (const Json& task : claimed) claims[task.get<std::string>()] = day;
    Json ignored_profile = Json::object();
    credit(book, ignored_profile, items);
    IncentiveResult result = granted("任务奖励已领取", std::move(items));
    result["claimed"] = std::move(claimed);
    return result;
}

IncentiveResult claim(IncentiveBook& book, Json& profile, std::string_view key) {
    if (key != "daily" && key != "weekly" && key != "monthly" && key != "collection")
        return refused("未知奖励");
    const std::int64_t day = json_int(book, "day", 0);
    Json items = Json::object();
    if (key == "daily") {
        // The held-back share of the runs, paid out once a day.
        const Json& pools = json_at(book, "pools");
        for (const std::string_view resource : RESOURCES)
            add_item(items, resource, std::max<std::int64_t>(0, json_int(pools, resource, 0)));
        if (!has_amount(items)) return refused("暂无可领补给");
        if (json_int(book, "daily_claim_day", NO_DAY) == day) return refused("今日额度已用完，余量待领");
        book["daily_claim_day"] = day;
        Json& emptied = record_at(book, "pools");
        for (const std::string_view resource : RESOURCES) emptied[std::string(resource)] = 0;
    } else {
        const Json& box = json_at(json_at(book, "boxes"), key);
        if (box.is_object()) {
            for (const auto& [item, amount] : box.items())
                add_item(items, item, std::max<std::int64_t>(0, json_int(amount, 0)));
        }
        if (!has_amount(items)) return refused("暂无可领补给");
        record_at(book, "boxes")[std::string(key)] = Json::object();
    }
    Json paid = Json::object();
    Json extras = Json::object();
    for (const auto& [item, amount] : items.items()) {
        const bool wallet = std::find(RESOURCES.begin(), RESOURCES.end(), item) != RESOURCES.end();
        (wallet ? paid : extras)[item] = amount;
    }
    credit(book, profile, items);
    IncentiveResult result = granted("补给已到账", std::move(items));
    result["paid"] = std::move(paid);
    result["extras"] = std::move(extras);
    result["chest"] = std::string(key);
    return result;
}

IncentiveResult spin(IncentiveBook& book, Json& profile, std::int64_t chance, std::int64_t choice) {
    if (remaining(book, "spin") <= 0) return refused("请先完成任务并领取抽奖机会");
    const std::int64_t roll = std::clamp<std::int64_t>(chance, 0, 99);
    std::size_t prize = 0;
    for (std::int64_t below = 0; prize < PRIZES.size(); ++prize) {
        below += PRIZES[prize].weight;
        if (roll < below) break;
    }
    prize = std::min(prize, PRIZES.size() - 1);
    const std::int64_t week = week_of(json_int(book, "day", 0));
    // The free retry comes once a week; after it the same chance wins the first prize.
    const bool retry_spent = json_int(book, "spin_retry_week", NO_DAY) == week;
    if (prize == RETRY_PRIZE && retry_spent) prize = 0;
    const std::int64_t slot = static_cast<std::int64_t>(prize) * SLOTS_PER_PRIZE +
                              std::max<std::int64_t>(0, choice) % SLOTS_PER_PRIZE;
    Json record = Json{{"prize", static_cast<std::int64_t>(prize)}, {"slot", slot}};
    raise(book, "weekly_spins", 1);
    if (prize == RETRY_PRIZE) {
        book["spin_retry_week"] = week;
        book["spin_retry_used"] = true;
        IncentiveResult result = granted("再来一次 · 保留本次抽奖机会", Json::object());
        result["spin"] = std::move(record);
        return result;
    }
    book["spin_tickets"] = remaining(book, "spin") - 1;
    Json items = Json::object();
    add_item(items, PRIZES[prize].item, PRIZES[prize].amount);
    credit(book, profile, items);
    IncentiveResult result = granted("奖励已到账", std::move(items));
    result["spin"] = std::move(record);
    return result;
}

IncentiveResult roll_board(IncentiveBook& book, Json& profile, std::int64_t revision, std::int64_t steps) {
    Json& board = record_at(book, "board");
    const std::int64_t rolls = std::max<std::int64_t>(0, json_int(board, "rolls", 0));
    if (revision != rolls) return refused("棋盘进度已更新");
    if (remaining(book, "tactics") <= 0) return refused("请先完成任务并领取骰子");
    const std::int64_t tiles = static_cast<std::int64_t>(BOARD.size());
    const std::int64_t from = std::clamp<std::int64_t>(json_int(board, "position", 0), 0, tiles - 1);
    const std::int64_t moved = std::clamp<std::int64_t>(steps, 1, 6);
    const std::int64_t to = std::min(tiles - 1, from + moved);
    board["dice"] = remaining(book, "tactics") - 1;
    Json items = Json::object();
    add_item(items, BOARD[static_cast<std::size_t>(to)].item, BOARD[static_cast<std::size_t>(to)].amount);
    Json record = Json{{"steps", moved}, {"from", from}, {"to", to}};
    if (to == tiles - 1) {
        // The lap is done: a new board starts with its roll count at zero.
        add_item(items, LAP_PRIZE.item, LAP_PRIZE.amount);
        board["position"] = 0;
        board["rolls"] = 0;
        raise(board, "laps", 1);
        record["lap"] = true;
    } else {
        board["position"] = to;
        board["rolls"] = saturating_add(rolls, 1);
    }
    Json& board_after = record_at(book, "board");
    record["rolls"] = json_int(board_after, "rolls", 0);
    credit(book, profile, items);
    IncentiveResult result = granted("奖励已到账", std::move(items));
    result["roll"] = std::move(record);
    return result;
}

IncentiveResult request_record(const FlightData& data, IncentiveBook& book, Json& profile,
                               std::string_view award_id, std::int64_t completed_stage) {
    const std::string id(award_id);
    if (!json_at(json_at(book, "awards"), id).is_object()) return refused("尚未达标");
    if (Merits::is_direct(id)) {
        const std::optional<Merits::AwardOffer> offer = Merits::direct_offer(data, book, id, completed_stage);
        if (!offer) return refused("暂无可领补给");
        if (offer->claimed) return refused("奖励已领取");
        // Only a medal waits for the first clear: a model's worth is fixed by its debut.
        if (!offer->ready)
            return refused(id.rfind("medal:", 0) == 0 ? "通关第 1 关后可领取" : "暂无可领补给");
        Json paid = Json::object();
        for (std::size_t i = 0; i < RESOURCES.size(); ++i) add_item(paid, RESOURCES[i], offer->paid[i]);
        Json& record = record_at(book, "awards")[id];
        record["direct_paid"] = true;
        record["basis_stage"] = offer->stage;
        record["amount"] = offer->amount;
        record["queued"] = true;
        Json& queue = list_at(book, "collection_queue");
        queue.erase(std::remove(queue.begin(), queue.end(), Json(id)), queue.end());
        credit(book, profile, paid);
        IncentiveResult result = granted("补给已到账", paid);
        result["paid"] = std::move(paid);
        result["award"] = id;
        return result;
    }
    // A series reward is registered for the collection pool, which funds it.
    // Not built yet: the collection pool's funding, oldest registration first.
    Json& record = record_at(book, "awards")[id];
    if (!json_bool(record, "queued", false)) {
        record["queued"] = true;
        list_at(book, "collection_queue").push_back(id);
    }
    IncentiveResult result = claim(book, profile, "collection");
    if (!json_bool(result, "ok", false)) result = granted("已登记，常驻补给待发", Json::object());
    result["award"] = id;
    return result;
}

}  // namespace Incentives

}  // namespace tolvane
