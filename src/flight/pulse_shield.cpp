// The pulse shield: a full energy bar spent on an ellipse around the aircraft that swallows the
// enemy bullets whose paths touch it.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "effects/visual_assets.h"
#include "flight/flight.h"
#include "flight/pulse_shield.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

// The smallest share of its size a shield opens at.
constexpr double OPENING_SHARE = 0.06;
// How long the splash of a swallowed bullet shows.
constexpr std::int64_t SWALLOW_EFFECT_TICKS = 12;

using Piece = std::vector<Vec2>;

// Positive when p lies to the left of the line from a to b with y up, zero on the line: a = (0,0),
// b = (1,0), p = (0,1) gives 1. The clipping below relies on this sign.
double cross(Vec2 a, Vec2 b, Vec2 p) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(p.x) - a.x);
}

// The unit circle as the 64-sided polygon the tiles are clipped to, counter-clockwise.
const Piece& unit_circle() {
    // Built on the first call and kept. The angles must rise, because the clipper takes the side
    // with a cross product of zero or more as the inside.
    static const Piece circle = [] {
        Piece points;
        for (int i = 0; i < 64; ++i) {
            const double a = 2.0 * std::numbers::pi * i / 64.0;
            points.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
        }
        return points;
    }();
    return circle;
}

// A convex piece cut to the inside of the (convex) circle polygon.
Piece clip_to_circle(Piece piece) {
    const Piece& circle = unit_circle();
    // Each polygon edge cuts away the part of the piece outside its line, and the next edge works
    // on what is left. This holds only because the circle polygon is convex. A piece wholly
    // outside becomes empty and ends the loop early.
    for (std::size_t e = 0; e < circle.size() && !piece.empty(); ++e) {
        const Vec2 a = circle[e];
        const Vec2 b = circle[(e + 1) % circle.size()];
        Piece kept;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const Vec2 p = piece[i];
            const Vec2 q = piece[(i + 1) % piece.size()];
            const double dp = cross(a, b, p);
            const double dq = cross(a, b, q);
            if (dp >= 0.0) kept.push_back(p);
            // The side p -> q crosses the edge's line, so the crossing point becomes a corner. The
            // distances lie on different sides, so dp - dq cannot be zero: dp = 3 and dq = -1 put
            // the crossing at t = 0.75.
            if ((dp >= 0.0) != (dq >= 0.0)) {
                const double t = dp / (dp - dq);
                kept.push_back(p + (q - p) * static_cast<float>(t));
            }
        }
        piece = std::move(kept);
    }
    return piece;
}

// The convex hull of a piece without a closing point; empty when it is too small to show.
Piece cleaned(const Piece& piece) {
    std::vector<Geometry::Point> points;
    for (Vec2 p : piece) points.push_back({p.x, p.y});
    Geometry::Polygon hull = Geometry::convex_hull(points);
    // A hull may come back closed, with its first point repeated at the end. The painters close
    // outlines themselves, so the repeat is dropped.
    if (hull.size() > 1 && hull.front().x == hull.back().x && hull.front().y == hull.back().y)
        hull.pop_back();
    // The area is measured in the unit frame, where the whole shield covers about 3.14. Slivers
    // left at the rim by clipping go here.
    if (hull.size() < 3 || Geometry::area(hull) <= 0.0001) return {};
    Piece result;
    for (const Geometry::Point& p : hull)
        result.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return result;
}

// The % operator keeps the sign of the value, so -1 % 2 is -1. Adding the divisor and reducing
// again gives 1, which lets columns left of the centre count as odd too. The divisor must be
// positive.
std::int64_t non_negative_mod(std::int64_t value, std::int64_t divisor) {
    return ((value % divisor) + divisor) % divisor;
}

// The hexagon tiles of a shield with full half axes `axes`: a grid of flat-topped hexagons, every
// odd column half a cell down, clipped to the ellipse.
std::vector<PulseTile> build_tiles(Vec2 axes) {
    std::vector<PulseTile> tiles;
    // Written as a negated test so that NaN is turned away along with zero and negative axes; the
    // tiles are divided by both axes below.
    if (!(axes.x > 0.0f) || !(axes.y > 0.0f)) return tiles;
    // The hexagon's corner radius follows the shield's half width within 7 to 12 units: a half
    // width of 30 gives 9.6.
    const double r = std::clamp(axes.x * 0.32, 7.0, 12.0);
    // Takes an offset in flight units into the shield's unit frame. Each axis has its own divisor,
    // so hexagons look squashed there and come out regular again when drawn at full size.
    auto unit = [&](double x, double y) {
        return Vec2{static_cast<float>(x / axes.x), static_cast<float>(y / axes.y)};
    };
    auto hexagon = [&](Vec2 centre, double size) {
        Piece points;
        for (int k = 0; k < 6; ++k) {
            const double a = std::numbers::pi / 3.0 * k;
            points.push_back(centre + unit(std::cos(a) * size, std::sin(a) * size));
        }
        return points;
    };
    for (std::int64_t row = -8; row <= 8; ++row) {
        for (std::int64_t column = -8; column <= 8; ++column) {
            const double cx = static_cast<double>(column) * 1.5 * r;
            // Flat-topped hexagons of radius r sit 1.5r apart across and r times the root of 3
            // apart down, so the half-cell shift of the odd columns makes them interlock without
            // gaps.
            const double cy =
                (static_cast<double>(row) + 0.5 * static_cast<double>(non_negative_mod(column, 2))) * r *
                std::sqrt(3.0);
            const Vec2 c = unit(cx, cy);
            // A squared distance of 1.8 is about 1.34 shield radii. Centres a little outside the
            // ellipse stay, since their hexagons can still reach into it.
            if (c.dot(c) > 1.8f) continue;
            std::vector<Piece> inner;
            const Piece inner_piece = cleaned(clip_to_circle(hexagon(c, 0.38 * r)));
            if (!inner_piece.empty()) inner.push_back(inner_piece);
            std::vector<std::pair<Vec2, Vec2>> traces;
            // Three short spokes per tile, at 0, 120 and 240 degrees, running from 0.5 to 0.76 of
            // the radius. A spoke with an end outside the shield is left out whole, not cut.
            for (int k = 0; k < 6; k += 2) {
                const double a = std::numbers::pi / 3.0 * k;
                const Vec2 from = c + unit(std::cos(a) * 0.5 * r, std::sin(a) * 0.5 * r);
                const Vec2 to = c + unit(std::cos(a) * 0.76 * r, std::sin(a) * 0.76 * r);
                if (from.dot(from) <= 1.0f && to.dot(to) <= 1.0f) traces.emplace_back(from, to);
            }
            const Piece outer = cleaned(clip_to_circle(hexagon(c, r)));
            // Without a visible outline the whole tile goes, and the inner piece and traces
            // gathered above go with it.
            if (outer.empty()) continue;
            // The tone cycles through 0, 1 and 2 along the rows and columns, and `draw_on` fills
            // tone 0 more strongly.
            tiles.push_back(PulseTile{outer, inner, traces, non_negative_mod(row + column, 3)});
        }
    }
    return tiles;
}

// A diamond of half size `half` at `at`, turned by `spin`: filled faintly, outlined brighter.
void draw_diamond(Canvas& canvas, Vec2 at, Vec2 half, double spin, double alpha) {
    const float c = static_cast<float>(std::cos(spin)), s = static_cast<float>(std::sin(spin));
    std::array<Vec2, 4> corners{Vec2{-half.x, 0.0f}, Vec2{0.0f, -half.y}, Vec2{half.x, 0.0f},
                                Vec2{0.0f, half.y}};
    // The corners are turned about the diamond's own centre before being moved to `at`, so the
    // spin does not shift it.
    for (Vec2& p : corners) p = at + Vec2{p.x * c - p.y * s, p.x * s + p.y * c};
    const Color fill[1] = {Color{0.3f, 0.95f, 0.53f, static_cast<float>(alpha * 0.55)}};
    const Color edge[1] = {Color{0.7f, 1.0f, 0.77f, static_cast<float>(alpha)}};
    canvas.draw_polygon(corners, fill);
    canvas.draw_polyline(corners, edge, 0.9f, true);
}

// The outline of the ellipse with half axes `axes` about `centre`, in `segments` points.
std::vector<Vec2> ellipse(Vec2 centre, Vec2 axes, int segments) {
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(segments));
    // The last point stops one step short of the full turn, so the first is not repeated and the
    // caller has to close the outline.
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * std::numbers::pi * i / segments;
        points.push_back(centre + Vec2{axes.x * static_cast<float>(std::cos(a)),
                                       axes.y * static_cast<float>(std::sin(a))});
    }
    return points;
}

// The shoelace sum, which is twice the signed area. The absolute value makes the winding
// irrelevant.
double polygon_area(const std::vector<Vec2>& points) {
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace

// The border thins from 4.8 to 0.9 over the shield's active life, faster at first: halfway through
// it is about 2.56 wide. A shield with no active ticks counts as at its end.
double PulseField::border_width() const {
    const double p =
        active_ticks() > 0 ? std::clamp(static_cast<double>(age) / active_ticks(), 0.0, 1.0) : 1.0;
    return 4.8 + (0.9 - 4.8) * std::pow(p, 0.8);
}

void PulseField::draw_on(Canvas& canvas) const {
    const Vec2 now = current_axes();
    if (!active) {
        // The break-up has its own clock, from 0 when the active ticks run out to 1 after the
        // fragment ticks.
        const double t =
            fragment_ticks > 0
                ? std::clamp(static_cast<double>(age - active_ticks()) / fragment_ticks, 0.0, 1.0)
                : 1.0;
        const double fade = std::pow(1.0 - t, 1.7);
        for (int i = 0; i < 30; ++i) {
            const double a = 2.0 * std::numbers::pi * i / 30.0;
            // Multiples of 0.381966 have fractions that scatter evenly, so neighbouring fragments
            // start at different depths, between 0.3 and 0.92 of the shield, without random
            // numbers. Fragment 3 gives 1.146, fraction 0.146, and so about 0.39.
            const double spread = i * 0.381966;
            const double distance = 0.3 + 0.62 * (spread - std::floor(spread));
            const Vec2 u{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
            // By the end the fragments have drifted 4 to 8.5 units outward, or 45% of that with
            // reduced effects.
            const Vec2 drift = u * static_cast<float>((4.0 + (i % 4) * 1.5) * t * (reduced ? 0.45 : 1.0));
            const Vec2 centre =
                origin + Vec2{u.x * axes.x, u.y * axes.y} * static_cast<float>(distance) + drift;
            // The size comes from the shield's width within limits, varies in three steps, and
            // shrinks to 45% by the end.
            const double half_width =
                (std::clamp(static_cast<double>(now.x) * 0.06, 1.8, 4.0) + (i % 3) * 0.4) *
                (1.0 + (0.45 - 1.0) * t);
            draw_diamond(canvas, centre, Vec2{1.0f, 1.5f} * static_cast<float>(half_width),
                         i % 2 == 0 ? a + t : a - t, fade * 0.57);
        }
        return;
    }
    const double p =
        active_ticks() > 0 ? std::clamp(static_cast<double>(age) / active_ticks(), 0.0, 1.0) : 1.0;
    const std::vector<Vec2> body = ellipse(origin, now, 80);
    const Color body_color[1] = {Color{0.06f, 0.63f, 0.3f, static_cast<float>(0.18 + (0.11 - 0.18) * p)}};
    canvas.draw_polygon(body, body_color);
    // The tiles live in the unit frame of the shield; scale them by the half axes now.
    auto placed = [&](const std::vector<Vec2>& points) {
        std::vector<Vec2> out;
        out.reserve(points.size());
        for (Vec2 q : points) out.push_back(origin + Vec2{q.x * now.x, q.y * now.y});
        return out;
    };
    const Color edge[1] = {Color{0.46f, 1.0f, 0.66f, reduced ? 0.12f : 0.2f}};
    const Color inner_edge[1] = {Color{0.61f, 1.0f, 0.73f, reduced ? 0.11f : 0.2f}};
    const Color trace = Color{0.66f, 1.0f, 0.76f, reduced ? 0.14f : 0.26f};
    for (const PulseTile& tile : tiles) {
        const std::vector<Vec2> polygon = placed(tile.polygon);
        // The area is taken after scaling, so tiles that are tiny while the shield opens keep
        // their outline but get no fill.
        if (polygon_area(polygon) > 0.03) {
            const Color fill[1] = {Color{0.28f, 0.95f, 0.52f, tile.tone == 0 ? 0.065f : 0.024f}};
            canvas.draw_polygon(polygon, fill);
        }
        canvas.draw_polyline(polygon, edge, 0.65f, true);
        for (const std::vector<Vec2>& piece : tile.inner)
            canvas.draw_polyline(placed(piece), inner_edge, 0.55f, true);
        for (const auto& [from, to] : tile.traces)
            canvas.draw_line(origin + Vec2{from.x * now.x, from.y * now.y},
                             origin + Vec2{to.x * now.x, to.y * now.y}, trace, 0.65f);
    }
    // A shield that has just opened can be narrower than its border. With a half width of 1.8, the
    // 4.8 border is held to 1.44.
    const double w = std::min(border_width(), static_cast<double>(now.x) * 0.8);
    // Draws the outline scaled down so that its half width is `inset` shorter. The height shrinks
    // by the same share, not by the same distance. The two lower bounds prevent a division by zero
    // and an outline turned inside out.
    auto edge_at = [&](double inset, Color color, double width) {
        const float shrink =
            static_cast<float>(std::max(0.001, 1.0 - inset / std::max(1e-6, static_cast<double>(now.x))));
        const Color colors[1] = {color};
        canvas.draw_polyline(ellipse(origin, now * shrink, 80), colors, static_cast<float>(width), true);
    };
    if (!reduced) {
        // Each glow is inset by half its own line width, so at the sides its outer edge lies on
        // the shield's boundary and it spreads inward only.
        edge_at(1.2 * w, Color{0.22f, 0.95f, 0.48f, 0.055f}, 2.4 * w);
        edge_at(0.8 * w, Color{0.3f, 1.0f, 0.57f, 0.14f}, 1.6 * w);
    }
    edge_at(0.5 * w, Color{0.37f, 0.97f, 0.57f, 0.74f}, w);
    // The same inset as the line before with a thinner stroke puts a bright core along the middle
    // of the border.
    edge_at(0.5 * w, Color{0.77f, 1.0f, 0.82f, 0.64f}, std::max(0.6, 0.3 * w));
    // The animated ring pose over the border, sized to the whole shield.
    VisualAssets::draw_effect(canvas, "pulse_ring", origin, now * 2.0f, age, reduced, 0.0,
                              Color::white().with_alpha(0.35f));
}

namespace PulseShield {
void draw_absorption(Canvas& canvas, const EffectRecord& splash) {
    const double t =
        splash.limit > 0 ? std::clamp(static_cast<double>(splash.age) / splash.limit, 0.0, 1.0) : 1.0;
    const double fade = std::pow(1.0 - t, 1.4);
    // Used when the effect carries no two-number normal: the splash then flies up the screen.
    Vec2 normal{0.0f, -1.0f};
    if (auto it = splash.extra.find("normal"); it != splash.extra.end() && it->is_array() && it->size() == 2)
        normal = Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
    const Vec2 side{normal.y, -normal.x};  // a quarter turn counter-clockwise on screen
    for (int i = 0; i < 7; ++i) {
        const int spread = i - 3;
        // At the end of the splash the diamonds lie 5, 9 or 13 units out along the normal and from
        // -15 to 15 units to the side, so they form a ragged fan.
        const Vec2 centre = splash.pos + normal * static_cast<float>((5 + (i % 3) * 4) * t) +
                            side * static_cast<float>(spread * 5 * t);
        draw_diamond(canvas, centre, Vec2{1.5f, 2.2f} * static_cast<float>(1.0 - 0.4 * t), spread * 0.5 + t,
                     fade * 0.85);
    }
}
}  // namespace PulseShield

Vec2 PulseField::current_axes() const {
    const double t =
        expansion_ticks > 0
            ? std::clamp(static_cast<double>(age) / static_cast<double>(expansion_ticks), 0.0, 1.0)
            : 1.0;
    const double share = std::max(OPENING_SHARE, 1.0 - std::pow(1.0 - t, 3.0));
    return {static_cast<float>(axes.x * share), static_cast<float>(axes.y * share)};
}

void PulseField::advance(Vec2 player) {
    // The old place must be saved before the move, as `intercept` sweeps the shield from here to
    // its new origin. For a broken shield both become equal.
    previous_origin = origin;
    // Once it breaks up, the fragments stay where the shield was.
    if (active) origin = player;
    ++age;
    active = age < active_ticks();
}

// Finds where a bullet going from `from` to `to` in this tick first meets the shield, which moves
// in the same tick. Gives the contact point and the outward unit normal in flight coordinates, or
// nothing for a miss or a shield that has broken up.
std::optional<PulseContact> PulseField::intercept(Vec2 from, Vec2 to, double radius) const {
    if (!active) return std::nullopt;
    const Vec2 now = current_axes();
    // Growing both half axes by the bullet's radius lets the bullet be treated as a point.
    const double bx = static_cast<double>(now.x) + radius;
    const double by = static_cast<double>(now.y) + radius;
    if (!(bx > 0.0) || !(by > 0.0)) return std::nullopt;
    // The bullet's path in the frame of the moving shield, scaled so the grown ellipse is the
    // unit circle.
    const double sx = (from.x - previous_origin.x) / bx;
    const double sy = (from.y - previous_origin.y) / by;
    const double ex = (to.x - origin.x) / bx;
    const double ey = (to.y - origin.y) / by;
    // A bullet already inside at the start of the tick skips the solving and is caught at t = 0.
    double t = 0.0;
    const double start_squared = sx * sx + sy * sy;
    if (start_squared > 1.0) {
        const double ax = ex - sx;
        const double ay = ey - sy;
        const double a = ax * ax + ay * ay;
        // A bullet outside that barely moves relative to the shield cannot enter, and dividing by
        // a near-zero `a` would make t meaningless.
        if (a <= 0.000001) return std::nullopt;
        // Solves |s + t(e - s)| = 1 for t. From (2,0) to (0,0): a = 4, b = -8, c = 3, discriminant
        // 16, so t = 0.5, which is the point (1,0).
        const double b = 2.0 * (sx * ax + sy * ay);
        const double c = start_squared - 1.0;
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant < 0.0) return std::nullopt;
        // The smaller root is the entry and the larger the exit. Outside 0 to 1 the entry does not
        // fall in this tick.
        t = (-b - std::sqrt(discriminant)) / (2.0 * a);
        if (t < 0.0 || t > 1.0) return std::nullopt;
    }
    double px = from.x + (to.x - from.x) * t;
    double py = from.y + (to.y - from.y) * t;
    // The shield's centre at the same moment t. The contact must be measured from there, not from
    // where the shield ends the tick.
    const double cx = previous_origin.x + (origin.x - previous_origin.x) * t;
    const double cy = previous_origin.y + (origin.y - previous_origin.y) * t;
    const double lx = px - cx;
    const double ly = py - cy;
    // Measured against the shield's real axes this time, without the radius, to tell whether the
    // bullet's centre is inside.
    const double qx = now.x > 0.0f ? lx / now.x : 0.0;
    const double qy = now.y > 0.0f ? ly / now.y : 0.0;
    const double local_squared = qx * qx + qy * qy;
    if (local_squared > 1.0) {
        // A bullet caught by its radius touches the shield's own edge.
        const double length = std::sqrt(local_squared);
        // Dividing the offset by its length in the unit frame puts the point on the ellipse along
        // the line from the centre: 12 units out on a half axis of 10 gives 1.2, and 12 / 1.2 =
        // 10.
        px = cx + lx / length;
        py = cy + ly / length;
    }
    const double ax2 = static_cast<double>(now.x) * now.x;
    const double ay2 = static_cast<double>(now.y) * now.y;
    // The normal of an ellipse is its gradient, the offset divided by the squared half axes. The
    // plain direction from the centre would be wrong except on the axes.
    double nx = ax2 > 0.0 ? (px - cx) / ax2 : 0.0;
    double ny = ay2 > 0.0 ? (py - cy) / ay2 : 0.0;
    const double normal_length = std::sqrt(nx * nx + ny * ny);
    if (normal_length > 0.0) {
        nx /= normal_length;
        ny /= normal_length;
    } else {
        // A contact at the very centre has no direction, so the normal points up the screen.
        nx = 0.0;
        ny = -1.0;
    }
    return PulseContact{{static_cast<float>(px), static_cast<float>(py)},
                        {static_cast<float>(nx), static_cast<float>(ny)}};
}

double Flight::_pulse_area_scale() const {
    return std::min(data_.constant("pulse_max_area_scale", 3.0), data_.constant("pulse_area_scale", 3.0));
}

Vec2 Flight::_pulse_axes() const {
    const double aspect = data_.constant("pulse_vertical_scale", 1.2);
    // An ellipse covers pi times the product of its half axes, and the vertical one is the
    // horizontal times the aspect. For a target area of 3600 and aspect 1.2 this gives about 955,
    // so half axes of about 30.9 and 37.1.
    const double spread = player_reference_area * _pulse_area_scale() / (std::numbers::pi * aspect);
    const double horizontal = spread > 0.0 ? std::sqrt(spread) : 0.0;
    return {static_cast<float>(horizontal), static_cast<float>(horizontal * aspect)};
}

void Flight::_serve_pulse_request() {
    if (!pulse_requested) return;
    pulse_requested = false;
    // A request with less than a full bar is simply gone.
    if (energy < clamp_to_int64(data_.constant("energy_max", 0.0), 0)) return;
    energy = 0;
    auto shield = std::make_shared<PulseField>();
    shield->origin = player;
    // Equal origins make the shield stand still for the first sweep below.
    shield->previous_origin = player;
    shield->axes = _pulse_axes();
    shield->expansion_ticks = clamp_to_int64(data_.constant("pulse_expand_ticks", 12.0), 12);
    shield->hold_ticks = clamp_to_int64(data_.constant("pulse_hold_ticks", 120.0), 120);
    shield->fragment_ticks = clamp_to_int64(data_.constant("pulse_fragment_ticks", 18.0), 18);
    shield->reduced = reduced_effects;
    shield->active = shield->age < shield->active_ticks();
    // Tiles are cut once, for the full axes; `draw_on` only scales them while the shield opens.
    shield->tiles = build_tiles(shield->axes);
    pulse_fields.push_back(shield);
    _cue("AB_PULSE_OPEN");
    // Bullets touching the small opening ellipse go at once, without waiting for the next update.
    _absorb_pulse_bullets(*shield);
    telemetry.emit(snapshot());
}

void Flight::_absorb_pulse_bullets(const PulseField& shield) {
    // Going backwards, an erase shifts only bullets that were already tested, so none is skipped.
    for (std::size_t i = bullets.size(); i-- > 0;) {
        const ProjectileRef round = bullets[i];
        const std::optional<PulseContact> contact =
            shield.intercept(round->prior, round->pos, _projectile_hit_radius(*round));
        if (!contact) continue;
        // A full effects list costs only the splash; the bullet is still removed and counted.
        if (fx.size() < FX_LIMIT) {
            auto splash = std::make_shared<EffectRecord>();
            splash->marker = "shield_hit";
            splash->pos = contact->pos;
            splash->limit = SWALLOW_EFFECT_TICKS;
            splash->extra =
                Json{{"shield_hit", true}, {"normal", Json::array({contact->normal.x, contact->normal.y})}};
            fx.push_back(std::move(splash));
        }
        bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
        ++incentive_pulse;
        _cue("AB_PULSE_BLOCK");
    }
}

void Flight::_update_pulse_fields() {
    for (std::size_t i = pulse_fields.size(); i-- > 0;) {
        const PulseRef shield = pulse_fields[i];
        // Comparing the state before and after the step gives the end cue on the one tick the
        // shield breaks up.
        const bool was_active = shield->active;
        shield->advance(player);
        if (was_active && !shield->active) _cue("AB_PULSE_END");
        // While breaking up, a shield is neither erased nor absorbing; it stays in the list for
        // its fragments to be drawn.
        if (shield->finished()) {
            pulse_fields.erase(pulse_fields.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (shield->active) {
            _absorb_pulse_bullets(*shield);
        }
    }
}

}  // namespace tolvane
