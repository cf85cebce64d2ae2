#include "bosses/salvos.h"

#include <algorithm>
#include <array>

#include "flight/flight.h"
#include "flight/flight_records.h"
#include "platform/json.h"

namespace tolvane::Salvos {

// ---- Declared for BossFleetAttacks ----
std::int64_t period(std::string_view boss, const Json& phase, std::int64_t phase_number) {
    if (boss == "B03" && phase_number == 2) return 430;
    return std::max<std::int64_t>(json_int(phase, "period", 0), 242);
}

std::int64_t round_count(std::string_view boss, std::int64_t phase_number) {
    // The rounds of each boss's two pattern tables, B01 to B20.
    static constexpr std::array<std::array<std::int64_t, 2>, 20> ROUNDS{{
        {12, 14}, {12, 16}, {16, 16}, {10, 16}, {10, 16}, {12, 14}, {12, 16}, {9, 14},  {12, 16}, {12, 14},
        {14, 18}, {12, 18}, {12, 16}, {16, 18}, {12, 16}, {12, 14}, {12, 16}, {14, 18}, {16, 22}, {19, 24},
    }};
    if (boss.size() != 3 || boss[0] != 'B') return 0;
    const int number = (boss[1] - '0') * 10 + (boss[2] - '0');
    if (number < 1 || number > 20 || phase_number < 1 || phase_number > 2) return 0;
    return ROUNDS[static_cast<std::size_t>(number - 1)][static_cast<std::size_t>(phase_number - 1)];
}

// Not built yet: the formations, accents, escorts and dashes of the pattern tables. Until they
// land a plan is one round straight down from the boss, released at once.
void build(Flight& /*flight*/, EnemyRecord& boss, const Json& /*phase*/, SalvoPlan& plan) {
    plan.anchor = boss.pos;
    plan.actions.clear();
    plan.shots.clear();
    SalvoRound round;
    round.origin = boss.pos;
    round.axis = {0.0f, 1.0f};
    plan.shots.push_back(round);
    plan.formation = "rail";
    plan.fire_until = 0;
    plan.ends = plan.release + plan.fire_until + 1;
    plan.dash.reset();
}
// ---- end of the block declared for BossFleetAttacks ----

}  // namespace tolvane::Salvos
