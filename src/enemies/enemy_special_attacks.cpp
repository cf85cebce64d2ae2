#include "enemies/enemy_special_attacks.h"

// No enemy of this kind takes part in a flight yet, so each tick has nothing to advance.
namespace tolvane::EnemySpecialAttacks {

void advance(Flight& /*flight*/) {}

void configure_final_boss(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*scale*/) {}

// Not built yet: no capital ship holds a volley.
void delay_capital_volley(EnemyRecord& /*enemy*/) {}

}  // namespace tolvane::EnemySpecialAttacks
