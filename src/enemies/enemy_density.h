#pragma once
// Density copies: extra enemies that thicken a wave's groups.

namespace tolvane {

class Flight;

namespace EnemyDensity {

// Appends density copies of requests and their groups.
void append_to(Flight& flight);

}  // namespace EnemyDensity
}  // namespace tolvane
