#pragma once
// The looks of fire, burns and hits, some of which gameplay also measures with.

#include <cstdint>

#include "platform/math2d.h"

namespace tolvane {

class Canvas;
struct EnemyRecord;
namespace CombatEffects {

// How long an evolved electric mark shows, in ticks.
inline constexpr std::int64_t EVOLVED_ELECTRIC_TICKS = 45;

// The radius of a fire pool `age` ticks after it formed: it spreads from a fifth of `radius` to
// all of it over its first 30 ticks.
double fire_pool_radius(double radius, std::int64_t age);

// The flame animation (0 to 3) of a fire keyed by `key`: the key modulo 4, never negative.
int fire_variant(std::int64_t key);

// How strongly an enemy burns at `tick`, from 0 to 1: full while its burn runs, falling to 0 over
// the last BURN_FADE_TICKS before the burn's `until`.
inline constexpr std::int64_t BURN_FADE_TICKS = 24;
double burn_strength(const EnemyRecord& enemy, std::int64_t tick);
// A burning pool of `radius` at `centre`, `age` ticks into its `life`; false when nothing was
// drawn.
// Not built yet: the pool's flames.
bool incendiary_pool(Canvas& canvas, Vec2 centre, double radius, std::int64_t age, std::int64_t life,
                     bool quiet, int variant = 0, bool evolved = false);
}  // namespace CombatEffects
}  // namespace tolvane
