#include "effects/ice_effects.h"

namespace tolvane::IceEffects {

EffectRecord shatter(const EnemyRecord& enemy, bool reduced_effects) {
    EffectRecord ice;
    ice.marker = "ice_shatter";
    ice.pos = enemy.pos;
    const Rect2& b = enemy.body_bounds;
    ice.extra["bounds"] = Json::array({b.position.x - 5.0f, b.position.y - 5.0f, b.size.x + 10.0f, b.size.y + 10.0f});
    ice.extra["serial"] = enemy.serial;
    ice.extra["quiet"] = reduced_effects;
    ice.limit = reduced_effects ? 16 : 26;
    return ice;
}

}  // namespace tolvane::IceEffects
