#pragma once
// The damage-resistance rule and the enemy classes it distinguishes.
//
// Every hit names a damage type: the weapon's own (W04 and W05 are light, W06 ice, W08 thunder,
// W09 fire, W12 dark, every other id physical), and a share of it comes from the aircraft's
// element. An enemy's `resistances` map a type to a ratio: a weakness adds at most 15 % and a
// resistance removes at most 40 %, and a resisted hit still deals at least 1 point.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "flight/flight_records.h"

namespace tolvane {
namespace Resistance {

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 11> TYPES{{
    {"W01", "physical"},
    {"W03", "physical"},
    {"W04", "light"},
    {"W05", "light"},
    {"W06", "ice"},
    {"W07", "physical"},
    {"W08", "thunder"},
    {"W09", "fire"},
    {"W10", "physical"},
    {"W11", "physical"},
    {"W12", "dark"},
}};

// The aircraft elements, by the name the aircraft table holds.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> ELEMENTS{{
    {"火", "fire"},
    {"雷", "thunder"},
    {"冰", "ice"},
    {"毒", "poison"},
    {"光", "light"},
    {"暗", "dark"},
}};

// The damage type of a weapon id (physical for ids not in the table).
std::string_view weapon_type(std::string_view weapon);
// The damage type of an aircraft element name (physical for names not in the table).
std::string_view element_type(std::string_view element);

// The multiplier of one damage type: 1 - the enemy's ratio for it clamped to -0.15 .. 0.4.
double factor(const EnemyRecord& enemy, std::string_view type);
// The points an amount deals after resistance. An amount of 0 or less, or an enemy without
// resistances, passes unchanged. With a `kind` the whole hit is of that type; otherwise the
// weapon's type, with the aircraft element's share attribute / (1 + attribute) when a weapon is
// named.
std::int64_t damage(const EnemyRecord& enemy, std::int64_t amount, std::string_view weapon, double attribute,
                    std::string_view element, std::string_view kind = "");
// The ticks a control effect (a freeze) lasts after the enemy's control resistance, which cuts at
// most half; never below 1.
std::int64_t control_ticks(const EnemyRecord& enemy, std::int64_t duration);

// Bosses and mini-bosses are anchored: they hold their place against pushes, pulls and the
// non-boss display scale.
bool anchored(const EnemyRecord& enemy);

}  // namespace Resistance
}  // namespace tolvane
