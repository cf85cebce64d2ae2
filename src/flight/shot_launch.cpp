// Shot launch: a volley's queued shots become projectiles, at once or from the queue, with the
// keys their motion needs, the hull's kick and the launch cue. Held lightning bolts wait out the
// weapon's rest and a target in reach, and are aimed again when they go.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/combat_effects.h"
#include "flight/flight.h"
#include "flight/missile_motion.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

std::string_view launch_cue(std::string_view owner) {
    if (owner == "W01") return "WP_W01_FIRE";
    if (owner == "W04") return "WP_W04_START";
    if (owner == "W06") return "WP_W06_LAUNCH";
    if (owner == "W07") return "WP_W07_LAUNCH";
    if (owner == "W08") return "WP_W08_LAUNCH";
    if (owner == "W09") return "WP_W09_THROW";
    if (owner == "W11") return "WP_W11_FIRE";
    if (owner == "W12") return "WP_W12_OPEN";
    // The missile's cue plays at ignition, the ray's when it starts.
    return "";
}

}  // namespace

// Makes the projectile and starts what hangs on it: the lightning's wait and rest, the cue and the
// motion's own state. The cap is not checked here; both callers do that first.
void Flight::_launch_player_shot(const QueuedPlayerShot& request) {
    const RoundMotion motion = RoundMotion::read(request.spec ? *request.spec : Json::object());
    Vec2 start = player + request.offset;
    // A port is located again at launch and wins over the stored offset, so a delayed shot leaves
    // from the port's present place.
    if (request.port) start = _player_port(*request.port) + request.port_offset;
    if (motion.kind == RoundMotionKind::orbit) {
        // The start angle follows the run clock, in radians: tick 120 at a speed of 1.5 gives 3
        // radians, about 172 degrees. Shots launched at different ticks thus keep the spacing of
        // their lanes.
        const double turn =
            static_cast<double>(run_tick) * json_real(*request.spec, "orbit_speed", 0.0) / 60.0;
        start = player + _turn_heading(request.direction, turn * 180.0 / std::numbers::pi) *
                             static_cast<float>(json_real(*request.spec, "orbit_radius", 0.0));
    }
    ProjectileRef shot = _add_projectile(shots, request.id, start, request.direction, request.damage,
                                         request.hits, request.spec);
    shot->owner = request.owner;
    _kick_player_recoil();

    if (request.owner == "W08") {
        // The serial gives bolts launched in the same tick different seeds.
        ++lightning_visual_serial;
        shot->lightning_origin = start;
        shot->lightning_seed = lightning_visual_serial * 196613 + run_tick * 131;
        ++lightning_rounds;
        // This is the only place that sets the lightning's wait after a shot; `_fire_secondary`
        // leaves it out. The rounds count bolts, not volleys, so a rest can begin in the middle of
        // a volley.
        weapon_due["W08"] = run_tick + _secondary_fire_interval("W08");
        if (lightning_rounds >= json_int(data_.entry("weapons", "W08"), "rest_after", 0)) {
            lightning_rounds = 0;
            // The rest is the stored one: neither the cooldown multiplier nor the floor applies.
            const std::int64_t rest = run_tick + json_int(data_.entry("weapons", "W08"), "rest_ticks", 0);
            weapon_pause_until["W08"] = rest;
            // The interval was written just above; taking the later of the two keeps the weapon
            // from coming due during its rest.
            weapon_due["W08"] = std::max(weapon_due.get("W08", 0), rest);
        }
    }
    if (const std::string_view cue = launch_cue(request.owner); !cue.empty()) _cue(cue);

    shot->offset = start - player;
    shot->port = request.port;
    shot->port_offset = request.port_offset;
    shot->launch_direction = request.direction;

    if (request.owner == "W03") MissileMotion::begin(*this, *shot, request);

    switch (motion.kind) {
        case RoundMotionKind::flying_beam: {
            const double range = json_real(*request.spec, "range", 0.0);
            // A range of 0 means no limit, and the diagonal then crosses the whole arena.
            shot->beam_length =
                range > 0.0 ? range : std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));
            if (!request.matrix) break;
            const Vec2 normal{request.direction.y, -request.direction.x};
            const double r = json_real(*request.spec, "radius", 0.0);
            // With a radius of 4 and a reference width of 60 the side beams sit min(13, 25.2) = 13
            // units from the middle one, and the inset is 10.4.
            const double gap = std::min(r * 2.0 + 5.0, player_reference_width * 0.42);
            const double inset = std::clamp(r * 2.0 * 1.3, 10.0, 22.0);
            // The side beams need a spec of their own, since the main beam goes on using the
            // shared one. They keep its damage and hits and fill the two extra places reserved in
            // `_fire_player_weapon`.
            Json side = *request.spec;
            side["radius"] = 0.72;
            side["endpoint_glow"] = false;
            side["matrix_auxiliary"] = true;
            side["matrix_inset"] = inset;
            const auto side_spec = std::make_shared<const Json>(std::move(side));
            for (const float sign : {-1.0f, 1.0f}) {
                ProjectileRef beam =
                    _add_projectile(shots, request.id, start + normal * (sign * static_cast<float>(gap)),
                                    request.direction, request.damage, request.hits, side_spec);
                beam->owner = "W04";
                beam->beam_length = shot->beam_length;
            }
            break;
        }
        case RoundMotionKind::black_hole:
            shot->captured.clear();
            ++gravity_serial;
            shot->gravity_id = gravity_serial;
            if (prologue) prologue->black_hole_launched(*this, *shot);
            if (motion.hunt) {
                shot->wander_dir = request.direction;
                shot->wander_phase = static_cast<double>(run_tick % 360) * 0.13;
                shot->hunt_target_serial = -1;
            }
            break;
        case RoundMotionKind::orbit: {
            shot->orbit_born = run_tick;
            // The saw discs start from their own launch; any other orbiting shot marks its weapon's
            // orbit active and keeps its own hit log.
            SawGroupRef& orbit = active_orbits[request.owner];
            if (!orbit) orbit = std::make_shared<SawGroup>();
            orbit->active = true;
            break;
        }
        case RoundMotionKind::throw_fire:
            shot->launch_pos = start;
            shot->landing = request.landing;
            // Only evolved throws bring a variant with them. The others derive one from the seed,
            // the tick and the sideways direction, which tells lanes of different angles apart.
            shot->fire_variant =
                request.fire_variant
                    ? *request.fire_variant
                    : CombatEffects::fire_variant(seed_value * 7919 + run_tick * 104729 +
                                                  clamp_to_int64(request.direction.x * 1000.0f, 0));
            break;
        default:
            break;
    }
}

// Launches the queued shots that have come due. Walking from the back keeps the indices still to
// visit valid after an erase; it also means that of several due shots the last one queued goes
// first.
void Flight::_emit_queued_player_shots() {
    const std::int64_t cap = _player_bullet_cap();
    for (std::size_t i = queued_player_shots.size(); i-- > 0;) {
        const QueuedShotRef request = queued_player_shots[i];
        if (request->due > run_tick) continue;
        if (request->owner == "W08") {
            const std::int64_t pause = weapon_pause_until.get("W08", 0);
            if (run_tick < pause) {
                // The rest may have begun after this bolt was queued, even through a bolt launched
                // earlier in this pass. It is put off to the end of the rest, not dropped.
                request->due = pause;
                continue;
            }
            // With the cap full or no target in reach the bolt stays queued and is tried again on
            // the next call.
            if (static_cast<std::int64_t>(shots.size()) >= cap || !_aim_waiting_lightning(*request)) continue;
            // `request` holds its own reference, so the shot outlives its place in the queue.
            queued_player_shots.erase(queued_player_shots.begin() + static_cast<std::ptrdiff_t>(i));
            _launch_player_shot(*request);
            continue;
        }
        queued_player_shots.erase(queued_player_shots.begin() + static_cast<std::ptrdiff_t>(i));
        // A delayed shot that finds the cap full is dropped; nothing tries it again.
        if (static_cast<std::int64_t>(shots.size()) < cap) _launch_player_shot(*request);
    }
}

// Aims a held bolt from the ship's present position. On false the request is unchanged and can
// simply wait on.
bool Flight::_aim_waiting_lightning(QueuedPlayerShot& request) {
    const Vec2 origin =
        request.port ? _player_port(*request.port) : player + request.aim_origin.value_or(Vec2{});
    const RoundMotion motion = RoundMotion::read(request.spec ? *request.spec : Json::object());
    const EnemyRef target = _nearest_enemy(origin, _lightning_range(motion) + 0.001);
    if (!target) return false;
    Vec2 aim{0.0f, -1.0f};
    const Vec2 toward = target->pos - origin;
    if (toward.length_squared() > 0.0f) aim = toward.normalized();
    const FireLane lane = request.aim_lane.value_or(FireLane{});
    // The same sideways rule as in `_fire_player_weapon`: the lane's offset is laid across the new
    // aim, not the one from when the bolt was queued.
    const Vec2 shift = Vec2{-aim.y, aim.x} * static_cast<float>(lane.offset);
    request.direction = _turn_heading(aim, lane.angle);
    request.offset = origin - player + shift;
    // `_launch_player_shot` ignores `offset` when there is a port, so the shift must be stored
    // here as well.
    if (request.port) request.port_offset = shift;
    return true;
}

}  // namespace tolvane
