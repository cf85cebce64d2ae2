#pragma once
// The encounter director: turns a wave's planned arrivals into the encounter the chapter calls
// for (mid-wave bosses, roles, hostile groups, entry lanes, refreshed hulls, compressed timing),
// and moves the hostile groups it made.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"

namespace tolvane {

class Flight;

// The stat profile of an advanced, expansion, role, variant or guided arrival. Absent stats fall
// back to the wave's and the definition's.
struct EnemySpec {
    std::string id;
    std::string asset;
    std::optional<double> hp;
    std::optional<double> attack;
    std::optional<double> speed;
    std::optional<double> visual_scale;
    Json resistances = Json::object();
    double control_resistance = 0.0;
    std::optional<std::int64_t> resistance_variant;
    std::string resistance_type;
    std::string resistance_color;
    std::string resistance_label;
    std::string appearance_name;
};
struct EnemyRecord;
struct SpawnRequest;

namespace EnemyDirector {

// In a mid-boss wave that is not the final boss wave, marks every boss request as a mid-wave boss.
void assign_midwave_boss(Flight& flight);
// Sets experience and combo credit, roles, variants and hostile groups on the wave's requests.
void plan(Flight& flight);
// Scales every request's due tick by the director rules' initial spawn time scale.
void compress_initial_timing(Flight& flight);
// From the refreshed-hull chapters on, gives a request its refreshed hull art.
void refresh_material(Flight& flight, SpawnRequest& request);
// Gives each hostile group its entry lane or side.
void assign_entrances(Flight& flight);
// True for an ungrouped enemy; a grouped one once its hull rectangle (margin 3) lies wholly
// inside the arena.
bool fully_entered(const Flight& flight, const EnemyRecord& enemy);

// Moves every hostile group that has a live member, once per wave tick.
void advance(Flight& flight);
// Shifts each batch of paced arrivals that came this tick so it starts just outside the arena edge
// it enters from.
void align_paced_entries(Flight& flight, const std::vector<EnemyRef>& arrivals);
// A grouped enemy's place: its group's anchor plus its slot. A regrouping enemy flies there at
// 1.25 x its speed and stops regrouping within 0.1 of it.
Vec2 position(Flight& flight, EnemyRecord& enemy);
// The stat profile of a request, when it has one.
std::optional<EnemySpec> spec(const Flight& flight, const SpawnRequest& request);
// The display scale of a hull in a role (1.0 for the mini role).
double visual_scale(std::string_view enemy_id, CombatRole role);
// Old hull span / new hull span at the neutral pose, so a refreshed hull keeps its size on
// screen; 1.0 when the new span is 0.
double visual_fit(Flight& flight, std::string_view old_asset, std::string_view new_hull);

}  // namespace EnemyDirector

// ---- Group entrances and group motion (group_motion.cpp) ----
namespace EnemyDirector {

// Where a group comes in: from the top at one of three lanes, or sliding in from a side.
enum class Entrance : std::uint8_t { top_left, top_center, top_right, left_side, right_side };

// The lane of each entrance as a fraction of the arena width, in the order of `Entrance`.
inline constexpr std::array<double, 5> ENTRY_LANES = {0.25, 0.5, 0.75, 0.32, 0.68};

// Six entrance orders of eight; a wave takes one row and its k-th group entry k mod 8.
inline constexpr std::array<std::array<Entrance, 8>, 6> ENTRY_ORDERS = {{
    {Entrance::top_left, Entrance::top_center, Entrance::right_side, Entrance::top_right,
     Entrance::top_center, Entrance::left_side, Entrance::top_left, Entrance::top_right},
    {Entrance::top_center, Entrance::top_left, Entrance::left_side, Entrance::top_right, Entrance::right_side,
     Entrance::top_center, Entrance::top_right, Entrance::top_left},
    {Entrance::top_right, Entrance::top_center, Entrance::left_side, Entrance::top_left, Entrance::top_right,
     Entrance::right_side, Entrance::top_center, Entrance::top_left},
    {Entrance::top_left, Entrance::top_right, Entrance::left_side, Entrance::top_center, Entrance::top_left,
     Entrance::top_right, Entrance::right_side, Entrance::top_center},
    {Entrance::top_center, Entrance::top_right, Entrance::right_side, Entrance::top_left, Entrance::left_side,
     Entrance::top_center, Entrance::top_left, Entrance::top_right},
    {Entrance::top_right, Entrance::top_left, Entrance::right_side, Entrance::top_center, Entrance::top_right,
     Entrance::left_side, Entrance::top_center, Entrance::top_left},
}};

// The row of entrance orders a wave uses.
std::int64_t entry_row(std::int64_t chapter_index, std::int64_t wave_index);

// The group's horizontal sense (+1 or -1), its entry side (-1 left, 0 top, +1 right) and
// whether it is an opening formation, read and written in one place while the record's own
// types settle.
double group_direction(const HostileGroup& group);
void set_group_direction(HostileGroup& group, double direction);
int group_entry_side(const HostileGroup& group);
void set_group_entry_side(HostileGroup& group, int side);
bool is_formation_group(const HostileGroup& group);

}  // namespace EnemyDirector
}  // namespace tolvane
