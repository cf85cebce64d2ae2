#include "effects/combat_effects.h"

#include <algorithm>
#include "flight/flight_records.h"

namespace tolvane {
namespace CombatEffects {

double fire_pool_radius(double radius, std::int64_t age) {
    const double t = std::clamp(static_cast<double>(age) / 30.0, 0.0, 1.0);
    return radius * (0.2 + 0.8 * (t * t * (3.0 - 2.0 * t)));
}

}  // namespace CombatEffects
}  // namespace tolvane

namespace tolvane::CombatEffects {

int fire_variant(std::int64_t key) {
    const std::int64_t rest = key % 4;
    return static_cast<int>(rest < 0 ? rest + 4 : rest);
}

}  // namespace tolvane::CombatEffects

namespace tolvane::CombatEffects {

double burn_strength(const EnemyRecord& enemy, std::int64_t tick) {
    const auto until = enemy.burning.find("until");
    if (until == enemy.burning.end() || !until->is_number()) return 0.0;
    const double left = until->get<double>() - static_cast<double>(tick);
    return std::clamp(left / static_cast<double>(BURN_FADE_TICKS), 0.0, 1.0);
}

bool incendiary_pool(Canvas&, Vec2, double, std::int64_t, std::int64_t, bool, int, bool) {
    return false;
}

// Not built yet: the looks of these painters.
bool hull_flames(Canvas&, Vec2, double, std::int64_t, double, int, bool, bool) {
    return false;
}
bool burning_skeleton(Canvas&, const EnemyRecord&, Vec2, double, std::int64_t, double, bool) {
    return false;
}
bool electric_attachment(Canvas&, Vec2, double, std::int64_t, bool, bool) {
    return false;
}
bool missile_blast(Canvas&, Vec2, double, std::int64_t, std::int64_t, bool, bool) {
    return false;
}
bool ray_impact(Canvas&, Vec2, double, bool, bool) {
    return false;
}
bool missile_flight(Canvas&, const ProjectileRecord&, Vec2, bool) {
    return false;
}
bool ray_flames(Canvas&, Vec2, Vec2, double, std::int64_t, std::int64_t, bool, bool) {
    return false;
}

}  // namespace tolvane::CombatEffects
