#include "enemies/enemy_expansion.h"

#include <numbers>

#include "flight/flight.h"

namespace tolvane::EnemyExpansion {

// These planning steps keep the wave's own spawn events as the flight planned them.

void reserve(Flight& /*flight*/) {}

void apply(Flight& /*flight*/) {}

// Not built yet: the side entries of the expansion movements; every hull starts where proposed.
Vec2 start(const Flight& /*flight*/, const SpawnRequest& /*request*/, std::string_view /*model_id*/,
           Vec2 proposed) {
    return proposed;
}

void on_spawn(Flight& flight, EnemyRecord& enemy, const SpawnRequest& request) {
    enemy.expansion_source = request.expansion_source;
    enemy.source_enemy = request.source_enemy;
    enemy.spawn_group = request.spawn_group;
    enemy.escort_leader = request.escort_leader;
    enemy.escort_side = request.escort_side;
    enemy.expansion_pass = request.expansion_pass;
    enemy.placement_sequence = request.placement_sequence.value_or(request.sequence);
    if (!enemy.expansion_model) return;
    enemy.independent_entry = true;
    if (enemy.start.x < 0.0f || enemy.start.x > flight.arena.x) {
        const bool from_left = enemy.start.x < 0.0f;
        enemy.expansion_side = from_left ? -1 : 1;
        enemy.expansion_entered = false;
        enemy.pose_yaw = from_left ? -std::numbers::pi / 2.0 : std::numbers::pi / 2.0;
    }
}

// Not built yet: the rushes, side entries and crossing routes; a hull flies straight down.
Vec2 position(Flight& /*flight*/, EnemyRecord& enemy, std::int64_t /*age*/) {
    return enemy.pos + Vec2{0.0f, static_cast<float>(enemy.speed * Flight::TICK)};
}

// Not built yet: escorts fly their own motion.
Vec2 escort_position(const Flight& /*flight*/, const EnemyRecord& /*escort*/, Vec2 position) {
    return position;
}

bool outside(const Flight& flight, const EnemyRecord& enemy) {
    if (!enemy.expansion_model || !enemy.expansion_entered) return false;
    const Rect2 hull = flight._enemy_rect(enemy, 0.0, flight._enemy_display_scale(enemy));
    return hull.end().x < 0.0f || hull.position.x > flight.arena.x;
}

// Not built yet: the hull keeps its roll and yaw.
void pose(Flight& flight, EnemyRecord& enemy, Vec2 /*movement*/) {
    flight._set_enemy_pose(enemy, enemy.pose_roll.value_or(0.0));
}

bool entering_side(const EnemyRecord& enemy) {
    return enemy.expansion_side.has_value() && !enemy.expansion_entered;
}

std::string_view crossing_muzzle(const EnemyRecord& enemy) {
    const Json& expansion = json_at(enemy.definition, "expansion");
    return json_string(expansion, "style", "") == "returnshot" ? "aft" : "muzzle";
}

EnemyRef commander(const Flight& flight, const EnemyRecord& escort) {
    if (!escort.escort_leader) return nullptr;
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->hp > 0 && !enemy->returning && enemy->id == "E56" &&
            enemy->source_wave == escort.source_wave && enemy->placement_sequence == escort.escort_leader) {
            return enemy;
        }
    }
    return nullptr;
}

// Not built yet: the looks of these painters.
bool draw_entry(Canvas&, const Flight&, const EnemyRecord&, bool) {
    return false;
}

}  // namespace tolvane::EnemyExpansion
