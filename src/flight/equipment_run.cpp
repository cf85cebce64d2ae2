/*
 * Turns the equipped gear's opening bonuses into run values and raises them as gear cards are
 * picked. `initialize` records the attack and damage reduction before gear, and later picks
 * recompute from those two figures, so bonuses never compound. `equipment_base` keeps the opening
 * bonuses and `equipment_values` the current ones: `next_value` counts from the first, `bonus`
 * reads the second.
 */
#include "flight/equipment_run.h"

#include <algorithm>
#include <cmath>

#include "flight/card_texts.h"
#include "flight/flight.h"
#include "services/equipment.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"

namespace tolvane::Equipment {

namespace {

// Thirds of a cap are inexact in floating point; without this slack a gear at its cap could still
// count as below it.
constexpr double EPSILON = 0.000001;
constexpr std::int64_t MAX_LEVEL = 3;

double cap_of(const Flight& flight, std::string_view id) {
    return json_real(json_at(catalog(flight.data()), id), "cap", 0.0);
}

std::int64_t nearest(double value) {
    return clamp_to_int64(std::round(value), 0);
}

// The attack with the gear's attack bonus on top of the attack before gear.
std::int64_t boosted_attack(const Flight& flight, double gear_bonus) {
    return nearest(static_cast<double>(flight.equipment_attack_base) * (1.0 + gear_bonus));
}

double limited_defense(const Flight& flight, double gear_bonus) {
    return std::min(DEFENSE_LIMIT, flight.equipment_defense_base + gear_bonus);
}

}  // namespace

void initialize(Flight& flight) {
    flight.equipment_base = flight.profile() != nullptr ? opening(*flight.profile()) : Json::object();
    flight.equipment_values = flight.equipment_base;
    // Both bases must be taken before gear is added to the fields: 100 with a bonus of 0.1 gives
    // 110, and a later 0.2 gives 120, not 132.
    flight.equipment_attack_base = flight.player_attack;
    flight.equipment_defense_base = flight.defense_bonus;
    flight.player_attack = boosted_attack(flight, bonus(flight, "GE02"));
    flight.defense_bonus = limited_defense(flight, bonus(flight, "GE01"));
    flight.fire_rate_bonus += bonus(flight, "GE05");
}

double bonus(const Flight& flight, std::string_view id) {
    // std::clamp needs an upper bound not below its lower one, so a negative cap becomes 0.
    const double cap = std::max(0.0, cap_of(flight, id));
    return std::clamp(json_real(flight.equipment_values, id, 0.0), 0.0, cap);
}

double next_value(const Flight& flight, std::string_view id, std::int64_t picks) {
    const double cap = cap_of(flight, id);
    // A gear without a positive cap has no levels to climb.
    if (!(cap > 0.0)) return 0.0;
    // Rounding absorbs floating-point error: with a cap of 0.3, an opening 0.1 is level 1, so two
    // picks reach level 3 and return 0.3; further picks stay there.
    const std::int64_t base_level = nearest(json_real(flight.equipment_base, id, 0.0) * 3.0 / cap);
    const std::int64_t reached = std::clamp<std::int64_t>(base_level + picks, 0, MAX_LEVEL);
    return cap * static_cast<double>(reached) / 3.0;
}

std::int64_t level(const Flight& flight, std::string_view id) {
    const double cap = cap_of(flight, id);
    if (!(cap > 0.0)) return 0;
    return nearest(bonus(flight, id) * 3.0 / cap);
}

bool available(const Flight& flight, const Json& card) {
    const std::string id = json_string(card, "equipment", "");
    if (id.empty() || !json_has(catalog(flight.data()), id)) return false;
    if (!(bonus(flight, id) < cap_of(flight, id) - EPSILON)) return false;
    // Other sources can fill the limit without gear, and then a GE01 pick would change nothing.
    return id != "GE01" || flight.defense_bonus < DEFENSE_LIMIT - EPSILON;
}

void apply(Flight& flight, const Json& card, std::int64_t picks) {
    const std::string id = json_string(card, "equipment", "");
    if (id.empty()) return;
    // Read before the write below, since GE05 adds only the difference.
    const double old = bonus(flight, id);
    flight.equipment_values[id] = next_value(flight, id, picks);
    const double now = bonus(flight, id);
    if (id == "GE01") {
        flight.defense_bonus = limited_defense(flight, now);
    } else if (id == "GE02") {
        flight.player_attack = boosted_attack(flight, now);
        if (flight.weapon_ranks.contains("W04")) flight._sync_laser_growth();
    } else if (id == "GE04") {
        // Shots already in the air carry their critical chance: they take the new one.
        for (const ProjectileRef& shot : flight.shots) {
            if (!flight.data().entry("weapons", shot->owner).is_object()) continue;
            // The spec is const and may be shared, so the change goes into a copy.
            Json changed = shot->data ? *shot->data : Json::object();
            changed["crit_chance"] = flight._weapon_critical_chance(shot->owner);
            replace_spec(*shot, std::make_shared<const Json>(std::move(changed)));
        }
        for (const QueuedShotRef& queued : flight.queued_player_shots) {
            if (!flight.data().entry("weapons", queued->owner).is_object()) continue;
            Json changed = queued->spec ? *queued->spec : Json::object();
            changed["crit_chance"] = flight._weapon_critical_chance(queued->owner);
            queued->spec = std::make_shared<const Json>(std::move(changed));
        }
    } else if (id == "GE05") {
        // No base is kept for the fire rate: going from 0.1 to 0.2 adds 0.1, and a pick at the cap
        // adds 0.
        flight._gain_fire_rate(now - old);
    }
}

std::string description(const Flight& flight, const Json& card, std::int64_t picks) {
    const std::string id = json_string(card, "equipment", "");
    const Json& gear = json_at(catalog(flight.data()), id);
    double before = bonus(flight, id);
    // `picks` leaves out the pick being previewed, while `apply` receives it counted.
    double after = next_value(flight, id, picks + 1);
    if (id == "GE01") {
        // GE01 shows the flight's whole damage reduction: a base of 0.15 with gear going from 0.1
        // to 0.2 reads 0.25, then 0.3.
        before = flight.defense_bonus;
        after = limited_defense(flight, after);
    }
    const std::int64_t shown_level = std::min<std::int64_t>(MAX_LEVEL, level(flight, id) + 1);
    return CardTexts::format(flight, "%s %s → %s\nLv.%d / 3 · 合计上限 %s",
                             {json_string(gear, "label", ""), percent(before), percent(after), shown_level,
                              percent(json_real(gear, "cap", 0.0))});
}

}  // namespace tolvane::Equipment
