/*
 * Turns a hit into two marks on the enemy record, the flash stamp and, when the hull may move, a
 * motion stamp with a recoil vector, and later derives the look from the age of those marks.
 * Nothing counts down: the drawing functions subtract a stamp from the current tick, so the same
 * tick gives the same picture however often it is drawn. Offset and scale read one pulse table,
 * which keeps recoil and squash in step. The white overlay is computed from its arguments alone
 * and shares cached index lists.
 */
#include "effects/impact_feedback.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/canvas.h"

namespace tolvane::ImpactFeedback {

namespace {

// A stamp the record does not hold lies far in the past.
constexpr std::int64_t ABSENT_STAMP = -1000;

bool in_ray_contact(const EnemyRecord& enemy, std::int64_t stamp) {
    // A difference of 0 or 1 counts as contact, so a ray that touches on every second tick still
    // holds the hull without a gap.
    return stamp - enemy.ray_contact_at.value_or(ABSENT_STAMP) <= 1;
}

// The pulse weight of a motion age, or none outside the pulse.
std::optional<double> pulse_weight(std::int64_t age) {
    if (age < 0 || age >= ENEMY_HIT_TICKS) return std::nullopt;
    return ENEMY_HIT_PULSE[static_cast<std::size_t>(age)];
}

}  // namespace

void record_enemy_hit(EnemyRecord& enemy, std::int64_t stamp, bool move_hull) {
    enemy.hit_feedback_at = stamp;
    // A held flame ray burns without shaking the hull, and stops a shake already running.
    if (!move_hull || in_ray_contact(enemy, stamp)) {
        enemy.hit_motion_at.reset();
        return;
    }
    enemy.hit_motion_at = stamp;
    const Vec2 motion = enemy.pos - enemy.prior_pos;
    // A hull that moved less than about 0.001 pixels has no usable direction, and normalizing a
    // zero vector would give none either.
    const Vec2 away =
        static_cast<double>(motion.length_squared()) > 0.000001 ? -motion.normalized() : Vec2{0.0f, -1.0f};
    // An extent of 20 gives 3.2 pixels, 5 gives 0.8 and is raised to 1.5, 40 gives 6.4 and is cut
    // to 4.
    enemy.hit_recoil = away * static_cast<float>(std::clamp(enemy.body_extent * 0.16, 1.5, 4.0));
}

std::int64_t motion_age(const EnemyRecord& enemy, std::int64_t stamp) {
    if (in_ray_contact(enemy, stamp)) return ENEMY_HIT_TICKS;
    return stamp - enemy.hit_motion_at.value_or(ABSENT_STAMP);
}

Vec2 enemy_offset(const EnemyRecord& enemy, std::int64_t stamp, bool quiet) {
    if (quiet) return {};
    const std::optional<double> weight = pulse_weight(motion_age(enemy, stamp));
    if (!weight) return {};
    return enemy.hit_recoil * static_cast<float>(*weight);
}

Vec2 enemy_scale(std::int64_t age, bool quiet) {
    const std::optional<double> weight = quiet ? std::nullopt : pulse_weight(age);
    if (!weight) return {1.0f, 1.0f};
    // At age 1 the weight 1.0 gives (0.945, 0.89); at age 4 the weight -0.08 gives about (1.004,
    // 1.009), slightly larger than rest.
    return {static_cast<float>(1.0 - 0.055 * *weight), static_cast<float>(1.0 - 0.11 * *weight)};
}

double white_strength(std::int64_t age, bool quiet, bool boss) {
    if (age < 0 || age >= 8) return 0.0;
    if (quiet) return (boss ? 0.08 : 0.18) * (1.0 - static_cast<double>(age) / 8.0);
    const double peak = boss ? 0.28 : 0.85;
    if (age <= 1) return peak;
    // Age 2 gives a fall of 1 and so still the full peak; age 5 gives 0.5, hence 0.85 x 0.25 =
    // 0.21 for an ordinary enemy.
    const double fall = 1.0 - static_cast<double>(age - 2) / 6.0;
    return peak * fall * fall;
}

const std::vector<int>& fan_indices(std::size_t points) {
    // Map nodes do not move when other counts are added, so a returned reference stays valid.
    static std::map<std::size_t, std::vector<int>> fans;
    auto [it, made] = fans.try_emplace(points);
    if (made) {
        // Four points give 0 1 2, 0 2 3. Writing the test as i + 1 < points avoids an unsigned
        // wrap for 0 points and leaves fewer than three with an empty list.
        for (std::size_t i = 1; i + 1 < points; ++i) {
            it->second.push_back(0);
            it->second.push_back(static_cast<int>(i));
            it->second.push_back(static_cast<int>(i + 1));
        }
    }
    return it->second;
}

void draw_white(Canvas& canvas, Vec2 origin, const Geometry::Outline& body, Vec2 scale, double strength,
                double yaw) {
    if (strength <= 0.0) return;
    const double c = std::cos(yaw), s = std::sin(yaw);
    const Color white = Color::white().with_alpha(static_cast<float>(std::min(strength, 1.0)));
    std::vector<Vertex> vertices;
    for (const Geometry::Polygon& polygon : body) {
        if (polygon.size() < 3) continue;
        vertices.clear();
        for (const Geometry::Point& p : polygon) {
            // Into the hull's own axes, stretched there, and back to the screen's.
            const double along = p.x * c + p.y * s;
            const double across = -p.x * s + p.y * c;
            // With a yaw of a quarter turn, the point (10, 0) has along 0 and across -10; a height
            // factor of 0.89 makes that -8.9, and turning back places it at (8.9, 0).
            const double u = along * scale.x, v = across * scale.y;
            const Vec2 placed{static_cast<float>(u * c - v * s), static_cast<float>(u * s + v * c)};
            vertices.push_back({origin + placed, white, {}});
        }
        canvas.draw_triangles(vertices, fan_indices(polygon.size()));
    }
}

}  // namespace tolvane::ImpactFeedback
