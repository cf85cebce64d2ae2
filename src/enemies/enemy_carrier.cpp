#include "enemies/enemy_carrier.h"

#include <algorithm>
#include <array>
#include <limits>

#include "enemies/enemy_round_visuals.h"
#include "flight/flight.h"
#include "platform/json.h"

namespace tolvane::EnemyCarrier {

namespace {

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

// No enemy of this kind takes part in a flight yet, so each tick has nothing to advance.
void advance(Flight& /*flight*/) {}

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

}  // namespace tolvane::EnemyCarrier
