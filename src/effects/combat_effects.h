#pragma once
// The looks of fire, burns and hits, some of which gameplay also measures with.

#include <cstdint>

namespace tolvane {
namespace CombatEffects {

// How long an evolved electric mark shows, in ticks.
inline constexpr std::int64_t EVOLVED_ELECTRIC_TICKS = 45;

// The radius of a fire pool `age` ticks after it formed: it spreads from a fifth of `radius` to
// all of it over its first 30 ticks.
double fire_pool_radius(double radius, std::int64_t age);

// The flame animation (0 to 3) of a fire keyed by `key`: the key modulo 4, never negative.
int fire_variant(std::int64_t key);

}  // namespace CombatEffects
}  // namespace tolvane
