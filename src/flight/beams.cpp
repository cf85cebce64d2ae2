// Beams: shots that are a segment or a chain of segments rather than a body. A travelling beam
// stretches out from the ship and then flies up the screen; a held beam stays on its port of the
// ship; the targeted ray locks onto an enemy, casts itself toward it and then refracts from enemy
// to enemy. Each step writes what hits (`beam_segments`), what is drawn (`draw_segments`), the far
// end and whether anything of the beam exists now.

#include <algorithm>
#include <cmath>
#include <limits>

#include "flight/flight.h"

namespace tolvane {

namespace {

constexpr Vec2 UP{0.0f, -1.0f};

// The end cap of a travelling beam, and the inset of a held beam that keeps its end on screen.
double end_cap(double radius) {
    return std::clamp(radius * 2.0 * 1.3, 10.0, 22.0);
}

}  // namespace

Vec2 Flight::_beam_origin(const ProjectileRecord& beam) const {
    if (beam.port) return _player_port(*beam.port) + beam.port_offset;
    return player + beam.offset;
}

std::optional<BeamSegment> Flight::_clip_beam_segment(Vec2 from, Vec2 to, Vec2 inset) const {
    const Vec2 delta = to - from;
    double low = 0.0, high = 1.0;
    const double starts[2] = {from.x, from.y};
    const double deltas[2] = {delta.x, delta.y};
    const double insets[2] = {inset.x, inset.y};
    const double sizes[2] = {arena.x, arena.y};
    for (int axis = 0; axis < 2; ++axis) {
        const double lo = insets[axis], hi = sizes[axis] - insets[axis];
        if (std::abs(deltas[axis]) < 0.0001) {
            if (starts[axis] < lo || starts[axis] > hi) return std::nullopt;
            continue;
        }
        const double a = (lo - starts[axis]) / deltas[axis];
        const double b = (hi - starts[axis]) / deltas[axis];
        low = std::max(low, std::min(a, b));
        high = std::min(high, std::max(a, b));
        if (low > high) return std::nullopt;
    }
    return BeamSegment{from + delta * static_cast<float>(low), from + delta * static_cast<float>(high)};
}

bool Flight::_move_flying_beam(ProjectileRecord& beam) {
    const RoundMotion& s = beam.motion;
    const Vec2 from = beam.pos;
    const Vec2 heading = beam.dir;
    const std::int64_t age = beam.age + 1;
    const double diagonal = std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));

    // While it stretches out its tail stays at the launch point.
    const double travel = age > LASER_EXTEND_TICKS ? s.speed / 60.0 : 0.0;
    const Vec2 tail = from + heading * static_cast<float>(travel);
    const double length = beam.beam_length > 0.0 ? beam.beam_length : (s.range > 0.0 ? s.range : diagonal);
    const double stretch = std::min(static_cast<double>(age) / static_cast<double>(LASER_EXTEND_TICKS), 1.0);
    const Vec2 head = tail + heading * static_cast<float>(length * stretch);

    const double cap = s.matrix_inset.value_or(end_cap(s.radius));
    const Vec2 inset{std::abs(heading.x) > 0.001f ? static_cast<float>(cap) : 0.0f,
                     std::abs(heading.y) > 0.001f ? static_cast<float>(cap) : 0.0f};
    std::optional<BeamSegment> visible = _clip_beam_segment(tail, head, {});
    // The drawn end stays clear of the screen edge by the cap; the hit still reaches the edge and
    // covers the whole way the tail travelled this tick.
    if (const auto capped = _clip_beam_segment(tail, head, inset); capped && visible)
        visible->second = capped->second;
    const std::optional<BeamSegment> swept = _clip_beam_segment(from, head, {});

    beam.pos = beam.line = tail;
    beam.prior = from;
    beam.draw_segments.clear();
    if (visible) beam.draw_segments.push_back(*visible);
    beam.beam_segments.emplace();
    if (swept) beam.beam_segments->push_back(*swept);
    beam.active = visible.has_value();
    beam.beam_end = visible ? visible->second : head;
    beam.age = age;
    return beam.active;
}

void Flight::_move_beam(ProjectileRecord& beam) {
    const RoundMotion& s = beam.motion;
    if (beam.owner == "W05" && s.link_nearest) {
        _move_targeted_ray(beam);
        return;
    }
    const Vec2 origin = _beam_origin(beam);
    Vec2 heading = beam.launch_direction.value_or(UP);
    const double reach = s.range;
    std::vector<BeamSegment> segments;
    std::set<std::int64_t> targets;

    if (s.link_nearest) {
        // A chain: the first link within the beam's reach, every later one within half the
        // arena's height of the enemy before it, never visiting one enemy twice.
        Vec2 point = origin;
        for (std::int64_t link = 0; link <= s.ray_links; ++link) {
            const double limit = link == 0 ? (reach > 0.0 ? reach : std::numeric_limits<double>::infinity())
                                           : static_cast<double>(arena.y) * LINK_HEIGHT_RATIO;
            const EnemyRef enemy = _nearest_enemy(point, limit, std::nullopt, &targets);
            if (!enemy) break;
            segments.emplace_back(point, enemy->pos);
            targets.insert(enemy->serial);
            point = enemy->pos;
        }
    } else if (s.kind == RoundMotionKind::flame) {
        // A flame reaches as far as its range toward the nearest enemy in it; without a range it
        // finds none.
        const EnemyRef enemy = reach > 0.0 ? _nearest_enemy(origin, reach) : nullptr;
        if (enemy) {
            const Vec2 toward = (enemy->pos - origin).normalized();
            if (toward.length_squared() > 0.0f) heading = toward;
            segments.emplace_back(origin, origin + heading * static_cast<float>(reach));
        }
    } else {
        // A straight beam stops at the top edge and at the side edges, never at the bottom.
        double length =
            reach > 0.0 ? reach : std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));
        const double inset = s.endpoint_glow ? end_cap(s.radius) : 0.0;
        if (heading.y < 0.0f)
            length = std::min(length, std::max(0.0, (static_cast<double>(origin.y) - inset) / -heading.y));
        if (heading.x < -0.001f) {
            length = std::min(length, std::max(0.0, (static_cast<double>(origin.x) - inset) / -heading.x));
        } else if (heading.x > 0.001f) {
            length = std::min(length,
                              std::max(0.0, (static_cast<double>(arena.x) - inset - origin.x) / heading.x));
        }
        segments.emplace_back(origin, origin + heading * static_cast<float>(length));
    }

    beam.pos = beam.prior = origin;
    beam.active = !segments.empty();
    beam.beam_end = segments.empty() ? origin : segments.back().second;
    beam.beam_segments = std::move(segments);
    beam.ray_targets = std::move(targets);
    ++beam.age;
}

EnemyRef Flight::_ray_locked_enemy(std::int64_t serial, Vec2 origin, double reach,
                                   const std::set<std::int64_t>& excluded) const {
    if (excluded.contains(serial)) return nullptr;
    const auto found = std::find_if(enemies.begin(), enemies.end(),
                                    [&](const EnemyRef& enemy) { return enemy->serial == serial; });
    if (found == enemies.end()) return nullptr;
    const EnemyRef& enemy = *found;
    if (!_targetable(*enemy) || enemy->pos.y > arena.y) return nullptr;
    if (reach > 0.0 && static_cast<double>((enemy->pos - origin).length()) > reach) return nullptr;
    return enemy;
}

void Flight::_move_targeted_ray(ProjectileRecord& beam) {
    const RoundMotion& s = beam.motion;
    const Vec2 origin = _beam_origin(beam);
    const double reach = s.range;
    std::vector<RayLock> locks = beam.ray_locks;
    std::set<std::int64_t> targets, reserved;
    std::vector<BeamSegment> visible, connected;
    Vec2 point = origin;
    bool casting = false;

    for (std::int64_t link = 0; link <= s.ray_links; ++link) {
        const double limit = link == 0 ? reach : static_cast<double>(arena.y) * LINK_HEIGHT_RATIO;
        const auto index = static_cast<std::size_t>(link);
        EnemyRef enemy =
            index < locks.size() ? _ray_locked_enemy(locks[index].serial, point, limit, reserved) : nullptr;
        if (!enemy) {
            // This link and every later one are cast anew.
            enemy = _nearest_enemy(point, limit > 0.0 ? limit : std::numeric_limits<double>::infinity(),
                                   std::nullopt, &reserved);
            locks.resize(std::min(locks.size(), index));
            if (!enemy) break;
            const double step = std::max(1.0, s.cast_speed / 60.0);
            const double distance = static_cast<double>((enemy->pos - point).length());
            locks.push_back(
                RayLock{enemy->serial, 0,
                        std::max(s.cast_min_ticks, static_cast<std::int64_t>(std::ceil(distance / step)))});
            if (link == 0) {
                beam.ray_visual_age = 0;
                _cue("WP_W05_START");
            }
        }
        reserved.insert(enemy->serial);
        RayLock& lock = locks[index];
        lock.cast_age = std::min(lock.cast_ticks, lock.cast_age + 1);
        const double progress = static_cast<double>(lock.cast_age) /
                                static_cast<double>(std::max<std::int64_t>(1, lock.cast_ticks));
        visible.emplace_back(point, point + (enemy->pos - point) * static_cast<float>(progress));
        // Later links wait for this one.
        if (progress < 1.0) {
            casting = true;
            break;
        }
        connected.emplace_back(point, enemy->pos);
        enemy->ray_contact_at = run_tick;
        targets.insert(enemy->serial);
        point = enemy->pos;
    }

    // The ray deals nothing while any link is still being cast, and its life counts only the
    // ticks it was fully connected to at least one enemy.
    beam.ray_locks = std::move(locks);
    beam.ray_casting = casting;
    beam.pos = beam.prior = origin;
    beam.active = !visible.empty();
    beam.beam_end = visible.empty() ? origin : visible.back().second;
    beam.draw_segments = std::move(visible);
    beam.beam_segments = casting ? std::vector<BeamSegment>{} : std::move(connected);
    beam.ray_targets = casting ? std::set<std::int64_t>{} : std::move(targets);
    if (beam.active) ++beam.ray_visual_age;
    if (!casting && !beam.ray_targets.empty()) ++beam.age;
}

}  // namespace tolvane
