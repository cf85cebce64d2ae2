#pragma once
// The expansion hull family: one ordinary request of a wave becomes an expansion hull.

#include <string_view>

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

namespace EnemyExpansion {

// Reserves the ordinary request that the expansion hull will take over.
void reserve(Flight& flight);
// Turns the reserved or reinforcement request into the expansion hull.
void apply(Flight& flight);

// True while a hull that came in from a side is still on its way to its lane.
bool entering_side(const EnemyRecord& enemy);
// Which gun an expansion hull fires its crossing salvo from: "aft" for the style `returnshot`,
// else "muzzle".
std::string_view crossing_muzzle(const EnemyRecord& enemy);
// The live leader of an escort: the first live, non-returning `E56` of the escort's source wave
// whose `placement_sequence` is the escort's `escort_leader`; none for any other enemy.
EnemyRef commander(const Flight& flight, const EnemyRecord& escort);

}  // namespace EnemyExpansion
}  // namespace tolvane
