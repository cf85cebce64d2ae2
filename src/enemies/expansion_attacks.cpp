#include "enemies/expansion_attacks.h"

// No enemy of this kind takes part in a flight yet, so each tick has nothing to advance.
namespace tolvane::ExpansionAttacks {

void advance(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*scale*/) {}

// Not built yet: expansion hulls have no attack plan to hold.
void delay(Flight& /*flight*/, EnemyRecord& /*enemy*/) {}

// Not built yet: an expansion hull fires its attack at the table's cadence.
Json cadence(Flight& /*flight*/, const EnemyRecord& /*enemy*/, const Json& attack) {
    return attack;
}

}  // namespace tolvane::ExpansionAttacks
