#include "flight/drone_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::DroneSystem {

namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;
constexpr double UP_ANGLE = -std::numbers::pi / 2.0;  // straight up, y growing downward

double wrapped(double angle) {
    return std::remainder(angle, 2.0 * std::numbers::pi);
}

// A drone hit within the single-hit cap (none when the catalogue sets no cap).
std::int64_t capped(const Flight& flight, std::int64_t damage) {
    const std::int64_t most = cap(flight.data());
    return most > 0 ? std::min(most, damage) : damage;
}

std::string primary_color(const DroneStats& stats) {
    return json_string(stats.colors, "primary", "#FFFFFF");
}

// One drone hit of `damage` on one enemy and its element's follow-up.
void drone_hit(Flight& flight, const DroneStats& stats, EnemyRecord& enemy, std::int64_t damage) {
    const std::int64_t dealt = capped(flight, damage);
    flight._hurt_enemy(enemy, dealt, enemy.pos, stats.id, true, stats.element);
    if (stats.stage <= 0) return;
    if (enemy.hp <= 0 && stats.element != "dark") return;
    const std::int64_t now = flight.run_tick;

    if (stats.element == "fire" || stats.element == "poison") {
        const double share = stats.element == "fire" ? 0.12 : 0.1;
        const std::int64_t strength =
            std::max<std::int64_t>(1, std::llround(static_cast<double>(damage) * share));
        if (!enemy.drone_dots.is_object()) enemy.drone_dots = Json::object();
        const Json& running = json_at(enemy.drone_dots, stats.id);
        const bool live = running.is_object() && json_int(running, "until", -1) >= now;
        Json dot = Json::object();
        dot["until"] = now + (stats.stage + 1) * DOT_INTERVAL;
        dot["due"] = live ? json_int(running, "due", now + DOT_INTERVAL) : now + DOT_INTERVAL;
        dot["damage"] = std::max(live ? json_int(running, "damage", 0) : 0, strength);
        dot["element"] = stats.element;
        dot["color"] = primary_color(stats);
        enemy.drone_dots[stats.id] = std::move(dot);
    } else if (stats.element == "ice") {
        const bool frozen = enemy.frozen_until && now < *enemy.frozen_until;
        if (frozen || now < enemy.freeze_ready_at) return;
        static constexpr std::int64_t CHANCES[] = {0, 1500, 2000, 2500};
        static constexpr std::int64_t TICKS[] = {0, 24, 40, 60};
        const std::size_t stage = static_cast<std::size_t>(std::min<std::int64_t>(stats.stage, 3));
        if (flight._draw_random(Stream::drone, 10000) < CHANCES[stage])
            flight._freeze_enemy(enemy, TICKS[stage], 180);
    } else if (stats.element == "dark") {
        static constexpr double REACH[] = {0.0, 20.0, 32.0, 46.0};
        const double reach = REACH[std::min<std::int64_t>(stats.stage, 3)];
        const std::int64_t splash =
            capped(flight, std::max<std::int64_t>(1, std::llround(static_cast<double>(damage) * 0.35)));
        const std::vector<EnemyRef> around = flight.enemies;
        for (const EnemyRef& other : around) {
            if (other.get() == &enemy || other->hp <= 0) continue;
            const Vec2 centre = enemy.pos - other->pos;
            if (flight._segment_body_distance(centre, centre, other->body) > reach * reach) continue;
            flight._hurt_enemy(*other, splash, other->pos, stats.id, true, "dark");
        }
        if (flight.fx.size() < Flight::FX_LIMIT) {
            auto blast = std::make_shared<EffectRecord>();
            blast->marker = "drone_blast";
            blast->pos = enemy.pos;
            blast->limit = 18;
            blast->extra = {{"radius", reach}, {"color", primary_color(stats)}};
            flight.fx.push_back(std::move(blast));
        }
    }
}

}  // namespace

Vec2 steer(Flight& flight, ProjectileRecord& shot, Vec2 heading) {
    const Json& guidance = shot.drone_guidance;
    if (!guidance.is_object() || shot.drone_guidance_ended) return heading;
    const std::int64_t start = json_int(guidance, "start_ticks", 0);
    if (shot.age < start || shot.age >= start + json_int(guidance, "active_ticks", 0)) return heading;

    const double range = json_real(guidance, "range", 0.0);
    const double cone = std::cos(json_real(guidance, "cone_degrees", 0.0) * DEGREE);
    const std::int64_t locked = shot.drone_guidance_target;
    double best = range * range;
    EnemyRef target;
    for (const EnemyRef& enemy : flight.enemies) {
        if (!flight._targetable(*enemy)) continue;
        if (locked != 0 && enemy->serial != locked) continue;
        const Vec2 offset = enemy->pos - shot.pos;
        const double distance = static_cast<double>(offset.length_squared());
        if (distance < 0.001 || distance > best) continue;
        // The angle between the way to the enemy and straight up.
        if (-static_cast<double>(offset.y) / std::sqrt(distance) < cone) continue;
        best = distance;
        target = enemy;
    }
    if (!target) {
        // A shot that lost its target flies on straight for good.
        if (locked != 0) shot.drone_guidance_ended = true;
        return heading;
    }
    shot.drone_guidance_target = target->serial;
    const Vec2 toward = target->pos - shot.pos;
    const double current = std::atan2(static_cast<double>(heading.y), static_cast<double>(heading.x));
    const double wanted = std::atan2(static_cast<double>(toward.y), static_cast<double>(toward.x));
    const double most = json_real(guidance, "turn_degrees_per_second", 0.0) / 60.0 * DEGREE;
    const double turned = current + std::clamp(wrapped(wanted - current), -most, most);
    const double deflection = json_real(guidance, "max_deflection_degrees", 0.0) * DEGREE;
    const double angle = UP_ANGLE + std::clamp(wrapped(turned - UP_ANGLE), -deflection, deflection);
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

void fired(Flight& flight, std::string_view drone_id, std::int64_t side, const std::vector<Vec2>& offsets) {
    if (!flight.drone_muzzles.is_object()) flight.drone_muzzles = Json::object();
    const std::string key = std::to_string(side);
    const Json& last = json_at(flight.drone_muzzles, key);
    double initial = 0.0;
    // Rapid volleys of one drone keep it pushed back: the new kick starts from what is left.
    if (last.is_object() && json_string(last, "id", "") == drone_id) {
        initial = PlayerRecoil::strength(flight.run_tick - json_int(last, "at", 0),
                                         json_real(last, "initial", 0.0));
    }
    Json points = Json::array();
    for (const Vec2 offset : offsets) points.push_back(Json::array({offset.x, offset.y}));
    flight.drone_muzzles[key] = {
        {"id", std::string(drone_id)}, {"at", flight.run_tick}, {"initial", initial}, {"offsets", points}};
}

void resolve(Flight& flight, ProjectileRecord& shot, EnemyRecord& enemy) {
    DroneStats fallback;
    fallback.id = shot.drone_id;
    const DroneStats& stats = shot.drone_stats ? *shot.drone_stats : fallback;

    std::int64_t damage = shot.attack;
    // Every hit draws once, critical or not.
    const std::int64_t ticket = flight._draw_random(Stream::drone, 10000);
    if (ticket < std::llround(stats.crit_chance * 10000.0)) {
        damage = capped(flight, damage > INT64_MAX / 2 ? INT64_MAX : damage * 2);
        flight._cue("BT_CRIT", std::to_string(enemy.serial), -7.0);
    }
    drone_hit(flight, stats, enemy, damage);

    std::set<std::int64_t> struck{enemy.serial};
    Vec2 from = enemy.pos;
    const double reach = static_cast<double>(flight.arena.x) * stats.chain_range_ratio;
    for (std::int64_t hop = 1; hop < stats.chain_targets; ++hop) {
        const EnemyRef next = flight._nearest_enemy(from, reach, std::nullopt, &struck);
        if (!next) break;
        if (flight.fx.size() < Flight::FX_LIMIT) {
            auto arc = std::make_shared<EffectRecord>();
            arc->marker = "drone_arc";
            arc->pos = from;
            arc->line_end = next->pos;
            arc->limit = 15;
            arc->extra = {{"color", primary_color(stats)},
                          {"highlight", json_string(stats.colors, "highlight", "#FFFFFF")},
                          {"seed", shot.drone_seed + hop * 197}};
            flight.fx.push_back(std::move(arc));
        }
        struck.insert(next->serial);
        const std::int64_t hop_damage = std::max<std::int64_t>(
            1, std::llround(static_cast<double>(damage) * std::pow(CHAIN_FALLOFF, static_cast<double>(hop))));
        drone_hit(flight, stats, *next, hop_damage);
        from = next->pos;
    }
}

void update(Flight& flight) {
    const std::int64_t now = flight.run_tick;
    const std::vector<EnemyRef> live = flight.enemies;
    for (const EnemyRef& enemy : live) {
        if (enemy->hp <= 0 || !enemy->drone_dots.is_object() || enemy->drone_dots.empty()) continue;
        std::vector<std::string> ids;
        for (const auto& [id, dot] : enemy->drone_dots.items()) ids.push_back(id);
        for (const std::string& id : ids) {
            if (enemy->hp <= 0) break;
            Json& dot = enemy->drone_dots[id];
            if (json_int(dot, "until", -1) < now) {
                enemy->drone_dots.erase(id);
                continue;
            }
            if (now < json_int(dot, "due", 0)) continue;
            dot["due"] = json_int(dot, "due", now) + DOT_INTERVAL;
            const std::int64_t damage = capped(flight, json_int(dot, "damage", 0));
            const std::string element = json_string(dot, "element", "physical");
            flight._hurt_enemy(*enemy, damage, enemy->pos, id, true, element);
        }
    }
}

}  // namespace tolvane::DroneSystem
