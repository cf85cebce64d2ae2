#pragma once
// Carriers that open their hangars and launch fighters.

namespace tolvane {

class Flight;

namespace EnemyCarrier {

// Once per tick in an ordinary wave: opens the hangars of carriers in the field and launches fighters.
void advance(Flight& flight);

}  // namespace EnemyCarrier
}  // namespace tolvane
