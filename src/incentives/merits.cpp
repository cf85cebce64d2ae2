#include "incentives/merits.h"

#include <algorithm>
#include <array>
#include <vector>

#include "services/save_values.h"

namespace tolvane {

namespace {

// Clears of the campaign at which a medal is awarded.
constexpr std::array<std::int64_t, 8> MEDAL_CLEARS = {1, 5, 10, 20, 40, 60, 80, 108};
// Every this many known enemy models complete a series.
constexpr std::int64_t SERIES_SIZE = 10;

Json& award_slot(IncentiveBook& book, const std::string& id, std::string_view kind, Json items) {
    Json& awards = record_at(book, "awards");
    if (!json_has(awards, id))
        awards[id] = Json{{"kind", std::string(kind)}, {"items", std::move(items)}, {"claimed", false}};
    return awards[id];
}

}  // namespace

namespace Merits {

void add_discoveries(Json& book, const Json& sightings) {
    if (!sightings.is_object() || sightings.empty()) return;
    if (!book.is_object()) book = Json::object();
    std::vector<std::string> discovered;
    Json& known = book["known"];
    if (!known.is_object()) known = Json::object();
    for (const auto& [model, sighting] : sightings.items()) {
        if (model.empty()) continue;
        if (!json_has(known, model)) {
            known[model] = sighting;
            discovered.push_back(model);
            continue;
        }
        const std::string asset = json_string(sighting, "asset", "");
        if (!asset.empty()) {
            Json& entry = known[model];
            if (!entry.is_object()) entry = Json::object();
            entry["asset"] = asset;
        }
    }
    // Every newly sighted model earns its catalogue award.
    for (const std::string& model : discovered)
        award_slot(book, "catalog_" + model, "catalog", Json{{"training_xp", 20}, {"coins", 120}});
}

std::string model_id(std::string_view enemy_id, bool boss, std::string_view combat_role) {
    if (enemy_id.empty()) return "";
    if (boss) return std::string(enemy_id);
    if (combat_role == "mini") return "E21";
    if (combat_role == "tank") return "tank_" + std::string(enemy_id);
    return std::string(enemy_id);
}

std::string kill_kind(bool boss, std::string_view tier, bool ground, std::string_view model) {
    if (boss) return (tier == "mini" || tier == "miniboss") ? "miniboss" : "boss";
    if (ground) return "ground";
    if (model.substr(0, 5) == "tank_") return "heavy";
    if (model == "E21") return "boss";
    if (tier == "elite") return "elite";
    return "regular";
}

std::string weapon_track(std::string_view weapon) {
    static constexpr std::array<std::string_view, 11> TRACKED{"W01", "W03", "W04", "W05", "W06", "W07",
                                                              "W08", "W09", "W10", "W11", "W12"};
    for (std::string_view id : TRACKED)
        if (id == weapon) return "weapon_" + std::string(weapon);
    return "";
}

Json sighting(std::string_view asset, std::int64_t chapter_index) {
    Json record = Json::object();
    record["chapter"] = chapter_index;
    record["asset"] = std::string(asset);
    record["kills"] = 0;
    return record;
}

void refresh(IncentiveBook& book, const Json& profile, std::int64_t reward_cap) {
    if (!book.is_object()) book = Json::object();
    const Json& cleared = json_at(profile, "cleared");
    const std::int64_t clears = cleared.is_array() ? static_cast<std::int64_t>(cleared.size()) : 0;
    const Json& known = json_at(book, "known");
    const std::int64_t models = known.is_object() ? static_cast<std::int64_t>(known.size()) : 0;
    Json& counters = record_at(book, "merits");
    counters["clears"] = clears;
    counters["known"] = models;
    const std::int64_t cap = std::max<std::int64_t>(0, reward_cap);
    for (const std::int64_t step : MEDAL_CLEARS) {
        if (clears < step) break;
        award_slot(book, "medal_clears_" + std::to_string(step), "medal",
                   Json{{"training_xp", std::max<std::int64_t>(1, cap / 10)},
                        {"coins", std::max<std::int64_t>(1, cap / 5)},
                        {"energy_gems", std::max<std::int64_t>(1, cap / 100)}});
    }
    for (std::int64_t series = 1; series * SERIES_SIZE <= models; ++series) {
        award_slot(book, "series_known_" + std::to_string(series * SERIES_SIZE), "series",
                   Json{{"fragments", 10 * series}, {"spin_tickets", 1}});
    }
}

}  // namespace Merits
}  // namespace tolvane
