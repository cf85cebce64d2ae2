#pragma once
// Capital and light reinforcements that join ordinary waves.

namespace tolvane {

class Flight;

namespace EnemyReinforcements {

// In an ordinary wave adds or converts requests into capital and light reinforcements.
void plan(Flight& flight);

}  // namespace EnemyReinforcements
}  // namespace tolvane
