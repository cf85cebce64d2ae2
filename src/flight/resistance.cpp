#include "flight/resistance.h"

namespace tolvane::Resistance {

bool anchored(const EnemyRecord& enemy) {
    return enemy.boss || enemy.combat_role == CombatRole::mini;
}

}  // namespace tolvane::Resistance
