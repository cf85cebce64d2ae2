#include "bosses/boss_fleet_attacks.h"

namespace tolvane::BossFleetAttacks {

// No chapter has a boss-fleet encounter yet, so every final boss is set up by the special attacks.
Json configure(Flight& /*flight*/) {
    return Json::object();
}

void advance(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*arena_size*/) {}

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

}  // namespace tolvane::BossFleetAttacks
