#include "enemies/enemy_round_visuals.h"

#include "flight/resistance.h"

namespace tolvane::EnemyRoundVisuals {

bool uses_short_round(const EnemyRecord& enemy) {
    return !Resistance::anchored(enemy) && !enemy.ground;
}

// Not built yet: the looks of these painters.
bool draw(Canvas&, const Flight&, const ProjectileRecord&, bool) {
    return false;
}

}  // namespace tolvane::EnemyRoundVisuals
