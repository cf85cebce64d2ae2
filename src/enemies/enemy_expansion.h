#pragma once
// The expansion hull family: one ordinary request of a wave becomes an expansion hull.

namespace tolvane {

class Flight;

namespace EnemyExpansion {

// Reserves the ordinary request that the expansion hull will take over.
void reserve(Flight& flight);
// Turns the reserved or reinforcement request into the expansion hull.
void apply(Flight& flight);

}  // namespace EnemyExpansion
}  // namespace tolvane
