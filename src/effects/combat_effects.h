#pragma once
// The looks of hits and fire that gameplay also measures with.

#include <cstdint>

namespace tolvane {
namespace CombatEffects {

// How long an evolved electric mark shows, in ticks.
inline constexpr std::int64_t EVOLVED_ELECTRIC_TICKS = 45;

// The radius of a fire pool `age` ticks after it formed: it spreads from a fifth of `radius` to
// all of it over its first 30 ticks.
double fire_pool_radius(double radius, std::int64_t age);

}  // namespace CombatEffects
}  // namespace tolvane
