/*
 * Reads gear data from a profile or a save and turns it into flight bonuses, and rewrites saves of
 * an older layout. The bonus path runs from `opening` through `value`, which multiplies the
 * catalogue's cap by the level that `saved_level` reads. The save path is separate:
 * `needs_migration` tells whether `migrate` has work to do, and `migrate` edits a copy and returns
 * it, so the caller's save stays as it was. Nothing here keeps state between calls.
 */
#include "services/equipment.h"

#include <algorithm>
#include <cstdio>

#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/save_values.h"

namespace tolvane::Equipment {

namespace {

constexpr std::int64_t MAX_LEVEL = 3;
constexpr std::int64_t MAX_OLD_RANK = 30;
constexpr std::int64_t RETIRED_GEAR_PRICE = 70;

// The coins an old save paid for the ranks of one gear.
std::int64_t invested_in_ranks(const Json& gear_ranks, std::string_view id) {
    // A missing or negative rank counts as 0 and pays back nothing, and a rank above
    // `MAX_OLD_RANK` pays back no more than that rank does, so a damaged save cannot claim
    // unlimited coins.
    const std::int64_t rank = std::clamp<std::int64_t>(json_int(gear_ranks, id, 0), 0, MAX_OLD_RANK);
    std::int64_t coins = 0;
    // The cost is summed rank by rank. Rank 2 gives (60 + 30 + 2) + (60 + 60 + 8) = 92 + 128 = 220
    // coins.
    for (std::int64_t r = 1; r <= rank; ++r) coins += 60 + 30 * r + 2 * r * r;
    return coins;
}

// Rebuilds the list without `item`, so duplicates go as well. The other entries keep their order,
// including those that are not strings, and a value that is no array is left alone.
void remove_all(Json& list, std::string_view item) {
    if (!list.is_array()) return;
    Json kept = Json::array();
    for (Json& entry : list) {
        if (!(entry.is_string() && entry.get_ref<const std::string&>() == item))
            kept.push_back(std::move(entry));
    }
    list = std::move(kept);
}

}  // namespace

const Json& catalog(const FlightData& data) {
    return data.records("equipment");
}

std::int64_t saved_level(const Json& state, std::string_view id) {
    // A saved 0 reads as level 1 and a saved 7 as level 3, so callers can multiply by the result
    // without checking it.
    return std::clamp<std::int64_t>(json_int(json_at(state, "gear_levels"), id, 1), 1, MAX_LEVEL);
}

double value(const PilotProfile& profile, std::string_view id) {
    const Json& entry = json_at(catalog(profile.data()), id);
    if (!entry.is_object()) return 0.0;
    // A cap of 0.15 at level 2 gives 0.15 * 2 / 3 = 0.10. A missing cap gives 0.
    return json_real(entry, "cap", 0.0) * static_cast<double>(saved_level(profile.state(), id)) / 3.0;
}

Json opening(const PilotProfile& profile) {
    Json bonus = Json::object();
    const std::string gear = json_string(profile.state(), "gear", "");
    // A save can name a gear that the player does not own or that the catalogue lacks. Such a gear
    // yields the empty object, not an entry of 0.
    if (!gear.empty() && profile.owned(gear) && json_has(catalog(profile.data()), gear)) {
        bonus[gear] = value(profile, gear);
    }
    return bonus;
}

std::string percent(double amount) {
    char text[64];
    // `snprintf` never writes past the buffer: a text that is too long for it is cut.
    std::snprintf(text, sizeof text, "%.1f", amount * 100.0);
    std::string written(text);
    if (written.size() >= 2 && written.compare(written.size() - 2, 2, ".0") == 0)
        written.resize(written.size() - 2);
    // A tiny negative share such as -0.0004 prints as "-0.0" and is cut to "-0". The sign is
    // dropped here so that it reads "0%".
    if (written == "-0") written = "0";
    return written + "%";
}

bool needs_migration(const Json& save) {
    // A save without the revision key reads as revision 0 and is converted. The remaining tests
    // catch saves that carry the current revision but still hold the retired gear somewhere.
    return json_int(save, "equipment_revision", 0) < REVISION ||
           list_has(json_at(save, "owned"), RETIRED_GEAR) || json_string(save, "gear", "") == RETIRED_GEAR ||
           json_has(json_at(save, "gear_ranks"), RETIRED_GEAR);
}

Json migrate(const FlightData& data, const Json& save) {
    Json next = save;
    if (!next.is_object()) next = Json::object();
    // Read before the branch below writes the new revision into `next`.
    const bool old_revision = json_int(next, "equipment_revision", 0) < REVISION;
    // Local copies: adding keys to the save record may move its members.
    Json owned = json_at(next, "owned").is_array() ? json_at(next, "owned") : Json::array();
    Json gear_ranks = json_at(next, "gear_ranks").is_object() ? json_at(next, "gear_ranks") : Json::object();

    // The retired gear: its price and every rank bought for it come back as coins.
    std::int64_t refund = invested_in_ranks(gear_ranks, RETIRED_GEAR);
    // The price is added once even when the list names the gear twice, while `remove_all` takes
    // out both entries.
    if (list_has(owned, RETIRED_GEAR)) refund += RETIRED_GEAR_PRICE;
    remove_all(owned, RETIRED_GEAR);
    // This has to come before the starter gear is chosen, because an old save gets the starter
    // only when its gear slot is empty.
    if (json_string(next, "gear", "") == RETIRED_GEAR) next["gear"] = "";
    // The ranks were counted above. Erasing them keeps the catalogue loop from paying for them a
    // second time if the catalogue still lists this gear.
    gear_ranks.erase(std::string(RETIRED_GEAR));

    if (old_revision) {
        // Old gear ranks become levels: each level the player's progress and investment reach,
        // and whatever was invested beyond the levels comes back as coins.
        const std::int64_t highest = Progression::highest_cleared(next);
        const Json& progression = data.records("equipment_progression");
        const Json& saved_levels = json_at(next, "gear_levels");
        Json levels = saved_levels.is_object() ? saved_levels : Json::object();
        for (const auto& [id, entry] : catalog(data).items()) {
            std::int64_t left = invested_in_ranks(gear_ranks, id);
            std::int64_t chosen = 1;
            // Levels are bought in order and the first one out of reach ends the loop. With 220
            // coins invested, steps priced 100 and 200 and enough progress for both, level 2
            // leaves 120, level 3 is too dear, and the 120 go into the refund.
            for (std::int64_t lv = 2; lv <= MAX_LEVEL; ++lv) {
                const Json& step = json_at(progression, std::to_string(lv));
                if (!step.is_object() || json_int(step, "cleared", 0) > highest) break;
                const std::int64_t price = json_int(step, "coins", 0);
                if (price > left) break;
                left = saturating_sub(left, price);
                chosen = lv;
            }
            const std::int64_t saved = std::clamp<std::int64_t>(json_int(levels, id, 1), 1, MAX_LEVEL);
            // A level already in the save is never lowered by the conversion.
            levels[id] = std::max(chosen, saved);
            refund = saturating_add(refund, left);
            // Converted ranks are removed so that they cannot be counted again. Ranks of ids
            // outside the catalogue stay in the save.
            gear_ranks.erase(id);
        }
        next["gear_levels"] = levels;
        if (!list_has(owned, STARTER_GEAR)) owned.push_back(std::string(STARTER_GEAR));
        if (json_string(next, "gear", "").empty()) next["gear"] = std::string(STARTER_GEAR);
        next["equipment_revision"] = REVISION;
    }
    next["owned"] = owned;
    next["gear_ranks"] = gear_ranks;
    // The sum stops at the integer limit instead of wrapping around. On a save that is already
    // converted the refund is 0, so running the conversion again adds no coins.
    next["coins"] = saturating_add(json_int(next, "coins", 0), refund);
    next["retired_gear_refund"] = saturating_add(json_int(next, "retired_gear_refund", 0), refund);
    return next;
}

}  // namespace tolvane::Equipment
