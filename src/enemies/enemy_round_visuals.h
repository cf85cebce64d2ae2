#pragma once
// The standard small enemy round ("short round") and the clearances its size gives.

namespace tolvane {

struct EnemyRecord;

namespace EnemyRoundVisuals {

// How far a round must have left its barrel before the next round may leave the same barrel.
inline constexpr double LAUNCH_CLEARANCE = 14.2;
// The radius a short round claims for spacing.
inline constexpr double CLEAR_RADIUS = 9.3;

// True when the enemy fires short rounds: it is neither a boss nor a mini-boss, nor a ground unit.
bool uses_short_round(const EnemyRecord& enemy);

// Not built yet: the short round's painter comes with the flight's drawing.

}  // namespace EnemyRoundVisuals
}  // namespace tolvane
