#pragma once
// The patrol paths of the fleet bosses and the pose constants the flight, the encounter driver and
// the prologue share. Keeps no state: a boss's place follows from its age alone.

#include <array>
#include <cstdint>
#include <numbers>
#include <span>
#include <string_view>

#include "platform/math2d.h"

namespace tolvane {

class Flight;
struct EnemyRecord;

namespace Motion {

// The share of each patrol leg spent holding before the move.
inline constexpr double HOLD_FRACTION = 0.15;
// Patrol time units per tick; also the rate of the idle yaw sway and of a hull's spin.
inline constexpr double LOOP_SPEED = 0.7;
// The largest yaw of a cruising hull (15 degrees).
inline constexpr double MAX_CRUISE_YAW = std::numbers::pi / 12.0;
// Ticks before an attack over which the hull levels out.
inline constexpr std::int64_t ATTACK_POSE_LEAD = 20;

struct Corner {
    double x = 0.0;
    double y = 0.0;
};

// The corner lists of the waypoint shapes, unit offsets.
struct Waypoints {
    std::string_view shape;
    std::span<const Corner> corners;
};
inline constexpr std::array<Corner, 2> HORIZONTAL{{{-1, 0}, {1, 0}}};
inline constexpr std::array<Corner, 2> VERTICAL{{{0, -1}, {0, 1}}};
inline constexpr std::array<Corner, 3> TRIANGLE{{{0, -1}, {1, 1}, {-1, 1}}};
inline constexpr std::array<Corner, 4> SQUARE{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
inline constexpr std::array<Waypoints, 4> WAYPOINTS{{
    {"horizontal", HORIZONTAL},
    {"vertical", VERTICAL},
    {"triangle", TRIANGLE},
    {"square", SQUARE},
}};

// One boss's patrol: its shape, its amplitude in design pixels and its period in patrol units.
struct Patrol {
    std::string_view boss;
    std::string_view shape;
    Vec2 amplitude;
    double period = 0.0;
};
inline constexpr std::array<Patrol, 20> PATROLS{{
    {"B01", "horizontal", {55, 0}, 272}, {"B02", "vertical", {0, 34}, 270},
    {"B03", "ellipse", {53, 28}, 340},   {"B04", "triangle", {63, 36}, 320},
    {"B05", "horizontal", {71, 0}, 320}, {"B06", "square", {62, 36}, 364},
    {"B07", "circle", {44, 44}, 360},    {"B08", "vertical", {0, 50}, 316},
    {"B09", "horizontal", {70, 0}, 356}, {"B10", "s_curve", {63, 39}, 356},
    {"B11", "ellipse", {60, 34}, 352},   {"B12", "triangle", {62, 38}, 346},
    {"B13", "circle", {48, 48}, 390},    {"B14", "horizontal", {72, 0}, 326},
    {"B15", "square", {58, 42}, 376},    {"B16", "s_curve", {67, 41}, 370},
    {"B17", "square", {62, 48}, 364},    {"B18", "ellipse", {59, 40}, 372},
    {"B19", "triangle", {59, 37}, 408},  {"B20", "ellipse", {44, 24}, 450},
}};

// The patrol of a boss id; null for an id the table lacks.
const Patrol* patrol_of(std::string_view boss);
// The unit offset of a patrol shape at patrol time `t` with period `period`.
Vec2 _offset(std::string_view shape, double t, double period);
// Where a fleet boss stands at `age` ticks since its spawn (less the ticks it held for volleys):
// the entry glide from its start to the middle of its room, then its patrol swinging in.
Vec2 patrol(const Flight& flight, const EnemyRecord& enemy, std::int64_t age);

}  // namespace Motion
}  // namespace tolvane
