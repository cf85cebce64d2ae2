#include "effects/combat_effects.h"

#include <algorithm>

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
