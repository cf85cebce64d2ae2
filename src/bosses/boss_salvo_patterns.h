#pragma once
// The salvo patterns of the fleet bosses. When a fleet boss's warning for its next attack comes,
// `build` plans the whole attack cycle at once: its accent hazards, escort fly-bys, an attached
// part's payload, the rounds of one formation of the boss's pattern table and an optional dash,
// each stamped with the plan age at which it happens. Nothing is planned again while the cycle
// runs, so every muzzle point and heading is fixed when the plan is made.
//
// Angles of the pattern table are degrees from straight down, positive toward the left edge: the
// heading of angle a is (-sin a, cos a). Lanes are fractions of the arena width.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Flight;

namespace Salvos {

// The design frame of encounter step targets: (x, y) stands for (x, y) x arena / FIELD.
inline constexpr Vec2 FIELD{360.0f, 640.0f};
// Ticks after each row of a block, and between the halves of a row split for crowded muzzles.
inline constexpr std::int64_t ROW_GAP = 16;
// Ticks between the end of one block and the start of the next.
inline constexpr std::int64_t BLOCK_GAP = 22;
// A returning mini boss fires MINI_ROUNDS rounds, MINI_GAP ticks apart, once every MINI_PERIOD.
inline constexpr std::int64_t MINI_ROUNDS = 3;
inline constexpr std::int64_t MINI_GAP = 30;
inline constexpr std::int64_t MINI_PERIOD = 390;
// Every phase attacks at least this often apart; the second phase of B03 no less than
// B03_SECOND_PERIOD.
inline constexpr std::int64_t MIN_PERIOD = 242;
inline constexpr std::int64_t B03_SECOND_PERIOD = 430;
// The encounter step kinds that become accent hazards.
inline constexpr std::array<std::string_view, 3> ACCENT_KINDS{"beam", "zone", "sweep"};
// The formations in the order in which they fill up a boss's list of kinds.
inline constexpr std::array<Formation, 6> FORMATIONS{Formation::rail,  Formation::lanes, Formation::fan,
                                                     Formation::cross, Formation::ring,  Formation::return_};
// From these chapter indices on, plans cycle over five and then six formations (four before).
inline constexpr std::int64_t FIVE_FORMATIONS_CHAPTER = 37;
inline constexpr std::int64_t SIX_FORMATIONS_CHAPTER = 73;
// The dash's warning before it starts, and its way back to the origin.
inline constexpr std::int64_t DASH_WARNING_TICKS = 32;
inline constexpr std::int64_t DASH_RETURN_TICKS = 32;
// The dash warning starts this many ticks after the last round.
inline constexpr std::int64_t DASH_AFTER_ROUNDS = 6;
// Idle ticks after each accent hazard before the next part of the plan.
inline constexpr std::int64_t ACCENT_REST = 10;
inline constexpr std::int64_t ACCENT_MIN_LIFE = 22;
inline constexpr std::int64_t ACCENT_MAX_LIFE = 48;
inline constexpr double ACCENT_RADIUS = 8.0;
inline constexpr double ESCORT_RADIUS = 7.0;
// Where an accent without a target aims, in the design frame.
inline constexpr Vec2 ACCENT_TARGET{180.0f, 596.0f};
// Lane rounds aim at this share of the arena height; return rounds this far above the bottom.
inline constexpr double LANE_TARGET_HEIGHT = 0.94;
inline constexpr double RETURN_TARGET_LIFT = 9.0;
// Two rounds of a row leave together only when their muzzles are 2r + MUZZLE_CLEARANCE apart.
inline constexpr double MUZZLE_CLEARANCE = 1.5;
// The boss round whose spacing radius r the row splits measure.
inline constexpr std::string_view BOSS_ROUND = "BP01";

// One block of the pattern table. The i-th value of each row is fired from mount `ports[i]`.
struct PatternBlock {
    Formation kind = Formation::rail;
    std::vector<std::int64_t> ports{};
    // Headings in degrees, or for kinds lanes and return the lanes they aim at.
    std::vector<std::vector<double>> rows{};
    std::int64_t repeat = 1;            // plays of the list of rows
    double aim = 0.0;                   // degrees the block may turn toward the player
    std::optional<std::int64_t> gap{};  // ticks after each row instead of ROW_GAP
    double curve = 0.0;                 // even columns +curve, odd -curve: a sine path
    bool heavy = false;                 // the larger round
};

// Whether a block's rows are lanes rather than headings.
bool aims_at_lanes(Formation kind);

struct BossPatterns {
    std::string_view boss;
    std::array<std::vector<PatternBlock>, 2> phases;
};

// The pattern table: every boss of the fleet, its blocks of phase 1 and phase 2 in order.
extern const std::array<BossPatterns, 20> PATTERNS;

// The blocks of a boss phase (1 or 2); empty for an id the table lacks.
const std::vector<PatternBlock>& blocks(std::string_view boss_id, std::int64_t phase);

// A phase's attack period: the phase record's `period`, at least MIN_PERIOD (for B03's second phase
// at least B03_SECOND_PERIOD).
std::int64_t period(std::string_view boss_id, const Json& phase_record, std::int64_t phase);
// The rounds of a phase's table (row length x repeat over its blocks): every plan's budget.
std::int64_t round_count(std::string_view boss_id, std::int64_t phase);
std::int64_t formation_count(std::int64_t chapter_index);
// The formations a phase's plans walk through: its blocks' kinds in table order, then the others
// of FORMATIONS, as many as the chapter allows.
std::vector<Formation> formation_kinds(std::string_view boss_id, std::int64_t phase,
                                       std::int64_t chapter_index);

// Plans a fleet boss's next attack cycle into `plan`, whose `release`, `initial` and `cursor` the
// driver has set. `phase_record` is the fleet phase of the boss's attack: its `steps` and `mini`.
// The boss holds `id`, `phase`, `turn` (plans released in this phase), `pos` and `fleet_pose`.
void build(Flight& flight, EnemyRecord& boss, const Json& phase_record, SalvoPlan& plan);

// ---- The steps of `build` ----
// An accent hazard from a beam, zone or sweep step, starting at plan age `at`; `index` counts the
// actions already planned.
SalvoAction _lock_accent(Flight& flight, const EnemyRecord& boss, const Json& step, std::int64_t at,
                         std::int64_t index);
// An escort fly-by from an escort step, starting at plan age `at`.
SalvoAction _lock_escort(Flight& flight, const EnemyRecord& boss, const Json& step, std::int64_t at,
                         std::int64_t escort_index);
// The block a phase without a block of `kind` plays, from its outermost mounts, for a budget.
PatternBlock _standard_block(Flight& flight, const EnemyRecord& boss, Formation kind, std::int64_t budget);
// Appends a block's rounds from plan age `at` and returns the age of the block's end; `radius` is
// the spacing radius of one boss round.
std::int64_t _append_block(Flight& flight, const EnemyRecord& boss, const PatternBlock& block,
                           std::int64_t at, double radius, bool mini, SalvoPlan& plan);
// The round of column `column` with row value `value` and the block's aim turn in degrees.
SalvoRound _lock_round(Flight& flight, const EnemyRecord& boss, const PatternBlock& block, double value,
                       std::int64_t column, double aim_turn);

}  // namespace Salvos
}  // namespace tolvane
