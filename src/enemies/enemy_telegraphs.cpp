/*
 * Works out where the warning dots of a coming salvo stand and paints them, along with the muzzle
 * flash. An attack profile becomes a list of points by its pattern: lanes across the arena, a fan
 * about the heading, or otherwise a ring counted from straight down. The painter takes the profile
 * already stored on the enemy and hands each point to the dot routine. The flash needs no profile,
 * as it depends on its effect entry alone.
 */
#include "enemies/enemy_telegraphs.h"

#include <algorithm>
#include <numbers>

#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"

namespace tolvane::EnemyTelegraphs {

namespace {

constexpr Vec2 DOWN{0.0f, 1.0f};

Vec2 turned_degrees(Vec2 v, double degrees) {
    return v.rotated(static_cast<float>(degrees * std::numbers::pi / 180.0));
}

// How far from a boss its dots stand: clear of its hull.
double boss_reach(const EnemyRecord& enemy) {
    const double extent = enemy.body_extent > 0.0 ? enemy.body_extent : 40.0;
    // An extent of 20 gives 32 and is raised to 38, while a boss without an extent counts as 40
    // and gets 52.
    return std::max(38.0, extent + 12.0);
}

}  // namespace

std::vector<Vec2> markers(const Flight& flight, const EnemyRecord& enemy, const AttackProfile& profile) {
    std::vector<Vec2> dots;
    const Vec2 p = enemy.pos;
    if (profile.pattern == SalvoPattern::lane_gap) {
        // One lane more than there are rounds, since one is left open. A count of 4 in an arena
        // 360 wide gives lanes at 60, 120, 180, 240 and 300, and a gap of 2 drops the one at 180.
        const std::int64_t lanes = profile.count + 1;
        for (std::int64_t k = 0; k < lanes; ++k) {
            if (k == enemy.gap) continue;
            dots.push_back({static_cast<float>(k + 1) * flight.arena.x / static_cast<float>(lanes + 1), p.y});
        }
    } else if (profile.pattern == SalvoPattern::fan) {
        const double reach = enemy.boss ? boss_reach(enemy) : std::max(10.0, enemy.body_extent + 4.0);
        const double angle = profile.angle.value_or(0.0);
        const std::int64_t n = profile.count;
        for (std::int64_t k = 0; k < n; ++k) {
            // Three rounds over 40 degrees get -20, 0 and 20. A lone round goes straight ahead,
            // which also avoids dividing by n - 1 = 0.
            const double offset =
                n == 1 ? 0.0 : -angle / 2.0 + angle * static_cast<double>(k) / static_cast<double>(n - 1);
            dots.push_back(p + turned_degrees(enemy.heading, offset) * static_cast<float>(reach));
        }
    } else {
        const double reach = enemy.boss ? boss_reach(enemy) : 25.0;
        const std::int64_t n = profile.count + 1;
        const double spin = static_cast<double>(enemy.turn) * flight.data().constant("ring_rotate_deg", 0.0);
        for (std::int64_t k = 0; k < n; ++k) {
            if (k == enemy.gap) continue;
            const double direction = spin + 360.0 * static_cast<double>(k) / static_cast<double>(n);
            dots.push_back(p + turned_degrees(DOWN, direction) * static_cast<float>(reach));
        }
    }
    return dots;
}

std::vector<Vec2> markers(Flight& flight, EnemyRecord& enemy) {
    return markers(flight, enemy, *flight._attack_profile(enemy));
}

void draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool /*quiet*/) {
    // The fire step that raised the warning read the enemy's profile this tick.
    if (!enemy.attack_view || !enemy.attack_view->active) return;
    for (const Vec2 dot : markers(flight, enemy, *enemy.attack_view)) draw_dot(canvas, dot);
}

void draw_dot(Canvas& canvas, Vec2 point) {
    canvas.draw_circle(point, static_cast<float>(DOT_RADIUS), DOT_COLOR);
}

void muzzle(Canvas& canvas, const Flight& /*flight*/, const EffectRecord& effect, bool /*quiet*/) {
    // An effect without a limit counts as fully aged, so it draws nothing.
    const double life =
        effect.limit > 0 ? static_cast<double>(effect.age) / static_cast<double>(effect.limit) : 1.0;
    const auto fade = static_cast<float>(std::clamp(1.0 - life, 0.0, 1.0));
    if (fade <= 0.0f) return;
    canvas.draw_circle(effect.pos, static_cast<float>(FLASH_RADIUS),
                       FLASH_COLOR.with_alpha(FLASH_COLOR.a * fade));
    canvas.draw_circle(effect.pos, static_cast<float>(FLASH_CORE_RADIUS),
                       FLASH_CORE_COLOR.with_alpha(FLASH_CORE_COLOR.a * fade));
}

}  // namespace tolvane::EnemyTelegraphs
