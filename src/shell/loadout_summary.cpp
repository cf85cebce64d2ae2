/*
 * Computes the loadout figures from a profile and the flight data behind it, keeping no state
 * between calls. `summary` settles hit points, attack, speed and attribute first, then folds in
 * drones and gear, because the weapon figures, effective hit points and power all read those
 * finished values. `weapon_hit` turns attack into source damage and leaves the last rounding to
 * `standard_hit`; `reference_output` spreads that hit over a firing cycle counted in ticks.
 * `power` condenses the results into one number.
 */
#include "shell/loadout_summary.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "services/equipment.h"
#include "services/evolution.h"
#include "services/flight_data.h"

namespace tolvane {
namespace Stats {
namespace {

// What the equipped gear adds: at most one of these is present, a missing one counts 0.
struct GearBonus {
    double defense = 0.0;    // GE01
    double attack = 0.0;     // GE02, added to 1
    double crit = 0.0;       // GE04
    double fire_rate = 0.0;  // GE05, added to 1
};

GearBonus gear_bonus(const PilotProfile& profile) {
    const Json opening = Equipment::opening(profile);
    GearBonus bonus;
    bonus.defense = json_real(opening, "GE01", 0.0);
    bonus.attack = json_real(opening, "GE02", 0.0);
    bonus.crit = json_real(opening, "GE04", 0.0);
    bonus.fire_rate = json_real(opening, "GE05", 0.0);
    return bonus;
}

// Halves round away from zero, so 2.5 becomes 3.
std::int64_t round_int(double value) {
    return clamp_to_int64(std::round(value), 0);
}

// A divisor the data may set to 0 or leave out.
double at_least_one(double value) {
    // Raises fractions too: 0.5 is read as 1. The order of the arguments matters, since `std::max`
    // returns its first one when the second is NaN.
    return std::max(1.0, value);
}

double units_of(const FlightData& data) {
    return at_least_one(data.constant("combat_points_per_unit", 100.0));
}

const Json& projectile_of(const FlightData& data, const Json& weapon) {
    return data.entry("projectiles", json_string(weapon, "projectile", ""));
}

double crit_chance(const Json& weapon, const GearBonus& gear) {
    return std::min(json_real(weapon, "crit_chance_cap", 1.0),
                    json_real(weapon, "base_crit", 0.0) + gear.crit);
}

// Damage may be a single number or a list; a list counts with its first element, an empty one with
// 0.
double first_damage(const Json& weapon) {
    const Json& damage = json_at(weapon, "damage");
    if (damage.is_array()) return damage.empty() ? 0.0 : json_real(damage.front(), 0.0);
    return json_real(damage, 0.0);
}

}  // namespace

// Rounding happens twice, and the result depends on it. Source 101 at factor 500 gives 50.5,
// rounded to 51; with a share of 0.05 that is 53.55 and so 54, where one rounding at the end would
// give 53.
std::int64_t standard_hit(double source, double factor, double attribute) {
    // The projectile's per-mille factor, rounded half up to a whole point, then the attribute share.
    return round_int(std::floor((source * factor + 500.0) / 1000.0) * (1.0 + attribute));
}

std::int64_t weapon_hit(const PilotProfile& profile, std::string_view weapon_id, std::int64_t attack,
                        double attribute, std::int64_t level) {
    const FlightData& data = profile.data();
    const Json& weapon = data.entry("weapons", weapon_id);
    const Json& projectile = projectile_of(data, weapon);
    const double atk_base = at_least_one(data.constant("player_atk_base", 1.0));
    // Attack 240 with damage 30 and a base of 100 makes 72; a weapon multiplier of 1.25 raises it
    // to 90. The source is made whole before the projectile factor is applied.
    const double source = std::round(static_cast<double>(attack) * first_damage(weapon) / atk_base *
                                     profile.weapon_multiplier(weapon_id, level) *
                                     Evolution::attack_multiplier(profile, weapon_id));
    return standard_hit(source, json_real(projectile, "factor", 1000.0), attribute);
}

double reference_output(const PilotProfile& profile, std::string_view weapon_id, std::int64_t attack,
                        double attribute, std::int64_t level) {
    const FlightData& data = profile.data();
    const Json& weapon = data.entry("weapons", weapon_id);
    const Json& projectile = projectile_of(data, weapon);
    const GearBonus gear = gear_bonus(profile);
    const bool evolved = profile.weapon_evolved(weapon_id);
    const double rate = 1.0 + gear.fire_rate;

    // An explicit `base_count` wins over the number of angles; with neither, one projectile is
    // assumed.
    double count = 1.0;
    if (json_has(weapon, "base_count")) {
        count = json_real(weapon, "base_count", 1.0);
    } else if (json_at(weapon, "angles").is_array()) {
        count = static_cast<double>(json_at(weapon, "angles").size());
    }
    // A critical hit counts double, so the average is (1 - p) + 2p = 1 + p: a hit of 100 at chance
    // 0.2 counts as 120.
    const double hit = static_cast<double>(weapon_hit(profile, weapon_id, attack, attribute, level)) *
                       (1.0 + crit_chance(weapon, gear));

    const double own_interval = at_least_one(json_real(weapon, "interval", 0.0));
    // W01 takes its rhythm from the shared constant, not from its own record. The extra ticks are
    // added before dividing by the rate: (10 + 2) / 1.2 = 10.
    double interval =
        weapon_id == "W01" ? at_least_one(data.constant("player_fire_ticks", 0.0)) : own_interval;
    interval = (interval + json_real(weapon, "extra_interval_ticks", 0.0)) / rate;

    double active = json_real(projectile, "life_ticks", static_cast<double>(DEFAULT_LIFE_TICKS));
    if (active <= 0.0) active = static_cast<double>(DEFAULT_LIFE_TICKS);

    if (weapon_id == "W10") {
        if (evolved) {
            interval = at_least_one(json_real(weapon, "evolved_interval", 0.0)) / rate;
        } else {
            // The orbit's own rhythm: the fire-rate gear does not shorten it.
            interval = own_interval;
            active = json_real(projectile, "orbit_ticks", active);
        }
    }

    const std::string motion = json_string(projectile, "motion", "");
    double contacts = 1.0;
    if (json_has(projectile, "hit_interval")) {
        // A lasting projectile hits repeatedly: 120 active ticks at one hit per 25 give ceil(4.8)
        // = 5 contacts.
        contacts =
            std::max(1.0, std::ceil(active / at_least_one(json_real(projectile, "hit_interval", 0.0))));
        if (motion == "orbit") count = 1.0;
    }
    // The burning zone replaces both the flight time and any contacts found above, so the cycle
    // below works with the zone's duration.
    if (motion == "throw_fire") {
        active = json_real(projectile, "zone_ticks", 0.0);
        contacts = std::ceil(active / at_least_one(json_real(projectile, "zone_interval", 0.0)));
        count = 1.0;
    }

    double cycle = interval;
    // Either the cooldown waits for the volley to end and both times add up, or a repeatedly
    // hitting projectile overlaps its cooldown and the longer time counts.
    if (json_bool(weapon, "cooldown_after_volley", false)) {
        cycle = interval + active;
    } else if (contacts > 1.0) {
        cycle = std::max(interval, active);
    }
    if (json_has(weapon, "rest_after")) {
        double rest = json_real(weapon, "rest_ticks", 0.0);
        if (weapon_id == "W03" || weapon_id == "W08") rest = std::max(0.0, rest - interval);
        // The pause is shared among the shots before it: 90 ticks after 6 shots add 15 per cycle.
        // For W03 and W08 one interval is taken off the pause first.
        cycle += rest / at_least_one(json_real(weapon, "rest_after", 0.0));
    }

    double standard_count = count;
    if (evolved && weapon_id == "W04") standard_count += 2.0 * Evolution::AUXILIARY_DAMAGE;
    if (evolved && weapon_id == "W11") standard_count += 1.0 / 3.0;
    return hit * standard_count * contacts * 60.0 / std::max(1.0, cycle);
}

// Output 400 and effective hit points 2000 at 100 units give 100 + 100; speed 300 adds 60 and
// support 40, for a power of 300.
std::int64_t power(double output, double effective_hp, std::int64_t speed, double support, double units) {
    const double u = at_least_one(units);
    const double figure =
        output / u * 25.0 + effective_hp / u * 5.0 + static_cast<double>(speed) * 0.2 + support;
    return std::max<std::int64_t>(1, round_int(figure));
}

LoadoutSummary summary(const PilotProfile& profile) {
    const FlightData& data = profile.data();
    const Json& craft = data.entry("aircraft", profile.aircraft_id());
    const Json core = profile.core_stats();
    const Json base = profile.campaign_base_stats();
    const GearBonus gear = gear_bonus(profile);

    LoadoutSummary out;
    out.hp = round_int(json_real(base, "hp", 0.0) * json_real(craft, "hp_factor", 1.0) *
                       json_real(core, "hp", 1.0));
    double attack = json_real(base, "attack", 0.0) * json_real(craft, "attack_factor", 1.0) *
                    json_real(core, "attack", 1.0);
    out.attack = round_int(std::round(attack) * (1.0 + gear.attack));
    out.speed = round_int(data.constant("player_speed", 0.0) * json_real(craft, "speed_factor", 1.0));
    out.defense = json_real(core, "defense", 0.0);
    out.attribute = std::clamp(json_real(core, "attribute_attack", 0.0), 0.0, MAX_ATTRIBUTE);

    double drone_output = 0.0;
    for (const std::string& id : profile.drones()) {
        if (id.empty()) continue;
        // Drone multipliers compound, with rounding after each: 1000 with two of 1.1 becomes 1100,
        // then 1210.
        out.hp = round_int(static_cast<double>(out.hp) * profile.meta_multiplier("drone", id, "hp"));
        out.defense = std::min(MAX_DEFENSE, out.defense + profile.support_bonus(id, "defense"));
        const DroneStats info = profile.drone_stats(id);
        out.drone_hit += info.damage;
        const double per_shot = static_cast<double>(info.damage) * (1.0 - info.crit_chance) +
                                static_cast<double>(info.critical_damage) * info.crit_chance;
        drone_output += per_shot * static_cast<double>(info.count) * 60.0 / at_least_one(info.interval);
    }
    drone_output *= 1.0 + gear.fire_rate;
    out.defense = std::min(MAX_DEFENSE, out.defense + gear.defense);

    const std::string weapon = profile.default_weapon();
    out.primary_hit = weapon_hit(profile, weapon, out.attack, out.attribute);
    out.reference_output = reference_output(profile, weapon, out.attack, out.attribute) + drone_output;
    out.secondary_crit = crit_chance(data.entry("weapons", weapon), gear);

    out.rescue = profile.rescue_values();
    out.resistances = profile.player_resistances();
    out.carried = json_bool(profile.state(), "carry_medkit", false) && profile.balance("medkits") > 0;
    // Defence has been capped at 0.3 by now, so the divisor stays at 0.7 or more: 1400 hit points
    // count as 2000.
    out.effective_hp = static_cast<double>(out.hp) / (1.0 - out.defense);
    if (out.carried) out.effective_hp *= 1.0 + out.rescue.medical_heal_ratio;

    double support = 0.0;
    for (const char* pack : {"speed", "heal", "chance"}) {
        // Level 1 adds nothing and each further level 20: levels 1, 2 and 4 give 80.
        support += static_cast<double>(profile.rescue_level(pack) - 1) * 20.0;
    }
    out.power = power(out.reference_output, out.effective_hp, out.speed, support, units_of(data));
    return out;
}

}  // namespace Stats
}  // namespace tolvane
