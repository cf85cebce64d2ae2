/*
 * Works out how a black hole opens, pulls hulls in and shakes them, then paints the hole and the
 * poison puffs. The opening scale feeds the radius, and the radius feeds both the pull step and
 * the painted disc, arms and motes, so the picture matches the reach that gameplay measures.
 * Nothing is kept between calls: results follow from the record, the ticks and the flags passed
 * in. Quiet drawing mostly holds the phase at zero instead of taking a separate path.
 */
#include "effects/field_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "effects/paint_math.h"
#include "platform/canvas.h"

namespace tolvane {
namespace FieldEffects {

namespace {

using PaintMath::smoothstep;

}  // namespace

// A cubic ease-out, fast at first and then settling. At age 6, p is 0.5, the cube of the rest is
// 0.125, and the scale is 0.18 + 0.82 * 0.875 = 0.8975. The clamp holds any later age at exactly
// 1.
double black_hole_launch_scale(std::int64_t age) {
    const double p = std::clamp(static_cast<double>(age) / 12.0, 0.0, 1.0);
    const double rest = 1.0 - p;
    return 0.18 + (1.0 - 0.18) * (1.0 - rest * rest * rest);
}

double black_hole_radius(const ProjectileRecord& hole) {
    return hole.motion.radius * black_hole_launch_scale(hole.age);
}

// Turns the offset first and then shortens it along its new direction. With a reach of 100, 100
// pull ticks and the ramp complete, the step is 100 / 40 = 2.5, so an offset of length 50 becomes
// 47.5. The caller must feed the result back in on the next tick for the spiral to build up.
Vec2 pull_offset(const ProjectileRecord& hole, Vec2 offset, std::int64_t elapsed) {
    const double ramp = smoothstep(0.0, 20.0, static_cast<double>(elapsed));
    const double pull_ticks = static_cast<double>(hole.motion.pull_ticks);
    // The floor of 1 keeps zero or very few pull ticks from dividing by zero.
    const double travel = std::max(1.0, 0.4 * pull_ticks);
    const double step = black_hole_radius(hole) * ramp / travel;
    const double turn = 0.0032 * ramp;
    const double c = std::cos(turn), s = std::sin(turn);
    const double x = offset.x * c - offset.y * s;
    const double y = offset.x * s + offset.y * c;
    const double length = std::sqrt(x * x + y * y);
    // Near the goal a move is capped at 12% of what is left, so a length of 10 loses at most 1.2
    // and the hull slows down as it arrives. The 0.025 floor stops that approach from going on for
    // ever.
    const double move = std::min(step, std::max(0.025, 0.12 * length));
    // Lands exactly on the goal. It also catches a zero offset before the division by length
    // below.
    if (length <= move) return {};
    const double keep = (length - move) / length;
    return {static_cast<float>(x * keep), static_cast<float>(y * keep)};
}

// The serial shifts both phases, so hulls held by the same hole do not shake in step. The jitter
// stays within 0.75 across and 0.5 down.
Vec2 capture_shake(std::int64_t age, std::int64_t serial, bool quiet) {
    if (quiet) return {};
    const double a = static_cast<double>(age), n = static_cast<double>(serial);
    return {static_cast<float>(std::sin(a * 0.045 + n * 1.7) * 0.75),
            static_cast<float>(std::cos(a * 0.038 + n * 0.9) * 0.5)};
}

}  // namespace FieldEffects
}  // namespace tolvane

namespace tolvane::FieldEffects {

namespace {

using PaintMath::at;
using PaintMath::dir;

constexpr double TAU = 2.0 * std::numbers::pi;
// About 137.5 degrees: successive multiples of it spread round the circle without lining up in
// spokes.
constexpr double GOLDEN_ANGLE = 2.39996;

void ring(Canvas& canvas, Vec2 centre, double radius, Color colour, double width, int segments = 48) {
    canvas.draw_arc(centre, static_cast<float>(radius), 0.0f, static_cast<float>(TAU), segments, colour,
                    static_cast<float>(width));
}

}  // namespace

// With a life of 40, age 34 leaves 6 ticks and gives 0.5. A life of zero or less means no end, so
// it must be tested before the subtraction.
double black_hole_opacity(const ProjectileRecord& hole) {
    const std::int64_t life = hole.motion.life_ticks;
    if (life <= 0) return 1.0;
    return std::clamp(static_cast<double>(life - hole.age) / 12.0, 0.0, 1.0);
}

// Paints from back to front: disc, rim, arms, motes, core, then flash and horizon. The core has to
// follow the arms because it covers their inner ends, which start at 0.12 of the reach, inside its
// 0.23.
void draw_black_hole(Canvas& canvas, const ProjectileRecord& hole, Color blue, Color light, bool quiet) {
    const Vec2 centre = hole.pos;
    const double scale = black_hole_launch_scale(hole.age);
    const double reach = black_hole_radius(hole);
    const double age = static_cast<double>(hole.age);
    const double phase = quiet ? 0.0 : 0.035 * age;
    const double alpha = black_hole_opacity(hole);
    const bool evolved = hole.motion.evolved;
    const Color rim = evolved ? Color::rgba8(0x28, 0xF7, 0x93) : blue;
    if (alpha <= 0.0 || reach <= 0.0) return;

    canvas.draw_circle(centre, static_cast<float>(reach),
                       Color{0.015f, 0.035f, 0.09f, static_cast<float>(alpha * (evolved ? 0.52 : 0.9))});
    if (evolved) ring(canvas, centre, 1.025 * reach, at(rim, 0.19 * alpha), 5.5 * scale);
    ring(canvas, centre, reach, at(rim, 0.85 * alpha), 1.7 * scale);
    ring(canvas, centre, 0.94 * reach, at(light, 0.3 * alpha), scale);

    // Three arms winding 1.3 turns from near the core to past the rim.
    std::vector<Vec2> inner, outer, tail;
    for (int k = 0; k < 3; ++k) {
        inner.clear();
        outer.clear();
        tail.clear();
        // The radius passes the reach between steps 26 (0.987) and 27 (1.02), so the first 27
        // points form the inner part and the rest the faint tail. The bright outer part begins at
        // step 13, where the factor is 0.553.
        for (int step = 0; step <= 42; ++step) {
            const double p = step / 42.0;
            const double radius = reach * (0.12 + 1.4 * p);
            const Vec2 point =
                centre + dir(phase + k * TAU / 3.0 - 2.6 * std::numbers::pi * p) * static_cast<float>(radius);
            if (radius <= reach) {
                inner.push_back(point);
                if (radius >= 0.54 * reach) outer.push_back(point);
            } else {
                tail.push_back(point);
            }
        }
        auto stroke = [&](const std::vector<Vec2>& part, Color colour, double width) {
            if (part.size() < 2) return;
            canvas.draw_polyline(part, std::span(&colour, 1), static_cast<float>(width));
        };
        stroke(inner, at(blue, 0.65 * alpha), 1.6 * scale);
        if (evolved) {
            stroke(outer, at(rim, 0.23 * alpha), 7.0 * scale);
            stroke(outer, at(rim, 0.85 * alpha), 3.4 * scale);
            stroke(outer, at(Color::rgba8(0xA8, 0xFF, 0xD3), 0.65 * alpha), scale);
        }
        stroke(tail, at(rim, 0.16 * alpha), scale);
    }

    for (int i = 0; i < 14; ++i) {
        // The five orbits lie at 0.38, 0.62, 0.86, 1.10 and 1.34 of the reach, so the last two run
        // outside the rim and are painted fainter. Subtracting the phase makes the motes circle
        // against the arms, at three speeds.
        const double r = reach * (0.38 + 0.24 * (i % 5));
        const Vec2 mote =
            centre + dir(GOLDEN_ANGLE * i - phase * (1.0 + 0.15 * (i % 3))) * static_cast<float>(r);
        const Color colour = evolved && r > 0.63 * reach ? rim : light;
        const double size = (i % 2 == 0 ? 1.8 : 1.3) * scale;
        canvas.draw_circle(mote, static_cast<float>(size), at(colour, alpha * (r <= reach ? 0.7 : 0.22)));
        if (evolved && !quiet)
            canvas.draw_circle(mote, static_cast<float>(3.7 * scale), at(colour, 0.11 * alpha));
    }

    canvas.draw_circle(centre, static_cast<float>(0.23 * reach),
                       Color{0.005f, 0.012f, 0.04f, static_cast<float>(alpha * (evolved ? 0.5 : 1.0))});
    // The arc covers 0.8 of a turn; the gap is what makes its rotation visible. The hit flash uses
    // the same end so that both arcs stay aligned.
    const auto horizon_end = static_cast<float>(phase + 0.8 * TAU);
    if (!quiet && hole.last_damage_age) {
        // The hit is stored as an age of the hole, not as a run tick. A hit at age 30 gives about
        // 0.71 at age 32 and nothing from age 37 on.
        const double h = std::clamp(1.0 - (age - static_cast<double>(*hole.last_damage_age)) / 7.0, 0.0, 1.0);
        if (h > 0.0) {
            canvas.draw_circle(centre, static_cast<float>(0.18 * reach), at(light, 0.55 * h));
            canvas.draw_arc(centre, static_cast<float>(0.25 * reach + 2.0 * h), static_cast<float>(phase),
                            horizon_end, 24, at(blue, 0.8 * h), 2.0f);
            ring(canvas, centre, 0.94 * reach, at(light, 0.45 * h), 2.0);
        }
    }
    canvas.draw_arc(centre, static_cast<float>(0.25 * reach), static_cast<float>(phase), horizon_end, 24,
                    at(light, 0.8 * alpha), static_cast<float>(1.5 * scale));
}

void draw_poison_mist(Canvas& canvas, Vec2 centre, double extent, std::int64_t tick, std::int64_t remaining,
                      bool quiet) {
    // An extent of 20 gives a reach of 14.4; the clamp keeps the cloud visible on tiny hulls and
    // compact on huge ones.
    const double reach = std::clamp(0.72 * extent, 5.0, 23.0);
    const double opacity = std::clamp(static_cast<double>(remaining) / 26.0, 0.0, 1.0);
    if (opacity <= 0.0) return;
    const double phase = quiet ? 0.0 : 0.06 * static_cast<double>(tick);
    const int puffs = quiet ? 4 : 7;
    for (int i = 0; i < puffs; ++i) {
        // Each puff moves between 0.35 and 0.93 of the reach while it circles. Adding i inside the
        // sine keeps the puffs at different distances even when the phase stands still.
        const Vec2 puff = centre + dir(GOLDEN_ANGLE * i + phase) *
                                       static_cast<float>(reach * (0.64 + 0.29 * std::sin(phase + i)));
        canvas.draw_circle(puff, static_cast<float>(0.38 * reach),
                           Color{0.21f, 0.97f, 0.5f, static_cast<float>(0.15 * opacity)});
        canvas.draw_circle(puff, static_cast<float>(0.13 * reach),
                           Color{0.56f, 1.0f, 0.64f, static_cast<float>(0.65 * opacity)});
    }
}

}  // namespace tolvane::FieldEffects
