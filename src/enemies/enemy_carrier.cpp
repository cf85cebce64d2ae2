#include "enemies/enemy_carrier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "enemies/enemy_round_visuals.h"
#include "flight/flight.h"
#include "platform/json.h"

namespace tolvane::EnemyCarrier {

namespace {

// The smooth step of x between two edges.
double smooth(double low, double high, double x) {
    const double t = std::clamp((x - low) / (high - low), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Seconds until a point moving at `velocity` is 12 beyond the arena on some axis; 0 at rest.
double exit_time(Vec2 position, Vec2 velocity, Vec2 arena) {
    double best = std::numeric_limits<double>::infinity();
    bool moving = false;
    const auto axis = [&](float p, float v, float size) {
        if (v == 0.0f) return;
        moving = true;
        const double goal = v > 0.0f ? static_cast<double>(size) + 12.0 : -12.0;
        best = std::min(best, (goal - static_cast<double>(p)) / static_cast<double>(v));
    };
    axis(position.x, velocity.x, arena.x);
    axis(position.y, velocity.y, arena.y);
    return moving ? std::max(0.0, best) : 0.0;
}

bool shot_clear(const Flight& flight, Vec2 candidate, Vec2 velocity) {
    const double clearance = EnemyRoundVisuals::LAUNCH_CLEARANCE;
    for (const ProjectileRef& bullet : flight.bullets) {
        const Vec2 offset = bullet->pos - candidate;
        if (!bullet->carrier_tracer) {
            if (offset.length() < clearance) return false;
            continue;
        }
        // Another fighter's round: the two fly straight; they must not meet before one leaves.
        const Vec2 other = bullet->dir * static_cast<float>(bullet->motion.speed);
        const double t = std::min(exit_time(candidate, velocity, flight.arena),
                                  exit_time(bullet->pos, other, flight.arena));
        const Vec2 drift = (other - velocity) * static_cast<float>(t);
        const double drift_sq = drift.length_squared();
        double s = drift_sq > 0.0 ? -static_cast<double>(offset.dot(drift)) / drift_sq : 0.0;
        s = std::clamp(s, 0.0, 1.0);
        const Vec2 nearest = offset + drift * static_cast<float>(s);
        if (nearest.length() < clearance) return false;
    }
    return true;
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

bool is_carrier(const EnemyRecord& enemy) {
    return enemy.id == "E13" || json_has(enemy.definition, "hangars");
}

Vec2 shot_origin(const Flight& flight, const EnemyRecord& fighter, Vec2 muzzle, Vec2 heading, double speed,
                 bool fixed_muzzle) {
    const bool even = !fighter.launch_lane || *fighter.launch_lane % 2 == 0;
    const float side = even ? -1.0f : 1.0f;
    const Vec2 lateral = Vec2{heading.y, -heading.x} * side;
    const Vec2 velocity = heading * static_cast<float>(speed);
    static constexpr std::array<float, 5> OFFSETS{0.0f, 5.5f, -5.5f, 9.5f, -9.5f};
    const std::size_t tries = fixed_muzzle ? 1 : OFFSETS.size();
    for (std::size_t i = 0; i < tries; ++i) {
        const Vec2 candidate = muzzle + lateral * OFFSETS[i];
        if (candidate.x < 4.0f || candidate.x > flight.arena.x - 4.0f) continue;
        if (shot_clear(flight, candidate, velocity)) return candidate;
    }
    const float inf = std::numeric_limits<float>::infinity();
    return {inf, inf};
}

// Not built yet: the looks of these painters.
bool draw_hangars(Canvas&, const Flight&, const EnemyRecord&, Vec2, double, bool) {
    return false;
}

}  // namespace tolvane::EnemyCarrier
