#include "incentives/incentives.h"

#include <limits>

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

}  // namespace

namespace Incentives {

std::int64_t day_of(std::int64_t unix_seconds) {
    return floor_div(unix_seconds + UTC_PLUS_8, SECONDS_PER_DAY);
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

}  // namespace Incentives

namespace Merits {

void add_discoveries(Json& book, const Json& sightings) {
    if (!sightings.is_object() || sightings.empty()) return;
    if (!book.is_object()) book = Json::object();
    Json& known = book["known"];
    if (!known.is_object()) known = Json::object();
    for (const auto& [model, sighting] : sightings.items()) {
        if (model.empty()) continue;
        if (!json_has(known, model)) {
            known[model] = sighting;
            continue;
        }
        const std::string asset = json_string(sighting, "asset", "");
        if (!asset.empty()) {
            Json& entry = known[model];
            if (!entry.is_object()) entry = Json::object();
            entry["asset"] = asset;
        }
    }
}

}  // namespace Merits
}  // namespace tolvane
