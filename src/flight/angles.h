#pragma once
// Turning headings and banks: angles in radians, the shorter way round.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvane {

// An angle in (-pi, pi].
inline double wrap_angle(double angle) {
    constexpr double PI = std::numbers::pi;
    angle = std::fmod(angle + PI, 2.0 * PI);
    if (angle < 0.0) angle += 2.0 * PI;
    return angle - PI;
}

// Moves an angle toward a goal the shortest way round, by at most `step`.
inline double turn_toward(double angle, double goal, double step) {
    return angle + std::clamp(wrap_angle(goal - angle), -step, step);
}

}  // namespace tolvane
