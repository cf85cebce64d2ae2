#pragma once
// The looks of fire, burns and hits, some of which gameplay also measures with.

#include <cstdint>

#include "platform/math2d.h"

#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;
class Flight;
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

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The flames on a burning hull.
bool hull_flames(Canvas& canvas, Vec2 centre, double width, std::int64_t age, double opacity, int variant,
                 bool blue, bool quiet);
// The glowing skeleton of a hull burnt by the evolved ray.
bool burning_skeleton(Canvas& canvas, const EnemyRecord& enemy, Vec2 centre, double width, std::int64_t phase,
                      double opacity, bool quiet);
// The electric crackle on a shocked hull.
bool electric_attachment(Canvas& canvas, Vec2 centre, double extent, std::int64_t age, bool evolved,
                         bool quiet);
// The blast of a missile.
bool missile_blast(Canvas& canvas, Vec2 centre, double radius, std::int64_t age, std::int64_t limit,
                   bool evolved, bool quiet);
// The impact of the ray.
bool ray_impact(Canvas& canvas, Vec2 at, double t, bool evolved, bool quiet);
// The exhaust and trail of a flying missile.
bool missile_flight(Canvas& canvas, const ProjectileRecord& missile, Vec2 size, bool quiet);
// The flames along a ray segment.
bool ray_flames(Canvas& canvas, Vec2 from, Vec2 to, double width, std::int64_t age, std::int64_t life,
                bool evolved, bool quiet);

}  // namespace CombatEffects
}  // namespace tolvane
