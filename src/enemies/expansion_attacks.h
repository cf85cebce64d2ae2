#pragma once
// The attacks of the expansion hulls and their payload rounds.

#include "platform/math2d.h"

namespace tolvane {

class Flight;

namespace ExpansionAttacks {

// Once per tick outside the final boss wave: bursts payloads that arrived, drops stale ones.
void advance(Flight& flight);
// Scales the expansion targets and paths by the per-axis arena scale.
void resize(Flight& flight, Vec2 scale);

}  // namespace ExpansionAttacks
}  // namespace tolvane
