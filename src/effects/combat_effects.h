#pragma once
// The looks of fire, burns and hits.

#include <cstdint>

namespace tolvane {
namespace CombatEffects {

// The flame animation (0 to 3) of a fire keyed by `key`: the key modulo 4, never negative.
int fire_variant(std::int64_t key);

}  // namespace CombatEffects
}  // namespace tolvane
