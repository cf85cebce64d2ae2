/*
 * Turns raw damage and control times into what an enemy really takes. Weapon and element names are
 * mapped to damage types, `factor` reads the enemy's ratio for a type, and `damage` blends the two
 * factors by the attribute's share. Nothing here changes the enemy.
 */
#include "flight/resistance.h"

#include <algorithm>
#include <cmath>

namespace tolvane::Resistance {

namespace {

template <typename Table>
std::string_view look_up(const Table& table, std::string_view key) {
    for (const auto& [name, type] : table)
        if (name == key) return type;
    // Unknown names, the empty one included unless listed, count as physical.
    return "physical";
}

// Halves away from zero.
std::int64_t round_points(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

}  // namespace

std::string_view weapon_type(std::string_view weapon) {
    return look_up(TYPES, weapon);
}

std::string_view element_type(std::string_view element) {
    return look_up(ELEMENTS, element);
}

double factor(const EnemyRecord& enemy, std::string_view type) {
    double ratio = 0.0;
    if (enemy.resistances.is_object()) {
        const auto found = enemy.resistances.find(std::string(type));
        if (found != enemy.resistances.end() && found->is_number()) ratio = found->get<double>();
    }
    if (!std::isfinite(ratio)) ratio = 0.0;
    // Resistance removes at most 40%, and weakness adds at most 15%.
    return 1.0 - std::clamp(ratio, -0.15, 0.4);
}

std::int64_t damage(const EnemyRecord& enemy, std::int64_t amount, std::string_view weapon, double attribute,
                    std::string_view element, std::string_view kind) {
    if (amount <= 0 || !enemy.resistances.is_object() || enemy.resistances.empty()) return amount;
    const double points = static_cast<double>(amount);
    if (!kind.empty()) return std::max<std::int64_t>(1, round_points(points * factor(enemy, kind)));
    // An attribute of 1 gives an even split and 3 gives the element 75%; without a weapon only the
    // element counts.
    const double share = weapon.empty() ? 0.0 : attribute / (1.0 + attribute);
    const double mixed =
        (1.0 - share) * factor(enemy, weapon_type(weapon)) + share * factor(enemy, element_type(element));
    // A positive hit on a resisting enemy costs at least 1.
    return std::max<std::int64_t>(1, round_points(points * mixed));
}

std::int64_t control_ticks(const EnemyRecord& enemy, std::int64_t duration) {
    const double cut =
        std::clamp(std::isfinite(enemy.control_resistance) ? enemy.control_resistance : 0.0, 0.0, 0.5);
    // At most half the duration is cut, and at least one tick remains.
    return std::max<std::int64_t>(1, round_points(static_cast<double>(duration) * (1.0 - cut)));
}

bool anchored(const EnemyRecord& enemy) {
    return enemy.boss || enemy.combat_role == CombatRole::mini;
}

}  // namespace tolvane::Resistance
