#pragma once
// Authored opening formations: at an ordinary wave's opening the planned arrivals are regrouped
// into formation teams (a vee, rows, a ring ...) that enter at their own beats along routes chosen
// to crowd the upper screen as little as possible; during play the teams fly those routes, hold
// at their fire stops, restart for late members and come back from the top as return passes.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

namespace OpeningFormations {

// ---- Tables ----

// How the teams of one wave fly: the lane order of the route search, the forms of the unarmed
// and of the armed teams, and the route shape of the armed teams that are not heavy.
struct Layout {
    std::int64_t entry_order = 0;  // index into ENTRY_ORDERS
    std::string_view unarmed;      // "rows" or "stagger"
    std::string_view armed;  // "rows", "stagger", "vee", "w", "triangle", "pair", "square", "diamond", "ring"
    std::string_view path_mode;  // "down", "diagonal" or "horizontal"

    bool empty() const { return armed.empty(); }
    friend bool operator==(const Layout&, const Layout&) = default;
};

// One chapter's authored layouts by wave index; an empty layout falls back to the campaign's.
struct ChapterLayouts {
    std::string_view chapter;
    std::array<Layout, 10> waves;
    std::size_t count;
};

// clang-format off
inline constexpr std::array<ChapterLayouts, 7> WAVES{{
    {"S01", {{{1, "rows", "vee", "down"}, {0, "stagger", "vee", "diagonal"}, {2, "rows", "triangle", "down"},
              {1, "stagger", "vee", "diagonal"}, {2, "rows", "triangle", "diagonal"}, {0, "stagger", "vee", "down"},
              {2, "rows", "triangle", "diagonal"}, {0, "stagger", "vee", "down"}}}, 8},
    {"S02", {{{2, "rows", "pair", "down"}, {0, "stagger", "square", "diagonal"}, {1, "rows", "vee", "diagonal"},
              {2, "stagger", "pair", "down"}, {0, "rows", "diamond", "diagonal"}, {1, "stagger", "square", "horizontal"},
              {2, "rows", "ring", "diagonal"}, {0, "stagger", "diamond", "horizontal"}}}, 8},
    {"S10", {{{1, "rows", "vee", "down"}, {2, "stagger", "triangle", "horizontal"}, {0, "rows", "vee", "diagonal"},
              {1, "stagger", "diamond", "horizontal"}, {2, "rows", "triangle", "diagonal"},
              {0, "stagger", "vee", "horizontal"}, {1, "rows", "diamond", "diagonal"},
              {2, "stagger", "triangle", "horizontal"}, {1, "rows", "w", "diagonal"}}}, 9},
    {"S20", {{{1, "rows", "vee", "down"}, {2, "stagger", "ring", "diagonal"}, {0, "rows", "diamond", "diagonal"},
              {1, "stagger", "square", "horizontal"}, {}, {2, "rows", "diamond", "horizontal"},
              {0, "stagger", "triangle", "diagonal"}, {1, "rows", "vee", "horizontal"},
              {2, "stagger", "w", "diagonal"}}}, 9},
    {"S22", {{{2, "rows", "triangle", "diagonal"}, {0, "stagger", "vee", "horizontal"}, {1, "rows", "triangle", "down"},
              {2, "stagger", "ring", "diagonal"}, {0, "rows", "square", "horizontal"}, {},
              {1, "stagger", "triangle", "horizontal"}, {2, "rows", "vee", "diagonal"},
              {0, "stagger", "diamond", "horizontal"}, {1, "rows", "square", "diagonal"}}}, 10},
    {"S25", {{{0, "rows", "ring", "diagonal"}, {1, "stagger", "diamond", "horizontal"}, {2, "rows", "square", "diagonal"},
              {0, "stagger", "triangle", "down"}, {1, "rows", "vee", "horizontal"}, {},
              {2, "stagger", "w", "diagonal"}, {0, "rows", "square", "horizontal"},
              {1, "stagger", "ring", "diagonal"}, {2, "rows", "diamond", "horizontal"}}}, 10},
    {"S27", {{{2, "stagger", "square", "down"}, {1, "rows", "w", "diagonal"}, {0, "stagger", "diamond", "horizontal"},
              {2, "rows", "ring", "diagonal"}, {1, "stagger", "vee", "horizontal"}, {},
              {0, "rows", "triangle", "diagonal"}, {2, "stagger", "square", "horizontal"},
              {1, "rows", "ring", "diagonal"}, {0, "stagger", "diamond", "horizontal"}}}, 10},
}};

// The layouts of every other wave, picked by chapter and wave index.
inline constexpr std::array<Layout, 11> CAMPAIGN_LAYOUTS{{
    {1, "rows", "vee", "down"},       {0, "stagger", "triangle", "diagonal"}, {2, "rows", "square", "horizontal"},
    {0, "rows", "diamond", "down"},   {2, "stagger", "ring", "diagonal"},     {1, "stagger", "vee", "horizontal"},
    {0, "rows", "w", "diagonal"},     {2, "stagger", "square", "down"},       {1, "rows", "diamond", "horizontal"},
    {0, "stagger", "ring", "horizontal"}, {2, "rows", "triangle", "diagonal"},
}};
// clang-format on

// Ticks a team of 1, 2, 3, 4, and 5 or more members leaves before the next team may enter.
using EntryGaps = std::array<std::int64_t, 5>;
struct ChapterGaps {
    std::string_view chapter;
    EntryGaps gaps;
};
inline constexpr std::array<ChapterGaps, 7> ENTRY_GAPS{{
    {"S01", {12, 22, 40, 40, 50}},
    {"S02", {11, 20, 36, 36, 44}},
    {"S10", {9, 18, 31, 31, 41}},
    {"S20", {9, 17, 28, 28, 38}},
    {"S22", {9, 18, 30, 30, 40}},
    {"S25", {8, 17, 29, 29, 38}},
    {"S27", {8, 16, 27, 27, 36}},
}};
// The gaps of the other chapters: below chapter index 10, from 10 to 20, and from 21 on.
inline constexpr EntryGaps EARLY_GAPS{11, 20, 35, 35, 44};
inline constexpr EntryGaps MIDDLE_GAPS{9, 18, 30, 30, 40};
inline constexpr EntryGaps LATE_GAPS{8, 16, 27, 27, 36};

// A team's descent speed over its base speed, by model; every other model 1.15.
struct DescentScale {
    std::string_view model;
    double scale;
};
inline constexpr std::array<DescentScale, 11> DESCENT_SCALE{{
    {"E01", 1.32},
    {"E02", 1.16},
    {"E03", 1.33},
    {"E04", 1.13},
    {"E05", 1.24},
    {"E06", 1.08},
    {"E07", 1.08},
    {"E08", 1.08},
    {"E09", 1.08},
    {"E15", 1.16},
    {"E16", 1.14},
}};
inline constexpr double DEFAULT_DESCENT_SCALE = 1.15;

// The two small hulls compact walls alternate between.
inline constexpr std::array<std::string_view, 2> COMPACT_HULLS{"E17", "E18"};

// x of the five top lanes as shares of the arena width.
inline constexpr std::array<double, 5> TOP_LANES{0.25, 0.5, 0.75, 0.36, 0.64};
// The three lane orders of the route search (a layout names one by its index). These are the
// formations' own; the group entrances have a six-row table of their own.
inline constexpr std::array<std::array<std::int64_t, 5>, 3> ENTRY_ORDERS{{
    {0, 2, 1, 3, 4},
    {1, 2, 0, 4, 3},
    {2, 0, 1, 4, 3},
}};
// Heights of a route's turning point as shares of the arena height.
inline constexpr std::array<double, 3> ROUTE_HEIGHTS{0.18, 0.26, 0.34};
// The upper share of the arena whose crowding counts.
inline constexpr double ENTRY_BAND = 0.46;
inline constexpr std::int64_t ENTRY_SAMPLE_TICKS = 10;
inline constexpr std::int64_t ENTRY_LOOKAHEAD_TICKS = 480;
inline constexpr std::int64_t SOLO_ENTRY_LOOKAHEAD_TICKS = 180;

// Ticks after a route's fire stop before a crossing enemy may fire at it (its turn), and how
// long the group holds there; crossing rounds not released by then are dropped.
inline constexpr std::int64_t CROSSING_TURN_TICKS = 18;
inline constexpr std::int64_t CROSSING_HOLD_TICKS = 37;

// ---- Planning ----

// In an ordinary wave regroups the spawn plan into formation teams with entry beats and routes.
void apply(Flight& flight);
// The wave's layout: the chapter's authored one at this wave, else a campaign layout.
Layout design_for(const Flight& flight);
// The chapter's five entry gaps.
EntryGaps entry_gaps(const Flight& flight);
// How many compact walls a chapter at this index may have.
std::int64_t wall_limit(std::int64_t stage);
// How many compact walls this wave gets, 0 to 3.
std::int64_t wall_slots(const Flight& flight);

// A team's members' planned dues, enough to time its entry.
struct TeamTiming {
    std::int64_t first_due = 0;
    std::int64_t last_due = 0;
    std::int64_t size = 0;
};
// The entry beat of each team in order and the gap each keeps after it (squeezed when the
// teams would not all be in by `end`).
struct EntryBeats {
    std::vector<std::int64_t> beats;
    std::vector<std::int64_t> gaps;
};
EntryBeats _entry_beats(const std::vector<TeamTiming>& teams, const EntryGaps& gaps, std::int64_t end);
// The form a team of `count` flies for a layout's form: small teams fly simpler forms.
std::string _sized_form(std::string_view form, std::int64_t count);
// The slot offsets of a form for `count` members at pitch `pitch`, centred on (0, 0).
std::vector<Vec2> _offsets(std::string_view form, std::int64_t count, double pitch, double width);
// The slots dealt to the members for an entry side: the first to arrive leads, later members
// enter behind. `dues` are the members' due ticks, `step` the movement of one tick.
std::vector<Vec2> _entry_offsets(const std::vector<Vec2>& shape, const std::vector<std::int64_t>& dues,
                                 std::int64_t side, double extent, Vec2 step);
// The bounding rectangle of offsets grown by `margin` on every side.
Rect2 _bounds(const std::vector<Vec2>& offsets, double margin);

// ---- Routes ----

// A candidate way in: where the formation's centre starts, its lane, side and path.
struct Route {
    Vec2 anchor;
    Vec2 origin;
    Vec2 half;
    Rect2 footprint;  // the slots' bounds grown by the member extent, around the centre
    std::int64_t entry_side = 0;
    double target_x = 0.0;
    bool entered = true;
    std::vector<Vec2> path;  // shares of the arena size
    std::vector<std::int64_t> fire_stops;
};
// Sample tick -> the part of the entry band the grown footprint covers then.
using EntryWindow = std::map<std::int64_t, Rect2>;
// Sample tick -> the rectangles reserved then by the teams and arrivals already placed.
using TrafficMap = std::map<std::int64_t, std::vector<Rect2>>;

Route _route(Vec2 arena, std::int64_t lane, std::int64_t side, std::string_view mode, Rect2 footprint,
             std::int64_t wave_index);
// The anchor after `time` seconds along the route (fire stops held), then straight down.
Vec2 _future_anchor(const Route& route, Vec2 arena, Vec2 pace, double time, double step);
EntryWindow _entry_window(const Route& route, Vec2 arena, Vec2 pace, std::int64_t beat, double step,
                          std::int64_t length = ENTRY_LOOKAHEAD_TICKS);
void _reserve(const EntryWindow& window, TrafficMap& traffic);
double _crowding(const EntryWindow& window, const TrafficMap& traffic, double width);

// What the route search gives a team.
struct RouteChoice {
    Route route;
    std::vector<Vec2> slots;
    EntryWindow window;
};
// Tries five lanes of the entry order from the team's position on, keeps the least crowded and
// reserves its window in `traffic`.
RouteChoice _search(Vec2 arena, std::int64_t wave_index, std::int64_t entry_order, std::int64_t team_index,
                    bool side_entry, std::string_view mode, const std::vector<Vec2>& shape,
                    const std::vector<std::int64_t>& dues, double extent, Vec2 pace, std::int64_t beat,
                    TrafficMap& traffic);

// ---- Motion ----

// Where a spawned request starts and which group it joins (a late member may join a delayed
// copy of its group).
struct SpawnPoint {
    Vec2 point;
    std::string group_id;
};
// The spawn point of a request; restarts or copies its formation group as its timing asks.
SpawnPoint start(Flight& flight, const SpawnRequest& request);
// The crossing an enemy is on (its formation group while it has fire stops ahead), or none. An
// opening group that came in from the top has none before its first path point.
const HostileGroup* active_crossing(const Flight& flight, const EnemyRecord& enemy);
// The bank of a sideways movement: +-pi/4 by the sign of x when |x| > max(0.03, |y|), else 0.
double crossing_bank(Vec2 movement);
// The three points at 30 %, 74 % and 100 % of the way from start to finish, as arena shares.
std::vector<Vec2> crossing_leg(Vec2 start, Vec2 finish, Vec2 arena);
// Moves an opening group (or a crossing route) by one tick; the group motion calls it once per
// wave tick for every opening group with a member on screen.
void advance(Flight& flight, HostileGroup& group);
// Where a group starts again: above its lane, or beside its side at its origin's height.
Vec2 _entrance_anchor(const HostileGroup& group, Vec2 arena);
// Moves a leaving formation member's return request into the group of the formation's next pass.
void queue_return(Flight& flight, EnemyRecord& enemy, SpawnRequest& request);
// Places a returning formation member back at its slot above its pass group.
void place_return(Flight& flight, EnemyRecord& enemy);

}  // namespace OpeningFormations
}  // namespace tolvane
