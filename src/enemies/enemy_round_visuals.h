#pragma once
// The standard small enemy round ("short round") and the clearances its size gives.

#include <cstdint>
#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;
class Flight;

struct EnemyRecord;

namespace EnemyRoundVisuals {

// How far a round must have left its barrel before the next round may leave the same barrel.
inline constexpr double LAUNCH_CLEARANCE = 14.2;
// The radius a short round claims for spacing.
inline constexpr double CLEAR_RADIUS = 9.3;

// True when the enemy fires short rounds: it is neither a boss nor a mini-boss, nor a ground unit.
bool uses_short_round(const EnemyRecord& enemy);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// A short round of an ordinary enemy.
bool draw(Canvas& canvas, const Flight& flight, const ProjectileRecord& round, bool quiet);

}  // namespace EnemyRoundVisuals
}  // namespace tolvane
