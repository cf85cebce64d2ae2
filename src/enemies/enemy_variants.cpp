#include "enemies/enemy_variants.h"

#include <algorithm>
#include <map>
#include <string>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::EnemyVariants {

double largest_resistance(const Json& resistances) {
    double most = 0.0;
    if (!resistances.is_object()) return most;
    for (const auto& [type, ratio] : resistances.items()) most = std::max(most, json_real(ratio, 0.0));
    return most;
}

void assign(Flight& flight) {
    // A later roster entry of a hull replaces an earlier one.
    std::map<std::string, const Json*, std::less<>> by_source;
    const Json& roster = json_at(flight.chapter, "enemy_type_roster");
    if (roster.is_array()) {
        for (const Json& entry : roster) by_source[json_string(entry, "source_id", "")] = &entry;
    }
    for (const SpawnRef& request : flight.spawn_plan) {
        const CombatRole role = request->combat_role.value_or(CombatRole::normal);
        if (role == CombatRole::mini) continue;
        const auto found = by_source.find(request->enemy);
        if (found == by_source.end()) continue;
        if (json_string(*found->second, "combat_role", "normal") != to_text(role)) continue;
        request->resistance_variant = json_int(*found->second, "resistance_variant", 0);
    }
}

EnemySpec apply(const Flight& flight, const SpawnRequest& request, const EnemySpec& base) {
    const std::int64_t n = request.resistance_variant.value_or(0);
    if (n < 1 || n > 3) return base;
    if (request.combat_role.value_or(CombatRole::normal) == CombatRole::mini) return base;
    const FlightData& data = flight.data();
    const Json& definition = data.entry("enemies", request.enemy.empty() ? base.id : request.enemy);
    if (json_string(definition, "tier", "normal") != "normal") return base;
    const Json& catalogue = json_at(json_at(flight.chapter, "enemy_resistance_catalog"), base.id);
    if (!catalogue.is_array() || catalogue.size() != 3) return base;
    const Json& entry = catalogue[static_cast<std::size_t>(n - 1)];

    EnemySpec variant = base;
    const std::string type = json_string(entry, "damage_type", "");
    const double raised = json_real(entry, "resistance", 0.0);
    if (!variant.resistances.is_object()) variant.resistances = Json::object();
    variant.resistances[type] = std::max(json_real(variant.resistances, type, 0.0), raised);
    // The hit points fall as the resistance rises, so the variant takes as many hits as its base.
    const double before = largest_resistance(base.resistances);
    const double after = largest_resistance(variant.resistances);
    if (variant.hp) variant.hp = *base.hp * (1.0 - after) / (1.0 - before);
    variant.id = base.id + "_R" + std::to_string(n);
    variant.asset = variant.id;
    variant.appearance_name = json_string(data.entry("assets", variant.id), "name", "");
    variant.resistance_variant = n;
    variant.resistance_type = type;
    variant.resistance_color = json_string(entry, "color", "");
    variant.resistance_label = json_string(entry, "label", "");
    return variant;
}

// Not built yet: the looks of these painters.
bool mark(Canvas&, const Flight&, const EnemyRecord&, bool) {
    return false;
}
bool hit(Canvas&, const Flight&, const EffectRecord&, bool) {
    return false;
}

}  // namespace tolvane::EnemyVariants
