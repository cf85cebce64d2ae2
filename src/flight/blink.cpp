// Hit geometry and the blink jump. Every contact of the flight is decided here: a round's hit
// radius, the squared distance between a round's path of one tick (or its beam) and a hull that
// moved in the same tick, whether the aircraft's moving hull crosses an enemy's, and the point
// distances the pickups use. All distances are squared; infinity means out of reach, not
// measured.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "effects/combat_effects.h"
#include "effects/exhaust_effects.h"
#include "effects/field_effects.h"
#include "enemies/enemy_special_attacks.h"
#include "flight/flight.h"
#include "platform/geometry.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

Geometry::Point point(Vec2 v) {
    return {v.x, v.y};
}

// Whether two polygons share a point: an edge of one meets an edge of the other, or a corner of
// one lies inside the other (which also covers one holding the other whole).
bool polygons_overlap(const Geometry::Polygon& a, const Geometry::Polygon& b) {
    if (a.empty() || b.empty()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Geometry::Point& a0 = a[i];
        const Geometry::Point& a1 = a[(i + 1) % a.size()];
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (Geometry::segment_distance_sq(a0, a1, b[j], b[(j + 1) % b.size()]) <= 0.0) return true;
        }
    }
    return Geometry::contains(a, b.front()) || Geometry::contains(b, a.front());
}

}  // namespace

double Flight::_projectile_hit_radius(const ProjectileRecord& round) const {
    const RoundMotionKind kind = round.motion.kind;
    if (kind == RoundMotionKind::black_hole) return FieldEffects::black_hole_radius(round);
    const double base = round.motion.radius * round.growth_scale * round.saw_scale;
    switch (kind) {
        case RoundMotionKind::fire_zone:
            return CombatEffects::fire_pool_radius(base, round.age);
        // Drawn at twice their data size, so they hit at twice it too.
        case RoundMotionKind::beam:
        case RoundMotionKind::flying_beam:
        case RoundMotionKind::flame:
        case RoundMotionKind::bounce:
        case RoundMotionKind::bubble:
            return base * 2.0;
        default:
            return base;
    }
}

double Flight::_segment_body_distance(Vec2 from, Vec2 to, const BodyShapes& shapes) const {
    return Geometry::segment_outline_distance_sq(point(from), point(to), shapes);
}

double Flight::_projectile_segment_distance(Vec2 from, Vec2 to, const BodyShapes& shapes,
                                            double limit) const {
    // The hull's centre is the origin of both ends: a path that passes farther than the limit
    // cannot touch anything inside it.
    if (Geometry::point_segment_distance_sq({0.0, 0.0}, point(from), point(to)) > limit * limit) return INF;
    return _segment_body_distance(from, to, shapes);
}

double Flight::_projectile_body_distance(const ProjectileRecord& round, const BodyShapes& shapes, Vec2 centre,
                                         Vec2 previous, double extent, double margin) const {
    const double limit = extent + margin;
    if (!round.beam_segments) {
        // A beam's end is where it stands now; an ordinary round's path starts where it was
        // before this tick, seen from where the hull was then.
        const Vec2 from = round.prior - (round.beam_end ? centre : previous);
        const Vec2 to = round.beam_end.value_or(round.pos) - centre;
        return _projectile_segment_distance(from, to, shapes, limit);
    }
    // A beam that reaches nothing (no segments) hits nothing.
    double nearest = INF;
    for (const auto& [a, b] : *round.beam_segments) {
        nearest = std::min(nearest, _projectile_segment_distance(a - centre, b - centre, shapes, limit));
    }
    return nearest;
}

double Flight::_projectile_distance(Vec2 at, const ProjectileRecord& round) const {
    if (round.beam_segments) {
        double nearest = INF;
        for (const auto& [a, b] : *round.beam_segments) {
            nearest = std::min(nearest, Geometry::point_segment_distance_sq(point(at), point(a), point(b)));
        }
        return nearest;
    }
    if (round.beam_end)
        return Geometry::point_segment_distance_sq(point(at), point(round.pos), point(*round.beam_end));
    return Geometry::point_segment_distance_sq(point(at), point(round.prior), point(round.pos));
}

double Flight::_distance_to_drag(Vec2 from, Vec2 to) const {
    return Geometry::point_segment_distance_sq({0.0, 0.0}, point(from - player_before_drag),
                                               point(to - player));
}

const BodyShapes& Flight::_player_collision_shapes() const {
    return player_collision_body.empty() ? player_body : player_collision_body;
}

bool Flight::_bodies_crossing(const EnemyRecord& enemy, Vec2 at, Vec2 before) const {
    if (enemy.ground) return false;
    // The aircraft's centre relative to the enemy at the start and at the end of the tick.
    const Vec2 start = before - enemy.prior_pos;
    const Vec2 end = at - enemy.pos;
    const double enemy_extent = enemy.body_extent > 0.0 ? enemy.body_extent : enemy.radius;
    const double reach = player_body_extent + enemy_extent;
    if (Geometry::point_segment_distance_sq({0.0, 0.0}, point(start), point(end)) > reach * reach)
        return false;
    const BodyShapes& hull = !enemy.collision_body.empty() ? enemy.collision_body : enemy.body;
    if (hull.empty()) return false;
    for (const Geometry::Polygon& polygon : _player_collision_shapes()) {
        std::vector<Geometry::Point> corners;
        corners.reserve(polygon.size() * 2);
        for (const Geometry::Point& p : polygon) {
            corners.push_back({p.x + start.x, p.y + start.y});
            corners.push_back({p.x + end.x, p.y + end.y});
        }
        const Geometry::Polygon swept = Geometry::convex_hull(std::move(corners));
        for (const Geometry::Polygon& other : hull) {
            if (polygons_overlap(swept, other)) return true;
        }
    }
    return false;
}

bool Flight::_body_collision(const EnemyRecord& enemy) const {
    return _bodies_crossing(enemy, player, swept_drag ? player_before_drag : player);
}

bool Flight::_blink_safe_at(Vec2 at) const {
    if (EnemySpecialAttacks::overlaps(*this, at) || BossFleetAttacks::overlaps(*this, at)) return false;
    for (const EnemyRef& enemy : enemies) {
        if (enemy->hp > 0 && _bodies_crossing(*enemy, at, at)) return false;
    }
    for (const ProjectileRef& bullet : bullets) {
        const double reach = _projectile_hit_radius(*bullet) + 5.0;
        const double speed = bullet->motion.speed;
        const Vec2 ahead = bullet->pos + bullet->dir * static_cast<float>(speed * 0.2);
        const double guard = player_body_extent + reach + speed * 0.2;
        if (!bullet->beam_segments && (bullet->pos - at).length_squared() > guard * guard) continue;
        // Its path of this tick against the aircraft standing at the point, then its next 0.2 s.
        if (_projectile_body_distance(*bullet, player_body, at, at, player_body_extent, reach) <=
            reach * reach) {
            return false;
        }
        if (_segment_body_distance(bullet->pos - at, ahead - at, player_body) <= reach * reach) return false;
    }
    return true;
}

void Flight::_serve_blink_request() {
    _apply_blink();
}

bool Flight::_apply_blink() {
    if (!blink_requested) return false;
    blink_requested = false;
    if (state != FlightState::flying || suspended || blink_uses <= 0 || run_tick < blink_ready_at)
        return false;

    // Farthest first, and at each distance from hard left over straight up to hard right.
    const double w = player_reference_width;
    std::vector<Vec2> candidates;
    for (const double factor : {2.0, 1.75, 1.5, 1.25, 1.0}) {
        for (int step = -6; step <= 6; ++step) {
            const double angle = step * 15.0 * std::numbers::pi / 180.0;
            const Vec2 offset{static_cast<float>(std::sin(angle) * w * factor),
                              static_cast<float>(-std::cos(angle) * w * factor)};
            const Vec2 at = _clamp_player(player + offset);
            const double distance = (at - player).length();
            if (distance < 0.8 * w || distance > 2.0 * w + 0.001 || at.y > player.y + 0.001) continue;
            if (_blink_safe_at(at)) candidates.push_back(at);
        }
    }
    if (candidates.empty()) {
        blink_blocked_until = run_tick + 60;
        _cue("UI_DENIED");
        telemetry.emit(snapshot());
        return false;
    }

    const Vec2 origin = player;
    player = candidates[static_cast<std::size_t>(
        _draw_random(Stream::blink, static_cast<std::int64_t>(candidates.size())))];
    cancel_drag();
    // The collision pass of this tick sees the aircraft standing at the landing point.
    player_before_drag = player;
    swept_drag = false;
    --blink_uses;
    _cue("AB_BLINK");
    blink_ready_at =
        run_tick +
        std::max<std::int64_t>(1, static_cast<std::int64_t>(data_.constant("blink_cooldown_ticks", 600.0)));
    blink_blocked_until = 0;

    auto effect = std::make_shared<EffectRecord>();
    effect->marker = "blink";
    effect->pos = origin;
    effect->line_end = player;
    effect->limit = 18;
    effect->extra = {{"color", aircraft_definition.contains("color") ? aircraft_definition["color"] : Json()},
                     {"bank", player_bank},
                     {"pose_scale", {player_pose_scale.x, player_pose_scale.y}},
                     {"roll", player_roll},
                     {"pitch", player_pitch}};
    _show_effect(std::move(effect), true);
    telemetry.emit(snapshot());
    return true;
}

Rect2 Flight::enemy_health_rect(const EnemyRecord& enemy) const {
    const double s = _enemy_display_scale(enemy);
    const double box_top = static_cast<double>(enemy.body_bounds.position.y) * s;
    const double box_width = static_cast<double>(enemy.body_bounds.size.x) * s;
    const double width = std::clamp(box_width * 0.8, 20.0, 84.0);
    const double height = enemy.boss ? 4.0 : 3.0;
    double top = box_top;
    if (enemy.frozen_until && run_tick < *enemy.frozen_until) top -= 5.0 * s;  // above the ice block
    if (BossFleetVisuals::has_model(*this, enemy)) {
        // The bar sits above the higher of the hull and its longest jets.
        const double jets = BossFleetVisuals::exhaust_top(*this, enemy);
        if (std::isfinite(jets)) top = std::min(top, jets * s);
    } else {
        // Enemy hulls face down, so their exhaust plumes stand above them.
        std::string asset = enemy.asset.empty() ? enemy.id : enemy.asset;
        if (enemy.phase == 2) asset += "_P2";
        const Vec2 size =
            data_.sprite_size(asset, {32.0f, 32.0f}) * static_cast<float>(2.0 * enemy.visual_scale * s);
        const Vec2 plumes = ExhaustEffects::vertical_extent(
            data_, poses_, asset, size, enemy.pose_roll.value_or(0.0), 0.0, enemy.pose_yaw.value_or(0.0));
        top = std::min(top, static_cast<double>(plumes.x));
    }
    // The bar shakes with its hull.
    const Vec2 at = enemy.pos + _enemy_hit_pose(enemy).first;
    const double x = std::clamp(static_cast<double>(at.x) - width / 2.0, 2.0,
                                std::max(2.0, static_cast<double>(arena.x) - width - 2.0));
    const double y = std::max(2.0, static_cast<double>(at.y) + top - 7.0);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
            static_cast<float>(height)};
}

}  // namespace tolvane
