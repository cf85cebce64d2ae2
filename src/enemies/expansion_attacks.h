#pragma once
// The attacks of the expansion hulls and their payload rounds.

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;
struct EnemyRecord;

namespace ExpansionAttacks {

// Once per tick outside the final boss wave: bursts payloads that arrived, drops stale ones.
void advance(Flight& flight);
// Scales the expansion targets and paths by the per-axis arena scale.
void resize(Flight& flight, Vec2 scale);
// Moves a frozen expansion hull's plan release, rush end and beams one tick later.
void delay(Flight& flight, EnemyRecord& enemy);
// The attack of an expansion hull with its period stretched so it fires no more rounds per period
// than its source fighter would.
Json cadence(Flight& flight, const EnemyRecord& enemy, const Json& attack);

}  // namespace ExpansionAttacks
}  // namespace tolvane
