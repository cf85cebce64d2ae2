#include "effects/field_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include "platform/canvas.h"

namespace tolvane {
namespace FieldEffects {

namespace {

double smoothstep(double a, double b, double x) {
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

}  // namespace

double black_hole_launch_scale(std::int64_t age) {
    const double p = std::clamp(static_cast<double>(age) / 12.0, 0.0, 1.0);
    const double rest = 1.0 - p;
    return 0.18 + (1.0 - 0.18) * (1.0 - rest * rest * rest);
}

double black_hole_radius(const ProjectileRecord& hole) {
    return hole.motion.radius * black_hole_launch_scale(hole.age);
}

Vec2 pull_offset(const ProjectileRecord& hole, Vec2 offset, std::int64_t elapsed) {
    const double ramp = smoothstep(0.0, 20.0, static_cast<double>(elapsed));
    const double pull_ticks = static_cast<double>(hole.motion.pull_ticks);
    const double travel = std::max(1.0, 0.4 * pull_ticks);
    const double step = black_hole_radius(hole) * ramp / travel;
    const double turn = 0.0032 * ramp;
    const double c = std::cos(turn), s = std::sin(turn);
    const double x = offset.x * c - offset.y * s;
    const double y = offset.x * s + offset.y * c;
    const double length = std::sqrt(x * x + y * y);
    const double move = std::min(step, std::max(0.025, 0.12 * length));
    if (length <= move) return {};
    const double keep = (length - move) / length;
    return {static_cast<float>(x * keep), static_cast<float>(y * keep)};
}

Vec2 capture_shake(std::int64_t age, std::int64_t serial, bool quiet) {
    if (quiet) return {};
    const double a = static_cast<double>(age), n = static_cast<double>(serial);
    return {static_cast<float>(std::sin(a * 0.045 + n * 1.7) * 0.75),
            static_cast<float>(std::cos(a * 0.038 + n * 0.9) * 0.5)};
}

}  // namespace FieldEffects
}  // namespace tolvane

namespace tolvane::FieldEffects {

void draw_black_hole(Canvas& canvas, const ProjectileRecord& hole, Color rim, bool /*quiet*/) {
    const float radius = static_cast<float>(std::max(6.0, black_hole_radius(hole)));
    canvas.draw_circle(hole.pos, radius, Color{0.02f, 0.0f, 0.06f, 0.85f});
    canvas.draw_arc(hole.pos, radius, 0.0f, static_cast<float>(2.0 * std::numbers::pi), 28,
                    rim.with_alpha(0.7f), 1.6f);
}

// Not built yet: the looks of these painters.
bool draw_poison_mist(Canvas&, Vec2, double, std::int64_t, std::int64_t, bool) {
    return false;
}

}  // namespace tolvane::FieldEffects
