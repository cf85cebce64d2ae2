#pragma once
// The expansion hull family: one ordinary request of a wave becomes an expansion hull, which
// enters on its own, flies its own routes and poses itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

namespace EnemyExpansion {

// Reserves the ordinary request that the expansion hull will take over.
void reserve(Flight& flight);
// Turns the reserved or reinforcement request into the expansion hull.
void apply(Flight& flight);

// The start of an expansion hull: beside the arena for its side movements, else the proposed top
// start.
Vec2 start(const Flight& flight, const SpawnRequest& request, std::string_view model_id, Vec2 proposed);
// Copies the expansion keys of the request onto the new enemy; an expansion hull enters on its
// own, and one that starts beside the arena faces into it.
void on_spawn(Flight& flight, EnemyRecord& enemy, const SpawnRequest& request);
// An expansion hull's position after this tick at `age`.
Vec2 position(Flight& flight, EnemyRecord& enemy, std::int64_t age);
// An escort's position pulled toward its place beside its leader.
Vec2 escort_position(const Flight& flight, const EnemyRecord& escort, Vec2 position);
// True when an entered expansion hull is wholly beyond a side edge.
bool outside(const Flight& flight, const EnemyRecord& enemy);
// Yaws, rolls and poses an expansion hull after its movement.
void pose(Flight& flight, EnemyRecord& enemy, Vec2 movement);
// "aft" for the hull style that answers from its aft gun ("returnshot"), else "muzzle".
std::string crossing_muzzle(const EnemyRecord& enemy);

}  // namespace EnemyExpansion
}  // namespace tolvane
