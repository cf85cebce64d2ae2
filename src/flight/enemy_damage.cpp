// Enemy damage, statuses and resistance.

#include <algorithm>

#include "flight/flight.h"

namespace tolvane {

// Not built yet: the ice around a thawed hull does not shatter; it only lets go of the hull.
void Flight::_thaw_enemy(EnemyRecord& enemy) {
    enemy.freeze_visual_active = false;
    enemy.freeze_anchor.reset();
}

// Not built yet: a shot's hit deals its attack straight through `_hurt_enemy`, without run
// multipliers, criticals or follow-ups.
void Flight::_resolve_weapon_hit(ProjectileRecord& shot, const EnemyRef& enemy, std::string_view hit_cue) {
    _hurt_enemy(enemy, shot.attack, enemy->pos, shot.owner, true, "", hit_cue);
}

// Not built yet: entry protection, resistance, feedback, the phase hold and the kill sequence;
// the amount comes straight off the hit points.
void Flight::_hurt_enemy(const EnemyRef& enemy, std::int64_t amount, Vec2 /*at*/, std::string_view /*weapon*/,
                         bool /*feedback*/, std::string_view /*damage_type*/, std::string_view /*hit_cue*/) {
    if (amount <= 0 || enemy->hp <= 0) return;
    enemy->hp = std::max<std::int64_t>(0, enemy->hp - amount);
}

}  // namespace tolvane
