// The workshop of the profile: primary weapons and their levels, weapon evolutions, drones, gear,
// the three rescue packs and the shop. Every paid step asks its refusal reason first, pays from
// the working copy and writes it; a refused step or a failed write changes nothing.

#include <algorithm>
#include <cmath>
#include <string>

#include "build_config.h"
#include "services/drone_catalog.h"
#include "services/equipment.h"
#include "services/evolution.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/save_values.h"

namespace tolvane {

namespace {

constexpr std::int64_t TOP_LEVEL = 100;
constexpr std::int64_t GEAR_TOP_LEVEL = 3;

bool is_meta_kind(std::string_view kind) {
    return kind == "weapon" || kind == "drone";
}

bool is_rescue_kind(std::string_view kind) {
    return kind == "speed" || kind == "heal" || kind == "chance";
}

// Lowers the supply fragments of the working copy's incentive book.
void pay_fragments(Json& next, std::int64_t amount) {
    if (amount <= 0) return;
    Json& book = record_at(next, "incentives");
    book["fragments"] = saturating_sub(json_int(book, "fragments", 0), amount);
}

void pay(Json& next, std::string_view key, std::int64_t amount) {
    if (amount <= 0) return;
    next[std::string(key)] = saturating_sub(json_int(next, key, 0), amount);
}

void append(Json& next, std::string_view key, std::string_view item) {
    list_at(next, key).push_back(std::string(item));
}

}  // namespace

// ---- Weapons --------------------------------------------------------------------------------

bool PilotProfile::weapon_unlocked(std::string_view id) const {
    if (id.empty() || !json_has(data_.records("weapons"), id)) return false;
    if (id == "W01") return true;
    if (build_config::debug_build && list_has(json_at(state_, DEBUG_EVOLUTIONS), id)) return true;
    const Json& cleared = json_at(state_, "cleared");
    if (!cleared.is_array()) return false;
    for (const Json& chapter : cleared) {
        if (!chapter.is_string()) continue;
        const Json& entry = data_.entry("chapters", chapter.get_ref<const std::string&>());
        if (json_string(entry, "weapon_reward", "") == id) return true;
    }
    return false;
}

std::string PilotProfile::default_weapon() const {
    const std::string saved = json_string(state_, "default_weapon", "W01");
    return weapon_unlocked(saved) ? saved : "W01";
}

bool PilotProfile::set_default_weapon(std::string_view id) {
    if (!weapon_unlocked(id)) return false;
    Json next = state_;
    next["default_weapon"] = std::string(id);
    return write(std::move(next));
}

std::int64_t PilotProfile::meta_limit(std::string_view kind) const {
    return json_int(json_at(data_.records("meta_progression"), kind), "max_level", 10);
}

std::int64_t PilotProfile::meta_level(std::string_view kind, std::string_view id) const {
    const Json& levels = json_at(state_, std::string(kind) + "_levels");
    const std::int64_t saved = levels.is_object() ? json_int(levels, id, 1) : 1;
    const std::int64_t top = std::max<std::int64_t>(1, std::min(meta_limit(kind), progression_caps().meta));
    return std::clamp<std::int64_t>(saved, 1, top);
}

double PilotProfile::meta_multiplier(std::string_view kind, std::string_view id, std::string_view stat,
                                     std::int64_t preview_level) const {
    const std::int64_t level =
        preview_level != 0
            ? std::clamp<std::int64_t>(preview_level, 1, std::max<std::int64_t>(1, meta_limit(kind)))
            : meta_level(kind, id);
    const Json& rules = json_at(data_.records("meta_progression"), kind);
    const std::int64_t start = json_int(rules, "advanced_after", 10);
    const double per_level = json_real(rules, std::string(stat) + "_per_level", 0.0);
    const double advanced = json_real(rules, "advanced_" + std::string(stat) + "_growth", 0.0);
    const double early = 1.0 + static_cast<double>(std::min(level, start) - 1) * per_level;
    return early * std::pow(1.0 + advanced, static_cast<double>(std::max<std::int64_t>(0, level - start)));
}

double PilotProfile::weapon_multiplier(std::string_view id, std::int64_t preview_level) const {
    return meta_multiplier("weapon", id, "attack", preview_level);
}

PilotProfile::MetaCost PilotProfile::meta_cost(std::string_view kind, std::int64_t next_level) const {
    const std::int64_t price = Progression::meta_cost(data_, kind, next_level);
    if (kind != "drone") return {price, 0};
    const std::int64_t fragments =
        1 + (next_level >= 21 ? 1 : 0) + (next_level >= 51 ? 1 : 0) + (next_level >= 81 ? 1 : 0);
    return {std::max<std::int64_t>(1, round_half_away(static_cast<double>(price) / 5.0)), fragments};
}

std::string PilotProfile::meta_reason(std::string_view kind, std::string_view id) const {
    if (kind == "drone") {
        if (!drone_feature_unlocked()) return format("解锁第%d关开启僚机", drone_unlock_chapter());
        if (!owned(id)) return id == first_drone_id() ? "先领取僚机" : "尚未拥有僚机";
    }
    const std::int64_t level = meta_level(kind, id);
    if (level >= TOP_LEVEL) return "已满级";
    if (level >= progression_caps().meta) return format("通关第 %d 关后开放", unlock_for("meta", level + 1));
    const MetaCost cost = meta_cost(kind, level + 1);
    if (balance("fragments") < cost.fragments) return "军需碎片不足";
    if (balance("energy_gems") < cost.energy_gems) return "能量不足";
    return "";
}

bool PilotProfile::upgrade_meta(std::string_view kind, std::string_view id) {
    if (!ensure_migrated() || !is_meta_kind(kind)) return false;
    if (kind == "weapon" && !weapon_unlocked(id)) return false;
    if (kind == "drone" && (!id.starts_with("DR") || !owned(id) || !json_has(data_.records("growth"), id)))
        return false;
    if (!meta_reason(kind, id).empty()) return false;
    const std::int64_t level = meta_level(kind, id);
    const MetaCost cost = meta_cost(kind, level + 1);
    Json next = state_;
    pay(next, "energy_gems", cost.energy_gems);
    pay_fragments(next, cost.fragments);
    record_at(next, std::string(kind) + "_levels")[std::string(id)] = level + 1;
    return _write_upgrade(std::move(next), kind);
}

// ---- Weapon evolutions ----------------------------------------------------------------------

bool PilotProfile::weapon_evolution_unlocked(std::string_view id) const {
    if (!Evolution::spec(id)) return false;
    return list_has(json_at(state_, "weapon_evolutions"), id) ||
           (build_config::debug_build && list_has(json_at(state_, DEBUG_EVOLUTIONS), id));
}

bool PilotProfile::weapon_evolved(std::string_view id) const {
    return weapon_evolution_unlocked(id) && !list_has(json_at(state_, "reverted_weapon_evolutions"), id);
}

std::string PilotProfile::weapon_evolution_reason(std::string_view id) const {
    if (!Evolution::spec(id) || !weapon_unlocked(id)) return "原武器未解锁";
    if (weapon_evolved(id)) return "已经进化";
    // A bought evolution that was switched off comes back for free.
    if (weapon_evolution_unlocked(id)) return "";
    const std::int64_t fragments = balance("fragments");
    if (fragments < Evolution::COST)
        return format("军需碎片不足 · 还差 %d", saturating_sub(Evolution::COST, fragments));
    return "";
}

bool PilotProfile::evolve_weapon(std::string_view id) {
    if (!ensure_migrated() || !weapon_evolution_reason(id).empty()) return false;
    Json next = state_;
    if (weapon_evolution_unlocked(id)) {
        Json kept = Json::array();
        for (const Json& entry : list_at(next, "reverted_weapon_evolutions"))
            if (!(entry.is_string() && entry.get_ref<const std::string&>() == id)) kept.push_back(entry);
        next["reverted_weapon_evolutions"] = std::move(kept);
    } else {
        append(next, "weapon_evolutions", id);
        pay_fragments(next, Evolution::COST);
    }
    return write(std::move(next));
}

bool PilotProfile::revert_weapon_evolution(std::string_view id) {
    if (!weapon_evolved(id) || !ensure_migrated()) return false;
    Json next = state_;
    append(next, "reverted_weapon_evolutions", id);
    return write(std::move(next));
}

bool PilotProfile::debug_evolve_weapon(std::string_view id) {
    if (!build_config::debug_build || !Evolution::spec(id) || weapon_evolution_unlocked(id) ||
        !ensure_migrated())
        return false;
    Json next = state_;
    append(next, DEBUG_EVOLUTIONS, id);
    return write(std::move(next));
}

// ---- Drones ---------------------------------------------------------------------------------

bool PilotProfile::drone_feature_unlocked() const {
    return highest() >=
           json_int(json_at(Progression::config(data_), "drone_feature"), "unlock_after_clear", 0);
}

std::int64_t PilotProfile::drone_unlock_chapter() const {
    return json_int(json_at(Progression::config(data_), "drone_feature"), "unlock_chapter", 0);
}

std::string PilotProfile::first_drone_id() const {
    return json_string(json_at(Progression::config(data_), "drone_feature"), "first_id", "");
}

std::string PilotProfile::drone(std::string_view side) const {
    std::string id;
    if (side == "left") {
        id = json_string(state_, "drone", "");
    } else if (side == "right") {
        id = json_string(state_, "drone_right", "");
        // A damaged save with one drone in both slots shows it on the left only.
        if (id == json_string(state_, "drone", "")) return "";
    } else {
        return "";
    }
    if (!drone_feature_unlocked() || !owned(id) || !id.starts_with("DR") ||
        !json_has(data_.records("growth"), id))
        return "";
    return id;
}

std::array<std::string, 2> PilotProfile::drones() const {
    return {drone("left"), drone("right")};
}

DroneStats PilotProfile::drone_stats(std::string_view id) const {
    return DroneSystem::stats(*this, id);
}

double PilotProfile::support_bonus(std::string_view id, std::string_view stat) const {
    const Json& rules = json_at(data_.records("meta_progression"), "drone");
    const double cap = json_real(rules, std::string(stat) + "_cap", 1.0);
    const double per_level = json_real(rules, std::string(stat) + "_per_level", 0.0);
    return std::min(cap, static_cast<double>(meta_level("drone", id) - 1) * per_level);
}

bool PilotProfile::can_claim_drone(std::string_view id) const {
    if (id == first_drone_id() && json_bool(state_, "first_drone_claimed", false)) return false;
    const Json& entry = json_at(DroneSystem::drones(data_), id);
    if (!entry.is_object() || !drone_feature_unlocked() || owned(id)) return false;
    return highest() >= saturating_sub(json_int(entry, "unlock_chapter", 0), 1);
}

bool PilotProfile::claim_drone(std::string_view id) {
    if (!ensure_migrated() || !can_claim_drone(id)) return false;
    Json next = state_;
    append(next, "owned", id);
    if (drone("left").empty()) {
        next["drone"] = std::string(id);
    } else if (drone("right").empty()) {
        next["drone_right"] = std::string(id);
    }
    if (id == first_drone_id()) next["first_drone_claimed"] = true;
    return write(std::move(next));
}

bool PilotProfile::can_claim_first_drone() const {
    return can_claim_drone(first_drone_id()) && !json_bool(state_, "first_drone_claimed", false);
}

bool PilotProfile::claim_first_drone() {
    if (!ensure_migrated() || !can_claim_first_drone()) return false;
    return claim_drone(first_drone_id());
}

bool PilotProfile::set_drone_installed(std::string_view id, bool installed) {
    if (!ensure_migrated() || !owned(id) || !json_has(DroneSystem::drones(data_), id)) return false;
    const auto slots = drones();
    Json next = state_;
    if (installed) {
        if (!drone_feature_unlocked()) return false;
        if (slots[0] == id || slots[1] == id) return true;
        if (slots[0].empty()) {
            next["drone"] = std::string(id);
        } else if (slots[1].empty()) {
            next["drone_right"] = std::string(id);
        } else {
            return false;
        }
    } else {
        bool held = false;
        for (const char* key : {"drone", "drone_right"}) {
            if (json_string(next, key, "") == id) {
                next[key] = "";
                held = true;
            }
        }
        if (!held) return true;
    }
    return write(std::move(next));
}

// ---- Gear -----------------------------------------------------------------------------------

std::string PilotProfile::gear() const {
    const std::string saved = json_string(state_, "gear", "");
    return json_has(Equipment::catalog(data_), saved) ? saved : "";
}

std::int64_t PilotProfile::gear_level(std::string_view id) const {
    return Equipment::saved_level(state_, id);
}

double PilotProfile::gear_value(std::string_view id) const {
    return Equipment::value(*this, id);
}

std::optional<PilotProfile::GearPrice> PilotProfile::gear_cost(std::string_view id) const {
    const std::int64_t next_level = gear_level(id) + 1;
    const auto price = Progression::gear_cost(data_, next_level);
    if (!price) return std::nullopt;
    return GearPrice{price->cleared,
                     std::max<std::int64_t>(1, round_half_away(static_cast<double>(price->coins) / 5.0)),
                     next_level == 2 ? 12 : 24};
}

std::string PilotProfile::gear_reason(std::string_view id) const {
    if (!json_has(Equipment::catalog(data_), id) || !owned(id)) return "尚未拥有";
    if (gear_level(id) >= GEAR_TOP_LEVEL) return "已满级";
    const auto price = gear_cost(id);
    if (!price) return "";
    if (highest() < price->cleared) return format("通关第%d关开放", price->cleared);
    if (balance("fragments") < price->fragments) return "军需碎片不足";
    if (balance("coins") < price->coins) return "金币不足";
    return "";
}

bool PilotProfile::upgrade_gear(std::string_view id) {
    if (!ensure_migrated() || !gear_reason(id).empty()) return false;
    const auto price = gear_cost(id);
    // The gear table is expected to price every level; a level without a price cannot be bought.
    if (!price) return false;
    const std::int64_t level = gear_level(id);
    Json next = state_;
    pay(next, "coins", price->coins);
    pay_fragments(next, price->fragments);
    record_at(next, "gear_levels")[std::string(id)] = level + 1;
    return _write_upgrade(std::move(next), "gear");
}

// ---- Rescue packs ---------------------------------------------------------------------------

std::int64_t PilotProfile::rescue_rank(std::string_view kind) const {
    const Json& ranks = json_at(state_, "rescue_ranks");
    const auto caps = progression_caps();
    const std::int64_t cap = kind == "chance" ? caps.chance : caps.rescue;
    return std::clamp<std::int64_t>(json_int(ranks, kind, 0), 0, std::max<std::int64_t>(0, cap));
}

std::int64_t PilotProfile::rescue_level(std::string_view kind) const {
    return rescue_rank(kind) + 1;
}

PilotProfile::RescueCost PilotProfile::rescue_cost(std::string_view kind) const {
    const std::int64_t next_level = rescue_level(kind) + 1;
    const std::int64_t price = Progression::rescue_cost(data_, kind, rescue_rank(kind) + 1);
    return {std::max<std::int64_t>(1, round_half_away(static_cast<double>(price) / 5.0)),
            1 + (next_level >= 11 ? 1 : 0) + (next_level >= 21 ? 1 : 0)};
}

RescueValues PilotProfile::rescue_values() const {
    const Json& table = data_.records("rescue_progression");
    if (!table.is_object() || table.empty()) return {};
    auto value_at = [&](std::string_view kind, std::string_view key, double fallback) {
        const Json& values = json_at(json_at(table, kind), key);
        const std::int64_t index = rescue_level(kind) - 1;
        if (!values.is_array() || index < 0 || index >= static_cast<std::int64_t>(values.size()))
            return fallback;
        return json_real(values[static_cast<std::size_t>(index)], fallback);
    };
    const RescueValues fallback;
    RescueValues values;
    values.fire_rate_bonus = value_at("speed", "values", fallback.fire_rate_bonus);
    values.heal_permille = clamp_to_int64(
        value_at("heal", "values", static_cast<double>(fallback.heal_permille)), fallback.heal_permille);
    values.medical_heal_ratio = value_at("heal", "medical_values", fallback.medical_heal_ratio);
    values.drop_chance =
        std::min(RescueValues::DROP_CHANCE_CAP, value_at("chance", "values", fallback.drop_chance));
    return values;
}

std::string PilotProfile::rescue_reason(std::string_view kind) const {
    const std::int64_t rank = rescue_rank(kind);
    if (rank >= Progression::rescue_max_rank(kind)) return "已满级";
    const auto caps = progression_caps();
    if (rank >= (kind == "chance" ? caps.chance : caps.rescue))
        return format("通关第 %d 关后开放", unlock_for(kind == "chance" ? "chance" : "rescue", rank + 1));
    const RescueCost cost = rescue_cost(kind);
    if (balance("fragments") < cost.fragments) return "军需碎片不足";
    if (balance("coins") < cost.coins) return "金币不足";
    return "";
}

bool PilotProfile::upgrade_rescue(std::string_view kind) {
    if (!ensure_migrated() || !is_rescue_kind(kind) || !json_has(data_.records("rescue_progression"), kind))
        return false;
    if (!rescue_reason(kind).empty()) return false;
    const std::int64_t rank = rescue_rank(kind);
    const RescueCost cost = rescue_cost(kind);
    Json next = state_;
    pay(next, "coins", cost.coins);
    pay_fragments(next, cost.fragments);
    record_at(next, "rescue_ranks")[std::string(kind)] = rank + 1;
    return _write_upgrade(std::move(next), "rescue");
}

// ---- Shop and slots -------------------------------------------------------------------------

PilotProfile::ItemPrice PilotProfile::item_price(std::string_view id) const {
    if (id.starts_with("DR")) return {"energy_gems", 0};
    return {"coins", json_int(json_at(data_.records("growth"), id), "coins", 0)};
}

bool PilotProfile::buy(std::string_view id, std::string_view /*item*/) {
    if (!ensure_migrated()) return false;
    const Json& entry = json_at(data_.records("growth"), id);
    if (entry.is_null()) return false;
    if (id.starts_with("DR")) return id == first_drone_id() ? claim_first_drone() : claim_drone(id);
    if (owned(id) || highest() < json_int(entry, "unlock", 0)) return false;
    const ItemPrice price = item_price(id);
    if (balance(price.asset) < price.amount) return false;
    Json next = state_;
    pay(next, price.asset, price.amount);
    append(next, "owned", id);
    next["gear"] = std::string(id);
    return write(std::move(next));
}

bool PilotProfile::equip(std::string_view item, std::string_view slot) {
    if (!ensure_migrated()) return false;
    const std::string key = slot == "drone_left" ? "drone" : std::string(slot);
    if (key != "gear" && key != "drone" && key != "drone_right") return false;
    const bool drone_slot = key != "gear";
    if (!item.empty()) {
        if (drone_slot && !drone_feature_unlocked()) return false;
        if (!owned(item) || !item.starts_with(drone_slot ? "DR" : "GE")) return false;
        if (!drone_slot && !json_has(Equipment::catalog(data_), item)) return false;
    }
    Json next = state_;
    if (drone_slot && !item.empty()) {
        const std::string other = key == "drone" ? "drone_right" : "drone";
        if (json_string(next, other, "") == item) {
            // Moving a drone to the other side swaps the two slots; a drone that was in both
            // (a damaged save) ends up only where it was put.
            next[other] = json_string(next, key, "");
            if (json_string(next, other, "") == item) next[other] = "";
        }
    }
    next[key] = std::string(item);
    return write(std::move(next));
}

}  // namespace tolvane
