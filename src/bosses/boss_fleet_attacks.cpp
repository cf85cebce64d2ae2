#include "bosses/boss_fleet_attacks.h"

#include "bosses/boss_salvo_patterns.h"
#include "flight/flight_records.h"

namespace tolvane::BossFleetAttacks {

// No chapter has a boss-fleet encounter yet, so every final boss is set up by the special attacks.
Json configure(Flight& /*flight*/) {
    return Json::object();
}

void advance(Flight& /*flight*/) {}

// Not built yet: the fleet's actions; none covers anything until then.
bool overlaps(const Flight& /*flight*/, Vec2 /*point*/) {
    return false;
}

void resize(Flight& /*flight*/, Vec2 /*arena_size*/) {}

Json miniboss_attack() {
    Json fleet_phase = Json::object();
    fleet_phase["steps"] = Json::array();
    fleet_phase["warning"] = 36;
    fleet_phase["period"] = Salvos::MINI_PERIOD;
    fleet_phase["mini"] = true;
    Json attack = Json::object();
    attack["fleet_phase"] = std::move(fleet_phase);
    attack["count"] = Salvos::MINI_ROUNDS;
    attack["period"] = Salvos::MINI_PERIOD;
    attack["warning"] = 36;
    attack["first"] = 80;
    return attack;
}

// Not built yet: no boss has a fleet model to patrol with; it holds where it is.
Vec2 position(Flight& /*flight*/, EnemyRecord& boss, std::int64_t /*age*/) {
    return boss.pos;
}

// Not built yet: no fleet cycle to hold.
void delay(EnemyRecord& /*boss*/) {}

// Not built yet: no fleet cycle charges.
bool charge_in_progress(const EnemyRecord& /*boss*/, std::int64_t /*run_tick*/) {
    return false;
}

// Not built yet: no fleet attack winds up.
std::int64_t pose_windup(Flight& /*flight*/, const EnemyRecord& /*boss*/, std::int64_t /*age*/) {
    return 0;
}

// Not built yet: the fleet's salvo cycles (no attack carries a fleet phase yet).
void cycle(Flight& /*flight*/, EnemyRecord& /*boss*/, const AttackProfile& /*profile*/) {}

bool round_in_progress(const EnemyRecord& boss, std::int64_t /*run_tick*/) {
    return !boss.fleet_cycle.is_null();
}

// Not built yet: turret mounts (no hull carries a fleet pose yet).
ProjectileRef launch_mounted_round(Flight& /*flight*/, EnemyRecord& /*boss*/, std::string_view /*projectile*/,
                                   const std::shared_ptr<const Json>& /*spec*/, Vec2 /*direction*/,
                                   std::int64_t /*index*/, std::int64_t /*preferred_mount*/,
                                   Vec2 /*target*/) {
    return nullptr;
}

// Not built yet: the looks of these painters.
bool draw(Canvas&, const Flight&, const EnemyRecord&, bool) {
    return false;
}
bool draw_payload(Canvas&, const Flight&, const ProjectileRecord&, bool) {
    return false;
}

}  // namespace tolvane::BossFleetAttacks
