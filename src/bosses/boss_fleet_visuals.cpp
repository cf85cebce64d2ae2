#include "bosses/boss_fleet_visuals.h"

namespace tolvane::BossFleetVisuals {

// Not built yet: no modular hull models are packaged, so every boss is posed as an ordinary hull.
bool has_model(const EnemyRecord& /*enemy*/) {
    return false;
}

bool update(Flight& /*flight*/, EnemyRecord& /*enemy*/, double /*roll*/) {
    return false;
}

}  // namespace tolvane::BossFleetVisuals
