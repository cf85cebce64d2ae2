#include "services/progression.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "services/flight_data.h"
#include "services/save_values.h"

namespace tolvane::Progression {

namespace {

constexpr std::int64_t FINAL_CLEARED = 108;
constexpr std::int64_t MAX_BAND = 27;
constexpr std::int64_t MAX_TRAINING_RANK = 30;

double setting(const FlightData& data, std::string_view key, double fallback) {
    return json_real(config(data), key, fallback);
}

// The cap growth of chapter c: from 1 at chapter 1 to `reward_cap_multiplier` at
// `reward_cap_chapter` and later.
double growth(const FlightData& data, std::int64_t chapter) {
    const std::int64_t last = json_int(config(data), "reward_cap_chapter", 1);
    const double multiplier = setting(data, "reward_cap_multiplier", 1.0);
    if (last <= 1) return chapter >= 1 ? multiplier : 1.0;
    const auto clamped = static_cast<double>(std::clamp<std::int64_t>(chapter, 1, last));
    return std::pow(multiplier, (clamped - 1.0) / static_cast<double>(last - 1));
}

std::int64_t parse_integer(std::string_view text, std::int64_t fallback) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (error == std::errc() && end == text.data() + text.size()) ? value : fallback;
}

// One number of a prerequisite's [hp ranks, armor ranks]; 0 when it is missing.
std::int64_t requirement(const Json& needs, std::size_t index) {
    return needs.is_array() && index < needs.size() ? json_int(needs[index], 0) : 0;
}

const Json& saved_stats(const Json& state, std::string_view aircraft_id) {
    return json_at(json_at(json_at(state, "training"), aircraft_id), "stats");
}

}  // namespace

bool is_stat_key(std::string_view key) {
    return std::find(STAT_KEYS.begin(), STAT_KEYS.end(), key) != STAT_KEYS.end();
}

bool is_element(std::string_view key) {
    return std::find(ELEMENTS.begin(), ELEMENTS.end(), key) != ELEMENTS.end();
}

std::optional<std::int64_t> GrowthCaps::get(std::string_view key) const {
    if (key == "fighter") return fighter;
    if (key == "meta") return meta;
    if (key == "gear") return gear;
    if (key == "rescue") return rescue;
    if (key == "chance") return chance;
    if (key == "resistance") return resistance;
    return std::nullopt;
}

const Json& config(const FlightData& data) {
    return data.records("progression_v2");
}

GrowthCaps caps(std::int64_t cleared) {
    const std::int64_t band = std::clamp<std::int64_t>(saturating_add(cleared, 1) / 4, 0, MAX_BAND);
    const bool final = cleared >= FINAL_CLEARED;
    GrowthCaps result;
    result.fighter = final ? 30 : std::min<std::int64_t>(29, 2 + band);
    result.meta = final ? 100 : std::min<std::int64_t>(98, 4 + 94 * band / MAX_BAND);
    result.gear = final ? 30 : std::min<std::int64_t>(29, 1 + band);
    result.rescue = final ? 30 : std::min<std::int64_t>(29, 1 + band);
    result.chance = std::min<std::int64_t>(20, 20 * band / MAX_BAND);
    result.resistance = cleared < 3 ? 0 : std::min<std::int64_t>(10, 1 + band / 3);
    return result;
}

std::optional<std::int64_t> chapter_number(std::string_view chapter_id) {
    if (chapter_id.size() < 2 || chapter_id.front() != 'S') return std::nullopt;
    const std::string_view digits = chapter_id.substr(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::int64_t highest_cleared(const Json& state) {
    std::int64_t highest = 0;
    const Json& cleared = json_at(state, "cleared");
    if (!cleared.is_array()) return 0;
    for (const Json& id : cleared) {
        if (!id.is_string()) continue;
        if (const auto number = chapter_number(id.get_ref<const std::string&>())) {
            highest = std::max(highest, *number);
        }
    }
    return highest;
}

std::int64_t level(const Json& state, std::string_view aircraft_id, std::int64_t cleared) {
    const std::int64_t saved = json_int(json_at(json_at(state, "training"), aircraft_id), "level", 1);
    return std::clamp<std::int64_t>(saved, 1, caps(cleared).fighter);
}

std::int64_t rank_limit(std::string_view stat_key, std::int64_t aircraft_level, std::int64_t cleared) {
    if (stat_key == "hp" || stat_key == "attack")
        return std::min<std::int64_t>(MAX_TRAINING_RANK, aircraft_level);
    if (stat_key == "armor") return std::min<std::int64_t>(20, aircraft_level * 20 / 30);
    if (is_element(stat_key)) return caps(cleared).resistance;
    return 0;
}

std::optional<AttackPrerequisite> missing_prerequisite(const FlightData& data, std::int64_t rank,
                                                       const Json& ranks) {
    const Json& prerequisites = json_at(config(data), "attack_prerequisites");
    if (!prerequisites.is_object()) return std::nullopt;
    const std::int64_t hp = json_int(ranks, "hp", 0);
    const std::int64_t armor = json_int(ranks, "armor", 0);
    for (const auto& [threshold_text, needs] : prerequisites.items()) {
        AttackPrerequisite entry;
        entry.threshold = parse_integer(threshold_text, std::numeric_limits<std::int64_t>::max());
        entry.hp = requirement(needs, 0);
        entry.armor = requirement(needs, 1);
        if (entry.threshold <= rank && (hp < entry.hp || armor < entry.armor)) return entry;
    }
    return std::nullopt;
}

bool attack_allowed(const FlightData& data, std::int64_t rank, const Json& ranks) {
    return !missing_prerequisite(data, rank, ranks).has_value();
}

Json ranks(const FlightData& data, const Json& state, std::string_view aircraft_id, std::int64_t cleared) {
    const std::int64_t aircraft_level = level(state, aircraft_id, cleared);
    const Json& saved = saved_stats(state, aircraft_id);
    std::int64_t points_left = (aircraft_level - 1) * 3;
    Json result = Json::object();
    for (const std::string_view key : STAT_KEYS) {
        const std::int64_t limit = std::min(points_left, rank_limit(key, aircraft_level, cleared));
        std::int64_t value =
            std::clamp<std::int64_t>(json_int(saved, key, 0), 0, std::max<std::int64_t>(0, limit));
        if (key == "attack") {
            while (value > 0 && !attack_allowed(data, value, result)) --value;
        }
        result[std::string(key)] = value;
        points_left -= value;
    }
    return result;
}

std::int64_t available_points(const FlightData& data, const Json& state, std::string_view aircraft_id,
                              std::int64_t cleared) {
    std::int64_t points = (level(state, aircraft_id, cleared) - 1) * 3;
    const Json validated = ranks(data, state, aircraft_id, cleared);
    for (const auto& [key, rank] : validated.items()) points -= json_int(rank, 0);
    return points;
}

double stat_factor(const FlightData& data, std::int64_t rank, std::string_view stat) {
    const std::string name(stat);
    const double first = setting(data, name + "_first_growth", 0.0);
    const double late = setting(data, name + "_late_growth", 0.0);
    const auto early_ranks = static_cast<double>(std::min<std::int64_t>(10, rank));
    const auto late_ranks = static_cast<double>(std::max<std::int64_t>(0, rank - 10));
    return std::pow(1.0 + first, early_ranks) * std::pow(1.0 + late, late_ranks);
}

std::int64_t reward_cap(const FlightData& data, std::int64_t chapter_index) {
    return round_half_away(setting(data, "reward_base", 0.0) * growth(data, chapter_index));
}

RunRating rating(const Json& result) {
    RunRating rated;
    if (!json_bool(result, "won", false)) return rated;
    const Json& final_hp = json_at(result, "final_hp");
    const double max_hp = json_real(result, "max_hp", 0.0);
    const bool has_final = final_hp.is_number() && std::isfinite(final_hp.get<double>());
    double health = 0.0;
    if (max_hp > 0.0 && has_final) {
        health = std::clamp(final_hp.get<double>() / max_hp, 0.0, 1.0);
    } else {
        health = 1.0 - std::clamp(json_real(result, "hp_loss_ratio", 1.0), 0.0, 1.0);
    }
    const bool hp_known = max_hp > 0.0 && has_final;
    rated.perfect = health == 1.0 && (hp_known || json_int(result, "hurt_events", -1) == 0);
    rated.score = rated.perfect ? 10000 : floor_to_int(5000.0 + 4000.0 * health);
    rated.stars = rated.perfect ? 3 : (rated.score >= 7500 ? 2 : 1);
    rated.ratio = static_cast<double>(rated.score) / 10000.0;
    rated.health_ratio = health;
    return rated;
}

std::optional<TrainingCost> training_cost(const FlightData& data, std::int64_t next_level) {
    if (next_level < 2 || next_level > json_int(config(data), "fighter_max_level", 30)) return std::nullopt;
    const std::int64_t last = json_int(config(data), "reward_cap_chapter", 1);
    TrainingCost cost;
    cost.cleared = std::clamp<std::int64_t>((next_level - 2) * 4 - 1, 0, std::max<std::int64_t>(0, last));
    cost.xp = next_level == 2
                  ? json_round(config(data), "training_start_cost", 0)
                  : round_half_away(setting(data, "training_cost_base", 0.0) * growth(data, cost.cleared));
    return cost;
}

std::optional<GearCost> gear_cost(const FlightData& data, std::int64_t next_level) {
    if (next_level < 2) return std::nullopt;
    const Json& entry = json_at(data.records("equipment_progression"), std::to_string(next_level));
    if (!entry.is_object()) return std::nullopt;
    GearCost cost;
    cost.cleared = json_int(entry, "cleared", 0);
    cost.coins = round_half_away(setting(data, "gear_cost_base", 0.0) * growth(data, cost.cleared));
    return cost;
}

std::int64_t rescue_max_rank(std::string_view kind) {
    return kind == "chance" ? 20 : 30;
}

std::int64_t rescue_cost(const FlightData& data, std::string_view kind, std::int64_t next_rank) {
    const double progress = static_cast<double>(std::max<std::int64_t>(0, next_rank - 1)) /
                            static_cast<double>(rescue_max_rank(kind) - 1);
    return round_half_away(setting(data, "rescue_cost_base", 0.0) *
                           std::pow(setting(data, "reward_cap_multiplier", 1.0), progress));
}

std::int64_t meta_cost(const FlightData& data, std::string_view kind, std::int64_t next_level) {
    const std::int64_t limit = json_int(json_at(data.records("meta_progression"), kind), "max_level", 100);
    // A table with a top level of 2 or less has no levels to price between; keep the division sound.
    const auto span = static_cast<double>(std::max<std::int64_t>(1, limit - 2));
    const double progress = static_cast<double>(std::max<std::int64_t>(0, next_level - 2)) / span;
    const double base = json_real(json_at(config(data), "meta_cost_base"), kind, 0.0);
    return round_half_away(base * std::pow(setting(data, "meta_cost_max_multiplier", 1.0), progress));
}

std::int64_t legacy_meta_cost(const FlightData& data, std::string_view kind, std::int64_t from,
                              std::int64_t through) {
    if (through <= from) return 0;
    const Json& rules = json_at(data.records("meta_progression"), kind);
    const double cost_base = json_real(rules, "cost_base", 0.0);
    const double cost_step = json_real(rules, "cost_step", 0.0);
    const double parts_base = json_real(rules, "parts_base", 0.0);
    const std::int64_t parts_every = std::max<std::int64_t>(1, json_int(rules, "parts_every", 1));
    const double part_energy = setting(data, "legacy_part_energy", 0.0);
    double total = 0.0;
    for (std::int64_t lv = from + 1; lv <= through; ++lv) {
        const auto step = static_cast<double>(lv - 2);
        const auto parts = parts_base + static_cast<double>((lv - 2) / parts_every);
        total += cost_base + step * cost_step + parts * part_energy;
    }
    return round_half_away(total);
}

Json migrate(const FlightData& data, const Json& save) {
    Json next = save;
    if (!next.is_object()) next = Json::object();
    if (json_int(next, "schema", 1) >= 2) return next;

    const std::int64_t highest = highest_cleared(next);
    const GrowthCaps limits = caps(highest);
    auto record_or_empty = [&](std::string_view key) {
        const Json& value = json_at(save, key);
        return value.is_object() ? value : Json::object();
    };
    const std::int64_t shards = json_int(next, "shards", 0);
    const std::int64_t weapon_parts = json_int(next, "weapon_parts", 0);
    const std::int64_t drone_parts = json_int(next, "drone_parts", 0);
    next["legacy_progression"] = Json{{"cores", record_or_empty("cores")},
                                      {"weapon_levels", record_or_empty("weapon_levels")},
                                      {"drone_levels", record_or_empty("drone_levels")},
                                      {"rescue_levels", record_or_empty("rescue_levels")},
                                      {"shards", shards},
                                      {"weapon_parts", weapon_parts},
                                      {"drone_parts", drone_parts}};

    const double part_energy = setting(data, "legacy_part_energy", 0.0);
    std::int64_t energy = clamp_to_int64(
        static_cast<double>(shards) +
            (static_cast<double>(weapon_parts) + static_cast<double>(drone_parts)) * part_energy,
        0);
    std::int64_t coins = json_int(next, "coins", 0);

    // Experience for every chapter already won, as if each had been settled under today's rules.
    const double reward_base = setting(data, "reward_base", 0.0);
    const double reward_step = setting(data, "legacy_reward_step", 0.0);
    double experience = 0.0;
    std::set<std::string> counted;
    for (const Json& id : json_at(next, "cleared")) {
        if (!id.is_string() || !counted.insert(id.get<std::string>()).second) continue;
        const auto number = chapter_number(id.get_ref<const std::string&>());
        if (!number) continue;
        experience += reward_base + static_cast<double>(std::max<std::int64_t>(0, *number - 1)) * reward_step;
    }
    next["training_xp"] = clamp_to_int64(experience, 0);

    // Aircraft cores become training levels; levels above today's cap are refunded at their price.
    const Json cores = record_or_empty("cores");
    const Json& costs = json_at(data.records("aircraft_growth"), "costs");
    Json training = Json::object();
    for (const auto& [aircraft_id, entry] : data.records("aircraft").items()) {
        const std::int64_t old = std::clamp<std::int64_t>(json_int(json_at(cores, aircraft_id), 1), 1, 3);
        const std::int64_t kept = std::min(old, limits.fighter);
        training[aircraft_id] = Json{{"level", kept}, {"stats", Json::object()}};
        for (std::int64_t lv = kept + 1; lv <= old; ++lv) {
            const Json& price = json_at(costs, std::to_string(lv));
            coins = saturating_add(coins, json_int(price, "coins", 0));
            energy = saturating_add(energy, json_int(price, "shards", 0));
        }
    }
    next["training"] = training;

    // Weapon and drone levels above today's cap are cut and their energy paid back.
    for (const std::string_view kind : {"weapon", "drone"}) {
        const std::string key = std::string(kind) + "_levels";
        Json& levels = next[key];
        if (!levels.is_object()) continue;
        for (auto it = levels.begin(); it != levels.end(); ++it) {
            const std::int64_t old = std::clamp<std::int64_t>(json_int(*it, 1), 1, 100);
            const std::int64_t kept = std::min(old, limits.meta);
            *it = kept;
            energy = saturating_add(energy, legacy_meta_cost(data, kind, kept, old));
        }
    }

    // Rescue pack levels 1..5 become ranks; ranks above today's cap are paid back in coins.
    static constexpr std::int64_t CHANCE_PAID[] = {0, 140, 420, 900, 1660};
    static constexpr std::int64_t OTHER_PAID[] = {0, 80, 240, 520, 960};
    const Json rescue_levels = record_or_empty("rescue_levels");
    Json rescue_ranks = Json::object();
    for (const std::string_view kind : {"speed", "heal", "chance"}) {
        const std::int64_t old = std::clamp<std::int64_t>(json_int(json_at(rescue_levels, kind), 1), 1, 5);
        const std::int64_t mapped = (old - 1) * (kind == "speed" ? 6 : 5);
        const std::int64_t kept = std::min(mapped, kind == "chance" ? limits.chance : limits.rescue);
        const std::int64_t paid = (kind == "chance" ? CHANCE_PAID : OTHER_PAID)[old - 1];
        if (mapped > 0) {
            const double refund = std::ceil(static_cast<double>(paid) * static_cast<double>(mapped - kept) /
                                            static_cast<double>(mapped));
            coins = saturating_add(coins, clamp_to_int64(refund, 0));
        }
        rescue_ranks[std::string(kind)] = kept;
    }
    next["rescue_ranks"] = rescue_ranks;

    next["coins"] = coins;
    next["energy_gems"] = energy;
    next["gear_ranks"] = Json::object();
    next["chapter_ratings"] = Json::object();
    next["settlements"] = Json::object();
    next["shards"] = 0;
    next["weapon_parts"] = 0;
    next["drone_parts"] = 0;
    next["schema"] = 2;
    next["migration_notice"] = true;
    return next;
}

}  // namespace tolvane::Progression
