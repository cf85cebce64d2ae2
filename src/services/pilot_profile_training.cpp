// Aircraft choice and training: levels bought with training experience, three training points per
// level, and the ranks of each stat that the flight turns into hit points, attack, armour and
// resistances.

#include <string>

#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/save_values.h"

namespace tolvane {

namespace {

constexpr std::int64_t MAX_TRAINING_LEVEL = 30;

// The training record of an aircraft in a working copy.
void set_training(Json& next, std::string_view id, std::int64_t level, Json stats) {
    // Replaces the aircraft's whole record, so callers must pass both the level and the full set
    // of ranks; a rank left out is lost.
    Json& training = record_at(next, "training");
    training[std::string(id)] = Json{{"level", level}, {"stats", std::move(stats)}};
}

}  // namespace

bool PilotProfile::aircraft_known(std::string_view id) const {
    return !id.empty() && json_has(data_.records("aircraft"), id);
}

// An empty id stands for the selected aircraft.
std::string PilotProfile::aircraft_or_selected(std::string_view id) const {
    return id.empty() ? aircraft_id() : std::string(id);
}

// A saved choice that the game data does not know falls back to PL01 without changing the save.
std::string PilotProfile::aircraft_id() const {
    const std::string saved = json_string(state_, "aircraft", "PL01");
    return aircraft_known(saved) ? saved : std::string("PL01");
}

bool PilotProfile::select_aircraft(std::string_view id) {
    if (!ensure_migrated() || !aircraft_known(id)) return false;
    Json next = state_;
    next["aircraft"] = std::string(id);
    return write(std::move(next));
}

std::int64_t PilotProfile::core_level(std::string_view id) const {
    return Progression::level(state_, id, highest());
}

Json PilotProfile::training_ranks(std::string_view id) const {
    return Progression::ranks(data_, state_, aircraft_or_selected(id), highest());
}

std::int64_t PilotProfile::training_points(std::string_view id) const {
    return Progression::available_points(data_, state_, aircraft_or_selected(id), highest());
}

// Returns the first obstacle to the next level, or an empty string when there is none;
// upgrade_aircraft relies on that empty string as permission. Chapter limits come before the
// experience check, so a player short of both is told about the chapter.
std::string PilotProfile::train_reason(std::string_view id) const {
    const std::int64_t level = core_level(id);
    if (level >= MAX_TRAINING_LEVEL) return "已满级";
    // Prices are filed under the level being bought: at level 7 this looks up level 8.
    const auto price = Progression::training_cost(data_, level + 1);
    // Game data whose top training level is below 30 leaves the levels above it without a price.
    if (!price) return "已满级";
    if (price->cleared > highest()) return format("通关第 %d 关后开放", price->cleared);
    // The price's chapter count is the one at which the cap allows the level; should the data
    // ever part the two, the cap still decides, so experience is never spent on a level that
    // would read back lower.
    if (level + 1 > progression_caps().fighter)
        return format("通关第 %d 关后开放", unlock_for("fighter", level + 1));
    if (balance("training_xp") < price->xp) return "训练经验不足";
    return "";
}

bool PilotProfile::upgrade_aircraft(std::string_view id) {
    // train_reason has already compared the balance with the price, so the subtraction below is
    // covered.
    if (!ensure_migrated() || !aircraft_known(id) || !train_reason(id).empty()) return false;
    const std::int64_t level = core_level(id);
    const auto price = Progression::training_cost(data_, level + 1);
    if (!price) return false;
    Json next = state_;
    next["training_xp"] = saturating_sub(balance("training_xp"), price->xp);
    // The current ranks are carried over, because the record is replaced as a whole and the points
    // already spent would otherwise vanish.
    set_training(next, id, level + 1, training_ranks(id));
    return _write_upgrade(std::move(next), "aircraft");
}

// As with train_reason, an empty string means the point may be spent, and allocate_stat acts on
// it.
std::string PilotProfile::stat_reason(std::string_view id, std::string_view key) const {
    if (!Progression::is_stat_key(key)) return "未知属性";
    const Json ranks = training_ranks(id);
    const std::int64_t rank = json_int(ranks, key, 0);
    // At the limit, a resistance before chapter 3 is cleared gets the message that names the
    // chapter; every other case gets the general one.
    if (rank >= Progression::rank_limit(key, core_level(id), highest())) {
        return Progression::is_element(key) && highest() < 3 ? "通关第3关开放抗性" : "达到当前训练上限";
    }
    if (key == "attack") {
        // Attack alone depends on other stats. The test is for the rank about to be reached: going
        // from 4 to 5 checks the hit point and armour ranks that 5 needs.
        if (const auto missing = Progression::missing_prerequisite(data_, rank + 1, ranks)) {
            return format("需生命%d / 装甲%d档", missing->hp, missing->armor);
        }
    }
    if (training_points(id) <= 0) return "属性点不足";
    return "";
}

bool PilotProfile::allocate_stat(std::string_view id, std::string_view key) {
    if (!ensure_migrated() || !aircraft_known(id) || !stat_reason(id, key).empty()) return false;
    Json stats = training_ranks(id);
    // Starts from all current ranks and raises one, so the other stats survive the replacement of
    // the record.
    stats[std::string(key)] = json_int(stats, key, 0) + 1;
    Json next = state_;
    set_training(next, id, core_level(id), std::move(stats));
    // Spending a point also clears the migration notice, in the same write.
    next["migration_notice"] = false;
    return write(std::move(next));
}

bool PilotProfile::reset_training(std::string_view id) {
    if (!ensure_migrated() || !aircraft_known(id)) return false;
    Json next = state_;
    // The ranks are emptied and the level is kept. Training experience is not touched, so a reset
    // neither costs nor refunds any.
    set_training(next, id, core_level(id), Json::object());
    return write(std::move(next));
}

Json PilotProfile::core_stats() const {
    const Json ranks = training_ranks();
    // Hit points and attack stay at 1.0 here; their training enters through campaign_base_stats.
    // Armour rank 10 gives a defense of 0.10, and attack rank 15 gives an attribute attack of 0.01
    // + 0.02 = 0.03, rising to 0.05 at rank 30.
    return Json{{"hp", 1.0},
                {"attack", 1.0},
                {"defense", static_cast<double>(json_int(ranks, "armor", 0)) * 0.01},
                {"attribute_attack", 0.01 + static_cast<double>(json_int(ranks, "attack", 0)) * 0.04 / 30.0}};
}

Json PilotProfile::player_resistances() const {
    const Json ranks = training_ranks();
    Json resistances = Json::object();
    for (const std::string_view element : Progression::ELEMENTS) {
        // Each rank is worth two hundredths, so rank 10 gives 0.20; an untrained element is still
        // listed, at zero.
        resistances[std::string(element)] = static_cast<double>(json_int(ranks, element, 0)) * 0.02;
    }
    return resistances;
}

Json PilotProfile::campaign_base_stats() const {
    const Json ranks = training_ranks();
    // The base constant is turned into combat points, multiplied by the factor for the trained
    // rank and rounded only at the end. With 105 points and a factor of 1.5, 157.5 becomes 158.
    const auto trained = [&](std::string_view constant, std::string_view stat) {
        const auto points = static_cast<double>(data_.combat_points(data_.constant(constant, 0.0)));
        return round_half_away(points * Progression::stat_factor(data_, json_int(ranks, stat, 0), stat));
    };
    return Json{{"hp", trained("player_hp_base", "hp")}, {"attack", trained("player_atk_base", "attack")}};
}

}  // namespace tolvane
