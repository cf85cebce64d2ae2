/*
 * Works out how much room enemy rounds claim, tests a point against the live rounds, and computes
 * the sideways swing of a round from its age.
 */
#include "enemies/shot_spacing.h"

#include <cmath>
#include <numbers>

#include "enemies/enemy_round_visuals.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::ShotSpacing {

double radius(const Flight& flight, std::string_view projectile_id, double scale) {
    const Vec2 sprite = flight.data().sprite_size(projectile_id, {11.0f, 11.0f});
    // A sprite 11 wide at scale 1 gives 11 x 2 x 0.25 = 5.5.
    return static_cast<double>(sprite.x) * 2.0 * scale * DISC_RADIUS;
}

double visible_radius(const Flight& /*flight*/, const ProjectileRecord& bullet) {
    return bullet.short_round ? EnemyRoundVisuals::CLEAR_RADIUS : bullet.spacing_radius;
}

bool clear_at(const Flight& flight, Vec2 point, double new_radius, double gap,
              const ProjectileRecord* ignored) {
    for (const ProjectileRef& bullet : flight.bullets) {
        if (bullet.get() == ignored) continue;
        const double reach = new_radius + visible_radius(flight, *bullet) + gap;
        const Vec2 offset = bullet->pos - point;
        // Comparing squares avoids a square root; a distance exactly equal to the reach counts as
        // clear.
        if (static_cast<double>(offset.length_squared()) < reach * reach) return false;
    }
    return true;
}

Vec2 sine_offset(Vec2 heading, const RoundMotion& spec, double age) {
    // Guards the division by `cycle` below. At a quarter of a cycle the sine is 1, so the offset
    // is the full amplitude.
    if (spec.cycle <= 0.0) return {};
    const double swing = spec.amplitude * std::sin(2.0 * std::numbers::pi * age / spec.cycle);
    return Vec2{heading.y, -heading.x} * static_cast<float>(swing);
}

}  // namespace tolvane::ShotSpacing
