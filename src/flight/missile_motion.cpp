#include "flight/missile_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::MissileMotion {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEGREE = PI / 180.0;
constexpr std::size_t TRAIL_POINTS = 14;
// The ship's port the rack fires from, on the reference hull.
constexpr Vec2 RACK_PORT{0.0f, -13.0f};

double smoothstep(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return x * x * (3.0 - 2.0 * x);
}

double sign(double value) {
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

// A card's count key, cut to a whole number.
double whole(const Json& effect, std::string_view key, double fallback) {
    return std::trunc(json_real(effect, key, fallback));
}

}  // namespace

std::int64_t rack_size(const Json& weapon, const Json& effect, std::int64_t split) {
    const double copies =
        std::min(json_real(weapon, "max_count", 12.0),
                 json_real(weapon, "base_count", 1.0) * whole(effect, "count_multiplier", 1.0) +
                     whole(effect, "count_add", 0.0));
    return std::max<std::int64_t>(1, clamp_to_int64(std::trunc(copies), 1) * split);
}

std::vector<FireLane> pattern(const Json& weapon, const Json& effect, std::int64_t split, double arena_width,
                              std::int64_t limit) {
    std::int64_t n = rack_size(weapon, effect, split);
    if (limit > 0) n = std::min(n, limit);
    const double middle = static_cast<double>(n - 1) / 2.0;
    const double gaps = static_cast<double>(std::max<std::int64_t>(1, n - 1));
    const double spacing = std::min(26.0, std::max(8.0, (arena_width - 48.0) / gaps));
    const double turn = std::min(8.0, 40.0 / gaps);
    // Centre-out: nearest the middle first, the left one of two equally near.
    std::vector<std::int64_t> order(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        return std::abs(static_cast<double>(a) - middle) < std::abs(static_cast<double>(b) - middle);
    });
    std::vector<FireLane> lanes;
    lanes.reserve(order.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        const double l = static_cast<double>(order[p]) - middle;
        lanes.push_back({l * turn, l * spacing, static_cast<std::int64_t>(p) * IGNITION_SPACING});
    }
    return lanes;
}

Vec2 bay(Vec2 player_sprite_size, double lane_offset, std::int64_t missile_serial, std::int64_t slot) {
    // A missile of the middle lane takes the bays in turn, odd serials on the left.
    const double side = lane_offset != 0.0 ? sign(lane_offset) : (missile_serial % 2 != 0 ? -1.0 : 1.0);
    const double row = std::floor(static_cast<double>(slot) / 2.0);
    return {static_cast<float>(
                side * (static_cast<double>(player_sprite_size.x) * 0.22 + std::min(2.0, row * 0.35))),
            static_cast<float>(2.0 + std::min(6.0, row * 3.0))};
}

Vec2 load_bay(Flight& flight, QueuedPlayerShot& request, const FireLane& lane, std::int64_t slot) {
    ++flight.missile_serial;
    const Vec2 at = bay(flight.player_sprite_size(), lane.offset, flight.missile_serial, slot);
    // Every missile leaves at once and waits its lane's delay at the end of its slide.
    request.due = flight.run_tick;
    request.missile_flight_delay = lane.delay;
    request.missile_bay = at;
    request.missile_lane = lane.offset;
    return at;
}

void begin(Flight& flight, ProjectileRecord& missile, const QueuedPlayerShot& request) {
    const Vec2 start = missile.pos;
    const double side = sign(request.missile_bay.x);
    const Vec2 up = Vec2{0.0f, -1.0f}.rotated(static_cast<float>(flight.player_bank));
    const Vec2 across{up.y, -up.x};  // to the left of an upright hull
    // A missile from the right bay slides toward the left, one from the left toward the right.
    Vec2 end = start + across * static_cast<float>(side * (22.0 + 0.75 * std::abs(request.missile_lane))) +
               up * 18.0f;
    // The slide ends inside the arena: folded back at the side walls, held off the top and bottom.
    const double inset = 14.0 * missile.motion.visual_scale;
    const double width = flight.arena.x, height = flight.arena.y;
    const double span = std::max(1.0, width - 2.0 * inset);
    double fold = std::fmod(static_cast<double>(end.x) - inset, 2.0 * span);
    if (fold < 0.0) fold += 2.0 * span;
    end.x = static_cast<float>(fold <= span ? inset + fold : inset + 2.0 * span - fold);
    end.y =
        static_cast<float>(std::clamp(static_cast<double>(end.y), inset, std::max(inset, height - inset)));

    missile.missile_lane = request.missile_lane;
    missile.missile_start = start;
    missile.missile_end = end;
    missile.missile_heading = up;
    missile.missile_stage = "eject";
    missile.missile_deploy_age = 0;
    missile.missile_flight_delay = request.missile_flight_delay;
    missile.missile_cruise_age = 0;
    missile.missile_target_serial.reset();
    missile.missile_trail.clear();
    missile.dir = up;
    missile.active = false;
}

bool deploying(const ProjectileRecord& missile) {
    return !missile.missile_stage.empty() && missile.missile_stage != "flight";
}

void deploy(Flight& /*flight*/, ProjectileRecord& missile) {
    const RoundMotion& s = missile.motion;
    const std::int64_t eject = std::max<std::int64_t>(1, s.eject_ticks);
    const std::int64_t ignite = std::max<std::int64_t>(1, s.ignite_ticks);
    const std::int64_t delay = missile.missile_flight_delay;
    const std::int64_t age = missile.missile_deploy_age + 1;
    const Vec2 start = missile.missile_start.value_or(missile.pos);
    const Vec2 end = missile.missile_end.value_or(missile.pos);
    const Vec2 launch = missile.launch_direction.value_or(Vec2{0.0f, -1.0f});
    missile.prior = missile.pos;
    if (age <= eject) {
        const double progress = smoothstep(static_cast<double>(age) / static_cast<double>(eject));
        missile.missile_stage = "eject";
        missile.pos = start + (end - start) * static_cast<float>(progress);
        missile.dir =
            missile.missile_heading.rotated(static_cast<float>(sign(missile.missile_lane) * 0.16 * progress));
    } else {
        missile.pos = end;
        missile.missile_stage = age <= eject + delay ? "wait" : "ignite";
        const double turn =
            smoothstep(static_cast<double>(age - eject - delay) / static_cast<double>(ignite));
        // Along the shorter arc from the hull's up direction to the launch heading.
        const double from = std::atan2(missile.missile_heading.y, missile.missile_heading.x);
        double arc = std::atan2(launch.y, launch.x) - from;
        arc = std::remainder(arc, 2.0 * PI);
        const double angle = from + arc * turn;
        missile.dir = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
    missile.line = missile.pos;
    missile.missile_deploy_age = age;
    if (age >= eject + ignite + delay) {
        missile.missile_stage = "flight";
        missile.active = true;
        missile.dir = launch;
        missile.missile_trail = {missile.pos};
    }
}

double acceleration(const ProjectileRecord& missile) {
    const double ticks = static_cast<double>(std::max<std::int64_t>(1, missile.motion.acceleration_ticks));
    return 0.18 + (1.0 - 0.18) * smoothstep(static_cast<double>(missile.missile_cruise_age) / ticks);
}

Vec2 steer(Flight& flight, ProjectileRecord& missile, Vec2 heading) {
    const auto open = [&](const EnemyRecord& enemy) {
        return flight._targetable(enemy) && !missile.hit_at.contains(enemy.serial);
    };
    EnemyRef target;
    if (missile.missile_target_serial) {
        for (const EnemyRef& enemy : flight.enemies) {
            if (enemy->serial == *missile.missile_target_serial && open(*enemy)) {
                target = enemy;
                break;
            }
        }
    }
    if (!target) {
        // The least contested enemy: every missile already homing on one counts as 12000 squared
        // units farther.
        double best = 0.0;
        for (const EnemyRef& enemy : flight.enemies) {
            if (!open(*enemy) || enemy->pos.y > flight.arena.y) continue;
            std::int64_t homing = 0;
            for (const ProjectileRef& shot : flight.shots) {
                if (shot->missile_target_serial == enemy->serial) ++homing;
            }
            const double score = static_cast<double>((enemy->pos - missile.pos).length_squared()) +
                                 12000.0 * static_cast<double>(homing);
            if (!target || score < best) {
                best = score;
                target = enemy;
            }
        }
    }
    if (!target) {
        missile.missile_target_serial.reset();
        return heading;
    }
    missile.missile_target_serial = target->serial;
    // Far missiles aim beside the target by part of their lane offset, so a rack fans in; within
    // 70 units they aim straight at it.
    const Vec2 delta = target->pos - missile.pos;
    const Vec2 unit = delta.normalized();
    const Vec2 normal{unit.y, -unit.x};
    const double convergence = std::clamp((static_cast<double>(delta.length()) - 70.0) / 180.0, 0.0, 1.0);
    Vec2 aim = target->pos + normal * static_cast<float>(missile.missile_lane * 0.55 * convergence);
    aim.x = std::clamp(aim.x, 8.0f, std::max(8.0f, flight.arena.x - 8.0f));
    const Vec2 want = aim - missile.pos;
    if (want.length_squared() == 0.0f) return heading;
    const double angle =
        std::atan2(static_cast<double>(heading.cross(want)), static_cast<double>(heading.dot(want)));
    const double most = missile.motion.turn_deg / 60.0 * DEGREE;
    return heading.rotated(static_cast<float>(std::clamp(angle, -most, most)));
}

void record_flight(ProjectileRecord& missile) {
    ++missile.missile_cruise_age;
    missile.missile_trail.push_back(missile.pos);
    if (missile.missile_trail.size() > TRAIL_POINTS)
        missile.missile_trail.erase(missile.missile_trail.begin(),
                                    missile.missile_trail.end() - static_cast<std::ptrdiff_t>(TRAIL_POINTS));
}

void fire_rack(Flight& flight, const std::function<bool(std::int64_t)>& volley) {
    if (flight.run_tick < flight.weapon_due.get("W03", 0)) return;
    // No new rack while a missile of the last one is still deploying.
    for (const ProjectileRef& shot : flight.shots) {
        if (deploying(*shot)) return;
    }
    const Json& weapon = flight.data().entry("weapons", "W03");
    const auto found = flight.weapon_effects.find("W03");
    const Json effect = found != flight.weapon_effects.end() ? found->second : Json::object();
    // A burst holds at least one missile, so the volley is never asked for none (which means all).
    const std::int64_t burst = std::max<std::int64_t>(1, json_int(weapon, "rest_after", 1));
    const std::int64_t requested = flight.missile_rack_left > 0
                                       ? flight.missile_rack_left
                                       : rack_size(weapon, effect, json_int(effect, "split", 1));
    const std::int64_t limit = std::min(requested, burst - flight.missile_rounds);
    const std::int64_t before = flight.missile_serial;
    if (!volley(limit)) return;
    // A rack cut short by the burst end or the shot cap launches its remainder as the next rack.
    const std::int64_t launched = flight.missile_serial - before;
    flight.missile_rack_left = requested - launched;
    flight.missile_rounds += launched;
    if (flight.missile_rounds >= burst) {
        flight.missile_rounds = 0;
        // The rest starts once the last missile of the rack has ignited.
        const std::int64_t rest_end = flight.run_tick +
                                      std::max<std::int64_t>(0, launched - 1) * IGNITION_SPACING +
                                      flight._secondary_rest_interval("W03");
        flight.weapon_due["W03"] = rest_end;
        flight.weapon_pause_until["W03"] = rest_end;
    } else {
        flight.weapon_due["W03"] = flight.run_tick + flight._secondary_fire_interval("W03");
    }
}

}  // namespace tolvane::MissileMotion

namespace tolvane {

void Flight::_fire_missile_rack(std::int64_t rank) {
    const Vec2 port = MissileMotion::RACK_PORT;
    MissileMotion::fire_rack(*this, [&](std::int64_t limit) {
        return _fire_player_weapon("W03", rank, _player_port(port), port, limit);
    });
}

}  // namespace tolvane
