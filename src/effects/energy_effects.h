#pragma once
// The energy painters of the weapons: power arcs, beams, lasers, lightning and thunder.

#include <cstdint>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace EnergyEffects {

// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// A crackling power arc from `from` to `to`.
bool draw_power_arc(Canvas& canvas, Vec2 from, Vec2 to, std::int64_t age, std::int64_t life, bool quiet,
                    Color color, Color highlight, double strength, std::int64_t seed, bool violet, bool gold);
// The evolved beam of `width` from `from` to `to`.
bool draw_evolved_beam(Canvas& canvas, Vec2 from, Vec2 to, double width, Color color, double intensity,
                       bool quiet);
// The impact of the laser, `t` through its life.
bool draw_laser_impact(Canvas& canvas, Vec2 at, double t, bool quiet);
// A lightning line.
bool draw_lightning(Canvas& canvas, Vec2 from, Vec2 to, Color color, Color highlight, std::int64_t seed,
                    bool quiet);
// A thunder strike of `radius` at `at`.
bool draw_thunder(Canvas& canvas, Vec2 at, double radius, Color color, Color highlight, std::int64_t seed,
                  double t, bool quiet);
// A laser beam of `half_width`.
bool draw_laser(Canvas& canvas, Vec2 from, Vec2 to, double half_width, Color color, Color highlight,
                bool quiet);

}  // namespace EnergyEffects
}  // namespace tolvane
