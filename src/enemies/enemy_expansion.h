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

// How long a hull that comes in beside the arena holds behind its warning.
inline constexpr std::int64_t SIDE_WARNING = 25;

// Reserves the ordinary request that the expansion hull will take over.
void reserve(Flight& flight);
// Turns the reserved or reinforcement request into the expansion hull; a commander `E56` picks
// its two escorts.
void apply(Flight& flight);

// The drawn size of an enemy: its asset's size at the entity draw scale, its own scale and the
// non-boss display scale.
Vec2 size(const Flight& flight, const EnemyRecord& enemy);
// The start of an expansion hull: beside the arena for its side movements, else the proposed top
// start.
Vec2 start(const Flight& flight, const SpawnRequest& request, std::string_view model_id, Vec2 proposed);
// The side a hull enters from, -1 (left) or +1 (right): the parity of chapter index + its
// placement + its pass.
std::int64_t entry_side(const Flight& flight, const SpawnRequest& request);
std::int64_t entry_side(const Flight& flight, const EnemyRecord& enemy);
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
// The side-entry warning of an expansion hull: a dot and an arrowhead at the edge it comes in
// from, while it holds. True when it drew.
bool draw_entry(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);

}  // namespace EnemyExpansion
}  // namespace tolvane
