/*
 * Draws lasers, lightning, power arcs, thunder strikes and electrons, working out each picture
 * afresh from end points, age, life and, where shapes vary, a seed. Nothing is kept between calls,
 * so equal arguments give equal geometry. Path functions build a centre line; the line is then
 * stroked several times at shrinking widths or widened by `draw_ribbon` into a coloured triangle
 * mesh. Irregular shapes take their numbers from `_spark_noise`, where the salt separates the
 * choices made from one seed. Painting order matters throughout, since the later, brighter layers
 * lie over the earlier ones. The `quiet` flag holds shapes still and leaves out some decoration,
 * while fading by age goes on.
 */
#include "effects/energy_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/visual_assets.h"
#include "platform/canvas.h"

namespace tolvane::EnergyEffects {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;
// This is 2^31 - 1, so a remainder by it fits in 31 bits; the products in `_spark_noise` rely on
// that bound.
constexpr std::int64_t NOISE_MODULUS = 2147483647;
// The seed step between flicker rounds and between the bolts of one strike.
constexpr std::int64_t FLICKER_STEP = 104729;
constexpr std::int64_t BOLT_STEP = 196613;
// Thunder bolts come from this far above the impact.
constexpr float THUNDER_HEIGHT = 112.0f;

double clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}
double smoothstep(double from, double to, double x) {
    return smooth_step(from, to, x);
}
// A colour moved toward `target` by `k` on all four channels.
Color toward(Color color, Color target, double k) {
    return color.lerp(target, static_cast<float>(k));
}
Color at(Color color, double opacity) {
    return color.with_alpha(static_cast<float>(opacity));
}
// Turns the vector a quarter turn and keeps its length, so {1, 0} becomes {0, -1}. Callers pass a
// normalized direction when they need a unit normal.
Vec2 normal_of(Vec2 direction) {
    return {direction.y, -direction.x};
}
Vec2 scaled(Vec2 v, double by) {
    return v * static_cast<float>(by);
}
// Whole-number division rounding down, so ticks before zero keep the same 3-tick rounds.
std::int64_t floor_div(std::int64_t value, std::int64_t by) {
    // C++ division truncates toward zero, so the quotient needs one step down when signs differ
    // and a remainder is left: -1 / 3 gives 0 and becomes -1, while -3 / 3 is exact and stays -1.
    std::int64_t q = value / by;
    if ((value % by != 0) && ((value < 0) != (by < 0))) --q;
    return q;
}
// The opacity of a bolt or arc: fading by age, or the strength itself.
double opacity_of(double strength, std::int64_t age, std::int64_t life) {
    // FADE_BY_AGE is a marker compared exactly, not an opacity. With it, age 5 of life 20 gives
    // 0.75; a life of zero or less counts as one tick, which avoids dividing by zero.
    if (strength == FADE_BY_AGE)
        return 1.0 - clamp01(static_cast<double>(age) / static_cast<double>(std::max<std::int64_t>(1, life)));
    return clamp01(strength);
}
// Starting at the second point keeps empty and one-point paths at length 0, with no unsigned
// underflow of the index.
double path_length(std::span<const Vec2> path) {
    double total = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i) total += (path[i] - path[i - 1]).length();
    return total;
}
void disc(Canvas& canvas, Vec2 centre, double radius, Color color) {
    if (radius <= 0.0 || color.a <= 0.0f) return;
    canvas.draw_circle(centre, static_cast<float>(radius), color);
}
void ring(Canvas& canvas, Vec2 centre, double radius, int segments, double width, Color color) {
    if (color.a <= 0.0f) return;
    canvas.draw_arc(centre, static_cast<float>(radius), 0.0f, static_cast<float>(TAU), segments, color,
                    static_cast<float>(width));
}

}  // namespace

// ---- Noise ----

double _spark_noise(std::int64_t seed, std::int64_t salt) {
    // Wrapping arithmetic keeps the absolute value defined for every seed.
    const std::uint64_t mixed = static_cast<std::uint64_t>(seed) + 7919u * static_cast<std::uint64_t>(salt);
    // Seeds are folded by sign before the remainder, so mixed values x and -x give the same noise.
    // Negating in unsigned arithmetic also covers the smallest 64-bit value, which has no positive
    // signed counterpart.
    const std::uint64_t magnitude = static_cast<std::int64_t>(mixed) < 0 ? 0u - mixed : mixed;
    std::int64_t v = static_cast<std::int64_t>(magnitude % NOISE_MODULUS);
    // The xor leaves at most 31 bits and the multipliers here and in the next step are below 2^30,
    // so both products stay under 2^61 and cannot overflow.
    v = ((v ^ (v >> 16)) * 73244475) % NOISE_MODULUS;
    v = ((v ^ (v >> 13)) * 668265263) % NOISE_MODULUS;
    // The remainder is at most the modulus less one, so the result lies in [0, 1) and never
    // reaches 1. `floor(3 * noise)` in the path functions therefore gives only 0, 1 or 2.
    return static_cast<double>(v) / static_cast<double>(NOISE_MODULUS);
}

// ---- The ribbon ----

void draw_ribbon(Canvas& canvas, std::span<const Vec2> points, std::span<const Vec2> offsets,
                 std::span<const double> bands, std::span<const Color> colors) {
    const std::size_t n = points.size(), m = bands.size();
    // A ribbon needs at least two rows and two bands, one offset per point and one colour per
    // point and band, stored row by row. Any mismatch draws nothing instead of reading past an
    // array.
    if (n < 2 || m < 2 || offsets.size() != n || colors.size() != n * m) return;
    std::vector<Vertex> vertices(n * m);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t b = 0; b < m; ++b) {
            Vertex& v = vertices[i * m + b];
            // Every band is a multiple of the row's offset, so the offset's length is the half
            // width at band 1, and negative bands lie on the other side of the centre line.
            v.position = points[i] + scaled(offsets[i], bands[b]);
            v.color = colors[i * m + b];
        }
    std::vector<int> indices((n - 1) * (m - 1) * 6);
    const int width = static_cast<int>(m);
    int* index = indices.data();
    for (int i = 0; i + 1 < static_cast<int>(n); ++i)
        for (int b = 0; b + 1 < width; ++b) {
            // `a` is a vertex and `c` the same band one row on; the two triangles share the
            // diagonal from `a` to `c + 1`. With 8 bands, row 1 and band 2 give a = 10 and c = 18,
            // hence triangles 10, 11, 19 and 10, 19, 18.
            const int a = i * width + b, c = a + width;
            *index++ = a;
            *index++ = a + 1;
            *index++ = c + 1;
            *index++ = a;
            *index++ = c + 1;
            *index++ = c;
        }
    canvas.draw_triangles(vertices, indices);
}

// ---- The laser ----

LaserLook laser_visual(std::int64_t age, std::int64_t life, double half_width, bool quiet) {
    LaserLook look;
    const double a = static_cast<double>(age);
    // One pulse takes 54 ticks. The quiet value 0.5 is the middle of the swing, so the width is
    // then exactly `half_width`.
    look.pulse = quiet ? 0.5 : 0.5 + 0.5 * std::sin(TAU * a / 54.0);
    // The beam fades in over its first 6 ticks and out over its last 6, and is invisible at age 0
    // and at the end of its life. Lives under 12 ticks never reach full opacity: life 8 at age 4
    // peaks at 4 / 6.
    look.fade = std::min(clamp01(a / 6.0), clamp01((static_cast<double>(life) - a) / 6.0));
    look.width = half_width * (1.0 + (look.pulse - 0.5) * 0.12);
    look.opacity = look.fade * (0.88 + 0.12 * look.pulse);
    look.head_radius = std::clamp(half_width * 1.3, 10.0, 22.0);
    return look;
}

// Builds the cross-section in units of the half width: core edge, inner edge, shells and outer rim
// on one side, then mirrored around 0. A half width of 10 gives 2 shells, a core of about 0.45, 2
// rings, 1 winding and 2 * 5 + 1 = 11 bands.
LaserProfile laser_profile(double half_width) {
    const double h = half_width;
    LaserProfile profile;
    profile.shells = static_cast<int>(std::clamp(std::ceil(h / 5.0), 2.0, 5.0));
    // The core takes a smaller share of wider beams, so they don't turn into a solid white bar.
    // The inner maxima keep the root and the division defined for a half width of zero.
    profile.core = std::clamp((1.5 + 0.95 * std::sqrt(std::max(0.0, h))) / std::max(1.0, h), 0.28, 0.46);
    std::vector<double> right = {profile.core, profile.core + 0.081};
    // The core is at most 0.46, so the first shell starts at 0.63 or lower and the bands stay in
    // rising order up to 1.02. At least two shells also keep the divisor `shells - 1` above zero.
    const double first = profile.core + 0.17, last = 1.02;
    for (int i = 0; i < profile.shells; ++i)
        right.push_back(first + (last - first) * i / static_cast<double>(profile.shells - 1));
    right.push_back(1.64);
    // Walking backwards while negating gives bands that rise from -1.64 to 1.64, so neighbouring
    // bands in the ribbon are neighbours in space.
    for (auto it = right.rbegin(); it != right.rend(); ++it) profile.bands.push_back(-*it);
    profile.bands.push_back(0.0);
    profile.bands.insert(profile.bands.end(), right.begin(), right.end());
    profile.rings = static_cast<int>(std::clamp(1.0 + std::round(h / 11.0), 2.0, 4.0));
    profile.windings = profile.shells <= 3 ? 1 : 2;
    return profile;
}

std::vector<LaserRing> _laser_ring_layout(double length, double width, const LaserProfile& profile,
                                          std::int64_t age, bool quiet) {
    const double spacing = std::max(19.0, 1.55 * width);
    // Short beams get fewer rings, but at least one: width 10 means a spacing of 19, so a 50-pixel
    // beam has room for 2 whatever the profile allows beyond that.
    const int count = std::min(profile.rings, std::max(1, static_cast<int>(std::floor(length / spacing))));
    std::vector<LaserRing> rings;
    for (int i = 0; i < count; ++i) {
        // The rings share one cycle at equal distances, and taking the fraction wraps each back to
        // its start. Two rings at age 0 stand at 0.235 and 0.735.
        double cycle = (i + 0.47) / count + (quiet ? 0.0 : 0.013 * static_cast<double>(age));
        cycle -= std::floor(cycle);
        LaserRing ring;
        // From near the end back toward the source, once every 77 ticks.
        ring.position = 0.87 + (0.12 - 0.87) * cycle;
        // Rings widen toward the source, from about 1.6 widths at position 0.87 to 2.1 widths at
        // 0.12, up to the cap of 62.
        ring.radius = std::min(62.0, width * (2.19 + (1.51 - 2.19) * ring.position));
        // Strength is zero at both ends of the cycle, which hides the jump from the source back to
        // the far end.
        ring.strength = std::sin(PI * cycle);
        rings.push_back(ring);
    }
    return rings;
}

// Paints one half of every ring. `draw_laser` calls it with `front` false before the body and true
// after it, from the same layout and phase, so the halves join and the beam seems to pass through
// the rings.
void _laser_rings(Canvas& canvas, Vec2 start, Vec2 end, std::span<const LaserRing> rings, double phase,
                  double opacity, bool front) {
    const Vec2 axis = (end - start).normalized();
    const Vec2 normal = normal_of(axis);
    // The two halves cover 0 to pi and pi to 2 pi; 17 points make 16 segments over either half.
    const double a0 = front ? 0.0 : PI;
    std::vector<Vec2> points(17);
    std::vector<Color> colors(17);
    for (const LaserRing& r : rings) {
        const double alpha = opacity * r.strength * (front ? 0.92 : 0.46);
        if (alpha <= 0.0) continue;
        const Vec2 centre = start + scaled(end - start, r.position);
        const double rotation = 1.13 * phase + 4.9 * r.position;
        const double tilt = 0.34 + 0.38 * std::sin(rotation);
        const double height = std::clamp(0.19 * r.radius, 2.0, 11.4) * (0.78 + 0.22 * std::cos(rotation));
        for (int k = 0; k <= 16; ++k) {
            const double a = a0 + k * PI / 16.0;
            // The cosine spreads the ring across the beam and the sine gives it depth along the
            // axis. The extra cosine term on the axis shears the ellipse, which makes the ring
            // look tilted.
            points[k] = centre + scaled(normal, std::cos(a) * r.radius) +
                        scaled(axis, std::sin(a) * height - std::cos(a) * height * tilt);
            const double shine = 0.5 + 0.5 * std::cos(a - 1.8 * rotation);
            const double gleam = shine * shine;
            colors[k] =
                at(toward(LASER_LILAC, LASER_WHITE, 0.25 + 0.59 * gleam), alpha * (0.47 + 0.53 * gleam));
        }
        const double line = std::clamp(0.043 * r.radius, 0.85, 2.3);
        // A wider, dark violet stroke lies under the shaded one so the ring stands out from its
        // background; it uses a single colour, while `colors` has one for each point.
        const Color shadow[] = {at(LASER_VIOLET, 0.38 * alpha)};
        canvas.draw_polyline(points, shadow, static_cast<float>(3.1 * line));
        canvas.draw_polyline(points, colors, static_cast<float>(line));
    }
}

// Winds one or two strands around the beam as ribbons of 17 knots. The second strand is half a
// turn behind, so the two swing to opposite sides.
void _laser_windings(Canvas& canvas, Vec2 start, Vec2 end, double width, double opacity, double phase,
                     int count) {
    const Vec2 axis = (end - start).normalized();
    const Vec2 normal = normal_of(axis);
    const double thickness = count == 1 ? 0.17 : 0.24;
    std::vector<Vec2> knots(17), offsets(17);
    std::vector<Color> colors(17 * LASER_WINDING_BANDS.size());
    for (int w = 0; w < count; ++w) {
        for (int k = 0; k <= 16; ++k) {
            const double t = k / 16.0;
            const double along = 0.09 + 0.82 * t;
            const double turn = TAU * 1.08 * t + 0.85 * phase + w * PI;
            const double arc = std::sin(turn);
            // Width and opacity taper to nothing at both ends of the strand; the floor of 0.1 in
            // the offset keeps the mesh from collapsing there.
            const double taper = std::sin(PI * t);
            const double radius = std::min(72.0, width * (2.95 - 1.3 * along));
            knots[k] = start + scaled(end - start, along) + scaled(normal, arc * radius) +
                       scaled(axis, std::cos(turn) * 0.36 * width);
            offsets[k] = scaled(normal, std::max(0.1, width * thickness * taper));
            // A strand fades where it crosses the axis and is brightest far out, so it doesn't
            // smear over the beam's core.
            const double s = opacity * taper * smoothstep(0.13, 0.91, std::fabs(arc));
            // Four colours are written per knot, so LASER_WINDING_BANDS must keep at least four
            // entries. The transparent outer two give the strand soft edges.
            Color* row = &colors[k * LASER_WINDING_BANDS.size()];
            row[0] = at(LASER_VIOLET, 0.0);
            row[1] = at(LASER_VIOLET, 0.62 * s);
            row[2] = at(LASER_LILAC, 0.77 * s);
            row[3] = at(LASER_VIOLET, 0.0);
        }
        draw_ribbon(canvas, knots, offsets, LASER_WINDING_BANDS, colors);
    }
}

// Draws the glowing head of a beam or an impact. The discs go from largest to smallest because a
// later disc covers the middle of the one before.
void _laser_star(Canvas& canvas, Vec2 point, double radius, double opacity, double phase, bool quiet,
                 int rays) {
    const double r = radius;
    disc(canvas, point, 1.27 * r, at(LASER_SHADOW, 0.14 * opacity));
    disc(canvas, point, 0.91 * r, at(LASER_VIOLET, 0.35 * opacity));
    disc(canvas, point, 0.59 * r, at(LASER_LILAC, 0.87 * opacity));
    disc(canvas, point, 0.43 * r, at(LASER_WHITE, opacity));
    ring(canvas, point, 0.83 * r, 24, 1.25, at(LASER_LILAC, 0.53 * opacity));
    if (quiet) return;
    const double half = std::clamp(0.09 * r, 0.5, 2.2);
    const Color fill[] = {at(LASER_LILAC, 0.82 * opacity)};
    for (int j = 0; j < rays; ++j) {
        const double angle = TAU * j / rays + 0.08 * std::sin(phase);
        const Vec2 dir{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        const double swell = 0.5 + 0.5 * std::sin(phase + 1.82 * j);
        const Vec2 base = point + scaled(dir, 0.44 * r);
        const Vec2 across = scaled(normal_of(dir), half);
        // A ray starts at 0.44 of the radius, just outside the white disc, and its tip swings
        // between 1.15 and 1.65 radii. The index in the phase makes neighbouring rays swell at
        // different times.
        const Vec2 ray[] = {base + across, point + scaled(dir, r * (1.15 + 0.5 * swell * swell)),
                            base - across};
        canvas.draw_polygon(ray, fill);
    }
}

void draw_laser(Canvas& canvas, Vec2 start, Vec2 end, double half_width, std::int64_t age, std::int64_t life,
                bool quiet) {
    const double length = (end - start).length();
    // Too short a beam has no usable direction for the axis and normal, so it is dropped before
    // anything is normalized.
    if (length < 0.1 || half_width <= 0.0) return;
    const LaserLook look = laser_visual(age, life, half_width, quiet);
    if (look.opacity <= 0.0) return;
    const LaserProfile profile = laser_profile(half_width);
    const Vec2 axis = (end - start).normalized();
    const Vec2 normal = normal_of(axis);
    const double width = look.width, opacity = look.opacity;
    const double phase = quiet ? 0.0 : 0.29 * static_cast<double>(age);

    // The layout is computed once and used by both ring passes; separate layouts would risk halves
    // that don't meet.
    const std::vector<LaserRing> rings = _laser_ring_layout(length, width, profile, age, quiet);
    if (length > 27.0 && !quiet) _laser_windings(canvas, start, end, width, opacity, phase, profile.windings);
    _laser_rings(canvas, start, end, rings, phase, opacity, false);

    // The body: a tapering ribbon whose lilac band ripples along the beam.
    const double step = profile.shells <= 3 ? 8.5 : 12.0;
    // Longer beams get more rows, within 4 to 45, so the ripple stays smooth at a bounded cost. A
    // 300-pixel beam with 2 shells gives ceil(300 / 8.5) = 36 rows of quads, cut to 24 when quiet.
    int steps = static_cast<int>(std::clamp(std::ceil(length / step), 4.0, 45.0));
    if (quiet) steps = std::min(steps, 24);
    // What each band's colour takes from its distance to the axis, the same on every row.
    struct BandShade {
        bool core = false, inner = false;
        Color color;
        double weight = 0.0;
    };
    std::vector<BandShade> shades;
    for (double band : profile.bands) {
        const double d = std::fabs(band);
        BandShade shade;
        // Three bands count as core: the centre and the two core edges. The band at core + 0.081
        // falls within the 0.09 margin and is inner, while the shells from core + 0.17 on are not.
        shade.core = d <= profile.core;
        shade.inner = !shade.core && d <= profile.core + 0.09;
        // At the rim band 1.64 this reaches 1, so the weight is 0 and the beam ends in full
        // transparency, not a hard edge.
        const double e = smoothstep(profile.core + 0.08, 1.64, d);
        shade.color = toward(toward(LASER_LILAC, LASER_VIOLET, 0.45 + 0.38 * e), LASER_SHADOW, 0.55 * e);
        shade.weight = std::pow(1.0 - e, 1.9);
        shades.push_back(shade);
    }
    const std::size_t m = profile.bands.size();
    std::vector<Vec2> points, offsets;
    std::vector<Color> colors;
    points.reserve(steps + 1);
    offsets.reserve(steps + 1);
    colors.reserve((steps + 1) * m);
    for (int j = 0; j <= steps; ++j) {
        const double a = static_cast<double>(j) / steps;
        // Subtracting the phase makes the ripple travel from source to end at 0.29 / 0.17, about
        // 1.7 pixels a tick.
        const double wave = 0.5 + 0.5 * std::sin(a * length * 0.17 - phase);
        const double tail = 0.65 + 0.35 * smoothstep(0.0, 0.12, a);
        // The body starts narrow at about 0.73 of the width, swells to about 1.08 by 12 percent of
        // the length and narrows to 0.7 at the end.
        const double taper = (1.13 - 0.43 * a) * tail;
        points.push_back(start + scaled(end - start, a));
        offsets.push_back(scaled(normal, width * taper));
        for (const BandShade& shade : shades) {
            if (shade.core)
                colors.push_back(at(LASER_WHITE, opacity));
            else if (shade.inner)
                colors.push_back(at(toward(LASER_LILAC, LASER_WHITE, 0.61 * wave), 0.98 * opacity));
            else
                colors.push_back(at(shade.color, opacity * shade.weight * (0.85 + 0.15 * wave)));
        }
    }
    draw_ribbon(canvas, points, offsets, profile.bands, colors);

    // The front ring halves must follow the body; the source lamp and the end star come later
    // still and cover both ends of the ribbon.
    _laser_rings(canvas, start, end, rings, phase, opacity, true);

    const double lamp = std::min(0.62 * width, 22.0);
    disc(canvas, start, lamp, at(LASER_VIOLET, 0.78 * opacity));
    disc(canvas, start, 0.66 * lamp, at(LASER_LILAC, 0.95 * opacity));
    disc(canvas, start, 0.42 * lamp, at(LASER_WHITE, opacity));

    _laser_star(canvas, end, look.head_radius, opacity, phase, quiet, profile.star_rays());
}

// Expects progress from 0 to 1: the star grows from radius 7 to 15 while its opacity falls from 1
// to 0. From 1 on, nothing is painted.
void draw_laser_impact(Canvas& canvas, Vec2 point, double progress, bool quiet) {
    const double p = progress;
    if (1.0 - p <= 0.0) return;
    _laser_star(canvas, point, 7.0 + 8.0 * p, 1.0 - p, 8.0 * p, quiet, 5);
}

// ---- Lightning ----

std::vector<Vec2> lightning_path(Vec2 start, Vec2 end, std::int64_t age, bool quiet) {
    const Vec2 span = end - start;
    const double length = span.length();
    const Vec2 normal = normal_of(span.normalized());
    const double amplitude = std::min(5.0, 0.15 * length);
    // The phase is a whole round number, so the bolt holds its shape for 3 ticks and then jumps,
    // which reads as a flicker.
    const double phase = quiet ? 0.0 : static_cast<double>(floor_div(age, 3));
    std::vector<Vec2> points = {start};
    for (int k = 1; k < 5; ++k) {
        // The four inner points alternate sides of the straight line, by at most 5 pixels before
        // the flicker factor of 0.65 to 1.05.
        double z = (k % 2 == 1) ? amplitude : -amplitude;
        if (!quiet) z *= 0.85 + 0.2 * std::sin(1.8 * phase + 2.1 * k);
        points.push_back(start + scaled(span, k / 5.0) + scaled(normal, z));
    }
    // The bolt ends exactly on its end point.
    points.push_back(end);
    return points;
}

// Strokes the same path four times, from a faint 11-pixel glow to a thin, nearly white core;
// reversing the order would bury the core. Shared by lightning and thunder.
void _draw_bolt_path(Canvas& canvas, std::span<const Vec2> points, Color tint, Color highlight,
                     double opacity) {
    const double f = opacity;
    const Color glow[] = {at(tint, 0.14 * f)};
    const Color body[] = {at(tint, 0.75 * f)};
    const Color light[] = {at(highlight, f)};
    const Color core[] = {at(toward(highlight, Color::white(), 0.6), 0.9 * f)};
    canvas.draw_polyline(points, glow, 11.0f);
    canvas.draw_polyline(points, body, 4.0f);
    canvas.draw_polyline(points, light, 2.0f);
    canvas.draw_polyline(points, core, 0.8f);
}

void draw_lightning(Canvas& canvas, Vec2 start, Vec2 end, std::int64_t age, std::int64_t life, bool quiet,
                    Color tint, Color highlight, double strength) {
    if ((end - start).length() < 0.1) return;
    const double f = opacity_of(strength, age, life);
    if (f <= 0.0) return;
    const std::vector<Vec2> points = lightning_path(start, end, age, quiet);
    _draw_bolt_path(canvas, points, tint, highlight, f);
    disc(canvas, end, 5.0, at(tint, 0.5 * f));
}

// ---- The power arc ----

ArcProfile arc_profile(double t) {
    // The distance from the middle is scaled to 0 to 1: at t = 0.5 the arc has half width 3 and
    // opacity 0.5, at either end 6 and 1.
    const double e = smoothstep(0.0, 1.0, 2.0 * std::fabs(clamp01(t) - 0.5));
    return {3.0 + 3.0 * e, 0.5 + 0.5 * e};
}

// The seed alone fixes the number of knots, their places and sides; age only changes how far they
// stand out. An arc thus keeps its shape through its life and merely trembles.
std::vector<Vec2> power_arc_path(Vec2 start, Vec2 end, std::int64_t seed, std::int64_t age, bool quiet) {
    const Vec2 span = end - start;
    const double length = span.length();
    const Vec2 normal = normal_of(span.normalized());
    // Length sets 3 to 13 segments and the seed adds 0 to 2: a 200-pixel arc has 5, 6 or 7.
    const int segments = static_cast<int>(std::clamp(std::ceil(length / 42.0), 3.0, 13.0)) +
                         static_cast<int>(std::floor(3.0 * _spark_noise(seed, 1)));
    const double amplitude = std::min(18.0, 0.07 * length);
    const std::int64_t q = quiet ? 0 : floor_div(age, 3);
    std::vector<Vec2> path = {start};
    for (int k = 1; k < segments; ++k) {
        // A knot shifts by at most 0.24 of a segment, so knots stay in order and `t` stays
        // strictly between 0 and 1. The sine below is then positive, as its fractional power
        // needs. The salt offsets 2, 41, 83 and 127 are far enough apart that no two choices share
        // a number.
        const double t = (k + (-0.24 + 0.48 * _spark_noise(seed, k + 2))) / segments;
        const double side = _spark_noise(seed, k + 41) < 0.5 ? -1.0 : 1.0;
        const double offset = amplitude * side * (0.35 + 0.65 * _spark_noise(seed, k + 83));
        const double flicker = quiet ? 1.0 : 0.88 + 0.2 * _spark_noise(seed + q * FLICKER_STEP, k + 127);
        path.push_back(start + scaled(span, t) +
                       scaled(normal, offset * flicker * std::pow(std::sin(PI * t), 0.35)));
    }
    path.push_back(end);
    return path;
}

// Adds the midpoint of every segment and records each vertex's share of the travelled length, so
// width and colour can change within a segment. A 6-point path gives 11 vertices, or 12 when one
// has to be inserted at the middle.
ArcVertices _arc_vertices(std::span<const Vec2> path) {
    ArcVertices out;
    if (path.size() < 2) return out;
    const double total = path_length(path);
    // A path of zero length would divide by zero; its progress stays 0 until the last vertex,
    // which is set to 1.
    const double scale = total > 0.0 ? 1.0 / total : 0.0;
    double travelled = 0.0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const double step = (path[i + 1] - path[i]).length();
        out.points.push_back(path[i]);
        out.progress.push_back(travelled * scale);
        out.points.push_back((path[i] + path[i + 1]) * 0.5f);
        out.progress.push_back((travelled + 0.5 * step) * scale);
        travelled += step;
    }
    out.points.push_back(path.back());
    out.progress.push_back(1.0);
    // The arc is thinnest at its middle: make sure a vertex lies there.
    if (std::find(out.progress.begin(), out.progress.end(), 0.5) != out.progress.end()) return out;
    for (std::size_t i = 0; i + 1 < out.points.size(); ++i) {
        const double a = out.progress[i], b = out.progress[i + 1];
        if (a < 0.5 && b > 0.5) {
            // Interpolates to where progress is 0.5: between 0.44 and 0.54, u is 0.6. Progress
            // never falls along the path, so there is one crossing, and both arrays get the insert
            // at the same index to stay paired.
            const double u = (0.5 - a) / (b - a);
            const Vec2 middle = out.points[i] + scaled(out.points[i + 1] - out.points[i], u);
            out.points.insert(out.points.begin() + static_cast<std::ptrdiff_t>(i + 1), middle);
            out.progress.insert(out.progress.begin() + static_cast<std::ptrdiff_t>(i + 1), 0.5);
            break;
        }
    }
    return out;
}

std::vector<bool> _gold_parts(std::int64_t seed, std::int64_t age, bool quiet, double total) {
    // Whole parts only: a 130-pixel arc has five, never a fractional sixth.
    const int count = static_cast<int>(std::floor(std::max(4.0, total / 26.0)));
    // Moving ticks redraw the pattern every 3-tick round. FLICKER_STEP is odd, so the parity of
    // `g` flips from one round to the next and the first two parts swap.
    const std::int64_t g = quiet ? seed : seed + floor_div(age, 3) * FLICKER_STEP;
    const bool odd = (g % 2) != 0;
    std::vector<bool> parts(static_cast<std::size_t>(count));
    // These two are opposites, so every round has at least one gold and one plain part whatever
    // the noise gives. The minimum of 4 parts guarantees that both exist.
    parts[0] = !odd;
    parts[1] = odd;
    for (int j = 2; j < count; ++j) parts[j] = _spark_noise(g, j + 411) > 0.5;
    return parts;
}

void draw_power_arc(Canvas& canvas, Vec2 start, Vec2 end, std::int64_t age, std::int64_t life, bool quiet,
                    Color tint, Color highlight, double strength, std::int64_t seed, bool violet, bool gold) {
    if ((end - start).length() < 0.1) return;
    const double f = opacity_of(strength, age, life);
    if (f <= 0.0) return;
    const std::vector<Vec2> path = power_arc_path(start, end, seed, age, quiet);
    const double total = path_length(path);
    const ArcVertices vertices = _arc_vertices(path);
    const std::size_t n = vertices.points.size();
    const std::vector<bool> gold_parts = gold ? _gold_parts(seed, age, quiet, total) : std::vector<bool>{};

    const Color bright = toward(highlight, Color::white(), 0.65);
    // A seeded starting phase keeps arcs with different seeds from surging in step.
    const double glow_offset = TAU * _spark_noise(seed, 31);
    std::vector<Vec2> offsets(n);
    std::vector<Color> colors(n * ARC_BANDS.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 here = vertices.points[i];
        Vec2 in = i > 0 ? here - vertices.points[i - 1] : Vec2{};
        Vec2 out = i + 1 < n ? vertices.points[i + 1] - here : Vec2{};
        // The first vertex has no incoming segment and the last no outgoing one, so each borrows
        // the other. The same covers segments shorter than about 0.03 pixels, whose direction
        // would be unreliable.
        if (in.length_squared() < 0.001f) in = out;
        if (out.length_squared() < 0.001f) out = in;
        const Vec2 out_normal = normal_of(out.normalized());
        // The sum of both normals points along the corner's bisector. The offset is then
        // lengthened by the cosine between it and the outgoing normal: a right-angle turn has
        // 0.71, so 1.41 times the half width. Where the path folds straight back the sum vanishes,
        // and the outgoing normal is used.
        Vec2 side = normal_of(in.normalized()) + out_normal;
        side = side.length_squared() > 1e-12f ? side.normalized() : out_normal;
        const double t = vertices.progress[i];
        const ArcProfile shape = arc_profile(t);
        // Corners keep their full width, up to twice the half width.
        offsets[i] = scaled(
            side, shape.half_width / std::max(0.5, std::fabs(static_cast<double>(side.dot(out_normal)))));
        const double alpha = f * shape.opacity;

        // Bright bands run from the source to the end at about 4.3 pixels a tick.
        const double phase = 0.116 * t * total - (quiet ? 0.0 : 0.5 * static_cast<double>(age)) + glow_offset;
        const double surge = smoothstep(-0.42, 0.76, std::sin(phase));
        Color depth = tint, side_color = tint, core = bright;
        double edge = 0.18 * alpha;
        // Violet arcs sink toward the dark depth colour between surges and have a stronger edge.
        // Gold parts below replace the colours but keep this edge opacity.
        if (violet) {
            depth = ELECTRIC_DEPTH;
            edge = 0.33 * alpha;
            side_color = toward(tint, depth, 0.66 - 0.26 * surge);
            core = toward(toward(tint, depth, 0.52), bright, surge);
        }
        if (!gold_parts.empty()) {
            // The last vertex has t = 1, which would index one past the end: with 5 parts, t = 0.5
            // picks part 2 and t = 1 gives 5, cut to 4.
            const std::size_t part =
                std::min(gold_parts.size() - 1, static_cast<std::size_t>(std::floor(t * gold_parts.size())));
            if (gold_parts[part]) {
                depth = GOLD_DEPTH;
                side_color = GOLD_SIDE;
                core = toward(GOLD_CORE, GOLD_HOT, 0.36 + 0.55 * surge);
            }
        }
        // Eight colours are written per vertex, mirrored around the core, so ARC_BANDS must have
        // at least eight entries. The fully transparent outermost colours soften the rim.
        Color* row = &colors[i * ARC_BANDS.size()];
        row[0] = at(depth, 0.0);
        row[1] = at(depth, edge);
        row[2] = at(side_color, 0.75 * alpha);
        row[3] = at(core, 0.98 * alpha);
        row[4] = at(core, 0.98 * alpha);
        row[5] = at(side_color, 0.75 * alpha);
        row[6] = at(depth, edge);
        row[7] = at(depth, 0.0);
    }
    draw_ribbon(canvas, vertices.points, offsets, ARC_BANDS, colors);
    // The spark at the end; without its atlas the arc simply has none.
    VisualAssets::draw_effect(canvas, "lightning", end, {16.0f, 16.0f}, age, quiet, 0.0,
                              at(Color::white(), 0.7 * f));
}

// ---- Beams, thunder and the electron ----

void draw_evolved_beam(Canvas& canvas, Vec2 start, Vec2 end, double width, Color tint, double intensity,
                       bool quiet) {
    const double i = intensity;
    if (i <= 0.0) return;
    if (!quiet) canvas.draw_line(start, end, at(tint, 0.18 * i), static_cast<float>(4.1 * width));
    canvas.draw_line(start, end, at(tint, 0.88 * i), static_cast<float>(1.7 * width));
    // The bright core is never thinner than 0.7 pixels, so narrow beams stay visible.
    canvas.draw_line(start, end, at(toward(tint, Color::white(), 0.74), i),
                     static_cast<float>(std::max(0.7, 0.66 * width)));
}

std::array<Vec2, 3> thunder_sources(Vec2 impact) {
    return {impact + Vec2{0.0f, -THUNDER_HEIGHT}, impact + Vec2{-28.0f, -THUNDER_HEIGHT},
            impact + Vec2{27.0f, -THUNDER_HEIGHT}};
}

// Unlike `power_arc_path`, the flicker round goes into the seed of every choice, so the whole
// bolt, its knot count included, is new every 3 ticks. Only the two end points stay fixed.
std::vector<Vec2> thunder_path(Vec2 start, Vec2 end, std::int64_t seed, std::int64_t age, bool quiet) {
    const Vec2 span = end - start;
    const double length = span.length();
    const Vec2 normal = normal_of(span.normalized());
    const std::int64_t g = seed + (quiet ? 0 : floor_div(age, 3)) * FLICKER_STEP;
    const int segments = 8 + static_cast<int>(std::floor(3.0 * _spark_noise(g, 1)));
    const double amplitude = std::min(14.0, 0.18 * length);
    std::vector<Vec2> path = {start};
    for (int k = 1; k < segments; ++k) {
        // A shift of at most 0.28 of a segment keeps the knots in order and `t` inside 0 to 1,
        // again so the fractional power gets a positive sine.
        const double t = (k + (-0.28 + 0.56 * _spark_noise(g, k + 2))) / segments;
        const double side = _spark_noise(g, k + 45) > 0.5 ? 1.0 : -1.0;
        const double offset =
            amplitude * side * (0.35 + 0.65 * _spark_noise(g, k + 91)) * std::pow(std::sin(PI * t), 0.4);
        path.push_back(start + scaled(span, t) + scaled(normal, offset));
    }
    path.push_back(end);
    return path;
}

void draw_thunder(Canvas& canvas, Vec2 impact, std::int64_t age, std::int64_t life, bool quiet, Color tint,
                  Color highlight, std::int64_t seed) {
    const double span = static_cast<double>(std::max<std::int64_t>(1, life));
    const double fade = 1.0 - clamp01(static_cast<double>(age) / span);
    if (fade <= 0.0) return;
    const Color bolt_tint = toward(tint, ELECTRIC_DEPTH, 0.4);
    const std::array<Vec2, 3> sources = thunder_sources(impact);
    for (int i = 0; i < 3; ++i) {
        // The bolts strike one after another, two ticks apart; all at once when quiet.
        if (!quiet && age < 2 * i) continue;
        // The first, vertical bolt leads at 0.95. In quiet mode the three equal bolts appear
        // together, so each is dimmer.
        const double strength = fade * (quiet ? 0.44 : (i == 0 ? 0.95 : 0.67));
        const std::vector<Vec2> path = thunder_path(sources[i], impact, seed + BOLT_STEP * i, age, quiet);
        _draw_bolt_path(canvas, path, bolt_tint, highlight, strength);
    }
    const double flash = quiet ? 0.4 * fade : fade;
    const double size = (quiet ? 5.0 : 12.0) * (0.8 + 0.4 * static_cast<double>(age) / span);
    // Five faint discs overlap, so the glow builds up toward the centre, where all five lie on
    // each other, and falls off in steps outward.
    for (int k = 5; k >= 1; --k) disc(canvas, impact, size * k / 5.0, at(tint, 0.055 * flash));
    disc(canvas, impact, 3.8, at(highlight, 0.75 * flash));
    disc(canvas, impact, 2.2, at(Color::white(), 0.98 * flash));
    if (quiet) return;
    canvas.draw_line(impact - Vec2{7.0f, 0.0f}, impact + Vec2{7.0f, 0.0f}, at(Color::white(), 0.8 * flash),
                     1.0f);
    canvas.draw_line(impact - Vec2{0.0f, 9.0f}, impact + Vec2{0.0f, 9.0f}, at(highlight, 0.8 * flash), 1.0f);
}

void draw_electron(Canvas& canvas, Vec2 centre, std::int64_t age, bool quiet, Color tint, Color highlight) {
    // The glow and ring breathe by 10 percent about every 39 ticks; the two inner discs keep their
    // size.
    const double pulse = quiet ? 1.0 : 1.0 + 0.1 * std::sin(0.16 * static_cast<double>(age));
    disc(canvas, centre, 10.0 * pulse, at(tint, 0.09));
    ring(canvas, centre, 7.0 * pulse, 24, 1.4, tint);
    disc(canvas, centre, 3.5, highlight);
    disc(canvas, centre, 1.4, toward(highlight, Color::white(), 0.55));
}

}  // namespace tolvane::EnergyEffects
