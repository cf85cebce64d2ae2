// The pulse shield: a full energy bar spent on an ellipse around the aircraft that swallows the
// enemy bullets whose paths touch it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flight/flight.h"
#include "platform/geometry.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

// The smallest share of its size a shield opens at.
constexpr double OPENING_SHARE = 0.06;
// How long the splash of a swallowed bullet shows.
constexpr std::int64_t SWALLOW_EFFECT_TICKS = 12;

using Piece = std::vector<Vec2>;

double cross(Vec2 a, Vec2 b, Vec2 p) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(p.x) - a.x);
}

// The unit circle as the 64-sided polygon the tiles are clipped to, counter-clockwise.
const Piece& unit_circle() {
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
    if (hull.size() > 1 && hull.front().x == hull.back().x && hull.front().y == hull.back().y)
        hull.pop_back();
    if (hull.size() < 3 || Geometry::area(hull) <= 0.0001) return {};
    Piece result;
    for (const Geometry::Point& p : hull)
        result.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return result;
}

std::int64_t non_negative_mod(std::int64_t value, std::int64_t divisor) {
    return ((value % divisor) + divisor) % divisor;
}

// The hexagon tiles of a shield with full half axes `axes`: a grid of flat-topped hexagons, every
// odd column half a cell down, clipped to the ellipse.
std::vector<PulseTile> build_tiles(Vec2 axes) {
    std::vector<PulseTile> tiles;
    if (!(axes.x > 0.0f) || !(axes.y > 0.0f)) return tiles;
    const double r = std::clamp(axes.x * 0.32, 7.0, 12.0);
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
            const double cy =
                (static_cast<double>(row) + 0.5 * static_cast<double>(non_negative_mod(column, 2))) * r *
                std::sqrt(3.0);
            const Vec2 c = unit(cx, cy);
            if (c.dot(c) > 1.8f) continue;
            std::vector<Piece> inner;
            const Piece inner_piece = cleaned(clip_to_circle(hexagon(c, 0.38 * r)));
            if (!inner_piece.empty()) inner.push_back(inner_piece);
            std::vector<std::pair<Vec2, Vec2>> traces;
            for (int k = 0; k < 6; k += 2) {
                const double a = std::numbers::pi / 3.0 * k;
                const Vec2 from = c + unit(std::cos(a) * 0.5 * r, std::sin(a) * 0.5 * r);
                const Vec2 to = c + unit(std::cos(a) * 0.76 * r, std::sin(a) * 0.76 * r);
                if (from.dot(from) <= 1.0f && to.dot(to) <= 1.0f) traces.emplace_back(from, to);
            }
            const Piece outer = cleaned(clip_to_circle(hexagon(c, r)));
            if (outer.empty()) continue;
            tiles.push_back(PulseTile{outer, inner, traces, non_negative_mod(row + column, 3)});
        }
    }
    return tiles;
}

}  // namespace

Vec2 PulseField::current_axes() const {
    const double t =
        expansion_ticks > 0
            ? std::clamp(static_cast<double>(age) / static_cast<double>(expansion_ticks), 0.0, 1.0)
            : 1.0;
    const double share = std::max(OPENING_SHARE, 1.0 - std::pow(1.0 - t, 3.0));
    return {static_cast<float>(axes.x * share), static_cast<float>(axes.y * share)};
}

void PulseField::advance(Vec2 player) {
    previous_origin = origin;
    // Once it breaks up, the fragments stay where the shield was.
    if (active) origin = player;
    ++age;
    active = age < active_ticks();
}

std::optional<PulseContact> PulseField::intercept(Vec2 from, Vec2 to, double radius) const {
    if (!active) return std::nullopt;
    const Vec2 now = current_axes();
    const double bx = static_cast<double>(now.x) + radius;
    const double by = static_cast<double>(now.y) + radius;
    if (!(bx > 0.0) || !(by > 0.0)) return std::nullopt;
    // The bullet's path in the frame of the moving shield, scaled so the grown ellipse is the
    // unit circle.
    const double sx = (from.x - previous_origin.x) / bx;
    const double sy = (from.y - previous_origin.y) / by;
    const double ex = (to.x - origin.x) / bx;
    const double ey = (to.y - origin.y) / by;
    double t = 0.0;
    const double start_squared = sx * sx + sy * sy;
    if (start_squared > 1.0) {
        const double ax = ex - sx;
        const double ay = ey - sy;
        const double a = ax * ax + ay * ay;
        if (a <= 0.000001) return std::nullopt;
        const double b = 2.0 * (sx * ax + sy * ay);
        const double c = start_squared - 1.0;
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant < 0.0) return std::nullopt;
        t = (-b - std::sqrt(discriminant)) / (2.0 * a);
        if (t < 0.0 || t > 1.0) return std::nullopt;
    }
    double px = from.x + (to.x - from.x) * t;
    double py = from.y + (to.y - from.y) * t;
    const double cx = previous_origin.x + (origin.x - previous_origin.x) * t;
    const double cy = previous_origin.y + (origin.y - previous_origin.y) * t;
    const double lx = px - cx;
    const double ly = py - cy;
    const double qx = now.x > 0.0f ? lx / now.x : 0.0;
    const double qy = now.y > 0.0f ? ly / now.y : 0.0;
    const double local_squared = qx * qx + qy * qy;
    if (local_squared > 1.0) {
        // A bullet caught by its radius touches the shield's own edge.
        const double length = std::sqrt(local_squared);
        px = cx + lx / length;
        py = cy + ly / length;
    }
    const double ax2 = static_cast<double>(now.x) * now.x;
    const double ay2 = static_cast<double>(now.y) * now.y;
    double nx = ax2 > 0.0 ? (px - cx) / ax2 : 0.0;
    double ny = ay2 > 0.0 ? (py - cy) / ay2 : 0.0;
    const double normal_length = std::sqrt(nx * nx + ny * ny);
    if (normal_length > 0.0) {
        nx /= normal_length;
        ny /= normal_length;
    } else {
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
    shield->previous_origin = player;
    shield->axes = _pulse_axes();
    shield->expansion_ticks = clamp_to_int64(data_.constant("pulse_expand_ticks", 12.0), 12);
    shield->hold_ticks = clamp_to_int64(data_.constant("pulse_hold_ticks", 120.0), 120);
    shield->fragment_ticks = clamp_to_int64(data_.constant("pulse_fragment_ticks", 18.0), 18);
    shield->reduced = reduced_effects;
    shield->active = shield->age < shield->active_ticks();
    shield->tiles = build_tiles(shield->axes);
    pulse_fields.push_back(shield);
    _cue("AB_PULSE_OPEN");
    _absorb_pulse_bullets(*shield);
    telemetry.emit(snapshot());
}

void Flight::_absorb_pulse_bullets(const PulseField& shield) {
    for (std::size_t i = bullets.size(); i-- > 0;) {
        const ProjectileRef round = bullets[i];
        const std::optional<PulseContact> contact =
            shield.intercept(round->prior, round->pos, _projectile_hit_radius(*round));
        if (!contact) continue;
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
        const bool was_active = shield->active;
        shield->advance(player);
        if (was_active && !shield->active) _cue("AB_PULSE_END");
        if (shield->finished()) {
            pulse_fields.erase(pulse_fields.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (shield->active) {
            _absorb_pulse_bullets(*shield);
        }
    }
}

}  // namespace tolvane
