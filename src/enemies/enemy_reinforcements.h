#pragma once
// Capital and light reinforcements that join ordinary waves.

#include <array>
#include <cstdint>
#include <string_view>

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

namespace EnemyReinforcements {

// The lowest chapter index of the fast group (and of any reinforcement beyond the capital), and
// that of the light rows.
inline constexpr std::int64_t FIRST_STAGE = 11;
inline constexpr std::int64_t FORMATION_STAGE = 21;

// The capital ships; a kill of one plays its own cue.
inline constexpr std::array<std::string_view, 7> CAPITALS = {"E13", "E14", "E22", "E23", "E24", "E25", "E26"};

// In an ordinary wave adds or converts requests into capital and light reinforcements.
void plan(Flight& flight);

// True for the capital hulls, E12 and the tank role: hulls that fly steady.
bool is_heavy(std::string_view enemy_id, CombatRole role);

}  // namespace EnemyReinforcements
}  // namespace tolvane
