#pragma once
// The encounter director: turns a wave's planned arrivals into the encounter the chapter calls
// for (mid-wave bosses, roles, hostile groups, entry lanes, refreshed hulls, compressed timing),
// and moves the hostile groups it made.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight/flight_records.h"
#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;

class Flight;
class FlightData;
class HullPoses;

// The stat profile of one planned arrival: what it spawns with, in data units (the flight turns
// hit points and attack into combat points). A stat the chapter's table does not give stays absent
// and the flight falls back to the wave's and the definition's.
struct EnemySpec {
    std::string id;     // the profile: the source hull, "tank_" + hull, a variant's base + "_R" + n ...
    std::string asset;  // hull art to draw instead of the enemy's own; empty for its own
    std::optional<double> hp;
    std::optional<double> attack;
    std::optional<double> speed;
    std::optional<double> visual_scale;
    Json resistances = Json::object();  // damage type -> ratio below 1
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

// The hulls that fly as tanks once the chapter allows them.
inline constexpr std::array<std::string_view, 3> HEAVY{"E06", "E08", "E09"};
// The hull of a mini boss that names no beaten boss.
inline constexpr std::string_view COMMAND_HULL = "E21";
inline constexpr double ORDINARY_SIZE_MULTIPLIER = 1.2;
// Ordinary hulls drawn a further 1.15 larger.
inline constexpr std::array<std::string_view, 6> ENLARGED_HULLS{"E01", "E02", "E04", "E05", "E32", "E45"};
// The hull whose drawn span no elite falls below.
inline constexpr std::string_view ELITE_SIZE_REFERENCE = "E16";
// From this chapter index on most hulls below the bosses fly in a campaign design.
inline constexpr std::int64_t MATERIAL_REFRESH_CHAPTER = 6;

// A hull and the campaign designs that stand for it, in order.
struct RefreshedHull {
    std::string_view hull;
    std::array<std::string_view, 3> designs;
    std::size_t count;
};
inline constexpr std::array<RefreshedHull, 22> REFRESHED_HULLS{{
    {"E01", {"E45", "E28", "E29"}, 3}, {"E02", {"E31", "E35", "E36"}, 3}, {"E03", {"E37", "E42", "E48"}, 3},
    {"E04", {"E32", "E33", "E41"}, 3}, {"E05", {"E28", "E30", "E34"}, 3}, {"E06", {"E50", "E51"}, 2},
    {"E07", {"E34", "E38", "E49"}, 3}, {"E08", {"E54", "E58"}, 2},        {"E09", {"E52", "E55"}, 2},
    {"E10", {"E28", "E44"}, 2},        {"E11", {"E51", "E54"}, 2},        {"E12", {"E52", "E58"}, 2},
    {"E14", {"E51", "E54"}, 2},        {"E15", {"E31", "E38"}, 2},        {"E16", {"E45", "E47"}, 2},
    {"E17", {"E33", "E39"}, 2},        {"E18", {"E40", "E43"}, 2},        {"E19", {"E43", "E49"}, 2},
    {"E20", {"E46", "E47"}, 2},        {"E24", {"E55", "E52"}, 2},        {"E25", {"E57", "E58"}, 2},
    {"E26", {"E53", "E50"}, 2},
}};

// Whether an enemy definition carries `key` switched on: true, a non-empty text, or any other
// value but null and false ("reference_enemy", "expansion").
bool defines(const Json& definition, std::string_view key);

// The rule table of the encounters (`encounter_system`); an empty record when the data has none.
const Json& rules(const FlightData& data);

// In a mid-boss wave that is not the chapter's final boss wave, gives every boss request the hull
// of a beaten boss to fly (its own hull when none has been beaten yet).
void assign_midwave_boss(Flight& flight);
// Credits every request with experience and combo; in the ordinary waves of the chapters the rules
// reach also makes tanks, a mini boss, resistance variants and the hostile groups.
void plan(Flight& flight);
// Scales every request's due tick by the rules' initial spawn time scale.
void compress_initial_timing(Flight& flight);
// From the campaign-design chapters on, gives a request the campaign hull of its design squad.
void refresh_material(Flight& flight, SpawnRequest& request);
// A request's effective hit points: its profile's hit points over (1 - its largest resistance).
double cost(const Flight& flight, const SpawnRequest& request);
// Rounds per tick that the requests would fire: by what they fly now, or with `source` by the
// hulls they were planned as (no mini-boss rules).
double fire_pressure(const Flight& flight, const std::vector<SpawnRef>& requests, bool source = false);
// The hull of a boss the player has beaten before this chapter for mini-boss slot `slot`; empty
// when the save has none.
std::string beaten_boss(const Flight& flight, std::int64_t slot);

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
// The stat profile of a request; the request itself is left as it is.
EnemySpec spec(const Flight& flight, const SpawnRequest& request);
// The display scale of a hull in a role.
double visual_scale(FlightData& data, HullPoses& poses, std::string_view hull,
                    CombatRole role = CombatRole::normal);
double visual_scale(const Flight& flight, std::string_view hull, CombatRole role = CombatRole::normal);
// Hulls drawn at a size of their own beside their data's: hull -> factor.
inline constexpr std::array<std::pair<std::string_view, double>, 1> HULL_SIZE_ADJUSTMENTS = {{{"E01", 0.8}}};
// The size adjustment of a hull, read from the asset id before its first "_" (so a variant's art
// counts as its base hull's); 1.0 for a hull without one.
double hull_size_adjustment(std::string_view asset);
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

// ---- Drawing ----
// The chevrons of an enemy's combat role on either side of its hull, drawn about its position:
// none for "normal", gold for mini bosses and elites, teal for tanks. True when drawn.
bool draw_mark(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);

}  // namespace EnemyDirector
}  // namespace tolvane
