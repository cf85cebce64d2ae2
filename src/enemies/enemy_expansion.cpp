#include "enemies/enemy_expansion.h"

#include <numbers>

#include "enemies/enemy_director.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::EnemyExpansion {

// These planning steps keep the wave's own spawn events as the flight planned them.

void reserve(Flight& /*flight*/) {}

void apply(Flight& /*flight*/) {}

namespace {

// The side a hull enters from: left when chapter index + its placement + its pass is even, so
// each pass flips it and a hull that drifted out on one side comes back there.
std::int64_t entry_side(const Flight& flight, const SpawnRequest& request) {
    const std::int64_t n = flight.chapter_index() + request.placement_sequence.value_or(request.sequence) +
                           request.expansion_pass.value_or(0);
    return n % 2 == 0 ? -1 : 1;
}

}  // namespace

Vec2 start(const Flight& flight, const SpawnRequest& request, std::string_view model_id, Vec2 proposed) {
    const Vec2 size = flight._enemy_sprite_size(model_id, EnemyDirector::visual_scale(flight, model_id));
    const float half_w = size.x / 2.0f, half_h = size.y / 2.0f;
    const Vec2 arena = flight.arena;
    const std::string movement =
        json_string(json_at(flight.data().entry("enemies", model_id), "expansion"), "movement", "");
    if (movement == "ambush" || movement == "cross" || (movement == "return" && request.serial)) {
        const float x = entry_side(flight, request) < 0 ? -half_w - 9.0f : arena.x + half_w + 9.0f;
        return {x, 0.24f * arena.y};
    }
    float x = proposed.x > 0.0f && proposed.x < arena.x ? proposed.x : arena.x / 2.0f;
    x = std::max(half_w + 5.0f, std::min(x, arena.x - half_w - 5.0f));
    return {x, -half_h - 8.0f};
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
