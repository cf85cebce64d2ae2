/*
 * Lays a noise-driven lightning rim and a travelling border light over a card. build_paths turns
 * the current size into closed polylines and sample buffers on entering the tree and on a resize;
 * process then advances one clock, animate_arc moves the samples for that clock, and draw strokes
 * whatever the buffers hold. Tier, recommended and animated are read while building, so set them
 * before the control enters the tree, or call build_paths again after a change.
 */
#include "shell/advance_card_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas.h"
#include "platform/random.h"
#include "shell/armor_surface.h"

namespace tolvane {

namespace {

constexpr double PI = std::numbers::pi;

// Returns 0 up to edge0 and 1 from edge1 on, with an eased rise between; the edges must differ
// because their distance is the divisor. With edges 0.48 and 1.0, x = 0.74 gives t = 0.5 and the
// result 0.5.
double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Taking the floor keeps negative values in range too: -0.25 gives 0.75.
double fraction(double value) {
    return value - std::floor(value);
}

Color alpha_of(Color color, double alpha) {
    return color.with_alpha(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

}  // namespace

Color AdvanceCardEffect::tier_color(std::int64_t tier) {
    const std::int64_t index = std::clamp<std::int64_t>(tier, 1, 3) - 1;
    return TIER_COLORS[static_cast<std::size_t>(index)];
}

// The corner cut shrinks with the inset so nested outlines look parallel, but stays at 3 or more:
// inset 2 cuts 6.8, inset 4.8 cuts 5.12.
std::vector<Vec2> AdvanceCardEffect::inset_outline(Vec2 size, float inset) {
    const Rect2 shrunk(inset, inset, size.x - 2.0f * inset, size.y - 2.0f * inset);
    const auto corners = ArmorSurface::outline(shrunk, std::max(3.0f, 8.0f - 0.6f * inset));
    std::vector<Vec2> closed(corners.begin(), corners.end());
    closed.push_back(closed.front());
    return closed;
}

std::vector<Vec2> AdvanceCardEffect::sample_outline(const std::vector<Vec2>& closed) {
    std::vector<Vec2> points;
    for (std::size_t i = 0; i + 1 < closed.size(); ++i) {
        const Vec2 from = closed[i];
        const Vec2 to = closed[i + 1];
        const double length = (to - from).length();
        // Rounding up keeps equal steps within the spacing: an edge of 10 takes 3 steps of 3.33.
        // The edge's end is left out because the next edge starts there, so the result is not
        // closed.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / ARC_SPACING)));
        for (int s = 0; s < steps; ++s)
            points.push_back(from + (to - from) * (static_cast<float>(s) / steps));
    }
    return points;
}

std::vector<Vec2> AdvanceCardEffect::outward_normals(const std::vector<Vec2>& points) {
    std::vector<Vec2> normals(points.size());
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The direction runs from the previous to the next sample, wrapping at the ends, so a
        // sample at a corner gets a normal between those of its two edges.
        const Vec2 direction = points[(i + 1) % count] - points[(i + count - 1) % count];
        const float length = direction.length();
        // Coinciding neighbours give a zero normal, which leaves that sample in place instead of
        // dividing by zero.
        const Vec2 unit = length > 0.0f ? direction / length : Vec2{};
        // With y pointing down, a clockwise top edge runs along (1, 0) and gives (0, -1), which is
        // up and out of the card.
        normals[i] = {unit.y, -unit.x};
    }
    return normals;
}

Vec2 AdvanceCardEffect::point_along(const std::vector<Vec2>& path, const std::vector<float>& lengths,
                                    double perimeter, double distance) {
    if (path.empty()) return {};
    if (perimeter <= 0.0) return path.front();
    double left = std::fmod(distance, perimeter);
    // fmod keeps the sign, so a point behind the start is brought round: -80 on a perimeter of
    // 1000 becomes 920.
    if (left < 0.0) left += perimeter;
    for (std::size_t i = 0; i < lengths.size() && i + 1 < path.size(); ++i) {
        // The last segment takes any distance left by rounding, and t is capped at 1 so the point
        // cannot overshoot the end.
        if (left <= lengths[i] || i + 2 == path.size()) {
            const double t = lengths[i] > 0.0f ? std::min(1.0, left / lengths[i]) : 0.0;
            return path[i] + (path[i + 1] - path[i]) * static_cast<float>(t);
        }
        left -= lengths[i];
    }
    return path.back();
}

AdvanceCardEffect::AdvanceCardEffect() {
    mouse_filter = ui::MouseFilter::ignore;
}

void AdvanceCardEffect::entered_tree() {
    // Seeding happens on the first entry alone, so a control that is put back keeps its noise
    // pattern, while its paths are rebuilt each time.
    if (!set_up_) {
        set_up_ = true;
        if (animated && tier > 0) {
            SeededRandom local(entropy_seed());
            field = SimplexNoise(local.range(-1000000, 1000000), 0.058, 3);
            phase = local.unit();
        }
    }
    build_paths();
    set_process(animated);
}

void AdvanceCardEffect::size_changed() {
    build_paths();
}

void AdvanceCardEffect::build_paths() {
    // Returning before the clears keeps the last usable paths when the control is collapsed for a
    // while.
    if (width() <= 16.0f || height() <= 16.0f) return;
    rim.clear();
    arc_base.clear();
    arc_normals.clear();
    arc.clear();
    arc_glow.clear();
    arc_core.clear();
    track.clear();
    track_lengths.clear();
    track_perimeter = 0.0;
    if (tier > 0) {
        rim = inset_outline(size(), 2.0f);
        if (animated) {
            arc_base = sample_outline(rim);
            arc_normals = outward_normals(arc_base);
            // The extra slot holds a copy of the first sample, which closes the stroke.
            arc.resize(arc_base.size() + 1);
            arc_glow.resize(arc_base.size() + 1);
            arc_core.resize(arc_base.size() + 1);
            // Fills the buffers at once, so a draw that comes before the next process call finds
            // real points.
            animate_arc();
        }
    }
    if (recommended) {
        // The track moves inward when there is a rim, so the two lights do not lie on top of each
        // other.
        track = inset_outline(size(), tier > 0 ? 4.8f : 1.6f);
        for (std::size_t i = 0; i + 1 < track.size(); ++i) {
            track_lengths.push_back((track[i + 1] - track[i]).length());
            track_perimeter += track_lengths.back();
        }
    }
    queue_redraw();
}

void AdvanceCardEffect::animate_arc() {
    if (arc_base.empty()) return;
    const Color tint = tier_color(tier);
    const Color bright = Armor::lightened(tint, 0.74f);
    const double t = elapsed * 122.0 + phase * 71.0;
    // One noise offset for the whole effect, applied in draw, makes rim, arc and sweep shake
    // together.
    frame_shift = Vec2{static_cast<float>(field.noise(68.0, -161.0, 2.15 * t)),
                       static_cast<float>(field.noise(-79.0, 112.0, 2.15 * t))} *
                  1.65f;
    for (std::size_t i = 0; i < arc_base.size(); ++i) {
        const Vec2 p = arc_base[i];
        const Vec2 n = arc_normals[i];
        const double flow = field.noise(0.53 * p.x, 0.53 * p.y, t);
        const double detail = field.noise(1.85 * p.x + 137.0, 1.85 * p.y - 46.0, 1.65 * t);
        // The absolute value lets a swing either way brighten the arc. Flow 0.3 with no detail
        // gives 0.495 before the smoothstep and a charge of about 0.80, so the glow alpha is about
        // 0.40.
        const double charge = smoothstep(0.09, 0.66, 1.35 * std::abs(flow) + 0.56 * detail + 0.09);
        // Vertical edges move by the full amount and horizontal ones by 0.66 of it: flow 0.3
        // shifts them 3.0 and 1.98. Negative flow pulls the arc inward.
        const double reach = (0.66 + 0.34 * std::abs(n.x)) * (10.0 * flow + 1.8 * detail);
        arc[i] = p + n * static_cast<float>(reach);
        arc_glow[i] = alpha_of(tint, 0.09 + 0.39 * charge);
        arc_core[i] =
            alpha_of(tint.lerp(bright, static_cast<float>(0.35 + 0.65 * charge)), 0.31 + 0.69 * charge);
    }
    // Must follow the loop, or the closing segment would run to an outdated point.
    arc.back() = arc.front();
    arc_glow.back() = arc_glow.front();
    arc_core.back() = arc_core.front();
}

void AdvanceCardEffect::process(double delta_seconds) {
    if (!animated) return;
    // The cap keeps a long frame from making the light jump: a stall of 2 s advances the clock by
    // 0.1 s.
    elapsed += std::min(delta_seconds, 0.1);
    animate_arc();
    queue_redraw();
}

void AdvanceCardEffect::draw(Canvas& canvas) {
    canvas.push_transform(Transform2D::translation(frame_shift));
    if (!rim.empty()) {
        const Color tint = tier_color(tier);
        // Breath runs from 0 at the start to 1 at 1.15 s and back at 2.3 s. Without animation the
        // clock stands still, so a clock at 0 gives the narrowest, dimmest rim.
        const double b = 0.5 - 0.5 * std::cos(2.0 * PI * elapsed / BREATH_SECONDS);
        const std::array<Color, 1> wide = {alpha_of(tint, 0.065 + 0.075 * b)};
        const std::array<Color, 1> middle = {alpha_of(tint, 0.19 + 0.14 * b)};
        const std::array<Color, 1> sharp = {Armor::lightened(tint, static_cast<float>(0.24 * b))};
        canvas.draw_polyline(rim, wide, static_cast<float>(10.0 + 2.0 * b));
        canvas.draw_polyline(rim, middle, 6.3f);
        canvas.draw_polyline(rim, sharp, static_cast<float>(2.8 + 0.86 * b));
        if (!arc.empty()) {
            canvas.draw_polyline(arc, arc_glow, 7.0f);
            canvas.draw_polyline(arc, arc_glow, 3.8f);
            // Branches go between the glow and the core, so the bright core line stays on top of
            // their roots.
            draw_branches(canvas, tint);
            canvas.draw_polyline(arc, arc_core, 1.45f);
        }
    }
    if (track_perimeter > 0.0) draw_sweep(canvas);
    canvas.pop_transform();
}

void AdvanceCardEffect::draw_branches(Canvas& canvas, Color tint) const {
    const Color bright = Armor::lightened(tint, 0.62f);
    const int count = static_cast<int>(arc_base.size());
    if (count == 0) return;
    std::vector<Vec2> points;
    std::vector<Color> glow;
    std::vector<Color> core;
    for (int k = 0; k < ARC_BRANCHES; ++k) {
        const double age = elapsed * (0.91 + 0.053 * k) + phase + 0.61 * k;
        // The whole part of the age picks where a branch sits and how long it is; the fraction
        // runs its life. Since charge is zero at both ends of a life, the jump to a new place is
        // not seen.
        const double turn = std::floor(age);
        const double charge = std::sin(PI * fraction(age));
        // For k = 1, turn 2 and phase 0 the fraction is 0.881, so with 200 samples the branch
        // starts at 176.
        const int start = static_cast<int>(std::floor(fraction(0.207 * k + 0.337 * turn + phase) * count));
        int spread_steps = static_cast<int>(std::fmod(3.0 * turn + 7.0 * k, 9.0));
        if (spread_steps < 0) spread_steps += 9;
        // Spans run from 9 to 17 steps: k = 1 and turn 2 give 13 mod 9 = 4, hence 13.
        const int span = 9 + spread_steps;
        const float direction = k % 2 == 0 ? 1.0f : -1.0f;
        points.clear();
        glow.clear();
        core.clear();
        for (int s = 0; s <= span; ++s) {
            // Wrapping over count lets a branch cross the seam and never reads the duplicate
            // closing point.
            const int index = ((start + s) % count + count) % count;
            const double along = static_cast<double>(s) / span;
            const Vec2 q = arc[static_cast<std::size_t>(index)];
            const Vec2 n = arc_normals[static_cast<std::size_t>(index)];
            const double wobble = field.noise(0.85 * q.x + 47.0 * k, 0.85 * q.y, 173.0 * elapsed);
            // The sine is zero at both ends, so a branch leaves the arc and rejoins it. Even
            // branches bow outward and odd ones inward, unless strong negative wobble flips the
            // sign.
            const double spread =
                (4.1 + 6.3 * wobble) * std::sin(PI * along) * charge * (0.63 + 0.37 * std::abs(n.x));
            const double alpha = charge * (1.0 - smoothstep(0.48, 1.0, along));
            points.push_back(q + n * static_cast<float>(spread * direction));
            glow.push_back(alpha_of(tint, alpha * 0.33));
            core.push_back(alpha_of(bright, alpha * 0.86));
        }
        canvas.draw_polyline(points, glow, 4.6f);
        canvas.draw_polyline(points, core, 1.0f);
    }
}

void AdvanceCardEffect::draw_sweep(Canvas& canvas) const {
    const Color tint = recommendation_tint;
    const std::array<Color, 1> steady = {alpha_of(tint, animated ? 0.34 : 0.86)};
    canvas.draw_polyline(track, steady, 1.55f);
    if (!animated) return;
    // Compares the colour channels exactly and ignores alpha, so just the default blue gets its
    // own core colour; other tints are lightened.
    const bool blue = tint.r == BLUE.r && tint.g == BLUE.g && tint.b == BLUE.b;
    const Color highlight = blue ? BLUE_CORE : Armor::lightened(tint, 0.6f);
    const double head = fraction(elapsed / SWEEP_SECONDS) * track_perimeter;
    std::vector<Vec2> points;
    std::vector<Color> halo;
    std::vector<Color> core;
    for (int i = 0; i <= SWEEP_SEGMENTS; ++i) {
        const double along = static_cast<double>(i) / SWEEP_SEGMENTS;
        const double alpha = smoothstep(0.0, 0.9, along);
        // The tail covers the 18% of the perimeter behind the head, from faint to bright. Just
        // after the start its distances are negative, and point_along wraps them.
        points.push_back(point_along(track, track_lengths, track_perimeter,
                                     head - (1.0 - along) * 0.18 * track_perimeter));
        halo.push_back(alpha_of(tint, 0.5 * alpha));
        core.push_back(alpha_of(tint.lerp(highlight, static_cast<float>(along)), alpha));
    }
    canvas.draw_polyline(points, halo, tier == 0 ? 6.8f : 4.2f);
    canvas.draw_polyline(points, core, tier == 0 ? 2.25f : 1.65f);
}

}  // namespace tolvane
