#include "enemies/enemy_special_attacks.h"

#include <cmath>
#include <numbers>

#include "enemies/enemy_round_visuals.h"
#include "flight/flight.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::EnemySpecialAttacks {

bool is_light_gunner(const EnemyRecord& enemy) {
    for (std::string_view id : LIGHT_GUNNERS) {
        if (enemy.id == id) return true;
    }
    return false;
}

// No enemy of this kind takes part in a flight yet, so each tick has nothing to advance.
void advance(Flight& /*flight*/) {}

void configure_final_boss(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*scale*/) {}

// Not built yet: the hazards' shapes (beams, zones, bombs); no hazard covers anything until then.
bool overlaps(const Flight& /*flight*/, Vec2 /*point*/) {
    return false;
}

// Not built yet: no capital ship holds a volley.
void delay_capital_volley(EnemyRecord& /*enemy*/) {}
// Not built yet: the capital ships' beams; their attacks fire as ordinary salvos until then.
bool cycle(Flight& /*flight*/, EnemyRecord& /*enemy*/, const AttackProfile& /*profile*/) {
    return false;
}

// Not built yet: the final bosses' skills.
void queue_boss_skill(Flight& /*flight*/, EnemyRecord& /*enemy*/, const AttackProfile& /*profile*/) {}

Vec2 light_muzzle(Flight& flight, const EnemyRecord& enemy) {
    std::string asset = enemy.asset.empty() ? enemy.id : enemy.asset;
    if (enemy.phase == 2) asset += "_P2";
    const double scale = Flight::ENTITY_DRAW_SCALE * enemy.visual_scale * flight._enemy_display_scale(enemy);
    const Vec2 size = flight.data().sprite_size(asset, {32.0f, 32.0f}) * static_cast<float>(scale);
    const double roll = enemy.pose_roll.value_or(0.0);
    const double yaw = enemy.pose_yaw.value_or(0.0);
    HullPoses& poses = flight.hull_poses();
    if (!enemy.campaign_hull.empty()) return enemy.pos + poses.hardpoint(asset, "muzzle", size, roll, yaw);
    const Vec2 socket{0.0f, 0.32f * size.y};
    return enemy.pos + poses.project_port(asset, socket, size, roll, 0.0, yaw);
}

void on_destroyed(Flight& flight, EnemyRecord& enemy) {
    if ((enemy.id != "E16" && enemy.id != "E20") || enemy.array_unit || flight.state != FlightState::flying)
        return;
    if (enemy.death_pattern == "poison") return;
    if (flight.ordinary_fire.manages(enemy)) {
        if (!flight.ordinary_fire.reserve(flight.run_tick, 4)) return;
        flight.ordinary_fire.commit(flight.run_tick, 4);
    }
    Json record = *flight._projectile_record("BP01");
    record["speed"] = 142;
    record["motion"] = "linear";
    const auto spec = std::make_shared<const Json>(std::move(record));
    // Each round leaves just clear of the wreck and of its neighbours.
    const double offset = (2.0 * EnemyRoundVisuals::CLEAR_RADIUS + 2.0) / std::sqrt(2.0);
    for (int k = 0; k < 4; ++k) {
        const double angle = std::numbers::pi / 4.0 + k * std::numbers::pi / 2.0;
        const Vec2 direction{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        flight._emit_attack_bullet(enemy, "BP01", enemy.pos + direction * static_cast<float>(offset),
                                   direction, spec, false);
    }
}

// Not built yet: the looks of these painters.
bool draw_hazards(Canvas&, const Flight&, bool) {
    return false;
}
bool draw_warning(Canvas&, const Flight&, const EnemyRecord&, std::int64_t, bool) {
    return false;
}

}  // namespace tolvane::EnemySpecialAttacks
