#include "enemies/enemy_special_attacks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "bosses/boss_fleet_visuals.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/expansion_attacks.h"
#include "flight/flight.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::EnemySpecialAttacks {

bool is_light_gunner(const EnemyRecord& enemy) {
    for (std::string_view id : LIGHT_GUNNERS) {
        if (enemy.id == id) return true;
    }
    return false;
}

namespace {

// The beam that follows the hull's front, back or one of its sides, and how far it reaches.
bool is_ship_beam(HazardMode mode) {
    return std::any_of(SHIP_REACH.begin(), SHIP_REACH.end(),
                       [&](const auto& entry) { return entry.first == mode; });
}

bool has_capital_beams(const EnemyRecord& enemy) {
    return std::find(CAPITAL_BEAMS.begin(), CAPITAL_BEAMS.end(), enemy.id) != CAPITAL_BEAMS.end();
}

double ship_reach(const EnemyRecord& enemy, HazardMode mode) {
    if (enemy.id == "E26") return E26_SHIP_REACH;
    for (const auto& [known, reach] : SHIP_REACH) {
        if (known == mode) return reach;
    }
    return 0.0;
}

// Straight down turned by `angle`; a positive angle turns clockwise on the screen, so down
// becomes (-sin a, cos a).
Vec2 down_turned(double angle) {
    return {static_cast<float>(-std::sin(angle)), static_cast<float>(std::cos(angle))};
}

// The hazard step of one tick, from the last hazard to the first so that ended ones leave in place.
void hurt_player(Flight& flight) {
    auto& hazards = flight.enemy_hazards;
    for (std::size_t i = hazards.size(); i-- > 0;) {
        if (i >= hazards.size()) continue;
        const HazardRef hazard = hazards[i];
        if (!_exists(*hazard, flight.run_tick)) {
            hazards.erase(hazards.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (flight.run_tick < hazard->begins || flight.run_tick < flight.contact_until) continue;
        // A frozen expansion hull holds its beam: it shows but hurts nobody.
        if (hazard->mode == HazardMode::beam_expansion && hazard->owner && hazard->owner->frozen_until &&
            flight.run_tick < *hazard->owner->frozen_until) {
            continue;
        }
        if (!_intersects(flight, *hazard, flight.player)) continue;
        const std::string_view mode = to_text(hazard->mode);
        const bool burns = _is_beam(hazard->mode) || hazard->mode == HazardMode::bomb;
        // The hit opens the aircraft's invulnerability, which keeps the hazards after it quiet.
        flight._damage(hazard->damage, "enemy_" + std::string(mode), burns ? "fire" : mode);
    }
}

}  // namespace

// Not built yet: the boss-skill step that comes first; only the hazards act each tick.
void advance(Flight& flight) {
    hurt_player(flight);
}

void configure_final_boss(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*scale*/) {}

bool overlaps(const Flight& flight, Vec2 point) {
    for (const HazardRef& hazard : flight.enemy_hazards) {
        if (flight.run_tick < hazard->begins || !_exists(*hazard, flight.run_tick)) continue;
        if (_intersects(flight, *hazard, point)) return true;
    }
    return false;
}

// Not built yet: no capital ship holds a volley.
void delay_capital_volley(EnemyRecord& /*enemy*/) {}
// Not built yet: the capital ships' beams; their attacks fire as ordinary salvos until then.
bool cycle(Flight& /*flight*/, EnemyRecord& /*enemy*/, const AttackProfile& /*profile*/) {
    return false;
}

// Not built yet: the final bosses' skills.
void queue_boss_skill(Flight& /*flight*/, EnemyRecord& /*enemy*/, const AttackProfile& /*profile*/) {}

void queue_flagship_beam(Flight& flight, const EnemyRef& enemy, std::string_view port_name, double angle,
                         std::int64_t warm_up, std::int64_t duration) {
    auto beam = std::make_shared<EnemyHazard>();
    beam->mode = HazardMode::beam_flagship;
    beam->owner = enemy;
    beam->phase = enemy->phase;
    beam->port_name = std::string(port_name);
    beam->angle = angle;
    beam->begins = flight.run_tick + warm_up;
    beam->until = beam->begins + duration;
    beam->warning_ticks = warm_up;
    beam->radius = 5.5;
    beam->damage = enemy->attack;
    flight.enemy_hazards.push_back(std::move(beam));
}

Vec2 light_muzzle(const Flight& flight, const EnemyRecord& enemy) {
    return _muzzle(flight, enemy, false, 0);
}

void _add_zone(Flight& flight, HazardMode mode, Vec2 centre, std::int64_t attack, std::int64_t delay) {
    auto zone = std::make_shared<EnemyHazard>();
    zone->mode = mode;
    zone->target = centre;
    zone->radius = mode == HazardMode::poison ? 34.0 : 29.0;
    zone->begins = flight.run_tick + delay;
    zone->until = zone->begins + ZONE_TICKS;
    zone->damage =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::round(static_cast<double>(attack) * 0.65)));
    flight.enemy_hazards.push_back(std::move(zone));
}

std::vector<Vec2> _zone_spots(const Flight& flight, HazardMode mode, Vec2 target) {
    const float width = flight.arena.x;
    if (mode == HazardMode::poison) return {target, {width - target.x, target.y - 69.0f}};
    if (mode != HazardMode::fire && mode != HazardMode::bomb) return {};
    // The outer spots stay clear of the side edges: 102 less their 65 of spread leaves 37.
    const float middle = std::clamp(target.x, 102.0f, std::max(102.0f, width - 102.0f));
    return {{middle - 65.0f, target.y}, {middle, target.y - 42.0f}, {middle + 65.0f, target.y}};
}

Vec2 _muzzle(const Flight& flight, const EnemyRecord& enemy, bool rear, int side) {
    std::string pose = enemy.asset.empty() ? enemy.id : enemy.asset;
    if (enemy.phase == 2) pose += "_P2";
    const double scale = Flight::ENTITY_DRAW_SCALE * enemy.visual_scale * flight._enemy_display_scale(enemy);
    const Vec2 size = flight.data().sprite_size(pose, {32.0f, 32.0f}) * static_cast<float>(scale);
    const double roll = enemy.pose_roll.value_or(0.0);
    const double yaw = enemy.pose_yaw.value_or(0.0);
    HullPoses& poses = flight.hull_poses();
    if (!enemy.campaign_hull.empty()) {
        const std::string_view name = rear ? "aft" : side < 0 ? "port" : side > 0 ? "starboard" : "muzzle";
        return enemy.pos + poses.hardpoint(pose, name, size, roll, yaw);
    }
    const auto s = static_cast<float>(side);
    Vec2 socket{0.0f, 0.32f};
    for (const auto& [id, port] : BOSS_PORTS) {
        if (enemy.id == id) socket = port;
    }
    if (pose == "E14") {
        socket = {s * 0.088f, rear ? -0.22f : 0.036f};
    } else if (pose == "E24") {
        socket = {s * 0.175f, rear ? -0.26f : 0.025f};
    } else if (pose == "E26") {
        socket = {s * 0.29f, rear ? -0.26f : 0.15f};
    } else if (pose == "E25" && side != 0) {
        socket = {s * 0.26f, 0.1f};
    }
    return enemy.pos + poses.project_port(pose, {socket.x * size.x, socket.y * size.y}, size, roll, 0.0, yaw);
}

std::pair<Vec2, Vec2> _beam_path(const Flight& flight, const EnemyHazard& beam, const EnemyRecord* owner,
                                 double progress) {
    const Vec2 arena = flight.arena;
    switch (beam.mode) {
        case HazardMode::beam_flagship: {
            if (!owner) return {beam.target, beam.target};
            const Vec2 start = BossFleetVisuals::muzzle(*owner, beam.port_name, owner->fleet_pose);
            return {start, start + down_turned(beam.angle) * (0.6f * arena.y)};
        }
        case HazardMode::beam_expansion:
            if (!owner || !beam.shot) return {beam.target, beam.target};
            return ExpansionAttacks::axis_for(flight, *owner, *beam.shot);
        case HazardMode::beam_horizontal: {
            const auto y = static_cast<float>(beam.target.y + progress * 53.0);
            return {{14.0f, y}, {arena.x - 14.0f, y}};
        }
        case HazardMode::beam_vertical: {
            const auto x = static_cast<float>(beam.target.x + progress * 49.0);
            return {{x, 19.0f}, {x, arena.y - 15.0f}};
        }
        default:
            break;
    }
    if (!owner) return {beam.target, beam.target};
    if (is_ship_beam(beam.mode) && has_capital_beams(*owner)) {
        // The start rides on the hull; the heading stays as it was aimed.
        const int side = beam.mode == HazardMode::beam_port        ? -1
                         : beam.mode == HazardMode::beam_starboard ? 1
                                                                   : 0;
        const Vec2 start = _muzzle(flight, *owner, beam.mode == HazardMode::beam_aft, side);
        return {start, start + beam.heading * static_cast<float>(arena.y * ship_reach(*owner, beam.mode))};
    }
    const bool long_beam = beam.mode == HazardMode::beam_long;
    const Vec2 start = _muzzle(flight, *owner, long_beam);
    return {start, start + beam.heading * static_cast<float>(arena.y * (long_beam ? 0.73 : 0.31))};
}

double _beam_progress(const Flight& flight, const EnemyHazard& hazard) {
    return smooth_step(0.0, static_cast<double>(BEAM_TICKS),
                       static_cast<double>(flight.run_tick - hazard.begins));
}

bool _exists(const EnemyHazard& hazard, std::int64_t run_tick) {
    if (run_tick >= hazard.until) return false;
    if (!hazard.owner) return true;
    const EnemyRecord& owner = *hazard.owner;
    return owner.hp > 0 && !owner.returning && owner.phase == hazard.phase;
}

bool _intersects(const Flight& flight, const EnemyHazard& hazard, Vec2 point) {
    if (hazard.mode == HazardMode::bomb && flight.run_tick >= hazard.begins + BOMB_DAMAGE_TICKS) return false;
    const auto [from, to] =
        _is_beam(hazard.mode) ? _beam_path(flight, hazard, hazard.owner.get(), _beam_progress(flight, hazard))
                              : std::pair<Vec2, Vec2>{hazard.target, hazard.target};
    // The segment is measured whole against the aircraft's outlines; one that passes farther
    // than the body's extent plus the radius is turned away before the outlines are read.
    const double limit = flight.player_body_extent + hazard.radius;
    const double distance = flight._projectile_segment_distance(from - point, to - point,
                                                                flight._player_collision_shapes(), limit);
    return distance <= hazard.radius * hazard.radius;
}

bool _is_beam(std::string_view mode) {
    return mode.starts_with("beam_");
}

bool _is_beam(HazardMode mode) {
    return _is_beam(to_text(mode));
}

void on_destroyed(Flight& flight, EnemyRecord& enemy) {
    if ((enemy.id != "E16" && enemy.id != "E20") || enemy.array_unit || flight.state != FlightState::flying)
        return;
    if (enemy.death_pattern == "poison") return;
    if (flight.ordinary_fire.manages(enemy)) {
        if (!flight.ordinary_fire.reserve(flight.run_tick, 4)) return;
        flight.ordinary_fire.commit(flight.run_tick, 4);
    }
    Json record = *flight._projectile_record("BP01");
    record["speed"] = 142;
    record["motion"] = "linear";
    const auto spec = std::make_shared<const Json>(std::move(record));
    // Each round leaves just clear of the wreck and of its neighbours.
    const double offset = (2.0 * EnemyRoundVisuals::CLEAR_RADIUS + 2.0) / std::sqrt(2.0);
    for (int k = 0; k < 4; ++k) {
        const double angle = std::numbers::pi / 4.0 + k * std::numbers::pi / 2.0;
        const Vec2 direction{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        flight._emit_attack_bullet(enemy, "BP01", enemy.pos + direction * static_cast<float>(offset),
                                   direction, spec, false);
    }
}

// Not built yet: the looks of these painters.
bool draw_hazards(Canvas&, const Flight&, bool) {
    return false;
}
bool draw_warning(Canvas&, const Flight&, const EnemyRecord&, std::int64_t, bool) {
    return false;
}

}  // namespace tolvane::EnemySpecialAttacks
