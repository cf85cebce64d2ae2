// Enemy motion and poses: once per tick every airborne enemy moves by its kind of motion, freezes
// hold it, ice pushes and black holes shift it, an enemy that left the field goes on its return
// pass, and each hull turns and banks with its movement (which also reshapes what it collides
// with). Then the enemies that left are removed and the first sightings recorded.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>
#include <utility>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_expansion.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/expansion_attacks.h"
#include "enemies/guidance.h"
#include "enemies/opening_formations.h"
#include "flight/angles.h"
#include "flight/flight.h"
#include "flight/resistance.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEGREE = PI / 180.0;

// How far ordinary hulls bank at full sideways speed, in degrees.
constexpr std::array<std::pair<std::string_view, double>, 15> ROLL_LIMITS{{
    {"E01", 30.0},
    {"E09", 30.0},
    {"E17", 30.0},
    {"E19", 30.0},
    {"E20", 30.0},
    {"E03", 36.0},
    {"E05", 36.0},
    {"B20", 36.0},
    {"E04", 24.0},
    {"E07", 24.0},
    {"E18", 24.0},
    {"E21", 24.0},
    {"E02", 12.0},
    {"E06", 12.0},
    {"E08", 12.0},
}};
constexpr double DEFAULT_ROLL_LIMIT = 12.0;

// Points of the circle that stands for a hull without any outline.
constexpr int CIRCLE_POINTS = 16;

// The turn per tick toward a formation member's flight direction and toward a crossing aim.
constexpr double FORMATION_YAW_STEP = 0.14;
constexpr double CROSSING_YAW_STEP = 0.17;
constexpr double FORMATION_ROLL_STEP = 3.0 * DEGREE;
// Fixed limits handed to turn_toward, unlike the two EASE values below, which are shares of the
// angle still to go and so slow down near the goal.
constexpr double FLEET_ROLL_STEP = 2.5 * DEGREE;
constexpr double ROLL_EASE = 0.15;
constexpr double FLEET_YAW_EASE = 0.11;
// The stunt roll of the thunder strikers takes this many ticks per turn.
constexpr double STUNT_ROLL_TICKS = 84.0;

// Eases in and out with no speed at either end: 0.25 gives 0.156, 0.5 gives 0.5. Input outside 0
// to 1 is clamped, so the result stays in that range too.
double smooth_step(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The asset name is looked up before the id, so a hull drawn as "B20" banks up to 36 degrees even
// if its id is listed with 12. An asset that is not in the table falls through to the id. The
// result is in radians.
double roll_limit_of(const EnemyRecord& enemy) {
    for (std::string_view hull : {std::string_view(enemy.asset), std::string_view(enemy.id)}) {
        if (hull.empty()) continue;
        for (const auto& [name, limit] : ROLL_LIMITS) {
            if (name == hull) return limit * DEGREE;
        }
    }
    return DEFAULT_ROLL_LIMIT * DEGREE;
}

// The yaw that points a hull along a direction (0 faces down the screen).
double yaw_of(Vec2 direction) {
    // Screen y grows downward, so (0, 1) gives 0, (-1, 0) gives +90 degrees and (1, 0) gives -90.
    // _enemy_body turns outlines with the same sign.
    return std::atan2(-static_cast<double>(direction.x), static_cast<double>(direction.y));
}

Vec2 down(double distance) {
    return {0.0f, static_cast<float>(distance)};
}

}  // namespace

// The director goes first, then each airborne enemy is moved, posed and allowed to fire in one
// pass. Enemies that left are just skipped there; a second pass takes them out of the list, so no
// index shifts while enemies are still moving.
void Flight::_move_enemies() {
    EnemyDirector::advance(*this);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // A copy of the list entry, not a reference into the list, so it stays valid if the list
        // grows and relocates its entries during this step.
        const EnemyRef held = enemies[i];
        EnemyRecord& enemy = *held;
        // Ground units move themselves.
        if (enemy.ground) continue;
        // Taken before the rest of the step changes pos, so the movement passed to the pose below
        // includes path, ice, black hole and the clamp at the sides.
        enemy.prior_pos = enemy.pos;
        _restore_gravity_shake(enemy);
        const double speed = prologue ? prologue->approach_speed(enemy, enemy.speed) : enemy.speed;
        const std::int64_t age = tick - enemy.born;

        // Freezes run on run_tick while ages run on tick. The end is exclusive: at run_tick ==
        // frozen_until the enemy moves again.
        if (enemy.frozen_until && run_tick < *enemy.frozen_until) {
            // A frozen enemy holds, and its whole timeline waits one tick with it.
            enemy.freeze_visual_active = true;
            if (!enemy.group_id.empty()) enemy.regroup = true;
            if (enemy.freeze_anchor) enemy.pos = *enemy.freeze_anchor;
            // A frozen hull does not turn, so the widened outline left from its last turn is
            // replaced by the plain one.
            enemy.collision_body = enemy.body;
            // Moving the birth along with the clock keeps the age still. Frozen from tick 100 with
            // born 40, the age is 60; at tick 101 born is 41 and the age is 60 again, so the
            // timeline resumes with no tick lost.
            ++enemy.born;
            _hold_enemy_fire(enemy);
            BossFleetAttacks::delay(enemy);
            EnemySpecialAttacks::delay_capital_volley(enemy);
            // Negative means the special motion has not begun. Counting that up would reach 0 and
            // read as begun, so it is left alone.
            if (enemy.motion_at >= 0) ++enemy.motion_at;
            ExpansionAttacks::delay(*this, enemy);
            if (enemy.boss) _boss_phase(enemy, age);
            continue;
        }
        if (enemy.freeze_visual_active) _thaw_enemy(enemy);

        Vec2 position = enemy.pos;
        const MotionKind kind = enemy.move.kind;
        // The first matching branch decides the path, so the order is a priority: a launched child
        // follows its lane even if it also belongs to a group, and a return pass overrides the
        // enemy's own sweep or special motion.
        if (enemy.launch_lane) {
            position = EnemyCarrier::move_child(enemy, age, TICK);
            // Cleared after the move, so the lane is still flown on the tick that reaches
            // DETACH_TICKS and the next tick falls through to the enemy's other motion.
            if (age >= EnemyCarrier::DETACH_TICKS) enemy.launch_lane.reset();
        } else if (enemy.expansion_model) {
            position = EnemyExpansion::position(*this, enemy, age);
        } else if (Guidance::active(enemy)) {
            position = Guidance::position(*this, enemy);
        } else if (!enemy.group_id.empty()) {
            position = EnemyDirector::position(*this, enemy);
        } else if (enemy.array_unit) {
            position += down(enemy.array_speed * TICK);
        } else if (enemy.dash) {
            position = EnemySpecialAttacks::dash_position(enemy, tick);
        } else if (enemy.boss && prologue) {
            // The prologue's flagship holds still for its salvos and sways between them; the sway
            // resumes where it stopped.
            const bool holding =
                prologue->boss_salvo_starts(age) || BossFleetAttacks::has_pending_rounds(*this, enemy);
            // Asked for on holding ticks as well, with the holding flag, because the sway's clock
            // has to know about the pauses; just the position is left untouched.
            const std::int64_t clock = BossFleetAttacks::patrol_age(*this, enemy, age, holding);
            if (!holding) position = prologue->boss_position(*this, enemy, clock);
        } else if (enemy.boss && BossFleetVisuals::has_model(*this, enemy)) {
            position = BossFleetAttacks::position(*this, enemy, age);
        } else if (kind == MotionKind::boss_slide) {
            const double hover = _boss_target_y(enemy.move);
            // The entry is a straight blend by age: from y -80 to a hover of 120 over 200 ticks,
            // age 50 gives -30. With a duration of 0 this branch is not taken, so the division
            // below never sees zero.
            if (age < enemy.move.duration) {
                const double share = static_cast<double>(age) / static_cast<double>(enemy.move.duration);
                position.y = static_cast<float>(enemy.start.y + (hover - enemy.start.y) * share);
            } else {
                position.y = static_cast<float>(hover);
                position.x += static_cast<float>(speed * TICK * enemy.slide);
                const double middle = arena.x * 0.5;
                const double right = middle + enemy.move.amplitude, left = middle - enemy.move.amplitude;
                // The slide turns round only while heading outward. With the middle at 300 and
                // amplitude 100, a boss at 403 moving right is set to 400 and reversed; one beyond
                // the edge but already moving back is left to return by itself instead of flipping
                // again.
                if (position.x >= right && enemy.slide > 0.0) {
                    position.x = static_cast<float>(right);
                    enemy.slide = -enemy.slide;
                } else if (position.x <= left && enemy.slide < 0.0) {
                    position.x = static_cast<float>(left);
                    enemy.slide = -enemy.slide;
                }
            }
        } else if (enemy.return_pass) {
            position += down(speed * TICK);
        } else if (kind == MotionKind::sweep || kind == MotionKind::sine) {
            // A period of 0 or less has no sweep: the hull keeps its centre line.
            double offset = 0.0;
            if (enemy.move.period > 0) {
                const double cycle =
                    2.0 * PI * static_cast<double>(age) / static_cast<double>(enemy.move.period);
                // Both waves run from -1 to 1. asin(sin) makes straight ramps, so a sweep moves at
                // constant sideways speed where a sine slows at the edges: with period 240, age 30
                // gives 0.5 for the sweep and 0.71 for the sine, and both reach 1 at age 60.
                offset = kind == MotionKind::sine ? std::sin(cycle) : (2.0 / PI) * std::asin(std::sin(cycle));
            }
            // x is worked out afresh from start.x each tick, while y adds up. Anything meant to
            // push such an enemy sideways for good must move start.x as well, as the ice impulse
            // below does.
            position.x = static_cast<float>(enemy.start.x + enemy.move.amplitude * offset);
            // speed_factor is in thousandths: 1500 descends at one and a half times the speed.
            position += down(speed * TICK * static_cast<double>(enemy.move.speed_factor) / 1000.0);
        } else if (kind == MotionKind::hold_slip || kind == MotionKind::turn_once ||
                   kind == MotionKind::orbit) {
            position = _special_motion(enemy, position, kind, enemy.move);
        } else {
            position += down(speed * TICK);
        }

        if (enemy.escort_leader) position = EnemyExpansion::escort_position(*this, enemy, position);
        if (enemy.ice_impulse.length_squared() > 0.01f) {
            const Vec2 shift = enemy.ice_impulse * static_cast<float>(TICK);
            position += shift;
            // Sweeps, turns and orbits compute their place from start or motion_origin. Without
            // moving these anchors too, the next tick would snap the enemy back to its old line.
            enemy.start.x += shift.x;
            enemy.motion_origin += shift;
            // The push fades by a fifth per tick (100, 80, 64 and so on), adding up to about five
            // times the first shift, and stops once its length is 0.1 or less.
            enemy.ice_impulse *= 0.8f;
        }
        if (!Resistance::anchored(enemy)) _black_hole_pull(enemy, position);
        const bool charging = enemy.boss && BossFleetAttacks::charge_in_progress(enemy, run_tick);
        // Expansion models, groups, guided enemies and charging bosses are exempt from the side
        // limits, so their paths may run past the edges.
        if (!enemy.expansion_model && enemy.group_id.empty() && !Guidance::active(enemy) && !charging) {
            const float low = static_cast<float>(enemy.radius),
                        high = arena.x - static_cast<float>(enemy.radius);
            // min before max lets the left limit win when the arena is narrower than the hull;
            // std::clamp must not be given a low above its high.
            position.x = std::max(low, std::min(position.x, high));
        }
        enemy.pos = position;

        if (!enemy.boss && !_gravity_is_active(enemy)) {
            // The bounds are relative to the hull's centre, with the top usually negative. With a
            // bottom edge at 800, a top of -20 and a scale of 1.5, the enemy has left at y 830,
            // once the whole hull is below the field. The bounds are those of the last pose, since
            // this tick's pose comes later.
            const double top = enemy.pos.y + enemy.body_bounds.position.y * _enemy_display_scale(enemy);
            if (top >= arena.y || Guidance::outside(*this, enemy) || EnemyExpansion::outside(*this, enemy)) {
                _queue_return(enemy);
                // Skips pose and fire for an enemy that is leaving.
                continue;
            }
        }
        if (enemy.boss) {
            _boss_phase(enemy, age);
            enemy.attack_windup = BossFleetAttacks::pose_windup(*this, enemy, age);
        }
        // While a route has fire stops ahead its members fire only their crossing salvos.
        const HostileGroup* crossing = OpeningFormations::active_crossing(*this, enemy);
        // Empty both without a crossing and for a crossing that has no aim; _enemy_fire is told
        // separately whether there is a crossing.
        const std::optional<CrossingAim> aim = crossing ? crossing->crossing_aim : std::nullopt;
        // Posed before firing, so pose_yaw has already turned toward the aim when _enemy_fire
        // runs.
        _update_enemy_pose(enemy, enemy.pos - enemy.prior_pos, aim);
        if (enemy.boss && prologue) prologue->advance_boss(*this, enemy, age);
        if (enemy.fires) _enemy_fire(held, crossing != nullptr, aim);
    }

    // Runs backward so that an erase shifts only entries already visited. The test reads i before
    // lowering it, which ends the unsigned loop at 0 without wrapping.
    for (std::size_t i = enemies.size(); i-- > 0;) {
        EnemyRecord& enemy = *enemies[i];
        if (enemy.returning) {
            enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (!enemy.ground) {
            _record_enemy_entry(enemy);
        }
    }
}

// Works in two stages, told apart by motion_at: a descent to target_y, then the special part,
// whose age and anchor are fixed on the tick the height is reached. When that part is over the
// enemy flies straight down.
Vec2 Flight::_special_motion(EnemyRecord& enemy, Vec2 position, MotionKind kind, const MotionSpec& motion) {
    const double step = (prologue ? prologue->approach_speed(enemy, enemy.speed) : enemy.speed) * TICK;
    if (enemy.motion_at < 0) {
        // The approach: straight down to the motion's height, and the special part begins there.
        position += down(step);
        // With target_y 200 and a step of 3, an enemy at 198.5 would land on 201.5 and is set to
        // 200 exactly; one that began at 260 stays at 260 rather than being lifted.
        if (position.y >= motion.target_y) {
            // One that is already lower begins where it is.
            position.y = std::max(static_cast<float>(motion.target_y), std::min(position.y, enemy.pos.y));
            enemy.motion_at = tick;
            enemy.motion_origin = position;
        }
        return position;
    }
    const std::int64_t age = tick - enemy.motion_at;
    const Vec2 origin = enemy.motion_origin;
    // Toward the other half of the arena.
    const double side = origin.x <= arena.x * 0.5f ? 1.0 : -1.0;
    const double factor = static_cast<double>(motion.speed_factor) / 1000.0;
    switch (kind) {
        case MotionKind::hold_slip:
            // The end is inclusive: with hold 60 and duration 40, ages up to 60 hold, 61 to 100
            // slip, and from 101 the descent is straight. y does not change during the hold, and
            // the slip starts from wherever the sway left x.
            if (age <= motion.hold) {
                // A hold with a drift sways about where it stopped.
                if (motion.amplitude > 0.0 && motion.period > 0)
                    position.x = static_cast<float>(
                        origin.x + motion.amplitude * std::sin(2.0 * PI * static_cast<double>(age) /
                                                               static_cast<double>(motion.period)));
                return position;
            }
            if (age <= motion.hold + motion.duration) {
                // The angle is measured from straight down, toward the other half. At 30 degrees,
                // step 2 and factor 1500, each tick moves 1.5 sideways and 2.6 down.
                const double a = motion.angle * DEGREE;
                return position +
                       Vec2{static_cast<float>(std::sin(a) * side), static_cast<float>(std::cos(a))} *
                           static_cast<float>(step * factor);
            }
            break;
        case MotionKind::turn_once:
            // A duration of 0 or less is a turn already done.
            if (motion.duration > 0 && age <= motion.duration) {
                // x is set from the origin, y adds up: offset 120 over 60 ticks stands 30 to the
                // side at age 15 and the full 120 at age 60.
                position.x = static_cast<float>(origin.x + side * motion.offset * static_cast<double>(age) /
                                                               static_cast<double>(motion.duration));
                return position + down(step * factor);
            }
            break;
        case MotionKind::orbit:
            // Without a period there is no circle to fly.
            if (motion.period > 0 && age <= motion.duration) {
                const double alpha = 2.0 * PI * static_cast<double>(age) / static_cast<double>(motion.period);
                const double r = motion.amplitude;
                // Subtracting r puts the circle's centre r to the left of the origin, so the orbit
                // begins where the approach ended, without a jump. With r 50 and period 120, age
                // 30 is 50 left and 50 down, and age 60 is 100 left at the starting height.
                return origin + Vec2{static_cast<float>(std::cos(alpha) * r - r),
                                     static_cast<float>(std::sin(alpha) * r)};
            }
            break;
        default:
            break;
    }
    // Reached when the special part has run out or its period or duration rules it out. The
    // descent uses the plain step, without speed_factor.
    return position + down(step);
}

double Flight::_boss_target_y(const MotionSpec& motion) const {
    // A ratio of the arena's height takes precedence over the fixed value. The minimum is measured
    // from the top of the player area and can only lower the boss: ratio 0.2 of 800 gives 160, but
    // an area starting at 100 with minimum 90 makes it 190.
    double y = motion.target_y_ratio ? arena.y * *motion.target_y_ratio : motion.target_y;
    if (motion.min_target_y)
        y = std::max(y, static_cast<double>(player_area.position.y) + *motion.min_target_y);
    return y;
}

// A chain of cases in order of priority; a case that settles the pose returns. Each works from the
// roll stored last time and, except for expansion models, ends in _set_enemy_pose, which also
// refreshes the collision outline.
void Flight::_update_enemy_pose(EnemyRecord& enemy, Vec2 movement, const std::optional<CrossingAim>& aim) {
    const double roll = enemy.pose_roll.value_or(0.0);
    // Roll and yaw stay as they are during a held volley, but the pose is still set so that the
    // outline is kept current.
    if (enemy.boss && enemy.volley_holding) {
        _set_enemy_pose(enemy, roll);
        return;
    }
    if (enemy.steady_hull) {
        if (!Guidance::active(enemy)) enemy.pose_yaw = 0.0;
        _set_enemy_pose(enemy, 0.0);
        return;
    }
    if (aim) {
        const Vec2 target{aim->target_ratio.x * arena.x, aim->target_ratio.y * arena.y};
        Vec2 heading = target - enemy.pos;
        // An enemy exactly on its target has no direction to it, so it faces down.
        if (heading.length_squared() == 0.0f) heading = {0.0f, 1.0f};
        enemy.pose_yaw =
            turn_toward(enemy.pose_yaw.value_or(0.0), _crossing_yaw(enemy, heading), CROSSING_YAW_STEP);
    }
    if (enemy.expansion_model) {
        // While aiming, the movement is passed as zero, so the model's pose is given no flight
        // direction to compete with the aim.
        EnemyExpansion::pose(*this, enemy, aim ? Vec2{} : movement);
        return;
    }
    const double mx = movement.x;
    if (enemy.boss && BossFleetVisuals::has_model(*this, enemy)) {
        const double yaw = enemy.pose_yaw.value_or(0.0);
        // Up to 15 degrees toward the side it moves to, reached at 1.65 per tick. Moving right at
        // 0.825 asks for -7.5 degrees, and from yaw 0 the first tick turns 0.825 of a degree.
        const double goal = -(PI / 12.0) * std::clamp(mx / 1.65, -1.0, 1.0);
        enemy.pose_yaw = yaw + wrap_angle(goal - yaw) * FLEET_YAW_EASE;
        // Depends on how sideways the movement is, not on its speed: 3 across and 4 down gives 0.6
        // of 45 degrees, so 27. The floor of 0.25 keeps a faint drift from counting as a full
        // bank: 0.05 sideways gives 9 degrees instead of 45.
        const double bank =
            PI / 4.0 * std::clamp(mx / std::max(0.25, static_cast<double>(movement.length())), -1.0, 1.0);
        _set_enemy_pose(enemy, reduced_effects ? 0.0 : turn_toward(roll, bank, FLEET_ROLL_STEP));
        return;
    }
    if (enemy.formation_member && !aim) {
        // Below a hundredth of a unit per tick the direction means little, so the yaw is kept.
        if (movement.length_squared() > 0.0001f) {
            enemy.pose_yaw = turn_toward(enemy.pose_yaw.value_or(0.0), yaw_of(movement), FORMATION_YAW_STEP);
        }
        const auto found = hostile_groups.find(enemy.group_id);
        // A group that is gone gives an empty mode, and its member goes on to the ordinary banking
        // below with the yaw just set.
        const std::string mode = found != hostile_groups.end() && found->second ? found->second->mode : "";
        if (mode == "horizontal" || mode == "diagonal") {
            // A diagonal member flies level; only a horizontal crossing banks.
            const double bank = mode == "horizontal" ? OpeningFormations::crossing_bank(movement) : 0.0;
            _set_enemy_pose(enemy, reduced_effects ? 0.0 : turn_toward(roll, bank, FORMATION_ROLL_STEP));
            return;
        }
    }
    if (reduced_effects) {
        _set_enemy_pose(enemy, 0.0);
        return;
    }
    // Banks in proportion to the share of its speed that goes sideways: at a step of 2, moving 1
    // across, a 30 degree hull wants 15. The floor of 0.1 prevents a division by zero for a hull
    // with no speed.
    double wanted = roll_limit_of(enemy) * std::clamp(mx / std::max(0.1, enemy.speed * TICK), -1.0, 1.0);
    if (Guidance::active(enemy) || enemy.launch_lane) {
        const double bank = OpeningFormations::crossing_bank(movement);
        if (bank != 0.0) wanted = bank;
    }
    // Closes 15 percent of the gap, taking the short way round: from 0 toward 30 degrees it goes
    // 4.5, then 8.3. The short way also matters after a stunt, as a roll left at a full turn
    // counts as level and does not unwind.
    double next = roll + wrap_angle(wanted - roll) * ROLL_EASE;
    // Stunt rolls once the special motion has begun.
    if (enemy.motion_at >= 0) {
        const double since = static_cast<double>(tick - enemy.motion_at);
        const double duration = static_cast<double>(enemy.move.duration);
        // Even serials make one eased full turn over the motion's duration. Stunts replace the
        // eased roll outright, since easing would lag behind the turn.
        if (enemy.id == "E05" && enemy.serial % 2 == 0 && duration > 0.0) {
            const double progress = since / duration;
            if (progress >= 0.0 && progress <= 1.0) next = 2.0 * PI * smooth_step(progress);
        } else if (enemy.id == "E09" && since >= 0.0 && since < duration) {
            // Turns at a constant rate until the duration ends, whatever the angle then: 168 ticks
            // make two whole turns, 126 stop halfway through the second, and the easing above
            // levels the hull afterwards.
            next = 2.0 * PI * since / STUNT_ROLL_TICKS;
        }
    }
    _set_enemy_pose(enemy, next);
}

Vec2 Flight::_enemy_sprite_size(std::string_view asset, double visual_scale) const {
    return data_.sprite_size(asset, {32.0f, 32.0f}) * static_cast<float>(ENTITY_DRAW_SCALE * visual_scale);
}

// Takes the outline from the pose data if the hull has a frame there, else from the flight data,
// else from a circle. Roll affects just the first; the other two do not narrow when the hull
// banks.
BodyShapes Flight::_enemy_body(std::string_view asset, Vec2 size, double roll, double yaw,
                               double radius) const {
    if (poses_.frame(asset, roll).present) return *poses_.body(asset, size, roll, 0.0, yaw);
    // A hull without pose data keeps its data outline, turned by its yaw; one without even that
    // is a circle of its radius.
    BodyShapes body = data_.body_shapes(asset, size);
    if (body.empty()) {
        // 16 stands in when the record has no positive radius, so the outline is never without
        // area.
        const double r = radius > 0.0 ? radius : 16.0;
        Geometry::Polygon circle;
        for (int k = 0; k < CIRCLE_POINTS; ++k) {
            const double a = 2.0 * PI * k / CIRCLE_POINTS;
            circle.push_back({r * std::cos(a), r * std::sin(a)});
        }
        body.push_back(std::move(circle));
        return body;
    }
    if (yaw != 0.0) {
        const double c = std::cos(yaw), s = std::sin(yaw);
        for (auto& polygon : body) {
            // Both coordinates are computed from the old point before it is replaced. At +90
            // degrees a nose at (0, 10) goes to (-10, 0), matching yaw_of.
            for (auto& point : polygon) point = {point.x * c - point.y * s, point.x * s + point.y * c};
        }
    }
    return body;
}

void Flight::_set_enemy_pose(EnemyRecord& enemy, double roll) {
    // When the fleet visuals handle the boss, nothing below runs, including the storing of
    // pose_roll.
    if (enemy.boss && BossFleetVisuals::update(*this, enemy, roll)) return;
    std::string asset = enemy.asset.empty() ? enemy.id : enemy.asset;
    if (enemy.phase == 2) asset += "_P2";
    const PoseFrame& frame = poses_.frame(asset, roll);
    const double frame_roll = frame.present ? frame.roll : 0.0;
    const double yaw = enemy.pose_yaw.value_or(0.0);
    // Stored even if the frame turns out unchanged. Otherwise small easing steps would start from
    // the same old roll each tick and might never reach the next frame.
    enemy.pose_roll = roll;

    char key[160];
    // Uses the frame's roll rather than the requested one, so rolls that share a frame share a key
    // and the outline is not rebuilt. Phase 2 changes the asset name and with it the key.
    std::snprintf(key, sizeof key, "%s|%g|%.5f", asset.c_str(), frame_roll, yaw);
    if (enemy.pose_key == key) {
        // The pose has not changed since the last call, so the swept outline of an earlier turn no
        // longer applies.
        enemy.collision_body = enemy.body;
        return;
    }
    BodyShapes fresh =
        _enemy_body(asset, _enemy_sprite_size(asset, enemy.visual_scale), roll, yaw, enemy.radius);
    // The first pose has no earlier outline to sweep from.
    if (enemy.pose_key.empty()) {
        enemy.collision_body = fresh;
    } else if (enemy.expansion_model && enemy.pose_sample_roll != frame_roll) {
        // A banking expansion hull covers both frames' polygons while it turns.
        enemy.collision_body = enemy.body;
        enemy.collision_body.insert(enemy.collision_body.end(), fresh.begin(), fresh.end());
    } else {
        // Covers the turn from the old outline to the new one, so that hits between the two poses
        // count. It needs enemy.body as it was, so it must come before the move below, and it
        // copies fresh, which is still needed.
        enemy.collision_body = *HullPoses::swept_body(std::make_shared<const BodyShapes>(fresh),
                                                      std::make_shared<const BodyShapes>(enemy.body));
    }
    enemy.body = std::move(fresh);
    enemy.pose_sample_roll = frame_roll;
    // The extent covers the swept outline used for collisions, while the bounds describe the hull
    // alone, which is what the test for leaving the field reads.
    enemy.body_extent = FlightData::body_extent(enemy.collision_body);
    enemy.body_bounds = _shape_bounds(enemy.body);
    enemy.pose_key = key;
}

}  // namespace tolvane
