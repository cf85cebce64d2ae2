// Settlement of a finished run: the run is rated, its rewards are decided from the chapter's
// reward cap, part of them is held back for the incentives, and the award is stored under the
// run's receipt so that the same run can never be paid twice.

#include <algorithm>
#include <string>

#include "incentives/incentives.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/save_values.h"

namespace tolvane {

namespace {

Json refusal() {
    return Json{{"ok", false}};
}

// A receipt settled before awards were stored: already claimed, nothing to show.
Json zero_award() {
    return Json{{"ok", true},       {"already_claimed", true},
                {"coins", 0},       {"energy_gems", 0},
                {"training_xp", 0}, {"stars", 0},
                {"score", 0},       {"perfect", false},
                {"first", false},   {"weapon", ""},
                {"medkits", 0}};
}

void add_to(Json& next, std::string_view key, std::int64_t amount) {
    next[std::string(key)] = saturating_add(json_int(next, key, 0), std::max<std::int64_t>(0, amount));
}

}  // namespace

Json PilotProfile::settle_result(const Json& result, std::string_view story_key) {
    if (!ensure_migrated()) return refusal();

    const std::string chapter = json_string(result, "chapter", "");
    const std::string receipt = json_string(result, "receipt", "");
    const Json& chapter_entry = data_.entry("chapters", chapter);
    if (receipt.empty() || chapter.empty() || !chapter_entry.is_object()) return refusal();

    const Json& stored = json_at(json_at(state_, "settlements"), receipt);
    if (stored.is_object()) {
        Json repeated = stored;
        repeated["ok"] = true;
        repeated["already_claimed"] = true;
        return repeated;
    }
    if (list_has(json_at(state_, "receipts"), receipt)) return zero_award();

    const std::int64_t index = json_int(chapter_entry, "index", 0);
    if (index > saturating_add(highest(), 1)) return refusal();

    const Progression::RunRating rated = Progression::rating(result);
    const bool won = json_bool(result, "won", false);
    const std::int64_t cap = Progression::reward_cap(data_, index);
    const double progress = std::clamp(json_real(result, "completion", 0.0), 0.0, 1.0);
    const std::int64_t amount = floor_to_int(static_cast<double>(cap) * rated.ratio);

    Json next = state_;
    const std::int64_t stage_before = stage();
    const std::int64_t today = json_int(result, "settled_day", calendar_day());
    Merits::add_discoveries(Incentives::prepare(data_, next, today, stage_before, reward_caps()),
                            json_at(result, "discoveries"));

    const bool first = won && !list_has(json_at(next, "cleared"), chapter);
    Json award = Json::object();
    award["ok"] = true;
    award["already_claimed"] = false;
    award["chapter"] = chapter;
    award["first"] = first;
    award["score"] = rated.score;
    award["stars"] = rated.stars;
    award["perfect"] = rated.perfect;
    award["ratio"] = rated.ratio;
    award["cap"] = cap;
    const double cap_real = static_cast<double>(cap);
    award["training_xp"] = won ? amount : floor_to_int(cap_real * 0.3 * progress);
    award["coins"] = won ? amount : floor_to_int(cap_real * 0.2 * progress);
    award["energy_gems"] = won ? amount : floor_to_int(cap_real * 0.1 * progress);
    award["medkits"] = 0;
    award["weapon"] = first ? json_string(chapter_entry, "weapon_reward", "") : std::string();

    if (won) {
        if (first) list_at(next, "cleared").push_back(chapter);
        const std::int64_t wins =
            saturating_add(std::max<std::int64_t>(0, json_int(next, "salvage_runs", 0)), 1);
        next["salvage_runs"] = wins;
        if (wins % 3 == 0) award["medkits"] = 1;
        Json& ratings = record_at(next, "chapter_ratings");
        const Json& best = json_at(ratings, chapter);
        ratings[chapter] = Json{{"stars", std::max(rated.stars, json_int(best, "stars", 0))},
                                {"score", std::max(rated.score, json_int(best, "score", 0))},
                                {"perfect", rated.perfect || json_bool(best, "perfect", false)}};
    }

    // After a win the next chapter opens; after a loss the run's own chapter counts as reached.
    const std::int64_t open_stage =
        std::max(stage_before, std::min<std::int64_t>(LAST_STAGE, saturating_add(index, won ? 1 : 0)));
    // Fetched again: the working copy's own keys may have moved the book.
    Incentives::settle(data_, next["incentives"], next, result, award, index, open_stage, reward_caps(),
                       clock_.unix_seconds());

    for (const char* key : {"training_xp", "coins", "energy_gems", "medkits"})
        add_to(next, key, json_int(award, key, 0));
    list_at(next, "receipts").push_back(receipt);
    record_at(next, "settlements")[receipt] = award;

    // The victory scene counts as seen at once, even if this write fails.
    if (first) _queue_story_scene(story_key);

    if (!write(std::move(next))) return refusal();
    return award;
}

}  // namespace tolvane
