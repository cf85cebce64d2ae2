#include "effects/combat_effects.h"

namespace tolvane::CombatEffects {

int fire_variant(std::int64_t key) {
    const std::int64_t rest = key % 4;
    return static_cast<int>(rest < 0 ? rest + 4 : rest);
}

}  // namespace tolvane::CombatEffects
