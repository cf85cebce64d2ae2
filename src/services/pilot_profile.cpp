/*
 * Loads the player's saved state, brings it up to the current schema, and answers questions about
 * it while passing changes to the save store. A change is built on a copy and handed to `write`,
 * which folds in the pending story marks, compares old and new state for bag news, and swaps the
 * state in once the store has accepted it. Queued story scenes share that path: they count as
 * unlocked at once but reach disk with the next successful write. The queries read the current
 * state, and the growth caps and incentive stage are derived from the highest cleared chapter.
 */
#include "services/pilot_profile.h"

#include <algorithm>
#include <string>

#include "incentives/incentives.h"
#include "services/drone_catalog.h"
#include "services/equipment.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/save_values.h"

namespace tolvane {

namespace {

// Anything but an array counts as empty, so a malformed list cannot raise a size comparison.
std::int64_t list_size(const Json& value) {
    return value.is_array() ? static_cast<std::int64_t>(value.size()) : 0;
}

// A count of the bag as the news test compares it: a hand-edited negative count is none.
std::int64_t count_at(const Json& record, std::string_view key) {
    return std::max<std::int64_t>(0, json_int(record, key, 0));
}

// Fills %d placeholders in order, for texts shown before the text service exists.
std::string fill_numbers(std::string_view pattern, std::initializer_list<std::int64_t> numbers) {
    // Placeholders beyond the given numbers stay as written: "%d/%d" with only 3 gives "3/%d".
    // Surplus numbers are dropped.
    std::string text;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && next != numbers.end()) {
            text += std::to_string(*next++);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace

// The state must be loaded before the migration check reads it. The result of that check is
// ignored: after a failed write the profile goes on with the state as loaded.
PilotProfile::PilotProfile(const UserData& files, const FlightData& data, const Clock& clock,
                           RandomSource& random, Log* log)
    : data_(data), clock_(clock), random_(random), store_(files, log) {
    state_ = store_.load();
    ensure_migrated();
}

// A save without a schema number counts as schema 1. Both migrations work on one candidate and end
// in a single write, so a half-migrated save is never stored.
bool PilotProfile::ensure_migrated() {
    const bool old_schema = json_int(state_, "schema", 1) < SAVE_SCHEMA;
    if (!old_schema && !Equipment::needs_migration(state_)) return true;
    Json candidate = old_schema ? Progression::migrate(data_, state_) : state_;
    // Asked again of the candidate, because the schema migration may have changed what the
    // equipment check looks at.
    if (Equipment::needs_migration(candidate)) candidate = Equipment::migrate(data_, candidate);
    return write(std::move(candidate));
}

bool PilotProfile::write(Json next) {
    if (!next.is_object()) return false;
    if (!pending_story_scenes_.empty()) {
        const Json& saved = json_at(next, "story_scenes");
        Json scenes = saved.is_object() ? saved : Json::object();
        for (const auto& [key, value] : pending_story_scenes_.items()) scenes[key] = true;
        next["story_scenes"] = std::move(scenes);
    }
    if (pending_story_unread_) next["story_archive_unread"] = *pending_story_unread_;
    // Needs `state_` to be still the old state, so it comes before the swap below. The mark is
    // only raised here, never cleared.
    if (bag_news(state_, next)) next["bag_unread"] = true;

    // On failure the pending marks stay queued for the next write.
    if (!store_.write(next)) return false;
    state_ = std::move(next);
    pending_story_scenes_ = Json::object();
    pending_story_unread_.reset();
    return true;
}

bool PilotProfile::_write_upgrade(Json next, std::string_view kind) {
    // `book` refers into `next`, so the task progress is saved together with the purchase or not
    // at all. The reference must not be used after the move.
    Json& book = Incentives::prepare(data_, next, calendar_day(), stage(), reward_caps());
    Incentives::advance_task(book, kind, 1);
    return write(std::move(next));
}

bool PilotProfile::_queue_story_scene(std::string_view key) {
    if (key.empty() || has_story_scene(key)) return false;
    pending_story_scenes_[std::string(key)] = true;
    pending_story_unread_ = true;
    return true;
}

RewardCaps PilotProfile::reward_caps() const {
    // The returned function captures `this` and must not outlive the profile.
    return [this](std::int64_t chapter) { return Progression::reward_cap(data_, chapter); };
}

bool PilotProfile::has_story_scene(std::string_view key) const {
    return json_has(pending_story_scenes_, key) || json_has(json_at(state_, "story_scenes"), key);
}

// Only growth is news: spending or losing items returns false.
bool PilotProfile::bag_news(const Json& before, const Json& after) const {
    if (count_at(after, "medkits") > count_at(before, "medkits")) return true;

    const Json& old_book = json_at(before, "incentives");
    const Json& new_book = json_at(after, "incentives");
    for (const char* key : {"fragments", "spin_tickets"}) {
        if (count_at(new_book, key) > count_at(old_book, key)) return true;
    }
    // An old book counted its dice as tactics tickets.
    const Json& old_board = json_at(old_book, "board");
    // Without this fallback, converting 4 old tickets into 4 dice would look like a gain; with it,
    // only a fifth die is news.
    const std::int64_t old_dice =
        json_has(old_board, "dice") ? count_at(old_board, "dice") : count_at(old_book, "tactics_tickets");
    if (count_at(json_at(new_book, "board"), "dice") > old_dice) return true;
    if (list_size(json_at(new_book, "emblems")) > list_size(json_at(old_book, "emblems"))) return true;

    const Json& old_owned = json_at(before, "owned");
    const Json& new_owned = json_at(after, "owned");
    // New ids are searched for only when the list grew; of those, only drones count as news.
    if (list_size(new_owned) <= list_size(old_owned)) return false;
    const Json& drones = DroneSystem::drones(data_);
    for (const Json& item : new_owned) {
        // Reading a string reference from a non-string entry would throw.
        if (!item.is_string()) continue;
        const std::string& id = item.get_ref<const std::string&>();
        if (json_has(drones, id) && !list_has(old_owned, id)) return true;
    }
    return false;
}

std::string PilotProfile::format(std::string_view pattern, std::int64_t first) const {
    if (locale_) return locale_->format_text(pattern, GameLocale::Value(first));
    return fill_numbers(pattern, {first});
}

std::string PilotProfile::format(std::string_view pattern, std::int64_t first, std::int64_t second) const {
    if (locale_) return locale_->format_text(pattern, {GameLocale::Value(first), GameLocale::Value(second)});
    return fill_numbers(pattern, {first, second});
}

std::int64_t PilotProfile::highest() const {
    return Progression::highest_cleared(state_);
}

std::int64_t PilotProfile::cleared_count() const {
    return list_size(json_at(state_, "cleared"));
}

bool PilotProfile::has_cleared(std::string_view chapter_id) const {
    return list_has(json_at(state_, "cleared"), chapter_id);
}

std::int64_t PilotProfile::balance(std::string_view key) const {
    if (key == "fragments") return json_int(json_at(state_, "incentives"), "fragments", 0);
    if (key == "shards") return json_int(state_, "energy_gems", 0);
    return json_int(state_, key, 0);
}

bool PilotProfile::owned(std::string_view item_id) const {
    return list_has(json_at(state_, "owned"), item_id);
}

Progression::GrowthCaps PilotProfile::progression_caps() const {
    return Progression::caps(highest());
}

std::int64_t PilotProfile::unlock_for(std::string_view cap_key, std::int64_t target) const {
    // Counting up from zero makes the first hit the smallest answer. A result of 108 can mean
    // either that the target is reached there or that it never is.
    for (std::int64_t cleared = 0; cleared <= 108; ++cleared) {
        const auto cap = Progression::caps(cleared).get(cap_key);
        if (cap && *cap >= target) return cleared;
    }
    return 108;
}

std::int64_t PilotProfile::stage() const {
    // The saturating sum keeps a huge saved value from overflowing. Highest 41 gives stage 42; 108
    // and above give 109.
    return std::min<std::int64_t>(LAST_STAGE, saturating_add(highest(), 1));
}

std::int64_t PilotProfile::calendar_day() const {
    return Incentives::day_now(clock_);
}

}  // namespace tolvane
