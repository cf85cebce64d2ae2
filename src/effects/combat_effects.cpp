/*
 * Turns an age, a size and the `quiet` flag into canvas calls, drawn from back to front. The small
 * helpers at the top drop shapes without opacity, so a painter can let its fade run to zero
 * without testing for it. Pools and hulls share one blue flame path: `blue_flame_layers` works out
 * the cross-fade and `blue_flames` paints the result. The orange pool, the plain blast and the
 * missile plume try their atlas art first and fall back to simpler pictures. Variation comes from
 * sines of indices, ages and positions, not from random numbers, so equal arguments give equal
 * pictures.
 */
#include "effects/combat_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "effects/energy_effects.h"
#include "effects/paint_math.h"
#include "effects/visual_assets.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "platform/json.h"
#include "services/flight_data.h"

namespace tolvane::CombatEffects {

using namespace PaintMath;

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;

const Color BURN_RED{1.0f, 0.33f, 0.09f};
const Color TONGUE_CORE{1.0f, 0.82f, 0.26f};
const Color STREAM_CORE{1.0f, 0.96f, 0.68f};
const Color BONE{1.0f, 0.98f, 0.88f};

// The atlas id of a fire art in `variant`: the base id for 0, else the id and "_<variant>".
std::string variant_id(const char* base, int variant) {
    // The modulo wraps the number into 0 to 3 before it becomes part of an id: 5 gives the suffix
    // _1, -1 gives _3, and 4 gives the bare base id.
    const std::int64_t v = posmod(variant, FIRE_VARIANTS);
    return v == 0 ? std::string(base) : std::string(base) + "_" + std::to_string(v);
}

Vec2 square(double side) {
    return Vec2{1.0f, 1.0f} * static_cast<float>(side);
}

// A radius or opacity that has run down to zero or below draws nothing, so callers may pass
// shrinking values straight through.
void disc(Canvas& canvas, Vec2 centre, double radius, Color color) {
    if (radius <= 0.0 || color.a <= 0.0f) return;
    canvas.draw_circle(centre, static_cast<float>(radius), color);
}

void ring(Canvas& canvas, Vec2 centre, double radius, int segments, double width, Color color) {
    if (radius <= 0.0 || color.a <= 0.0f) return;
    canvas.draw_arc(centre, static_cast<float>(radius), 0.0f, static_cast<float>(TAU), segments, color,
                    static_cast<float>(width));
}

void line(Canvas& canvas, Vec2 from, Vec2 to, Color color, double width) {
    if (color.a <= 0.0f || width <= 0.0) return;
    canvas.draw_line(from, to, color, static_cast<float>(width));
}

// A point of the cubic Bezier curve from `p0` to `p3`, pulled towards `p1` and `p2`. The four
// weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At t = 0 and t = 1 the result is
// exactly the end point, which lets outlines join without a gap.
Vec2 bezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, double t) {
    const double u = 1.0 - t;
    return scaled(p0, u * u * u) + scaled(p1, 3.0 * u * u * t) + scaled(p2, 3.0 * u * t * t) +
           scaled(p3, t * t * t);
}

// The flame art of one blue flame layer.
void blue_flame(Canvas& canvas, Vec2 centre, Vec2 size, const FlameLayer& layer) {
    // In a cross-fade the incoming layer has zero opacity on its first tick and is skipped here.
    // The age passed on below selects the variant's own stretch of the atlas: variant 2 at clip
    // age 5 plays at 2 * 36 + 5 = 77. This relies on `clip_age` staying between 0 and 35; a larger
    // one would run into the next variant.
    if (layer.opacity <= 0.0) return;
    // The blue flames always follow their clip, also when effects are reduced: the quiet look
    // holds one clip age instead.
    VisualAssets::draw_effect(canvas, "evolution_flame", centre, size,
                              posmod(layer.variant, FIRE_VARIANTS) * BLUE_FLAME_CLIP_TICKS + layer.clip_age,
                              false, 0.0, at(Color::white(), layer.opacity));
}

bool blue_flames(Canvas& canvas, Vec2 centre, Vec2 size, std::int64_t age, bool quiet, double opacity,
                 int variant) {
    // The art is looked up before painting, so false means that nothing was drawn. Once it is
    // present the result is true, even when the layers were too transparent to paint.
    if (!VisualAssets::entry(VisualAssets::Kind::effect, "evolution_flame").present) return false;
    for (const FlameLayer& layer : blue_flame_layers(age, quiet, opacity, variant))
        blue_flame(canvas, centre, size, layer);
    return true;
}

// The 20-point outline of one flame tongue in the frame of `axis` and `normal` about `centre`.
std::array<Vec2, 20> flame_contour(Vec2 centre, Vec2 axis, Vec2 normal, double span, double height,
                                   double phase) {
    // The tongue is built with x along the ray and y away from it, and moved into the real frame
    // at the end. It rises from `base`, behind the centre, and leans forward to `tip`. `phase`
    // moves the tip's height and the two outer control points, while the inner curve's control
    // points stay put, so the flame licks without leaving its root.
    const auto local = [](double x, double y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    const Vec2 base = local(-0.48 * span, 0.0);
    const Vec2 tip = local(0.75 * span, height * (0.27 + 0.06 * std::sin(0.7 * phase)));
    const Vec2 outer1 = local(-0.24 * span, height * (1.25 + 0.12 * std::sin(phase)));
    const Vec2 outer2 = local(0.35 * span, height * (1.02 + 0.08 * std::cos(phase)));
    const Vec2 inner1 = local(0.34 * span, 0.43 * height);
    const Vec2 inner2 = local(-0.12 * span, 0.04 * height);
    std::array<Vec2, 20> points;
    // The outer curve fills points 0 to 10, both ends included. The inner curve returns with k = 1
    // to 9 and leaves out its ends, because tip and base are already in the list: 11 + 9 = 20
    // points without a duplicate corner.
    for (int k = 0; k <= 10; ++k) points[k] = bezier(base, outer1, outer2, tip, k / 10.0);
    for (int k = 1; k <= 9; ++k) points[10 + k] = bezier(tip, inner1, inner2, base, k / 10.0);
    for (Vec2& p : points) p = centre + axis * p.x + normal * p.y;
    return points;
}

// The colour span points at the by-value parameter, so it is valid only until this function
// returns.
void fill(Canvas& canvas, std::span<const Vec2> points, Color color) {
    if (color.a <= 0.0f) return;
    canvas.draw_polygon(points, std::span<const Color>(&color, 1));
}

void stroke(Canvas& canvas, std::span<const Vec2> points, Color color, double width) {
    if (color.a <= 0.0f) return;
    canvas.draw_polyline(points, std::span<const Color>(&color, 1), static_cast<float>(width));
}

// The cartoon skeleton: skull, jaw, eyes, spine and three ribs, in a frame moved to `centre` and
// turned by `tilt`.
void skeleton(Canvas& canvas, Vec2 centre, double r, double alpha, double tilt) {
    // This return has to stay ahead of `push_transform`; leaving between the push and the pop
    // would shift whatever is drawn afterwards.
    if (alpha <= 0.0) return;
    // Points are turned first and moved second, so the skeleton tilts about its own centre.
    canvas.push_transform(Transform2D::translation(centre) * Transform2D::rotation(static_cast<float>(tilt)));
    const Color bone = at(BONE, alpha);
    const auto p = [](double x, double y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    const Vec2 head = p(0.0, -0.75 * r);
    // A dark disc 0.8 larger than the skull is laid under it and shows as an outline.
    disc(canvas, head, r + 0.8, Color(0.14f, 0.07f, 0.1f, static_cast<float>(0.75 * alpha)));
    disc(canvas, head, r, bone);
    // The jaw hangs from the head and ends at y = (-0.75 + 0.38 + 0.72) * r = 0.35 r, just above
    // the spine's start at 0.36 r. Changing one of these factors opens a gap or an overlap at the
    // neck.
    canvas.draw_rect(Rect2(head + p(-0.49 * r, 0.38 * r), p(0.98 * r, 0.72 * r)), bone);
    const Color socket(0.09f, 0.08f, 0.13f, static_cast<float>(alpha));
    for (const double side : {-1.0, 1.0}) disc(canvas, head + p(side * 0.38 * r, 0.1 * r), 0.23 * r, socket);
    line(canvas, p(0.0, 0.36 * r), p(0.0, 1.5 * r), bone, 1.2);
    // The ribs get narrower going down, with half widths of 1.07, 0.9 and 0.73 r, and their ends
    // sit 0.19 r higher than the middle.
    for (int i = 0; i < 3; ++i) {
        const double y = r * (0.36 + 0.29 * i);
        const double w = r * (1.07 - 0.17 * i);
        const std::array<Vec2, 3> rib{p(-w, y - 0.19 * r), p(0.0, y), p(w, y - 0.19 * r)};
        stroke(canvas, rib, bone, 1.2);
    }
    canvas.pop_transform();
}

}  // namespace

// ---- Gameplay rules ----

int fire_variant(std::int64_t key) {
    return static_cast<int>(posmod(key, FIRE_VARIANTS));
}

// The growth eases in and out instead of running evenly: a pool of radius 100 measures 20 at age
// 0, 60 at age 15 and 100 from age 30 on. Since hits use the same number, a change to the curve
// changes the game as well as the picture.
double fire_pool_radius(double radius, std::int64_t age) {
    return radius *
           lerp(0.2, 1.0, smoothstep(0.0, static_cast<double>(FIRE_SPREAD_TICKS), static_cast<double>(age)));
}

double burn_strength(const EnemyRecord& enemy, std::int64_t tick) {
    // An enemy that never burned reads as a burn that ended before the run began.
    const double until = json_real(enemy.burning, "until", -1.0);
    // With `until` at 100 the strength is 1 up to tick 76, 0.5 at tick 88 and 0 from tick 100 on.
    return clamp01((until - static_cast<double>(tick)) / static_cast<double>(BURN_FADE_TICKS));
}

// ---- Fire ----

std::vector<FlameLayer> blue_flame_layers(std::int64_t age, bool quiet, double opacity, int variant) {
    // The quiet flame is a single layer held at the middle of its clip, whatever the age.
    if (quiet) return {{variant, BLUE_FLAME_HALF_TICKS, opacity}};
    // The index of the current half clip, rounded down for negative ages too: -1 and -18 give -1,
    // and -19 gives -2. Plain division would round -1 to 0 and so disagree with `elapsed`, which
    // is 17 there.
    const std::int64_t step =
        age >= 0 ? age / BLUE_FLAME_HALF_TICKS : -1 - (-age - 1) / BLUE_FLAME_HALF_TICKS;
    const std::int64_t elapsed = posmod(age, BLUE_FLAME_HALF_TICKS);
    // The first half clip has no predecessor to fade from, so the flame starts alone at its full
    // opacity.
    if (step == 0) return {{variant, elapsed, opacity}};
    // Halfway through a fade with `opacity` 0.8, incoming is 0.4 and outgoing is (0.8 - 0.4) / (1
    // - 0.4) = 0.667. Seen through the incoming layer that adds 0.6 * 0.667 = 0.4, which makes 0.8
    // again. The test against 1 below avoids a division by zero when the incoming layer is fully
    // opaque.
    const double incoming =
        opacity * smoothstep(0.0, static_cast<double>(BLUE_FLAME_HALF_TICKS), static_cast<double>(elapsed));
    // The outgoing layer under the incoming one, so that the two together keep `opacity`.
    const double outgoing = incoming < 1.0 ? (opacity - incoming) / (1.0 - incoming) : 0.0;
    // At age 27 with variant 1, step is 1 and elapsed is 9: variant 1 goes out at clip age 27
    // while variant 2 comes in at 9. The outgoing flame thus goes on with the clip it began as the
    // incoming one, without a jump.
    const int from = static_cast<int>(posmod(variant + step - 1, FIRE_VARIANTS));
    const int to = static_cast<int>(posmod(variant + step, FIRE_VARIANTS));
    return {{from, BLUE_FLAME_HALF_TICKS + elapsed, outgoing}, {to, elapsed, incoming}};
}

bool incendiary_pool(Canvas& canvas, Vec2 at_, double radius, std::int64_t age, std::int64_t life, bool quiet,
                     int variant, bool evolved) {
    // The pool fades over its last 18 ticks: with a life of 100 it is at half strength at age 91.
    const double alpha = clamp01(static_cast<double>(life - age) / 18.0);
    const Color tint = at(Color::white(), alpha * FIRE_OPACITY);
    const Vec2 size = square(radius * 2.0 * FIRE_POOL_FRAME_RATIO);
    // The blue pool has no substitute picture; without its art the result is false.
    if (evolved) return blue_flames(canvas, at_, size, age, quiet, alpha * FIRE_OPACITY, variant);
    // The pool's flames of neighbouring pools do not flicker together.
    const std::int64_t offset = 7 * static_cast<std::int64_t>(std::llround(at_.x));
    if (VisualAssets::draw_effect(canvas, variant_id("incendiary_zone", variant), at_, size, age + offset,
                                  quiet, 0.0, tint))
        return true;
    // The substitute art is sized to the burning area itself, without the frame ratio, and takes
    // neither the variant nor the age offset.
    return VisualAssets::draw_effect(canvas, "fire_zone", at_, square(2.0 * radius), age, quiet, 0.0, tint);
}

bool hull_flames(Canvas& canvas, Vec2 at_, double width, std::int64_t age, bool quiet, double alpha,
                 int variant, bool evolved) {
    // The flame follows the hull's width within limits: a width of 50 gives 44, while 10 is raised
    // to 16 and 100 is cut to 64. The anchor lies above the hull's centre, since y grows
    // downwards.
    const double size = std::clamp(width * 0.88, 16.0, 64.0);
    const Vec2 anchor = at_ - Vec2{0.0f, static_cast<float>(0.22 * size)};
    if (evolved) {
        // For a size of 48 the blue flame is 40 wide and 54 high, and its centre lies (0.22 -
        // 0.08) * 48, about 6.7, above `at_`.
        const Vec2 lowered = anchor + Vec2{0.0f, static_cast<float>(BLUE_FLAME_HULL_OFFSET * size)};
        const Vec2 flame{static_cast<float>(size * BLUE_FLAME_HULL_SCALE.x),
                         static_cast<float>(size * BLUE_FLAME_HULL_SCALE.y)};
        return blue_flames(canvas, lowered, flame, age, quiet, alpha * FIRE_OPACITY, variant);
    }
    return VisualAssets::draw_effect(canvas, variant_id("incendiary_status", variant), anchor, square(size),
                                     age, quiet, 0.0, at(Color::white(), alpha * FIRE_OPACITY));
}

// ---- The flame ray ----

int ray_tongues(double length, bool quiet) {
    // One tongue for each 26 pixels begun: 100 pixels give 4. The lower limit of 2 also keeps the
    // divisions by the count in `ray_flames` defined.
    return std::clamp(static_cast<int>(std::ceil(length / 26.0)), 2, quiet ? 8 : 14);
}

void ray_flames(Canvas& canvas, const FlightData& data, Vec2 start, Vec2 end, double width, std::int64_t age,
                bool quiet, std::int64_t life, bool evolved) {
    const Vec2 delta = end - start;
    // A segment shorter than one pixel has no usable direction, and the division by its length
    // below needs one.
    if (delta.length_squared() < 1.0f) return;
    // The ray rises over 4 ticks and falls over its last 6. With a life of 33 it is at half
    // strength at ages 2 and 30, and at age 0 nothing is drawn.
    const double fade =
        std::min(clamp01(static_cast<double>(age) / 4.0), clamp01(static_cast<double>(life - age) / 6.0));
    if (fade <= 0.0) return;
    const double length = delta.length();
    const Vec2 axis = delta / static_cast<float>(length);
    const Vec2 normal{axis.y, -axis.x};
    const Color red = evolved ? Color::from_hex("#ED357E") : data.weapon_color("W05");
    const Color outer = evolved ? Color::from_hex("#FF4D8E") : BURN_RED;
    const Color gold = data.weapon_color("W05", "highlight");
    // Quiet mode stops the clock but keeps the bends: the ray is still wavy, only motionless.
    const double time = quiet ? 0.0 : static_cast<double>(age) * 0.26;

    const int count = ray_tongues(length, quiet);
    const double span = std::min(width * 2.4, length / count * 1.1);
    // Three steps for each tongue, so the stream's detail grows with its length.
    const int steps = 3 * count;
    std::vector<Vec2> stream(steps + 1);
    std::vector<Vec2> body(2 * (steps + 1));
    for (int step = 0; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps;
        const double phase = 1.77 * step - time;
        // The taper is zero at both ends, which pins the middle line to `start` and `end` while it
        // sways in between.
        const double taper = std::sin(PI * t);
        const Vec2 middle =
            start + scaled(delta, t) +
            scaled(normal, width * (0.15 * std::sin(phase) + 0.1 * std::sin(6.0 * PI * t - time)) * taper);
        // The half width stays between 0.28 and 0.68 of `width`. Because it never reaches zero,
        // the two edges of the body cannot meet and cross.
        const double half = width * (0.28 + 0.27 * taper + 0.13 * std::sin(phase + 0.65) * taper);
        stream[step] = middle;
        // One edge is stored forwards and the other backwards, so the array walks once round the
        // body. With 6 steps, step 0 fills places 0 and 13 and step 6 fills 6 and 7.
        body[step] = middle + scaled(normal, half);
        body[2 * steps + 1 - step] = middle - scaled(normal, half);
    }
    // A wide faint band, the body, a gold stripe and a pale core follow one another; the core
    // keeps at least 1.5 pixels so that a thin ray still has a bright centre.
    stroke(canvas, stream, at(red, 0.18 * fade), 1.9 * width);
    fill(canvas, body, at(red, 0.94 * fade));
    stroke(canvas, stream, at(gold, fade), 0.65 * width);
    stroke(canvas, stream, at(STREAM_CORE, 0.95 * fade), std::max(1.5, 0.25 * width));

    const Color spark = evolved ? lightened(outer, 0.28) : Color(1.0f, 0.73f, 0.24f);
    for (int i = 0; i < count; ++i) {
        const double along = (i + 0.5) / count;
        const double phase = 1.73 * i + time;
        // The tongue slides back and forth by at most 0.16 of the spacing, so neighbours keep
        // their order along the ray.
        const Vec2 centre = start + scaled(delta, along + 0.16 * std::sin(phase) / count);
        const Vec2 side = normal * (i % 2 == 1 ? 1.0f : -1.0f);
        const double height = width * (0.85 + 0.43 * std::sin(phase));
        fill(canvas, flame_contour(centre, axis, side, span, height, phase), at(outer, 0.82 * fade));
        // The inner tongue shares the centre and phase of the outer one and therefore moves with
        // it.
        fill(canvas, flame_contour(centre, axis, side, 0.62 * span, 0.58 * height, phase),
             at(TONGUE_CORE, 0.9 * fade));
        if (!quiet && i % 2 == 0) disc(canvas, centre + scaled(side, height * 1.45), 1.1, at(spark, fade));
    }
    // Two discs cover the blunt end of the body at the ray's start.
    disc(canvas, start, 0.68 * width, Color(1.0f, 0.27f, 0.06f, static_cast<float>(0.43 * fade)));
    disc(canvas, start, 0.33 * width, Color(1.0f, 0.87f, 0.45f, static_cast<float>(fade)));
}

void ray_impact(Canvas& canvas, Vec2 center, double progress, bool quiet, bool evolved) {
    // Opacity and line width both shrink with `fade`, so at progress 1 the sparks are gone while
    // their reach is at its largest, 18.
    const double fade = 1.0 - progress;
    const double reach = lerp(6.0, 18.0, progress);
    const Color outer = evolved ? Color::from_hex("#FF367D") : Color(1.0f, 0.31f, 0.07f);
    const Color sparks = evolved ? Color::from_hex("#FF9EBF") : Color(1.0f, 0.84f, 0.32f);
    disc(canvas, center, 0.9 * reach, at(outer, 0.26 * fade));
    disc(canvas, center, lerp(5.0, 1.6, progress), Color(1.0f, 0.94f, 0.63f, static_cast<float>(fade)));
    const int rays = quiet ? 4 : 7;
    for (int i = 0; i < rays; ++i) {
        // The fan turns by 0.54 radians over its life; the sine of the index below makes the rays
        // unequal in length by up to 16 percent.
        const Vec2 way = dir(i * TAU / rays + 0.54 * progress);
        const Vec2 from = center + scaled(way, 0.42 * reach);
        const Vec2 tip = center + scaled(way, reach * (1.0 + 0.16 * std::sin(3.1 * i)));
        line(canvas, from, tip, at(outer, 0.84 * fade), 3.6 * fade);
        line(canvas, from, tip, at(sparks, fade), 1.3 * fade);
    }
}

// ---- Missiles ----

BlastLayers missile_blast_layers(double radius, std::int64_t age, std::int64_t life) {
    const double progress =
        clamp01(static_cast<double>(age) / static_cast<double>(std::max<std::int64_t>(1, life)));
    // For a radius of 100 the core swells from 30 to 60 at half time and sinks back to 30, while
    // the shock runs from 19 through about 85 to 100. The shock covers most of its way early and
    // then slows down.
    return {radius * (0.3 + 0.3 * std::sin(PI * progress)),
            radius * (0.19 + 0.81 * (1.0 - std::pow(1.0 - progress, 2.4)))};
}

void missile_blast(Canvas& canvas, const FlightData& data, Vec2 center, double radius, std::int64_t age,
                   std::int64_t life, bool quiet, bool evolved) {
    const double progress =
        clamp01(static_cast<double>(age) / static_cast<double>(std::max<std::int64_t>(1, life)));
    if (evolved) {
        const double visual = 0.7 * radius;
        const double expand = lerp(0.24, 1.04, 1.0 - std::pow(1.0 - progress, 3.8));
        // The evolved cloud keeps its opacity until 57 percent of its life; quiet mode dims it but
        // leaves its growth alone.
        const double fade = (1.0 - smoothstep(0.57, 1.0, progress)) * (quiet ? 0.66 : 1.0);
        VisualAssets::draw_effect(canvas, "evolution_missile_cloud", center, square(visual * 2.17 * expand),
                                  age, false, 0.0, at(Color::white(), fade));
        // A short flash in the centre: its share of the fade falls from 1 at age 0 to 0.2 at age
        // 4.
        if (age < 5)
            disc(
                canvas, center, visual * 0.19 * expand,
                Color(1.0f, 0.98f, 0.86f, static_cast<float>(fade * (1.0 - static_cast<double>(age) / 5.0))));
        return;
    }
    const double fade = 1.0 - progress;
    const Color gold = data.weapon_color("W03");
    const Color light = data.weapon_color("W03", "highlight");
    // The quiet blast has a fixed disc and ring that fade in place, without growth or streaks.
    if (quiet) {
        disc(canvas, center, 0.22 * radius, at(gold, 0.27 * fade));
        ring(canvas, center, 0.78 * radius, 32, 1.3, at(light, 0.34 * fade));
        return;
    }
    const BlastLayers layers = missile_blast_layers(radius, age, life);
    const double core = layers.core;
    const double shock = layers.shock;
    // The squared fade makes the fire die sooner than the rings: at half time the heat is 0.25 and
    // the rings still have 0.5.
    const double heat = fade * fade;
    for (int i = 0; i < 5; ++i) {
        const double angle = i * TAU / 5.0 + 0.27 * std::sin(1.8 * i);
        disc(canvas, center + scaled(dir(angle), core * (0.35 + 0.36 * progress)),
             core * (0.4 + 0.05 * (i % 3)), Color(1.0f, 0.39f, 0.14f, static_cast<float>(0.46 * heat)));
    }
    if (!VisualAssets::draw_effect(canvas, "missile_blast", center, square(2.0 * core), age, false, 0.0,
                                   at(Color::white(), 0.85 * heat)))
        disc(canvas, center, core, at(gold, 0.5 * heat));
    disc(canvas, center, 0.48 * core, at(light, 0.6 * heat));
    ring(canvas, center, shock, 40, 4.2, at(gold, 0.21 * fade));
    ring(canvas, center, shock, 40, 1.55, at(light, 0.85 * fade));
    for (int i = 0; i < 8; ++i) {
        // The blast's x position enters the angle, so two explosions side by side do not throw
        // identical streaks, while one that stays in place keeps its own from tick to tick.
        const Vec2 way = dir(i * TAU / 8.0 + 0.21 * std::sin(2.4 * i + 0.06 * center.x));
        // The factors 0.72, 0.84 and 0.96 keep the streak tips inside the shock ring.
        const double travel = (shock - 0.05 * radius) * (0.72 + 0.12 * (i % 3));
        // Early on the streak would be longer than its distance from the centre; the limit at zero
        // stops its tail from coming out on the opposite side.
        const double from = std::max(0.0, travel - radius * (0.04 + 0.1 * heat));
        const Vec2 tip = center + scaled(way, travel);
        line(canvas, center + scaled(way, from), tip, at(gold, 0.82 * fade), 1.1 + 0.45 * (i % 2));
        if (i % 2 == 0) disc(canvas, tip, 1.1, at(light, 0.77 * fade));
    }
}

void missile_flight(Canvas& canvas, const FlightData& data, const ProjectileRecord& shot, Vec2 dim,
                    bool quiet) {
    const Color gold = data.weapon_color("W03");
    const Color light = data.weapon_color("W03", "highlight");
    // The stage picks the look: `eject` shows a fading ring at the launch point, `wait` shows
    // nothing, `ignite` a short plume, and other values the cruise plume.
    const std::string& stage = shot.missile_stage;
    if (stage == "eject") {
        if (!quiet)
            ring(canvas, shot.missile_start.value_or(shot.pos), 3.5, 12, 1.2,
                 at(light, 0.55 * (1.0 - static_cast<double>(shot.missile_deploy_age) / 7.0)));
        return;
    }
    if (stage == "wait") return;
    const std::vector<Vec2>& trail = shot.missile_trail;
    // Two points are the least that make a line, and they keep the divisor `size() - 1` above
    // zero. With five points the opacity runs 0, 0.07, 0.14, 0.21, 0.28 towards the last one.
    if (trail.size() >= 2 && !quiet) {
        std::vector<Color> colors(trail.size());
        for (std::size_t i = 0; i < trail.size(); ++i)
            colors[i] = at(gold, 0.28 * static_cast<double>(i) / static_cast<double>(trail.size() - 1));
        canvas.draw_polyline(trail, colors, static_cast<float>(std::max(1.0, 0.075 * dim.x)));
    }
    const Vec2 rear = -shot.dir;
    const Vec2 nozzle = shot.pos + scaled(rear, 0.28125 * dim.y);
    const double phase = quiet ? 0.0 : static_cast<double>(shot.missile_deploy_age + shot.age) * 0.85;
    // For a sprite 64 high the plume is about 17 long at ignition, then grows from 27 to 36 over
    // the first 12 cruise ticks.
    double length =
        stage == "ignite"
            ? dim.y * 0.26
            : dim.y * (0.42 + 0.14 * std::min(1.0, static_cast<double>(shot.missile_cruise_age) / 12.0));
    // `shot.data` may be null, so it is tested before it is read.
    if (shot.data && json_bool(*shot.data, "evolved", false)) length *= 0.72;
    if (!quiet) length *= 0.9 + 0.1 * std::sin(phase);
    // The plume art points down; it is turned so that down runs along the missile's rear.
    const double yaw = std::atan2(rear.y, rear.x) - PI / 2.0;
    // The art is placed by its centre, half a length behind the nozzle, so that its near end
    // touches the nozzle. For a missile flying straight up, `rear` is (0, 1) and the yaw is 0.
    if (VisualAssets::draw_effect(canvas, "missile_exhaust", nozzle + scaled(rear, length / 2.0),
                                  {0.5f * dim.x, static_cast<float>(length)},
                                  shot.age + shot.missile_deploy_age, quiet, yaw))
        return;
    // Without the plume art: three nested drawn plumes.
    const Vec2 across{rear.y, -rear.x};
    const std::array<std::pair<double, Color>, 3> layers{
        {{1.0, at(Color::from_hex("#FF943D"), 0.65)}, {0.66, at(gold, 0.82)}, {0.35, at(light, 0.95)}}};
    for (const auto& [f, color] : layers) {
        const Vec2 from = scaled(across, -0.17 * dim.x * f);
        const Vec2 finish = scaled(across, 0.17 * dim.x * f);
        // The sideways sway is not scaled by `f`, so the three tips move together by the same
        // distance.
        const Vec2 tip =
            scaled(rear, length * f) + scaled(across, quiet ? 0.0 : std::sin(phase) * 0.06 * dim.x);
        // Points 0 to 8 run from one nozzle edge to the tip and 9 to 16 back to the other edge;
        // the second loop starts at 1 because the tip is already stored.
        std::array<Vec2, 17> contour;
        for (int k = 0; k <= 8; ++k)
            contour[k] = nozzle + bezier(from, from + scaled(rear, 0.45 * length * f),
                                         tip - scaled(across, 0.13 * dim.x * f), tip, k / 8.0);
        for (int k = 1; k <= 8; ++k)
            contour[8 + k] = nozzle + bezier(tip, tip + scaled(across, 0.13 * dim.x * f),
                                             finish + scaled(rear, 0.45 * length * f), finish, k / 8.0);
        fill(canvas, contour, color);
    }
}

// ---- Electricity and skeletons ----

void electric_attachment(Canvas& canvas, const FlightData& data, Vec2 center, double extent, std::int64_t age,
                         bool quiet, bool evolved, bool show_skeleton) {
    if (!evolved) {
        const Color tint = data.weapon_color("W08");
        const Color light = data.weapon_color("W08", "highlight");
        EnergyEffects::draw_electron(canvas, center, age, quiet, tint, light);
        for (int i = 0; i < 4; ++i) {
            // The four arcs sit a quarter turn apart and span 0.85 radians, which leaves gaps
            // between them. They circle the hull once in about 140 ticks, or stand still in quiet
            // mode.
            const double phase = i * PI / 2.0 + (quiet ? 0.0 : 0.045 * static_cast<double>(age));
            EnergyEffects::draw_lightning(canvas, center + scaled(dir(phase), extent + 3.0),
                                          center + scaled(dir(phase + 0.85), extent + 3.0), age, 60, quiet,
                                          tint, light);
        }
        return;
    }
    // Full up to age 33, half at 39 and zero from 45 on, where the return below ends the drawing.
    const double alpha =
        1.0 - smoothstep(static_cast<double>(EVOLVED_ELECTRIC_TICKS - EVOLVED_ELECTRIC_FADE_TICKS),
                         static_cast<double>(EVOLVED_ELECTRIC_TICKS), static_cast<double>(age));
    if (alpha <= 0.0) return;
    const double r = std::clamp(0.29 * extent, 4.5, 8.0);
    for (int i = 0; i < 4; ++i) {
        const double angle = PI / 4.0 + i * PI / 2.0;
        // The bolts start 1.75 r from the centre, as far out as the skull's top reaches, and lean
        // by 0.17 radians.
        EnergyEffects::draw_lightning(canvas, center + scaled(dir(angle), 1.75 * r),
                                      center + scaled(dir(angle + 0.17), 2.75 * r), age,
                                      EVOLVED_ELECTRIC_TICKS, quiet, Color::from_hex("#FFA32B"),
                                      Color::from_hex("#FFF1A0"), 0.7 * alpha);
    }
    if (show_skeleton) skeleton(canvas, center, r, alpha, 0.0);
}

void burning_skeleton(Canvas& canvas, Vec2 center, double width, std::int64_t age, bool quiet, double alpha) {
    // The same size rule as in `hull_flames`, so the skeleton grows with the flames around it.
    const double size = std::clamp(0.88 * width, 16.0, 64.0);
    const double r = std::clamp(0.21 * size, 4.5, 9.5);
    const double sway = quiet ? 0.0 : std::sin(0.22 * static_cast<double>(age));
    // One sway value drives both the shift and the tilt, so the figure leans towards the side it
    // moves to.
    skeleton(canvas, center + Vec2{static_cast<float>(0.42 * r * sway), static_cast<float>(-0.16 * size)}, r,
             alpha, 0.26 * sway);
}

}  // namespace tolvane::CombatEffects
