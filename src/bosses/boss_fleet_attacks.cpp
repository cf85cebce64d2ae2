#include "bosses/boss_fleet_attacks.h"

namespace tolvane::BossFleetAttacks {

// No chapter has a boss-fleet encounter yet, so every final boss is set up by the special attacks.
Json configure(Flight& /*flight*/) {
    return Json::object();
}

void advance(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*arena_size*/) {}

}  // namespace tolvane::BossFleetAttacks
