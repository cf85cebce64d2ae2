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

EnemyRef Flight::_nearest_enemy(Vec2 from, double reach, std::optional<Vec2> forward,
                                const std::set<std::int64_t>* excluded, double cone) const {
    double best = reach * reach;
    EnemyRef chosen;
    for (const EnemyRef& enemy : enemies) {
        if (!_targetable(*enemy)) continue;
        if (excluded && excluded->contains(enemy->serial)) continue;
        if (enemy->pos.y > arena.y) continue;
        const Vec2 offset = enemy->pos - from;
        if (forward) {
            const double ahead = static_cast<double>(forward->dot(offset));
            if (ahead <= 0.0) continue;
            if (cone > 0.0 && static_cast<double>(forward->dot(offset.normalized())) + 0.000001 < cone)
                continue;
        }
        const double distance = static_cast<double>(offset.length_squared());
        // An enemy exactly at the reach counts when nothing closer was found.
        if (distance < best || (!chosen && distance == best)) {
            best = distance;
            chosen = enemy;
        }
    }
    return chosen;
}

}  // namespace tolvane
