#pragma once
// The evolved weapons' rules that the hit rules read.

#include <cstdint>
#include <string_view>

#include "platform/json.h"

namespace tolvane {

class Flight;
struct EnemyRecord;

namespace Evolution {

// The share of a hit's damage that an evolved W04 side beam deals.
inline constexpr double AUXILIARY_DAMAGE = 0.2;
// Ticks one application of poison lasts.
inline constexpr std::int64_t POISON_TICKS = 181;

// Hands an enemy's carried evolved fire over as a burn once it left every evolved fire zone. Not
// built yet: the evolved fire zones; the carried fire stays on the enemy.
void release_carried_fire(Flight& flight, EnemyRecord& enemy);

// Changes the volley spec of an evolved weapon in place. Not built yet: the evolved specs; the
// spec stays as it is.
void apply_projectile(std::string_view weapon, Json& spec);

}  // namespace Evolution
}  // namespace tolvane
