#pragma once
// The salvo plans of the fleet bosses: every plan is made in one go when a boss's warning falls
// due, each round and action stamped with the tick it happens on.

#include <cstdint>
#include <string_view>

#include "bosses/boss_salvo_patterns.h"
#include "platform/json.h"

namespace tolvane {

class Flight;
struct EnemyRecord;
struct SalvoPlan;

// ---- Declared for BossFleetAttacks ----
namespace Salvos {

// The mini boss's plan: three rounds, 30 ticks apart, once every 390 ticks.
inline constexpr std::int64_t MINI_ROUNDS = BossSalvoPatterns::MINI_ROUNDS;
inline constexpr std::int64_t MINI_PERIOD = BossSalvoPatterns::MINI_PERIOD;
// A dash is warned this long before it starts, and takes this long to come back.
inline constexpr std::int64_t DASH_WARNING_TICKS = 32;
inline constexpr std::int64_t DASH_RETURN_TICKS = 32;

// The ticks from one plan of a boss phase to the next: the phase's own period, at least 242, and
// 430 for B03's second phase.
std::int64_t period(std::string_view boss, const Json& phase, std::int64_t phase_number);
// The rounds of every plan of a boss phase (phase 1 or 2).
std::int64_t round_count(std::string_view boss, std::int64_t phase_number);
// Fills `plan` (which holds `release`, `initial` and `cursor` 0) with the boss's next salvo.
void build(Flight& flight, EnemyRecord& boss, const Json& phase, SalvoPlan& plan);

}  // namespace Salvos
// ---- end of the block declared for BossFleetAttacks ----

}  // namespace tolvane
