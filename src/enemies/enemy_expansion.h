#pragma once
// The expansion hull family: one ordinary request of a wave becomes an expansion hull, which
// enters on its own, flies its own routes and poses itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "flight/flight_records.h"

namespace tolvane {

class Canvas;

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
// True while a hull that came in from a side is still on its way to its lane.
bool entering_side(const EnemyRecord& enemy);
// Which gun an expansion hull fires its crossing salvo from: "aft" for the style `returnshot`,
// else "muzzle".
std::string_view crossing_muzzle(const EnemyRecord& enemy);
// The live leader of an escort: the first live, non-returning `E56` of the escort's source wave
// whose `placement_sequence` is the escort's `escort_leader`; none for any other enemy.
EnemyRef commander(const Flight& flight, const EnemyRecord& escort);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The side-entry warning of an expansion hull.
bool draw_entry(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);

}  // namespace EnemyExpansion
}  // namespace tolvane
