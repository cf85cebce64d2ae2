#pragma once
// Guided enemies that home in on the aircraft.

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

namespace Guidance {

// In an ordinary wave of a chapter with a guided roster, turns one to three requests into guided enemies.
void apply(Flight& flight);

// True for an enemy with a guidance mode.
bool active(const EnemyRecord& enemy);
// A guided enemy's position after this tick.
Vec2 position(Flight& flight, EnemyRecord& enemy);
// True when an active guided enemy's hull rectangle lies wholly outside the arena.
bool outside(const Flight& flight, const EnemyRecord& enemy);

}  // namespace Guidance
}  // namespace tolvane
