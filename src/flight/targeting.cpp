// Which enemies the player's weapons, drones and effects may aim at or hit.

#include "flight/flight.h"

namespace tolvane {

bool Flight::_targetable(const EnemyRecord& enemy) const {
    if (enemy.hp <= 0 || enemy.returning || enemy.emerging) return false;
    // A ground unit may be hit once it has rolled onto the field.
    if (enemy.ground) return enemy.pos.y >= 0.0f;
    // Any other enemy only after its entry time and while its hull is on screen.
    if (enemy.appearance_at && run_tick - *enemy.appearance_at < ENEMY_ENTRY_TICKS) return false;
    return _enemy_is_visible(enemy);
}

}  // namespace tolvane
