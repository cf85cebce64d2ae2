#pragma once
// The boss fleet's attack driver: salvo cycles, dashes and zones of the final bosses.

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;

namespace BossFleetAttacks {

// The factor on the hit points of a boss-fleet final boss.
inline constexpr int FINAL_HEALTH_MULTIPLIER = 2;

// In the final boss wave of a chapter with a boss-fleet encounter for its boss, rewrites the boss's
// two attack entries and returns the encounter; otherwise an empty record and no change.
Json configure(Flight& flight);
// Once per tick: hurts the player when an active fleet action covers the aircraft.
void advance(Flight& flight);
// Keeps the fleet attack plans in step with a new arena size.
void resize(Flight& flight, Vec2 arena_size);

}  // namespace BossFleetAttacks
}  // namespace tolvane
