#pragma once
// The attacks of the expansion hulls and their payload rounds.

#include <cstdint>
#include "platform/json.h"

#include "flight/flight_records.h"
#include "platform/math2d.h"

#include <string_view>
#include <utility>
namespace tolvane {

class Canvas;

class Flight;
struct EnemyRecord;

namespace ExpansionAttacks {

// A queued expansion round that cannot leave is tried again for this many ticks.
inline constexpr std::int64_t RELEASE_RETRY_TICKS = 24;
// The gap an expansion round keeps to the rounds around its origin.
inline constexpr double ROUND_GAP = 4.0;

// Once per tick outside the final boss wave: bursts payloads that arrived, drops stale ones.
void advance(Flight& flight);
// Scales the expansion targets and paths by the per-axis arena scale.
void resize(Flight& flight, Vec2 scale);
// Moves a frozen expansion hull's plan release, rush end and beams one tick later.
void delay(Flight& flight, EnemyRecord& enemy);
// The attack of an expansion hull with its period stretched so it fires no more rounds per period
// than its source fighter would.
Json cadence(Flight& flight, const EnemyRecord& enemy, const Json& attack);

// Runs an expansion hull's attack plan and queues its fire requests.
void cycle(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile);
// Releases one queued expansion shot of `owner`; true when it left.
bool emit(Flight& flight, EnemyRecord& owner, const Json& shot);
// Moves a round on its bent path one tick at `pace` design units per second: `travel` grows by
// pace / 60 over the chord's length (at least 1), up to 1; the position is the chord's point plus
// the chord's normal x `bend` x sin(travel x pi). False, without moving it, once an `arc` path has
// arrived (the caller removes the round).
bool move_path(Flight& flight, ProjectileRecord& bullet, double pace);

// ---- Declared for EnemySpecialAttacks ----
// The line of a step fired by `enemy`: its start on the hull and its end. The beam of an expansion
// hull takes it afresh every tick, so the beam follows its hull.
std::pair<Vec2, Vec2> axis_for(const Flight& flight, const EnemyRecord& enemy, const ExpansionShot& shot);
// ---- end of the block declared for EnemySpecialAttacks ----

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The moving parts of an expansion hull.
bool draw_parts(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, Vec2 at, double scale,
                bool quiet);
// The payload an expansion round carries along its path.
bool draw_payload(Canvas& canvas, const Flight& flight, const ProjectileRecord& round, bool quiet);
// The warnings of an expansion hull's coming attacks.
bool draw_warning(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);

}  // namespace ExpansionAttacks
}  // namespace tolvane
