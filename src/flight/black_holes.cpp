// Black holes: the gravity pass that catches, pulls and shakes enemies, the hunting hole's move,
// the evolved hole's poison and the slow-down of enemy rounds inside a hole. A hole catches an
// enemy whose centre comes inside its reach and pulls it, in a slow spiral, toward where the hole
// stood at the catch; bosses and mini-bosses are not moved but shake.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "effects/field_effects.h"
#include "flight/flight.h"
#include "flight/resistance.h"
#include "services/evolution.h"

namespace tolvane {

namespace {

bool is_black_hole(const ProjectileRecord& shot) {
    return shot.motion.kind == RoundMotionKind::black_hole;
}

// `from` moved toward `to` by at most `step`.
Vec2 move_toward(Vec2 from, Vec2 to, double step) {
    // The result lands exactly on `to` once the remaining way fits in one step, so callers may
    // compare positions for equality afterwards. The second test returns before the division when
    // the two points coincide and the step is negative.
    const Vec2 offset = to - from;
    const double length = static_cast<double>(offset.length());
    if (length <= step || length <= 0.0) return to;
    return from + offset * static_cast<float>(step / length);
}

}  // namespace

// An anchored enemy's stored position includes its shake, so the last offset has to come off
// before anything measures from it. The offset is zeroed rather than reset, which makes a repeated
// call subtract nothing.
void Flight::_restore_gravity_shake(EnemyRecord& enemy) {
    if (!enemy.gravity_shake) return;
    enemy.pos -= *enemy.gravity_shake;
    enemy.gravity_shake = Vec2{};
}

// An entry in `captured` outlives its capture: it stays as the record that this hole has already
// caught the enemy, and only `until` tells whether it still holds. The end is exclusive, so a
// catch at tick 100 with 60 capture ticks holds through tick 159.
bool Flight::_black_hole_capture_active(const ProjectileRecord& hole, const EnemyRecord& enemy) const {
    if (hole.motion.pull_ratio <= 0.0) return false;
    const auto capture = hole.captured.find(enemy.serial);
    return capture != hole.captured.end() && run_tick < capture->second.until;
}

// A negative id means no owner. The owner id alone proves nothing, since it can outlast both the
// hole and the capture, so the hole must still be among the shots with a running capture of this
// enemy.
ProjectileRef Flight::_held_gravity_field(const EnemyRecord& enemy) const {
    const std::int64_t owner = enemy.gravity_owner.value_or(-1);
    if (owner < 0) return nullptr;
    for (const ProjectileRef& shot : shots) {
        if (shot->gravity_id == owner && _black_hole_capture_active(*shot, enemy)) return shot;
    }
    return nullptr;
}

bool Flight::_gravity_is_active(const EnemyRecord& enemy) const {
    return _held_gravity_field(enemy) != nullptr;
}

// Compares squared lengths, and `ratio` widens or narrows the reach for a caller that wants a
// different limit.
bool Flight::_field_contains_center(const ProjectileRecord& hole, const EnemyRecord& enemy,
                                    double ratio) const {
    const double reach = FieldEffects::black_hole_radius(hole) * ratio;
    return static_cast<double>((enemy.pos - hole.pos).length_squared()) <= reach * reach;
}

// Unlike the centre test, this one is met as soon as the hull comes within reach. The hull is
// stored relative to the enemy's centre, so the hole is moved into that frame and passed as a
// segment of zero length; the distance returned is squared.
bool Flight::_field_touches(const ProjectileRecord& hole, const EnemyRecord& enemy) const {
    const double reach = FieldEffects::black_hole_radius(hole);
    const Vec2 centre = hole.pos - enemy.pos;
    return _segment_body_distance(centre, centre, enemy.body) <= reach * reach;
}

Vec2 Flight::_clamp_gravity_position(const EnemyRecord& enemy, Vec2 at) const {
    // The margin is capped at 45% of the arena's width, so a very large hull still has some room:
    // at a width of 400 and an extent of 250 the margin is 180 and x may run from 180 to 220. The
    // inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    const float margin = static_cast<float>(std::min(enemy.body_extent, static_cast<double>(arena.x) * 0.45));
    return {std::clamp(at.x, margin, std::max(margin, arena.x - margin)),
            std::clamp(at.y, margin, std::max(margin, arena.y - margin))};
}

// Overlapping holes do not multiply: the smallest factor among those touching the round applies,
// so 0.5 and 0.7 give 0.5. A round outside every hole gets 1.
double Flight::_black_hole_bullet_factor(const ProjectileRecord& round) const {
    double factor = 1.0;
    bool found = false;
    for (const ProjectileRef& shot : shots) {
        if (!is_black_hole(*shot)) continue;
        const double reach = FieldEffects::black_hole_radius(*shot) + _projectile_hit_radius(round);
        if (static_cast<double>((round.pos - shot->pos).length_squared()) > reach * reach) continue;
        factor = found ? std::min(factor, shot->motion.bullet_slow) : shot->motion.bullet_slow;
        found = true;
    }
    return factor;
}

// `position` comes in as the place the enemy's own path wants and goes out as the place it may
// take. While a hole holds the enemy, that is the position `_update_black_holes` last stored in
// the capture.
void Flight::_black_hole_pull(EnemyRecord& enemy, Vec2& position) {
    if (const ProjectileRef hole = _held_gravity_field(enemy)) {
        position = hole->captured.find(enemy.serial)->second.pos;
        return;
    }
    if (!enemy.gravity_owner && !enemy.gravity_recover) return;
    // Let go: back toward where its own path now is, at its own pace (at least 1 unit a second).
    const double step = std::max(1.0, enemy.speed) / 60.0;
    if (static_cast<double>((position - enemy.pos).length()) <= step) {
        enemy.gravity_recover = false;
        return;
    }
    position = move_toward(enemy.pos, position, step);
    enemy.gravity_recover = true;
}

void Flight::_update_black_holes() {
    // This must come first for the whole list: the catch tests, the capture's start and the
    // anchored branch below all read positions and expect them without shake.
    for (const EnemyRef& enemy : enemies) _restore_gravity_shake(*enemy);

    std::map<std::int64_t, ProjectileRef> pulling_by_id;
    std::vector<ProjectileRef> pulling, evolved;
    for (const ProjectileRef& shot : shots) {
        if (!is_black_hole(*shot)) continue;
        if (shot->motion.pull_ratio > 0.0) {
            pulling.push_back(shot);
            pulling_by_id.emplace(shot->gravity_id, shot);
        }
        if (shot->motion.evolved) evolved.push_back(shot);
    }

    for (const EnemyRef& held : enemies) {
        EnemyRecord& enemy = *held;
        if (enemy.ground || !_targetable(enemy)) continue;
        if (prologue && (enemy.boss || prologue->carrier_waiting(enemy))) continue;

        // An evolved hole poisons once per exit: on the first tick outside after a tick inside.
        for (const ProjectileRef& hole : evolved) {
            // Only enemies this hole has caught at some time can be poisoned by it. An unset
            // `evolved_inside` counts as inside, so an enemy already out at its first check is
            // still poisoned, while a return into the field arms the next exit.
            const auto capture = hole->captured.find(enemy.serial);
            if (capture == hole->captured.end()) continue;
            const bool inside = _black_hole_capture_active(*hole, enemy) || _field_touches(*hole, enemy);
            if (!inside && capture->second.evolved_inside.value_or(true))
                _apply_black_hole_poison(*hole, enemy, capture->second);
            capture->second.evolved_inside = inside;
        }

        ProjectileRef holder;
        if (const auto owner = pulling_by_id.find(enemy.gravity_owner.value_or(-1));
            owner != pulling_by_id.end()) {
            if (_black_hole_capture_active(*owner->second, enemy)) holder = owner->second;
        }
        if (!holder) {
            // A new catch: the nearest hole that never caught this enemy and holds its centre.
            double best = 0.0;
            for (const ProjectileRef& hole : pulling) {
                // An expired capture also excludes the hole, so one hole catches an enemy at most
                // once. An enemy whose capture has just ended can pass to another hole in the same
                // tick.
                if (hole->captured.contains(enemy.serial) || !_field_contains_center(*hole, enemy)) continue;
                const double distance = static_cast<double>((hole->pos - enemy.pos).length_squared());
                if (!holder || distance < best) {
                    holder = hole;
                    best = distance;
                }
            }
            if (!holder) {
                // Anchored enemies were never pulled off their path, so they have no way back to
                // make.
                if (enemy.gravity_owner && !Resistance::anchored(enemy)) enemy.gravity_recover = true;
                enemy.gravity_owner.reset();
                continue;
            }
            enemy.gravity_owner = holder->gravity_id;
            GravityCapture caught;
            // Start and anchor stay fixed for the whole capture; a hole that moves on does not
            // drag its goal along.
            caught.pos = caught.start = enemy.pos;
            caught.anchor = holder->pos;
            caught.until = run_tick + holder->motion.capture_ticks;
            holder->captured[enemy.serial] = caught;
        }
        enemy.gravity_recover = false;
        GravityCapture& capture = holder->captured.find(enemy.serial)->second;

        // Frozen: no pull, and the pull's clock waits (the capture's end does not).
        if (enemy.frozen_until && run_tick < *enemy.frozen_until) {
            capture.pos = enemy.pos;
            continue;
        }
        // Counted before use, so the first tick of pull sees 1.
        ++capture.elapsed;
        const Vec2 before = enemy.pos;

        if (Resistance::anchored(enemy)) {
            capture.pos = before;
            // The shake was already taken off at the top of the pass, so an enemy holding for its
            // volley stands still.
            if (enemy.volley_holding) continue;
            enemy.gravity_shake = FieldEffects::capture_shake(holder->age, enemy.serial, reduced_effects);
            enemy.pos = before + *enemy.gravity_shake;
            continue;
        }

        const double ratio = std::clamp(holder->motion.pull_ratio, 0.0, 1.0);
        // With a catch at x 100, the anchor at x 200 and a ratio of 0.6, the goal is x 160.
        const Vec2 goal = capture.start + (capture.anchor - capture.start) * static_cast<float>(ratio);
        const Vec2 pulled = goal + FieldEffects::pull_offset(*holder, before - goal, capture.elapsed);
        // Never past the goal: the way from the catch point is at most as long as the goal's.
        Vec2 way = _clamp_gravity_position(enemy, pulled) - capture.start;
        const double longest = static_cast<double>((goal - capture.start).length());
        const double length = static_cast<double>(way.length());
        // Continuing that example, the longest way is 60; a way of 75 is scaled by 0.8 back to 60.
        if (length > longest && length > 0.0) way = way * static_cast<float>(longest / length);
        const Vec2 at = capture.start + way;
        enemy.pos = at;
        // The sideways part of the pull is carried into the enemy's start and motion origin, so
        // whatever is computed from them shifts with it. The vertical part is not.
        enemy.start.x += at.x - before.x;
        enemy.motion_origin.x += at.x - before.x;
        capture.pos = at;
    }
}

void Flight::_move_hunting_black_hole(ProjectileRecord& hole) {
    const double reach = FieldEffects::black_hole_radius(hole);
    const double speed = hole.motion.speed;
    const Vec2 start = hole.pos;
    std::int64_t lock = hole.hunt_target_serial;
    EnemyRef target;
    for (const EnemyRef& enemy : enemies) {
        // A living enemy that cannot be targeted right now still keeps the lock; the check further
        // down decides whether the hole follows it.
        if (enemy->serial == lock && enemy->hp > 0) {
            target = enemy;
            break;
        }
    }
    if (lock >= 0 && !target) {
        // Gone from the field: the lock waits only for an enemy due to come back.
        const bool returning = std::any_of(
            spawn_plan.begin(), spawn_plan.end(),
            [&](const SpawnRef& request) { return request->serial == lock && request->hp.value_or(0) > 0; });
        if (!returning) lock = -1;
    }
    if (lock < 0) {
        // The first enemy inside the hole, not the nearest.
        for (const EnemyRef& enemy : enemies) {
            if (_targetable(*enemy) && _field_contains_center(hole, *enemy)) {
                lock = enemy->serial;
                target = enemy;
                _cue("WP_W12_HUNT");
                break;
            }
        }
    }
    hole.hunt_target_serial = lock;
    hole.prior = start;

    if (lock >= 0) {
        // A followed target is kept up to the release ratio, but one that was lost must come back
        // inside the plain reach. With a reach of 100 and a ratio of 1.5, it is followed out to
        // 150 and picked up again only within 100.
        const double tracking = hole.hunt_phase == "out_of_range" ? 1.0 : hole.motion.hunt_release_ratio;
        if (target && _targetable(*target) && _field_contains_center(hole, *target, tracking)) {
            hole.pos = move_toward(start, target->pos, speed / 60.0);
            hole.hunt_phase = hole.pos == target->pos ? "holding" : "seek";
        } else {
            // The hole stays where it is and keeps its lock, also while the target is absent and
            // due to return.
            hole.hunt_phase = "out_of_range";
        }
    } else {
        hole.hunt_phase = "wander";
        Vec2 d = hole.wander_dir.value_or(Vec2{0.0f, -1.0f});
        // The heading swings up to 0.28 radians, about 16 degrees, to either side of the base
        // direction. Only the base direction is saved, so the swings do not add up over time.
        Vec2 heading = d.rotated(
            static_cast<float>(std::sin(static_cast<double>(hole.age) * 0.08 + hole.wander_phase) * 0.28));
        const float inset = static_cast<float>(std::min(reach, std::min(arena.x, arena.y) * 0.45));
        const Vec2 low{inset, inset};
        const Vec2 high{std::max(inset, arena.x - inset), std::max(inset, arena.y - inset)};
        const double drift = speed * hole.motion.wander_ratio / 60.0;
        const Vec2 probe = start + heading * static_cast<float>(drift);
        if (probe.x < low.x || probe.x > high.x) {
            // Both are flipped: the base direction so that later ticks keep going away from the
            // edge, the heading so that this tick's move already does.
            d.x = -d.x;
            heading.x = -heading.x;
        }
        if (probe.y < low.y || probe.y > high.y) {
            d.y = -d.y;
            heading.y = -heading.y;
        }
        hole.wander_dir = d;
        const Vec2 aim = start + heading * static_cast<float>(drift);
        const Vec2 goal{std::clamp(aim.x, low.x, high.x), std::clamp(aim.y, low.y, high.y)};
        // The step limit matters when the hole starts outside the bounds: it drifts back in
        // instead of jumping to the clamped goal.
        hole.pos = move_toward(start, goal, drift);
    }
    // A hole that did not move keeps its last direction, as a zero offset has none.
    if (hole.pos != start) hole.dir = (hole.pos - start).normalized();
    hole.line = hole.pos;
    ++hole.age;
}

// Poisons the enemies still inside, whose exit the regular pass has not seen. Nothing is marked as
// done here, so a second call for the same hole would poison them again.
void Flight::_release_black_hole_poison(ProjectileRecord& hole) {
    if (!hole.motion.evolved || hole.captured.empty()) return;
    for (const EnemyRef& enemy : enemies) {
        const auto capture = hole.captured.find(enemy->serial);
        if (capture == hole.captured.end() || !capture->second.evolved_inside.value_or(true)) continue;
        if (_targetable(*enemy)) _apply_black_hole_poison(hole, *enemy, capture->second);
    }
}

void Flight::_apply_black_hole_poison(const ProjectileRecord& hole, EnemyRecord& enemy,
                                      const GravityCapture& capture) {
    // A hit value stored in the capture takes precedence; otherwise it is worked out from the
    // current bonuses. An attack of 40 with a bonus of 0.25 and a run multiplier of 1 gives 50.
    const std::int64_t baseline = capture.evolved_hit
                                      ? *capture.evolved_hit
                                      : std::llround(static_cast<double>(hole.attack) *
                                                     (1.0 + attribute_bonus) * run_attack_multiplier());
    // Rounding could bring a weak hit down to 0, so the strike is at least 1.
    const std::int64_t strike =
        std::max<std::int64_t>(1, std::llround(static_cast<double>(baseline) * Evolution::POISON_FACTOR));
    _apply_poison(enemy, strike, "W12");
}

}  // namespace tolvane
