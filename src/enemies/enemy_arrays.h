#pragma once
// Unarmed array squads that sweep through a wave in tight lines.

namespace tolvane {

class Flight;

namespace EnemyArrays {

// Appends the wave's array-squad requests when it has array settings.
void append_to(Flight& flight);

}  // namespace EnemyArrays
}  // namespace tolvane
