#include "enemies/enemy_carrier.h"

#include <algorithm>
#include <cmath>

namespace tolvane::EnemyCarrier {

namespace {

// The smooth step of x between two edges.
double smooth(double low, double high, double x) {
    const double t = std::clamp((x - low) / (high - low), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace

// No carrier takes part in a flight yet, so each tick has nothing to advance.
void advance(Flight& /*flight*/) {}

Vec2 move_child(EnemyRecord& fighter, std::int64_t age, double tick_length) {
    const double a = static_cast<double>(age);
    const double release = smooth(15.0, 46.0, a);
    const double turn = release * (1.0 - smooth(48.0, 84.0, a));
    const double yaw = fighter.launch_yaw.value_or(0.0) + fighter.launch_turn.value_or(0.0) * turn;
    fighter.pose_yaw = yaw;
    const double speed = 70.0 + (fighter.speed - 70.0) * release;
    // Down the screen turned by the yaw.
    const Vec2 heading{static_cast<float>(-std::sin(yaw)), static_cast<float>(std::cos(yaw))};
    return fighter.pos + heading * static_cast<float>(speed * tick_length);
}

}  // namespace tolvane::EnemyCarrier
