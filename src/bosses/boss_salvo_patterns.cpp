/*
 * Turns a boss's phase record and turn number into one complete salvo plan. build picks the
 * formation of the turn, lays out the accents, escorts and attached payload, and then appends the
 * rounds block by block, all along one running tick that each stage takes over from the stage
 * before. The blocks come from the pattern table, or from _standard_block when the phase has none
 * of the wanted kind. Muzzles, headings and targets are worked out while the plan is built, so the
 * stored values reflect the boss, the player and the hull poses of that moment.
 */
#include "bosses/boss_salvo_patterns.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_turret_mounts.h"
#include "enemies/shot_spacing.h"
#include "flight/flight.h"

namespace tolvane {

std::string_view to_text(Formation kind) {
    switch (kind) {
        case Formation::rail:
            return "rail";
        case Formation::lanes:
            return "lanes";
        case Formation::fan:
            return "fan";
        case Formation::cross:
            return "cross";
        case Formation::ring:
            return "ring";
        case Formation::return_:
            return "return";
    }
    return "rail";
}

namespace Salvos {

// clang-format off
const std::array<BossPatterns, 20> PATTERNS{{
    {"B01",
     {{
         {{.kind = Formation::lanes, .ports = {0, 2, 3, 1}, .rows = {{0.12, 0.29, 0.71, 0.88}}, .repeat = 3}},
         {{.kind = Formation::lanes, .ports = {0, 2, 3, 1}, .rows = {{0.15, 0.33, 0.67, 0.85}}, .repeat = 2},
          {.kind = Formation::fan, .ports = {0, 1}, .rows = {{13, -13}, {25, -25}, {38, -38}}}},
     }}},
    {"B02",
     {{
         {{.kind = Formation::fan, .ports = {2, 0, 1, 3}, .rows = {{32, 12, -12, -32}, {27, 6, -6, -27}, {20, 3, -3, -20}}, .aim = 12}},
         {{.kind = Formation::fan, .ports = {2, 0, 1, 3}, .rows = {{39, 15, -15, -39}, {31, 8, -8, -31}, {24, 2, -2, -24}}, .aim = 12},
          {.kind = Formation::rail, .ports = {0, 1}, .rows = {{0, 0}}, .repeat = 2}},
     }}},
    {"B03",
     {{
         {{.kind = Formation::ring, .ports = {0, 1, 2, 3}, .rows = {{70, -70, 155, -155}, {30, -30, 112, -112}, {7, -7, 88, -88}}},
          {.kind = Formation::lanes, .ports = {0, 1}, .rows = {{0.23, 0.77}}, .repeat = 2}},
         {{.kind = Formation::return_, .ports = {0, 1}, .rows = {{0.4, 0.6}, {0.33, 0.67}, {0.26, 0.74}, {0.19, 0.81}}, .repeat = 2}},
     }}},
    {"B04",
     {{
         {{.kind = Formation::rail, .ports = {0}, .rows = {{0}}, .repeat = 5},
          {.kind = Formation::rail, .ports = {1}, .rows = {{0}}, .repeat = 5}},
         {{.kind = Formation::rail, .ports = {0, 1}, .rows = {{0, 0}}, .repeat = 5},
          {.kind = Formation::cross, .ports = {2, 3}, .rows = {{-20, 20}}, .repeat = 3}},
     }}},
    {"B05",
     {{
         {{.kind = Formation::rail, .ports = {0, 1}, .rows = {{5, -5}}, .repeat = 3, .heavy = true},
          {.kind = Formation::fan, .ports = {2, 3}, .rows = {{18, -18}, {30, -30}}}},
         {{.kind = Formation::rail, .ports = {0, 1, 2, 3}, .rows = {{1, -1, 7, -7}}, .repeat = 3, .heavy = true},
          {.kind = Formation::fan, .ports = {2, 3}, .rows = {{21, -21}, {35, -35}}}},
     }}},
    {"B06",
     {{
         {{.kind = Formation::cross, .ports = {2, 3}, .rows = {{-22, 22}}, .repeat = 4},
          {.kind = Formation::rail, .ports = {0, 1}, .rows = {{-6, 6}}, .repeat = 2}},
         {{.kind = Formation::cross, .ports = {2, 3}, .rows = {{-32, 32}, {-27, 27}, {-20, 20}, {-14, 14}}, .curve = 0.12},
          {.kind = Formation::rail, .ports = {0, 1}, .rows = {{0, 0}}, .repeat = 3}},
     }}},
    {"B07",
     {{
         {{.kind = Formation::ring, .ports = {0, 1, 2, 3}, .rows = {{135, -135, 45, -45}, {105, -105, 15, -15}, {165, -165, 75, -75}}, .gap = 20}},
         {{.kind = Formation::ring, .ports = {0, 1, 2, 3}, .rows = {{146, -146, 56, -56}, {116, -116, 26, -26}, {86, -86, 6, -6}, {166, -166, 76, -76}}, .gap = 20}},
     }}},
    {"B08",
     {{
         {{.kind = Formation::rail, .ports = {2}, .rows = {{0}}, .repeat = 5},
          {.kind = Formation::rail, .ports = {0, 1}, .rows = {{7, -7}}, .repeat = 2}},
         {{.kind = Formation::rail, .ports = {0, 1}, .rows = {{0, 0}}, .repeat = 5},
          {.kind = Formation::lanes, .ports = {2, 3}, .rows = {{0.38, 0.62}}, .repeat = 2}},
     }}},
    {"B09",
     {{
         {{.kind = Formation::lanes, .ports = {0, 1}, .rows = {{0.2, 0.8}, {0.3, 0.7}}, .repeat = 2},
          {.kind = Formation::rail, .ports = {2, 3}, .rows = {{-5, 5}}, .repeat = 2}},
         {{.kind = Formation::lanes, .ports = {0, 2, 3, 1}, .rows = {{0.1, 0.27, 0.73, 0.9}}, .repeat = 3},
          {.kind = Formation::cross, .ports = {2, 3}, .rows = {{-17, 17}}, .repeat = 2}},
     }}},
    {"B10",
     {{
         {{.kind = Formation::fan, .ports = {0, 2}, .rows = {{25, -25}, {16, -16}, {7, -7}}, .aim = 10},
          {.kind = Formation::rail, .ports = {1, 3}, .rows = {{0, 0}}, .repeat = 3}},
         {{.kind = Formation::fan, .ports = {0, 2}, .rows = {{37, -37}, {29, -29}, {21, -21}, {10, -10}}, .aim = 10},
          {.kind = Formation::cross, .ports = {1, 3}, .rows = {{-22, 22}}, .repeat = 3}},
     }}},
    {"B11",
     {{
         {{.kind = Formation::rail, .ports = {0, 1}, .rows = {{0, 0}}, .repeat = 4},
          {.kind = Formation::rail, .ports = {2, 3}, .rows = {{12, -12}}, .repeat = 3}},
         {{.kind = Formation::rail, .ports = {0, 1, 2, 3}, .rows = {{0, 0, 12, -12}}, .repeat = 3},
          {.kind = Formation::cross, .ports = {2, 3}, .rows = {{-16, 16}}, .repeat = 3}},
     }}},
    {"B12",
     {{
         {{.kind = Formation::fan, .ports = {0, 2, 1}, .rows = {{38, 27, 15}, {12, 0, -12}, {-15, -27, -38}}},
          {.kind = Formation::rail, .ports = {3}, .rows = {{0}}, .repeat = 3}},
         {{.kind = Formation::fan, .ports = {0, 3, 1}, .rows = {{-32, -21, -8}, {-12, 0, 12}, {8, 21, 32}}},
          {.kind = Formation::fan, .ports = {1, 2, 0}, .rows = {{29, 19, 5}, {7, 0, -7}, {-5, -19, -29}}}},
     }}},
    {"B13",
     {{
         {{.kind = Formation::lanes, .ports = {0, 1, 2, 3}, .rows = {{0.18, 0.82, 0.36, 0.64}}, .repeat = 2},
          {.kind = Formation::rail, .ports = {2, 3}, .rows = {{-4, 4}}, .repeat = 2}},
         {{.kind = Formation::lanes, .ports = {0, 1, 2, 3}, .rows = {{0.12, 0.88, 0.32, 0.68}}, .repeat = 3},
          {.kind = Formation::fan, .ports = {2, 3}, .rows = {{16, -16}, {30, -30}}}},
     }}},
    {"B14",
     {{
         {{.kind = Formation::fan, .ports = {0, 1}, .rows = {{0, 0}, {6, -6}, {12, -12}, {18, -18}, {24, -24}}},
          {.kind = Formation::rail, .ports = {3, 5}, .rows = {{0, 0}}, .repeat = 3}},
         {{.kind = Formation::fan, .ports = {0, 1}, .rows = {{24, -24}, {18, -18}, {12, -12}, {6, -6}, {0, 0}}},
          {.kind = Formation::lanes, .ports = {2, 3, 4, 5}, .rows = {{0.2, 0.39, 0.61, 0.8}}, .repeat = 2}},
     }}},
    {"B15",
     {{
         {{.kind = Formation::rail, .ports = {2, 3}, .rows = {{4, -4}}, .repeat = 4, .heavy = true},
          {.kind = Formation::lanes, .ports = {0, 1}, .rows = {{0.16, 0.84}}, .repeat = 2}},
         {{.kind = Formation::rail, .ports = {0, 1, 2, 3}, .rows = {{10, -10, 0, 0}}, .repeat = 3, .heavy = true},
          {.kind = Formation::lanes, .ports = {0, 1}, .rows = {{0.2, 0.8}, {0.33, 0.67}}}},
     }}},
    {"B16",
     {{
         {{.kind = Formation::cross, .ports = {0, 2}, .rows = {{-25, 25}}, .repeat = 4},
          {.kind = Formation::lanes, .ports = {1, 3}, .rows = {{0.68, 0.32}}, .repeat = 2}},
         {{.kind = Formation::cross, .ports = {0, 2}, .rows = {{-17, 17}, {-28, 28}, {-36, 36}, {-24, 24}}, .curve = 0.13},
          {.kind = Formation::rail, .ports = {1, 3}, .rows = {{8, -8}}, .repeat = 3}},
     }}},
    {"B17",
     {{
         {{.kind = Formation::cross, .ports = {0, 1}, .rows = {{-24, 24}}, .repeat = 3},
          {.kind = Formation::fan, .ports = {2, 3}, .rows = {{9, -9}, {23, -23}, {36, -36}}}},
         {{.kind = Formation::cross, .ports = {0, 1, 2, 3}, .rows = {{-23, 23, 8, -8}, {-14, 14, 21, -21}, {-5, 5, 34, -34}}},
          {.kind = Formation::rail, .ports = {2, 3}, .rows = {{0, 0}}, .repeat = 2}},
     }}},
    {"B18",
     {{
         {{.kind = Formation::rail, .ports = {0, 3}, .rows = {{0, 0}}, .repeat = 4},
          {.kind = Formation::rail, .ports = {1, 2}, .rows = {{0, 0}}, .repeat = 3}},
         {{.kind = Formation::rail, .ports = {0, 1, 2, 3}, .rows = {{5, -5, -6, 6}}, .repeat = 3},
          {.kind = Formation::cross, .ports = {2, 3}, .rows = {{-23, 23}}, .repeat = 3}},
     }}},
    {"B19",
     {{
         {{.kind = Formation::lanes, .ports = {0, 2, 3, 1}, .rows = {{0.11, 0.25, 0.75, 0.89}}, .repeat = 3},
          {.kind = Formation::rail, .ports = {2, 3}, .rows = {{0, 0}}, .repeat = 2}},
         {{.kind = Formation::lanes, .ports = {0, 2, 3, 1}, .rows = {{0.13, 0.31, 0.69, 0.87}, {0.21, 0.38, 0.62, 0.79}}, .repeat = 2},
          {.kind = Formation::rail, .ports = {2, 3}, .rows = {{0, 0}}, .repeat = 3}},
     }}},
    {"B20",
     {{
         {{.kind = Formation::rail, .ports = {0}, .rows = {{0}, {0}, {0}, {0}}},
          {.kind = Formation::fan, .ports = {1, 3, 4}, .rows = {{0, 27, -27}, {0, 16, -16}, {0, 8, -8}}},
          {.kind = Formation::cross, .ports = {2, 3, 4}, .rows = {{0, -21, 21}, {0, -35, 35}}}},
         {{.kind = Formation::rail, .ports = {0, 3, 4}, .rows = {{0, 0, 0}}, .repeat = 3},
          {.kind = Formation::fan, .ports = {1, 3, 4}, .rows = {{0, 32, -32}, {0, 20, -20}, {0, 10, -10}}},
          {.kind = Formation::cross, .ports = {2, 3, 4}, .rows = {{0, -19, 19}, {0, -30, 30}}}},
     }}},
}};
// clang-format on

namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;

// Wraps k into 0 .. n-1 for a negative k too, where % alone keeps the sign: -1 by 4 gives (-1 + 4)
// % 4 = 3. An n of zero gives 0 instead of a division by zero, but 0 is no valid index into an
// empty list, so a caller that indexes must rule that out first.
std::int64_t posmod(std::int64_t k, std::int64_t n) {
    return n > 0 ? ((k % n) + n) % n : 0;
}

std::int64_t round_half_away(double x) {
    return static_cast<std::int64_t>(std::round(x));
}

// Zero degrees points straight down the screen and positive angles turn towards the left edge: 90
// gives (-1, 0). The aim angle in _append_block uses the same convention, which is why the two can
// simply be added.
Vec2 heading_of_degrees(double degrees) {
    return {static_cast<float>(-std::sin(degrees * DEGREE)), static_cast<float>(std::cos(degrees * DEGREE))};
}

// A step's target in the design frame, scaled to the arena; `fallback` when it names none.
Vec2 step_target(const Flight& flight, const Json& step, Vec2 fallback) {
    // The target may be a pair or an object with x and y, and a missing coordinate is taken from
    // the fallback. The fallback goes through the same scaling, so callers must give it in design
    // units, not in arena pixels.
    const Json& target = json_at(step, "target");
    Vec2 point = fallback;
    if (target.is_array() && target.size() >= 2)
        point = {static_cast<float>(json_real(target[0], fallback.x)),
                 static_cast<float>(json_real(target[1], fallback.y))};
    else if (target.is_object())
        point = {static_cast<float>(json_real(target, "x", fallback.x)),
                 static_cast<float>(json_real(target, "y", fallback.y))};
    return {point.x * flight.arena.x / FIELD.x, point.y * flight.arena.y / FIELD.y};
}

// A transformed boss holds the pose of its unfolded parts.
bool transformed(const EnemyRecord& boss) {
    return boss.transform_pose.has_value();
}

// The port a transformed boss fires a step of `pattern` from, when its transformation attacks that
// way: the entry of the attack's `order` at posmod(turn + index).
std::optional<std::int64_t> addon_port(const FlightData& data, const EnemyRecord& boss,
                                       std::string_view pattern, std::int64_t index,
                                       bool all_ports_by_default) {
    // No value means that the caller keeps the hull muzzle it has already worked out. That is the
    // answer for a boss that is not transformed, for one without a model, and for a model whose
    // attack has another pattern.
    if (!transformed(boss)) return std::nullopt;
    const Transformations::TransformModel* model = Transformations::model(data, boss.id);
    if (!model || model->attack.pattern != pattern) return std::nullopt;
    std::vector<std::int64_t> order = model->attack.order;
    // An attack without an order uses either every port in turn or just port 0, as the caller
    // asks. With the order {2, 0, 1}, turn 4 and index 1 the entry is 5 % 3 = 2, which is port 1.
    // Since the turn is part of the sum, the same step moves on to the next entry a turn later.
    if (order.empty()) {
        if (all_ports_by_default)
            for (std::size_t i = 0; i < model->ports.size(); ++i)
                order.push_back(static_cast<std::int64_t>(i));
        else
            order.push_back(0);
    }
    // Still empty when every port was asked for and the model has none; the indexing below would
    // then read past the end.
    if (order.empty()) return std::nullopt;
    return order[static_cast<std::size_t>(
        posmod(boss.turn + index, static_cast<std::int64_t>(order.size())))];
}

// Where a step starts on the hull: the flagship's emitter its `port_name` names, or for the
// other hulls the module its `binding` chooses, else its hull-fraction `port`.
Vec2 step_muzzle(const Flight& flight, const EnemyRecord& boss, const Json& step) {
    BossFleetVisuals::MuzzleStep muzzle;
    muzzle.port_name = json_string(step, "port_name", "");
    muzzle.binding = json_int(step, "binding", -1);
    const Json& port = json_at(step, "port");
    if (port.is_array() && port.size() >= 2)
        muzzle.port =
            Vec2{static_cast<float>(json_real(port[0], 0.0)), static_cast<float>(json_real(port[1], 0.0))};
    // Stands in for the pose of a boss that holds none, so the muzzle call has a pose in either
    // case.
    static const FleetPose level;
    return BossFleetVisuals::muzzle(flight, boss, muzzle, boss.fleet_pose ? *boss.fleet_pose : level);
}

Vec2 port_position(const EnemyRecord& boss, std::int64_t port) {
    const Transform2D frame = Transformations::port(boss, port);
    return {frame.tx, frame.ty};
}

std::int64_t values_in(const PatternBlock& block) {
    std::int64_t n = 0;
    for (const auto& row : block.rows) n += static_cast<std::int64_t>(row.size());
    return n;
}

// blocks returns a reference, so its empty answer needs a list that outlives the call.
const std::vector<PatternBlock>& no_blocks() {
    static const std::vector<PatternBlock> none;
    return none;
}

}  // namespace

// Tells how the row values of a block are to be read: for these two kinds they are fractions of
// the arena width, for the others they are degrees.
bool aims_at_lanes(Formation kind) {
    return kind == Formation::lanes || kind == Formation::return_;
}

// Phases count from 1 here and from 0 in the table. Another phase number or an unknown boss id
// gives the empty list, which callers handle as a phase without blocks of its own.
const std::vector<PatternBlock>& blocks(std::string_view boss_id, std::int64_t phase) {
    if (phase != 1 && phase != 2) return no_blocks();
    for (const BossPatterns& entry : PATTERNS)
        if (entry.boss == boss_id) return entry.phases[static_cast<std::size_t>(phase - 1)];
    return no_blocks();
}

// The record can lengthen the period but not bring it below the floor, and a record without a
// period gets the floor itself.
std::int64_t period(std::string_view boss_id, const Json& phase_record, std::int64_t phase) {
    const std::int64_t data = json_int(phase_record, "period", 0);
    const std::int64_t least = boss_id == "B03" && phase == 2 ? B03_SECOND_PERIOD : MIN_PERIOD;
    return std::max(data, least);
}

// Counts the rounds the phase's table fires if all its blocks run: B01 in phase 1 has one row of 4
// values repeated 3 times, so 12. build uses this as the budget that a turn with a single block
// should roughly match.
std::int64_t round_count(std::string_view boss_id, std::int64_t phase) {
    std::int64_t rounds = 0;
    for (const PatternBlock& block : blocks(boss_id, phase)) rounds += values_in(block) * block.repeat;
    return rounds;
}

std::int64_t formation_count(std::int64_t chapter_index) {
    if (chapter_index >= SIX_FORMATIONS_CHAPTER) return 6;
    if (chapter_index >= FIVE_FORMATIONS_CHAPTER) return 5;
    return 4;
}

// The phase's own kinds come first, in table order and without duplicates, and FORMATIONS fills
// the list up to the count for the chapter. B04 in phase 1 has two rail blocks but gets rail once,
// then other kinds from FORMATIONS. The order matters, because build indexes this list by the
// boss's turn.
std::vector<Formation> formation_kinds(std::string_view boss_id, std::int64_t phase,
                                       std::int64_t chapter_index) {
    const auto wanted = static_cast<std::size_t>(formation_count(chapter_index));
    std::vector<Formation> kinds;
    const auto add = [&](Formation kind) {
        if (kinds.size() < wanted && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    };
    for (const PatternBlock& block : blocks(boss_id, phase)) add(block.kind);
    for (Formation kind : FORMATIONS) add(kind);
    return kinds;
}

SalvoAction _lock_accent(Flight& flight, const EnemyRecord& boss, const Json& step, std::int64_t at,
                         std::int64_t index) {
    SalvoAction action;
    // A step that is not an object is stored as an empty one, so later lookups by name fall back
    // to their defaults.
    action.step = step.is_object() ? step : Json::object();
    action.kind = json_string(step, "kind", "");
    action.origin = step_muzzle(flight, boss, step);
    action.to = step_target(flight, step, ACCENT_TARGET);
    action.radius = json_real(step, "radius", ACCENT_RADIUS);
    action.element = json_string(step, "element", "");
    action.at = at;
    // A missing life counts as 0 and is raised to the minimum. build spaces the accents by this
    // clamped value, not by the one in the record.
    action.life = std::clamp<std::int64_t>(json_int(step, "life", 0), ACCENT_MIN_LIFE, ACCENT_MAX_LIFE);
    // What the hazard step reads every tick, typed once here.
    action.grow = json_real(step, "grow", 0.0);
    // Unlike the target, these two bounds are not scaled to the arena here; by default they span
    // the whole height of the design field.
    action.min_y = json_real(step, "min_y", 0.0);
    action.max_y = json_real(step, "max_y", static_cast<double>(FIELD.y));
    // Only a beam moves to a port of the transformed hull; the other accent kinds keep the hull
    // muzzle. The port number is stored along with the origin.
    if (action.kind == "beam") {
        if (const auto port = addon_port(flight.data(), boss, "beam", index, false)) {
            action.origin = port_position(boss, *port);
            action.addon_port = *port;
        }
    }
    return action;
}

// Unlike an accent, an escort keeps the life of its record unclamped, so it can be 0. When the
// transformation's attack names no order, the escorts are dealt out over all of its ports by their
// index.
SalvoAction _lock_escort(Flight& flight, const EnemyRecord& boss, const Json& step, std::int64_t at,
                         std::int64_t escort_index) {
    SalvoAction action;
    action.step = step.is_object() ? step : Json::object();
    action.kind = json_string(step, "kind", "escort");
    action.origin = step_muzzle(flight, boss, step);
    action.to = step_target(flight, step, Vec2{});
    action.at = at;
    action.life = json_int(step, "life", 0);
    action.rounds = json_int(step, "rounds", 0);
    action.side = json_string(step, "side", "");
    action.rounds_fired = 0;
    action.radius = ESCORT_RADIUS;
    if (const auto port = addon_port(flight.data(), boss, "escort", escort_index, true)) {
        action.origin = port_position(boss, *port);
        action.addon_port = *port;
    }
    return action;
}

// Makes a block for a formation the phase's table lacks, using the outermost mounts. With pivots
// at x = 10, 90, 30, 70 for slots 0 to 3 the order is 0, 2, 3, 1, so left is 0, right is 1 and the
// inner pair is 2 and 3. A single mount fills every role, and a boss without mounts gets slot 0.
PatternBlock _standard_block(Flight& flight, const EnemyRecord& boss, Formation kind, std::int64_t budget) {
    // The mounts from left to right by their pivots now; mounts level with each other keep slot order.
    std::vector<std::int64_t> order(static_cast<std::size_t>(Mounts::count(boss)));
    std::iota(order.begin(), order.end(), 0);
    std::vector<float> x(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        x[i] = Mounts::pivot(boss, static_cast<std::int64_t>(i), &flight.hull_poses()).x;
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        return x[static_cast<std::size_t>(a)] < x[static_cast<std::size_t>(b)];
    });
    const std::int64_t left = order.empty() ? 0 : order.front();
    const std::int64_t right = order.empty() ? 0 : order.back();
    const std::int64_t second_left = order.size() > 1 ? order[1] : left;
    const std::int64_t second_right = order.size() > 1 ? order[order.size() - 2] : right;
    const double b = static_cast<double>(budget);

    PatternBlock block;
    block.kind = kind;
    block.ports = {left, right};
    // Each repeat divides the budget by the values in the rows, so the block fires about that many
    // rounds. For lanes with 4 values a budget of 12 gives 3 passes, and one of 14 gives 3.5,
    // rounded to 4 passes and 16 rounds. The lower bounds keep a short salvo going even when the
    // budget is 0. The ring ignores the budget and fires its 12 rounds once.
    switch (kind) {
        case Formation::lanes:
            block.rows = {{0.18, 0.82}, {0.28, 0.72}};
            block.repeat = std::max<std::int64_t>(2, round_half_away(b / 4.0));
            break;
        case Formation::fan:
            block.rows = {{7, -7}, {20, -20}, {36, -36}};
            block.repeat = std::max<std::int64_t>(2, round_half_away(b / 6.0));
            break;
        case Formation::cross:
            block.rows = {{-22, 22}, {-31, 31}};
            block.repeat = std::max<std::int64_t>(2, round_half_away(b / 4.0));
            break;
        case Formation::ring:
            // The ring rows hold four values, so four ports are needed: each value takes the port
            // of its own column. With two or three mounts, slots simply occur more than once.
            block.ports = {left, right, second_left, second_right};
            block.rows = {{125, -125, 33, -33}, {104, -104, 12, -12}, {150, -150, 64, -64}};
            block.repeat = 1;
            block.gap = 20;
            break;
        case Formation::return_:
            block.rows = {{0.38, 0.62}, {0.29, 0.71}, {0.2, 0.8}};
            block.repeat = std::max<std::int64_t>(2, round_half_away(b / 6.0));
            break;
        case Formation::rail:
            block.rows = {{0, 0}};
            block.repeat = std::max<std::int64_t>(3, round_half_away(b / 2.0));
            break;
    }
    return block;
}

SalvoRound _lock_round(Flight& flight, const EnemyRecord& boss, const PatternBlock& block, double value,
                       std::int64_t column, double aim_turn) {
    HullPoses* poses = &flight.hull_poses();
    SalvoRound round;
    // The column indexes the ports unchecked, so no row of a block may hold more values than the
    // block has ports.
    round.slot = block.ports[static_cast<std::size_t>(column)];
    // Neighbouring columns take the barrels of their mount in turn: with two barrels, columns 0, 1
    // and 2 fire from bores 0, 1 and 0. The lower bound of 1 makes a mount without barrels use
    // bore 0.
    round.bore = posmod(column, std::max<std::int64_t>(1, Mounts::barrel_count(boss, round.slot)));
    if (aims_at_lanes(block.kind)) {
        // The value picks the target's place across the arena, so 0.12 in an arena 360 wide means
        // x = 43.2. Return rounds head for a line just above the bottom edge, lane rounds for a
        // fixed share of the height. The aim turn plays no part in this branch.
        const double y = block.kind == Formation::return_ ? flight.arena.y - RETURN_TARGET_LIFT
                                                          : LANE_TARGET_HEIGHT * flight.arena.y;
        const Vec2 target{static_cast<float>(value * flight.arena.x), static_cast<float>(y)};
        round.axis = Mounts::target_heading(boss, round.slot, round.bore, target, poses);
    } else {
        round.axis = heading_of_degrees(value + aim_turn);
    }
    // The muzzle is asked for with the round's heading, so the axis has to be settled first.
    round.origin = Mounts::muzzle(boss, round.slot, round.bore, round.axis, poses);
    // Even and odd columns bend in opposite directions, so a left and right pair stays mirrored.
    round.curve = column % 2 == 0 ? block.curve : -block.curve;
    round.reverse = block.kind == Formation::return_;
    round.heavy = block.heavy;
    return round;
}

// Appends the rounds of one block from tick `at` on and returns the tick at which the next block
// may follow, before the gap between blocks. A row normally fires as one volley; in a mini salvo
// each round has a tick of its own.
std::int64_t _append_block(Flight& flight, const EnemyRecord& boss, const PatternBlock& block,
                           std::int64_t at, double radius, bool mini, SalvoPlan& plan) {
    double aim_turn = 0.0;
    if (block.aim > 0.0) {
        const Vec2 to_player = flight.player - boss.pos;
        // A player exactly on the boss gives no direction, so the block then fires unturned.
        if (to_player.length_squared() > 0.0f) {
            const double degrees =
                std::atan2(-static_cast<double>(to_player.x), static_cast<double>(to_player.y)) / DEGREE;
            // The whole block swings towards the player, but by no more than its aim limit. A
            // player 100 left of and 100 below the boss lies at 45 degrees; with an aim of 12 the
            // row 32, 12, -12, -32 becomes 44, 24, 0, -20.
            aim_turn = std::clamp(degrees, -block.aim, block.aim);
        }
    }
    // Two rounds of this radius need their centres at least this far apart to leave the clearance
    // between their edges.
    const double apart = 2.0 * radius + MUZZLE_CLEARANCE;
    const std::int64_t row_gap = mini ? MINI_GAP : block.gap.value_or(ROW_GAP);
    std::vector<Vec2> group;
    for (std::int64_t pass = 0; pass < block.repeat; ++pass) {
        for (const auto& row : block.rows) {
            group.clear();
            for (std::size_t i = 0; i < row.size(); ++i) {
                SalvoRound round =
                    _lock_round(flight, boss, block, row[i], static_cast<std::int64_t>(i), aim_turn);
                // Only rounds of the same tick are compared. If the third muzzle of a row is too
                // close to the first, the third fires ROW_GAP later and starts a new group, and
                // the fourth is then checked against the third alone. The ticks stay in rising
                // order this way.
                const bool crowded = std::any_of(group.begin(), group.end(), [&](Vec2 other) {
                    return (other - round.origin).length() < apart;
                });
                if (mini || crowded) {
                    // The first round of a row adds no gap, since the row gap was already added
                    // after the row before it.
                    if (!group.empty()) at += mini ? MINI_GAP : ROW_GAP;
                    group.clear();
                }
                round.at = at;
                group.push_back(round.origin);
                plan.shots.push_back(round);
                // The limit counts the rounds of the whole plan, including those of earlier
                // blocks. build repeats the test after this call so that no further block starts.
                if (mini && static_cast<std::int64_t>(plan.shots.size()) >= MINI_ROUNDS) return at;
            }
            at += row_gap;
        }
    }
    return at;
}

// Refills a plan that may hold an earlier salvo, so the lists and the dash are emptied first.
// plan.release is read but not set here; it must have its value before the call, because the end
// tick is counted from it.
void build(Flight& flight, EnemyRecord& boss, const Json& phase_record, SalvoPlan& plan) {
    plan.anchor = boss.pos;
    plan.actions.clear();
    plan.shots.clear();
    plan.dash.reset();
    const bool mini = json_bool(phase_record, "mini", false);
    const std::int64_t chapter = flight.chapter_index();
    const std::int64_t phase = boss.phase;

    const std::vector<Formation> kinds = formation_kinds(boss.id, phase, chapter);
    // The formations rotate with the boss's turn: with 4 kinds, turn 5 takes index 1. The list
    // must not be empty, as there would be nothing to index.
    plan.formation =
        kinds[static_cast<std::size_t>(posmod(boss.turn, static_cast<std::int64_t>(kinds.size())))];

    // Accents one after another, escorts all from the same age, then an attached part's payload.
    std::int64_t at = 0;
    const Json* dash_step = nullptr;
    std::vector<const Json*> escorts;
    const Json& steps = json_at(phase_record, "steps");
    if (steps.is_array()) {
        for (const Json& step : steps) {
            const std::string kind = json_string(step, "kind", "");
            if (kind == "dash") {
                // A dash is only remembered here, because its ticks depend on the last round,
                // which is not known yet. If the record has several, the last one counts.
                dash_step = &step;
            } else if (kind == "escort") {
                escorts.push_back(&step);
            } else if (std::find(ACCENT_KINDS.begin(), ACCENT_KINDS.end(), kind) != ACCENT_KINDS.end()) {
                // Escorts are added after this loop, so the size of the list is the number of
                // accents so far, and it serves as the accent's index.
                SalvoAction accent =
                    _lock_accent(flight, boss, step, at, static_cast<std::int64_t>(plan.actions.size()));
                at += accent.life + ACCENT_REST;
                plan.actions.push_back(std::move(accent));
            }
        }
    }
    // Starts at the end of the accents, so a record without escorts adds no wait. Escorts may
    // overlap: each starts at the shared tick plus its own `at`, and the one that ends last
    // decides.
    std::int64_t escort_end = at;
    for (std::size_t i = 0; i < escorts.size(); ++i) {
        SalvoAction escort = _lock_escort(flight, boss, *escorts[i], at + json_int(*escorts[i], "at", 0),
                                          static_cast<std::int64_t>(i));
        escort_end = std::max(escort_end, escort.at + escort.life + ACCENT_REST);
        plan.actions.push_back(std::move(escort));
    }
    // The returned tick is where the rounds begin, so the payload can push the firing back.
    at = Attachments::append_payload(flight, boss, plan.actions, escort_end);

    const double radius = ShotSpacing::radius(flight, BOSS_ROUND, flight._enemy_shot_scale(boss));
    const std::int64_t budget = round_count(boss.id, phase);
    std::vector<PatternBlock> chosen;
    for (const PatternBlock& block : blocks(boss.id, phase))
        if (block.kind == plan.formation) chosen.push_back(block);
    // This is the case for the kinds that formation_kinds took from FORMATIONS to fill up the
    // list.
    if (chosen.empty()) {
        chosen.push_back(_standard_block(flight, boss, plan.formation, budget));
    } else if (chosen.size() == 1 && !mini) {
        // One block fires about as many rounds as the whole phase table.
        PatternBlock& only = chosen.front();
        const std::int64_t values = std::max<std::int64_t>(1, values_in(only));
        // In phase 1 of B06 the cross fires 2 x 4 rounds and the rail 2 x 2, a budget of 12; on a
        // rail turn the two values are therefore repeated 6 times instead of 2. The table's own
        // repeat is the lower limit. Two blocks of one kind, as in phase 1 of B04, keep their
        // repeats. The block is a copy, so the table stays as it is.
        only.repeat =
            std::max(only.repeat, round_half_away(static_cast<double>(budget) / static_cast<double>(values)));
    }
    for (const PatternBlock& block : chosen) {
        at = _append_block(flight, boss, block, at, radius, mini, plan);
        if (mini && static_cast<std::int64_t>(plan.shots.size()) >= MINI_ROUNDS) break;
        at += BLOCK_GAP;
    }

    // Rounds are appended with ticks that never fall, so the last one in the list is also the
    // latest.
    plan.fire_until = plan.shots.empty() ? 0 : plan.shots.back().at;
    plan.ends = plan.release + plan.fire_until + 1;
    // The dash follows the firing: a pause, the warning, the run itself and the way back. It moves
    // the end of the salvo past all of these, replacing the end set from the rounds alone.
    if (dash_step) {
        SalvoDash dash;
        dash.origin = plan.anchor;
        dash.warn_at = plan.fire_until + DASH_AFTER_ROUNDS;
        dash.at = dash.warn_at + DASH_WARNING_TICKS;
        dash.life = json_int(*dash_step, "life", 0);
        dash.radius = json_real(*dash_step, "radius", 0.0);
        plan.ends = plan.release + dash.at + dash.life + DASH_RETURN_TICKS + 1;
        plan.dash = dash;
    }
}

}  // namespace Salvos
}  // namespace tolvane
