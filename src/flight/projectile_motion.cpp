// Projectile motion: the player's shots, then the enemy rounds. One pass walks a list from its
// last record to its first, so a record can be taken out where it stands: it ages each record,
// ends it at the end of its life, turns a landed fire bomb into a fire zone, moves it by the kind
// its record names, reflects it off the walls it may bounce on and removes it once it has left
// the field.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "effects/weapon_visuals.h"
#include "enemies/expansion_attacks.h"
#include "enemies/shot_spacing.h"
#include "flight/drone_system.h"
#include "flight/evolution.h"
#include "flight/flight.h"
#include "flight/missile_motion.h"
#include "flight/saw_lasso.h"

namespace tolvane {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEGREE = PI / 180.0;

// Inside the field: 0 <= x < width and 0 <= y < height, the rectangle grown by `grow` on each side.
bool inside(Vec2 point, Vec2 field, double grow = 0.0) {
    const double x = point.x, y = point.y;
    return x >= -grow && x < static_cast<double>(field.x) + grow && y >= -grow &&
           y < static_cast<double>(field.y) + grow;
}

// The heading turned toward `want` by the signed angle between them, at most `most` radians.
Vec2 turned_toward(Vec2 heading, Vec2 want, double most) {
    if (want.length_squared() == 0.0f) return heading;
    const double angle =
        std::atan2(static_cast<double>(heading.cross(want)), static_cast<double>(heading.dot(want)));
    return heading.rotated(static_cast<float>(std::clamp(angle, -most, most)));
}

}  // namespace

void Flight::_update_projectiles() {
    _update_projectiles(shots);
    _update_projectiles(bullets);
}

void Flight::_update_projectiles(std::vector<ProjectileRef>& list) {
    const bool player_list = &list == &shots;
    SawLasso::advance(*this, list);
    // Black holes slow the enemy rounds inside their reach. Without one in flight the pace stays
    // as it is, so the thousands of rounds of a boss wave skip the search. Moving rounds never
    // opens a black hole, so what is true here holds through the pass.
    const bool holes_in_flight = std::any_of(shots.begin(), shots.end(), [](const ProjectileRef& shot) {
        return shot->motion.kind == RoundMotionKind::black_hole;
    });

    for (std::size_t i = list.size(); i-- > 0;) {
        const ProjectileRef held = list[i];  // the record lives through its own turn
        ProjectileRecord& round = *held;
        const auto remove = [&] { list.erase(list.begin() + static_cast<std::ptrdiff_t>(i)); };
        const RoundMotion& s = round.motion;
        const bool friendly = round.friendly;

        // A missile still being ejected or lit neither ages nor meets its end of life.
        if (MissileMotion::deploying(round)) {
            MissileMotion::deploy(*this, round);
            if (round.missile_stage == "flight") _cue("WP_W03_LAUNCH");
            continue;
        }

        const std::int64_t age = round.age;
        const std::int64_t life = s.life_ticks;
        const std::int64_t extra = friendly && s.kind == RoundMotionKind::random_bounce ? s.extra_bounces : 0;
        const std::int64_t tail = round.ricochet_tail_until;

        const bool chasing = round.scalpel_target && run_tick < round.scalpel_until;
        if (round.scalpel_target && !chasing) {
            round.scalpel_target.reset();
            if (round.scalpel_remove) {
                remove();
                continue;
            }
        }

        // End of life. A fire bomb without a flight time ends (an enemy's) or lands (a player's)
        // at once instead of dividing its arc by nothing.
        const bool may_outlive = chasing || (extra > 0 && s.speed > 0.0 && (tail == 0 || age < tail));
        const bool spent =
            (life > 0 && age >= life && !may_outlive) || (s.kind == RoundMotionKind::throw_fire && life <= 0);
        if (spent) {
            if (friendly && s.kind == RoundMotionKind::throw_fire) {
                _cue("WP_W09_BREAK");
                Json zone = round.data ? *round.data : Json::object();
                zone["motion"] = "fire_zone";
                zone["speed"] = 0;
                zone["radius"] = s.zone_radius;
                zone["life_ticks"] = s.zone_ticks;
                zone["hit_interval"] = s.zone_interval;
                const Vec2 landing = round.landing.value_or(round.pos);
                replace_spec(round, std::make_shared<const Json>(std::move(zone)));
                round.pos = round.prior = landing;
                round.age = 0;
                // Every fire zone shares the flight's hit times, so one enemy waits out the
                // interval once for all of them.
                round.burn_hits = true;
                continue;
            }
            if (s.kind == RoundMotionKind::black_hole) {
                _cue("WP_W12_END");
                _release_black_hole_poison(round);
            }
            remove();
            continue;
        }

        const Vec2 start = round.pos;
        if (s.kind == RoundMotionKind::black_hole && s.hunt) {
            _move_hunting_black_hole(round);
            continue;
        }

        Vec2 heading = round.dir;
        if (round.scalpel_target) {
            heading = Evolution::scalpel_heading(*this, round, heading);
            if (!round.scalpel_target && round.scalpel_remove) {
                remove();
                continue;
            }
        }
        if (!round.drone_guidance.is_null()) heading = DroneSystem::steer(*this, round, heading);

        double pace = s.speed;
        if (!friendly && holes_in_flight) pace *= _black_hole_bullet_factor(round);
        if (round.bottom_bounces > 0) pace *= s.bottom_return_speed.value_or(1.0);

        // A reflected path round loses its path and flies on straight.
        if (round.expansion_path && round.reversed) round.expansion_path.reset();
        if (round.expansion_path) {
            if (!ExpansionAttacks::move_path(*this, round, pace)) remove();
            continue;
        }
        if (round.lightning_origin) {
            // A lightning round's last step ends exactly at its reach.
            const double remaining =
                _lightning_range(s) - static_cast<double>((start - *round.lightning_origin).length());
            if (remaining <= 0.001) {
                remove();
                continue;
            }
            pace = std::min(pace, remaining * 60.0);
        }
        if (!round.missile_stage.empty()) pace *= MissileMotion::acceleration(round);

        switch (s.kind) {
            case RoundMotionKind::flying_beam:
                if (!_move_flying_beam(round)) remove();
                continue;
            case RoundMotionKind::beam:
            case RoundMotionKind::flame:
                _move_beam(round);
                continue;
            case RoundMotionKind::throw_fire: {
                // An arc from the launch point to the landing point over the round's life, lifted
                // on screen by up to the arc height at its middle.
                const double progress = static_cast<double>(age + 1) / static_cast<double>(life);
                const Vec2 from = round.launch_pos.value_or(start);
                const Vec2 to = round.landing.value_or(start);
                round.prior = start;
                round.pos = from + (to - from) * static_cast<float>(progress);
                round.pos.y -= static_cast<float>(std::sin(progress * PI) * s.arc_height);
                ++round.age;
                continue;
            }
            case RoundMotionKind::fire_zone:
                round.prior = start;
                ++round.age;
                continue;
            case RoundMotionKind::orbit:
                if (round.saw_group) {
                    if (!SawLasso::move(*this, round)) remove();
                    continue;
                }
                // Every orbiting shot keeps its launch angle as an offset and all of them turn
                // together with the run clock.
                round.prior = start;
                round.pos =
                    player +
                    heading.rotated(static_cast<float>(
                        static_cast<double>(round.orbit_born.value_or(0) + age + 1) * s.orbit_speed / 60.0)) *
                        static_cast<float>(s.orbit_radius);
                ++round.age;
                continue;
            default:
                break;
        }

        // Heading rules, the first that applies.
        if (s.kind == RoundMotionKind::reverse && friendly && !round.reversed) {
            if (inside(round.line, arena) &&
                !inside(round.line + heading * static_cast<float>(pace / 60.0), arena)) {
                heading = heading * -1.0f;
                round.reversed = true;
                _cue("BT_BULLET_BOUNCE");
            }
        } else if (s.kind == RoundMotionKind::weak_homing && age < s.threshold) {
            heading = turned_toward(heading, player - start, s.parameter / 60.0 * DEGREE);
        } else if (s.kind == RoundMotionKind::seek) {
            if (!round.missile_stage.empty()) {
                heading = MissileMotion::steer(*this, round, heading);
            } else if (const EnemyRef target =
                           _nearest_enemy(start, std::numeric_limits<double>::infinity(), heading)) {
                heading = turned_toward(heading, target->pos - start, s.turn_deg / 60.0 * DEGREE);
            }
        } else if (s.kind == RoundMotionKind::delay_speed && age < s.threshold) {
            pace *= s.parameter * 0.001;
        } else if (s.kind == RoundMotionKind::bounce && friendly) {
            // A slow weave.
            heading = heading.rotated(
                static_cast<float>(std::sin(static_cast<double>(age) / 60.0 * 2.5) * 0.28 / 60.0));
        }

        Vec2 line = round.line + heading * static_cast<float>(pace / 60.0);

        if (friendly && (s.kind == RoundMotionKind::random_bounce || s.kind == RoundMotionKind::bounce)) {
            // The border is the field shrunk by the shot's hit radius.
            const float inset = static_cast<float>(_projectile_hit_radius(round));
            const float right = arena.x - inset, bottom = arena.y - inset;
            const float push_x = line.x < inset && heading.x < 0.0f
                                     ? 1.0f
                                     : (line.x > right && heading.x > 0.0f ? -1.0f : 0.0f);
            const float push_y = line.y < inset && heading.y < 0.0f
                                     ? 1.0f
                                     : (line.y > bottom && heading.y > 0.0f ? -1.0f : 0.0f);
            if (push_x != 0.0f || push_y != 0.0f) {
                if (s.kind == RoundMotionKind::random_bounce) {
                    if (tail > 0) {
                        remove();
                        continue;
                    }
                    // A seeded direction within the spread around the inward push.
                    const double spread = push_x != 0.0f && push_y != 0.0f ? 30.0 : 60.0;
                    const double d = static_cast<double>(_draw_random(Stream::ricochet, 10001));
                    heading = Vec2{push_x, push_y}.normalized().rotated(
                        static_cast<float>((d / 5000.0 - 1.0) * spread * DEGREE));
                    ++round.bounces;
                    _cue("BT_BULLET_BOUNCE");
                    if (extra > 0 && life > 0 && age >= life) {
                        ++round.extra_bounces_used;
                        if (round.extra_bounces_used == extra) round.ricochet_tail_until = age + 9;
                    }
                } else {
                    if (push_x != 0.0f) heading.x = -heading.x;
                    if (push_y != 0.0f) heading.y = -heading.y;
                    _cue("BT_BULLET_BOUNCE");
                    ++round.bounces;
                    if (round.bounces >= s.max_bounces) {
                        remove();
                        continue;
                    }
                }
            }
            line = {std::clamp(line.x, inset, std::max(inset, right)),
                    std::clamp(line.y, inset, std::max(inset, bottom))};
        }

        Vec2 next = line;
        if (s.kind == RoundMotionKind::sine) {
            next = line + ShotSpacing::sine_offset(heading, s, static_cast<double>(age + 1));
        }

        if (!friendly) {
            bool struck = false;
            const float inset = static_cast<float>(s.radius);
            const bool left_wall = next.x < inset && heading.x < 0.0f;
            const bool right_wall = next.x > arena.x - inset && heading.x > 0.0f;
            if (round.side_bounces < s.side_bounces && (left_wall || right_wall)) {
                const float wall = left_wall ? inset : arena.x - inset;
                line.x += 2.0f * (wall - next.x);
                next.x = 2.0f * wall - next.x;
                heading.x = -heading.x;
                ++round.side_bounces;
                round.reversed = true;
                struck = true;
            }
            if (heading.y > 0.0f && round.bottom_bounces < s.bottom_bounces) {
                const float bottom = arena.y - static_cast<float>(ShotSpacing::visible_radius(*this, round));
                if (next.y >= bottom) {
                    if (s.bottom_return_speed) {
                        // It stops where it meets the bottom and goes back the way it came.
                        const float rise = next.y - start.y;
                        const float share =
                            rise != 0.0f ? std::clamp((bottom - start.y) / rise, 0.0f, 1.0f) : 1.0f;
                        Vec2 contact = start + (next - start) * share;
                        contact.y = bottom;
                        line += contact - next;
                        next = contact;
                        heading = heading * -1.0f;
                    } else {
                        line.y += 2.0f * (bottom - next.y);
                        next.y = 2.0f * bottom - next.y;
                        heading.y = -heading.y;
                    }
                    ++round.bottom_bounces;
                    round.reversed = true;
                    struck = true;
                }
            }
            if (struck) _cue("BT_BULLET_BOUNCE");
        }

        round.line = line;
        round.dir = heading;
        round.prior = start;
        round.pos = next;
        ++round.age;
        if (!round.missile_stage.empty()) MissileMotion::record_flight(round);

        const double guard = std::max(12.0, s.radius + s.amplitude);
        if (!inside(next, arena, guard)) {
            if (s.kind == RoundMotionKind::black_hole) _release_black_hole_poison(round);
            remove();
        }
    }

    if (player_list) WeaponVisuals::record_trails(shots, reduced_effects);
}

}  // namespace tolvane
