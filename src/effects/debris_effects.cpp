#include "effects/debris_effects.h"

namespace tolvane::DebrisEffects {

EffectRecord create(const EnemyRecord& enemy, bool reduced_effects) {
    EffectRecord wreck;
    wreck.marker = "debris";
    wreck.pos = enemy.pos;
    wreck.limit = enemy.boss ? 60 : 48;
    wreck.extra["boss"] = enemy.boss;
    wreck.extra["quiet"] = reduced_effects;
    wreck.extra["burst_seed"] = enemy.serial;
    return wreck;
}

// Not built yet: the looks of these painters.
bool draw_on(Canvas&, const EffectRecord&, bool) {
    return false;
}

}  // namespace tolvane::DebrisEffects
