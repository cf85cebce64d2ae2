#include "enemies/expansion_attacks.h"

// No enemy of this kind takes part in a flight yet, so each tick has nothing to advance.
namespace tolvane::ExpansionAttacks {

void advance(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*scale*/) {}

}  // namespace tolvane::ExpansionAttacks
