#pragma once
// How a hit is felt and seen: the handset vibration of a hurt and of the aircraft's loss, and
// the flash, recoil and squash of a hull that was hit. The stamps live on the enemy record; the
// module keeps only the fan index lists of its white overlay.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flight/flight_records.h"
#include "platform/geometry.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;

namespace ImpactFeedback {

// The hull's recoil and squash last this many ticks; the pulse weight by motion age (the last two
// overshoot, so the hull springs slightly past its rest).
inline constexpr std::int64_t ENEMY_HIT_TICKS = 6;
inline constexpr std::array<double, ENEMY_HIT_TICKS> ENEMY_HIT_PULSE{0.65, 1.0, 0.7, 0.3, -0.08, -0.02};
// The filled part of an enemy's health bar (#B98285).
inline constexpr Color ENEMY_HEALTH_COLOR = Color::rgba8(0xB9, 0x82, 0x85);

// The vibration of a player hit and of the lethal one: milliseconds and amplitude 0 to 1.
inline constexpr std::int64_t LIGHT_HAPTIC_MS = 35;
inline constexpr double LIGHT_HAPTIC_STRENGTH = 0.3;
inline constexpr std::int64_t DEATH_HAPTIC_MS = 250;
inline constexpr double DEATH_HAPTIC_STRENGTH = 0.95;

// Stamps a damaging hit at run tick `stamp`: the flash always restarts. A hull that may move
// recoils against this tick's motion (straight up when it stood still) by clamp(body extent x
// 0.16, 1.5, 4) pixels; a hull that may not, or that the flame ray touched this tick or the last,
// loses any recoil in progress.
void record_enemy_hit(EnemyRecord& enemy, std::int64_t stamp, bool move_hull = true);

// Ticks since the recoil began; ENEMY_HIT_TICKS (no pulse) while the flame ray holds the hull.
std::int64_t motion_age(const EnemyRecord& enemy, std::int64_t stamp);
// Displacement of the drawn hull: the recoil times the pulse weight of its age; zero under
// reduced effects or outside the pulse.
Vec2 enemy_offset(const EnemyRecord& enemy, std::int64_t stamp, bool quiet);
// Width and height factors of the drawn hull for a motion age: (1, 1) under reduced effects or
// outside the pulse.
Vec2 enemy_scale(std::int64_t age, bool quiet);
// Opacity of the white flash of a hit `age` ticks ago: held at its peak (0.85, 0.28 for bosses)
// for two ticks, then falling off as a square until it is gone at 8. Under reduced effects a faint
// linear fade (0.18, 0.08 for bosses) over the same 8 ticks.
double white_strength(std::int64_t age, bool quiet, bool boss = false);

// White overlay over hull polygons given relative to `origin` in screen orientation: each point p
// lands at origin + R(yaw) S R(-yaw) p, S the `scale` along the hull's own axes. Every polygon of
// three or more points is one fan of white triangles at opacity `strength`; nothing when the
// strength is 0 or less. The points are placed by hand, so the canvas's transform is left as
// it was.
void draw_white(Canvas& canvas, Vec2 origin, const Geometry::Outline& body, Vec2 scale, double strength,
                double yaw = 0.0);
// The fan (0, i, i + 1) for i from 1 to n - 2 over an n-point polygon, built once per point count
// and kept for the app run.
const std::vector<int>& fan_indices(std::size_t points);

}  // namespace ImpactFeedback
}  // namespace tolvane
