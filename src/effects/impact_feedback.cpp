#include "effects/impact_feedback.h"

#include <algorithm>

#include "flight/flight_records.h"

namespace tolvane::ImpactFeedback {

void record_enemy_hit(EnemyRecord& enemy, std::int64_t run_tick, bool may_move) {
    enemy.hit_feedback_at = run_tick;
    if (!may_move) {
        enemy.hit_motion_at.reset();
        return;
    }
    enemy.hit_motion_at = run_tick;
    const float length = static_cast<float>(std::clamp(enemy.body_extent * 0.16, 1.5, 4.0));
    const Vec2 motion = enemy.pos - enemy.prior_pos;
    // Against the motion of this tick; a hull standing still is pushed up the screen.
    const Vec2 away = motion.length_squared() > 0.0f ? motion.normalized() * -1.0f : Vec2{0.0f, -1.0f};
    enemy.hit_recoil = away * length;
}

}  // namespace tolvane::ImpactFeedback

namespace tolvane::ImpactFeedback {

double white_strength(std::int64_t ticks, bool quiet, bool boss) {
    if (ticks < 0 || ticks >= 8) return 0.0;
    double strength = 1.0 - static_cast<double>(ticks) / 8.0;
    if (boss) strength *= 0.6;
    if (quiet) strength *= 0.5;
    return strength;
}

// Not built yet: the looks of these painters.
std::int64_t motion_age(const EnemyRecord&, std::int64_t) {
    return -1;
}
Vec2 enemy_scale(std::int64_t, bool) {
    return {1.0f, 1.0f};
}
Vec2 enemy_offset(const EnemyRecord&, std::int64_t, bool) {
    return {};
}

}  // namespace tolvane::ImpactFeedback
