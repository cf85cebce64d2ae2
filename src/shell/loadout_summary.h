#pragma once
// The figures by which the hangar screens describe the current loadout, computed from the profile
// alone: the combat power (one whole number summing up firepower, survival and mobility), hit
// points, attack, the carried weapon's standard hit and critical chance, defence, drone damage,
// attribute attack and speed, and the expected damage per second of any weapon at any level. No
// flight reads these figures; a flight derives its own values from the profile.
//
// Damage and hit points are integers in combat points; intervals are ticks of the 60-per-second
// flight step; chances, shares and bonuses are fractions (0.05 = 5 %). Every divisor that the game
// data can set to 0 or leave out is read as at least 1, so no figure is ever infinite or NaN.

#include <cstdint>
#include <string_view>

#include "platform/json.h"
#include "services/pilot_profile.h"

namespace tolvane {

struct LoadoutSummary {
    std::int64_t power = 1;         // at least 1
    std::int64_t hp = 0;            // with aircraft, training and drones
    std::int64_t attack = 0;        // with aircraft, training and attack gear
    std::int64_t primary_hit = 0;   // one standard hit of the carried weapon at its saved level
    double secondary_crit = 0.0;    // the carried weapon's critical chance with gear
    double defense = 0.0;           // damage reduction, at most MAX_DEFENSE
    std::int64_t drone_hit = 0;     // the installed drones' hit damage summed
    double attribute = 0.0;         // attribute attack share, 0 .. MAX_ATTRIBUTE
    std::int64_t speed = 0;         // movement speed in data units
    bool carried = false;           // a medkit is carried and one is in stock
    RescueValues rescue;            // the rescue packs' values
    double reference_output = 0.0;  // damage per second of the weapon plus the drones
    double effective_hp = 0.0;      // hit points scaled by defence and a carried medkit
    Json resistances = Json::object();
};

namespace Stats {

inline constexpr double MAX_DEFENSE = 0.3;
inline constexpr double MAX_ATTRIBUTE = 0.05;
// The active time of a projectile that gives none (or 0 or less).
inline constexpr std::int64_t DEFAULT_LIFE_TICKS = 120;

LoadoutSummary summary(const PilotProfile& profile);

// One standard hit from its source damage: the projectile's per-mille factor applied and rounded
// half up to a whole point, then the attribute share added and rounded.
std::int64_t standard_hit(double source, double factor, double attribute);

// The integer damage of one standard hit; level 0 is the weapon's saved level.
std::int64_t weapon_hit(const PilotProfile& profile, std::string_view weapon_id, std::int64_t attack,
                        double attribute, std::int64_t level = 0);

// The expected damage per second of a weapon, in combat points (a critical hit counts double).
double reference_output(const PilotProfile& profile, std::string_view weapon_id, std::int64_t attack,
                        double attribute, std::int64_t level = 0);

// The combat power of the figures: max(1, round(output / units x 25 + effective hp / units x 5 +
// speed x 0.2 + support)).
std::int64_t power(double output, double effective_hp, std::int64_t speed, double support, double units);

}  // namespace Stats
}  // namespace tolvane
