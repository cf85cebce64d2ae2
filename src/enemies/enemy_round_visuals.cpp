#include "enemies/enemy_round_visuals.h"

#include "flight/resistance.h"

namespace tolvane::EnemyRoundVisuals {

bool uses_short_round(const EnemyRecord& enemy) {
    return !Resistance::anchored(enemy) && !enemy.ground;
}

}  // namespace tolvane::EnemyRoundVisuals
