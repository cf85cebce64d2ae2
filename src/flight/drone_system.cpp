/*
 * Turns drone volleys and hits into guidance, damage, recoil and drawing, with the state kept on
 * the flight, the shots and the enemies. A hit enters through `resolve`, which rolls the critical
 * and sends the first hull and every chain hop through `drone_hit`; that deals the damage and may
 * leave a damage-over-time entry in `drone_dots`, which `update` pays out on later ticks and
 * `draw_status` marks. `fired` stores the latest volley for each side in `drone_muzzles`, from
 * which the pose and the muzzle flash are worked out afresh at each draw. Arcs and blasts are
 * queued in `fx` with a marker that `draw_fx` recognises.
 */
#include "flight/drone_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "effects/energy_effects.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::DroneSystem {

namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;
constexpr double UP_ANGLE = -std::numbers::pi / 2.0;  // straight up, y growing downward

// Brings an angle into -pi to pi, so a difference of two headings becomes the shorter turn: 350
// degrees comes out as -10.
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
    // The cap applies to what is dealt here, while the follow-ups below take their share of the
    // uncapped `damage` and are capped on their own when they strike.
    const std::int64_t dealt = capped(flight, damage);
    flight._hurt_enemy(enemy, dealt, enemy.pos, stats.id, true, stats.element);
    if (stats.stage <= 0) return;
    // A felled enemy can no longer burn or freeze, but a dark hit still bursts from it because the
    // splash falls on its neighbours.
    if (enemy.hp <= 0 && stats.element != "dark") return;
    const std::int64_t now = flight.run_tick;

    if (stats.element == "fire" || stats.element == "poison") {
        const double share = stats.element == "fire" ? 0.12 : 0.1;
        // At least 1, so weak hits still burn: 50 damage gives 6 for fire and 5 for poison, and 3
        // damage gives 1 for either.
        const std::int64_t strength =
            std::max<std::int64_t>(1, std::llround(static_cast<double>(damage) * share));
        if (!enemy.drone_dots.is_object()) enemy.drone_dots = Json::object();
        const Json& running = json_at(enemy.drone_dots, stats.id);
        // An entry still counts on its `until` tick, matching `update`, which drops it only once
        // `until` lies in the past.
        const bool live = running.is_object() && json_int(running, "until", -1) >= now;
        Json dot = Json::object();
        // The end falls exactly on a damage tick, and that tick still pays. A fresh stage 1 entry
        // made at tick 100 is due at 160 and ends at 220, so it hits twice: once more than the
        // stage.
        dot["until"] = now + (stats.stage + 1) * DOT_INTERVAL;
        // A refresh keeps the running due time; restarting it would let a fast-firing drone
        // postpone its own damage over time for as long as it keeps hitting.
        dot["due"] = live ? json_int(running, "due", now + DOT_INTERVAL) : now + DOT_INTERVAL;
        // A weaker hit extends the entry without lowering its damage.
        dot["damage"] = std::max(live ? json_int(running, "damage", 0) : 0, strength);
        dot["element"] = stats.element;
        dot["color"] = primary_color(stats);
        // Entries are keyed by drone id, so different drones run side by side on one enemy while
        // drones with the same id share one. Stored last, because `running` may still refer to the
        // old entry.
        enemy.drone_dots[stats.id] = std::move(dot);
    } else if (stats.element == "ice") {
        const bool frozen = enemy.frozen_until && now < *enemy.frozen_until;
        // Leaves before the draw, so an enemy that cannot be frozen now uses up no number of the
        // drone stream.
        if (frozen || now < enemy.freeze_ready_at) return;
        // Chances out of 10000 and freeze lengths in ticks, both indexed by stage. Index 0 is a
        // filler, since stage 0 has already returned, and stages above 3 use the last entry: 25
        // percent for 60 ticks.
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
        // A copy, since a hit may add enemies to the flight's list while this loop walks it.
        const std::vector<EnemyRef> around = flight.enemies;
        for (const EnemyRef& other : around) {
            if (other.get() == &enemy || other->hp <= 0) continue;
            const Vec2 centre = enemy.pos - other->pos;
            // Both ends of the segment are the same point, so this is the squared distance from
            // the struck enemy's centre to the other's hull, not to its centre.
            if (flight._segment_body_distance(centre, centre, other->body) > reach * reach) continue;
            // Goes straight to `_hurt_enemy` instead of `drone_hit`; otherwise every splash would
            // burst again and spread through the crowd.
            flight._hurt_enemy(*other, splash, other->pos, stats.id, true, "dark");
        }
        // With the effect list full only the picture is dropped; the splash has already been
        // dealt.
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

// Picks the nearest enemy in range and cone, locks onto it by serial, and turns the heading
// towards it by at most one tick's turn. Without a target, or outside the guidance window, the
// heading comes back unchanged.
Vec2 steer(Flight& flight, ProjectileRecord& shot, Vec2 heading) {
    const Json& guidance = shot.drone_guidance;
    if (!guidance.is_object() || shot.drone_guidance_ended) return heading;
    const std::int64_t start = json_int(guidance, "start_ticks", 0);
    // The window includes its first tick and excludes its last: a start of 10 with 30 active ticks
    // guides ages 10 to 39.
    if (shot.age < start || shot.age >= start + json_int(guidance, "active_ticks", 0)) return heading;

    const double range = json_real(guidance, "range", 0.0);
    // The cone is compared by cosine, where a wider angle gives a smaller value: 60 degrees lets
    // through everything with an upward share of at least 0.5.
    const double cone = std::cos(json_real(guidance, "cone_degrees", 0.0) * DEGREE);
    const std::int64_t locked = shot.drone_guidance_target;
    // Starting from the squared range lets one comparison serve as both the range limit and the
    // search for the nearest.
    double best = range * range;
    EnemyRef target;
    for (const EnemyRef& enemy : flight.enemies) {
        if (!flight._targetable(*enemy)) continue;
        // Serial 0 stands for no lock yet. A locked shot considers no other enemy, and its target
        // must still pass the range and cone tests on each guided tick.
        if (locked != 0 && enemy->serial != locked) continue;
        const Vec2 offset = enemy->pos - shot.pos;
        const double distance = static_cast<double>(offset.length_squared());
        // An enemy practically on top of the shot gives no usable direction and would bring the
        // division below close to zero.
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
    // Degrees per second at 60 ticks a second: 180 allows 3 degrees per tick.
    const double most = json_real(guidance, "turn_degrees_per_second", 0.0) / 60.0 * DEGREE;
    // Wrapping the difference keeps the turn on the short side: from 170 to -170 degrees is +20,
    // not -340, so with 3 allowed the result is 173.
    const double turned = current + std::clamp(wrapped(wanted - current), -most, most);
    const double deflection = json_real(guidance, "max_deflection_degrees", 0.0) * DEGREE;
    // The limit is measured from straight up, not from the launch heading, and holds however many
    // ticks the shot has been turning.
    const double angle = UP_ANGLE + std::clamp(wrapped(turned - UP_ANGLE), -deflection, deflection);
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

void fired(Flight& flight, std::string_view drone_id, std::int64_t side, const std::vector<Vec2>& offsets) {
    if (!flight.drone_muzzles.is_object()) flight.drone_muzzles = Json::object();
    const std::string key = std::to_string(side);
    // Whatever is needed from the last volley is read into `initial` before the entry for this
    // side is overwritten below.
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
    // A shot without stats still resolves, with default stats carrying its drone id.
    DroneStats fallback;
    fallback.id = shot.drone_id;
    const DroneStats& stats = shot.drone_stats ? *shot.drone_stats : fallback;

    std::int64_t damage = shot.attack;
    // Every hit draws once, critical or not.
    const std::int64_t ticket = flight._draw_random(Stream::drone, 10000);
    // A chance of 0.15 makes tickets below 1500 critical.
    if (ticket < std::llround(stats.crit_chance * 10000.0)) {
        // Doubling more than half the largest integer would overflow, so it saturates first. The
        // capped critical is also what the chain hops are reckoned from.
        damage = capped(flight, damage > INT64_MAX / 2 ? INT64_MAX : damage * 2);
        flight._cue("BT_CRIT", std::to_string(enemy.serial), -7.0);
    }
    drone_hit(flight, stats, enemy, damage);

    // Grows with each hop and is handed to the search, so the chain cannot return to a hull it has
    // struck.
    std::set<std::int64_t> struck{enemy.serial};
    Vec2 from = enemy.pos;
    const double reach = static_cast<double>(flight.arena.x) * stats.chain_range_ratio;
    // `chain_targets` counts the first enemy too: 3 means two hops, and 0 or 1 means none.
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
        // Each hop is worked out from the first hit, so rounding does not add up: 100 damage gives
        // 72, then 52. It never falls below 1.
        const std::int64_t hop_damage = std::max<std::int64_t>(
            1, std::llround(static_cast<double>(damage) * std::pow(CHAIN_FALLOFF, static_cast<double>(hop))));
        drone_hit(flight, stats, *next, hop_damage);
        // The next hop's reach is measured from the hull just struck, so a chain can travel well
        // beyond the reach of the first.
        from = next->pos;
    }
}

void update(Flight& flight) {
    const std::int64_t now = flight.run_tick;
    // Walks a copy, since a hit may change the flight's enemy list.
    const std::vector<EnemyRef> live = flight.enemies;
    for (const EnemyRef& enemy : live) {
        if (enemy->hp <= 0 || !enemy->drone_dots.is_object() || enemy->drone_dots.empty()) continue;
        // The ids are collected first, because erasing an entry while iterating over the same
        // object would invalidate the iterator.
        std::vector<std::string> ids;
        for (const auto& [id, dot] : enemy->drone_dots.items()) ids.push_back(id);
        for (const std::string& id : ids) {
            // One drone's damage may fell the enemy before the next entry's turn. The fallen enemy
            // is taken out of the field later, by the collision pass.
            if (enemy->hp <= 0) break;
            Json& dot = enemy->drone_dots[id];
            if (json_int(dot, "until", -1) < now) {
                enemy->drone_dots.erase(id);
                continue;
            }
            if (now < json_int(dot, "due", 0)) continue;
            // Steps from the old due time rather than from `now`, which keeps the beat even if a
            // payment came late.
            dot["due"] = json_int(dot, "due", now) + DOT_INTERVAL;
            // Damage and element are copied out before the hit, so nothing depends on `dot` once
            // `_hurt_enemy` runs.
            const std::int64_t damage = capped(flight, json_int(dot, "damage", 0));
            const std::string element = json_string(dot, "element", "physical");
            flight._hurt_enemy(*enemy, damage, enemy->pos, id, true, element);
        }
    }
}

DronePose visual_pose(const Flight& flight, std::string_view drone_id, std::int64_t side, bool quiet) {
    DronePose pose;
    if (quiet) return pose;
    // Set before the volley is looked up, so a drone that has not fired still leans with the
    // aircraft.
    pose.roll = flight.player_roll;
    pose.bank = flight.player_bank;
    const Json& last = json_at(flight.drone_muzzles, std::to_string(side));
    if (!last.is_object() || json_string(last, "id", "") != drone_id) return pose;
    const double s =
        PlayerRecoil::strength(flight.run_tick - json_int(last, "at", 0), json_real(last, "initial", 0.0));
    pose.strength = s;
    // At full strength the drone sits 3 percent of its height lower, 1.2 percent wider and 2.2
    // percent shorter.
    pose.offset = {0.0f, static_cast<float>(Flight::DRONE_SIZE.y * 0.03 * s)};
    pose.scale = {static_cast<float>(1.0 + 0.012 * s), static_cast<float>(1.0 - 0.022 * s)};
    return pose;
}

std::vector<MuzzleFlash> muzzle_frame(const Flight& flight, std::string_view drone_id, std::int64_t side,
                                      bool quiet) {
    std::vector<MuzzleFlash> flashes;
    if (quiet) return flashes;
    const Json& last = json_at(flight.drone_muzzles, std::to_string(side));
    if (!last.is_object() || json_string(last, "id", "") != drone_id) return flashes;
    const std::int64_t age = flight.run_tick - json_int(last, "at", 0);
    // The age indexes the strength table, so ages 0 to 5 flash and a negative age must be turned
    // away as well.
    if (age < 0 || age >= static_cast<std::int64_t>(MUZZLE_STRENGTH.size())) return flashes;
    const double strength = MUZZLE_STRENGTH[static_cast<std::size_t>(age)];
    // Uses the same pose as `draw_body`, so the flash stays on the nose while the drone is pushed
    // back and squashed.
    const DronePose pose = visual_pose(flight, drone_id, side, quiet);
    const Vec2 size{Flight::DRONE_SIZE.x * pose.scale.x, Flight::DRONE_SIZE.y * pose.scale.y};
    const Vec2 at = flight._drone_position(side) + pose.offset;
    const Json& colors = json_at(json_at(drones(flight.data()), drone_id), "colors");
    const Color primary = Color::from_hex(json_string(colors, "primary", "#FFFFFF"), Color::white());
    const Color highlight = Color::from_hex(json_string(colors, "highlight", "#FFFFFF"), Color::white());
    HullPoses& poses = flight.hull_poses();
    for (const Json& point : json_at(last, "offsets")) {
        if (!point.is_array() || point.size() < 2 || !point[0].is_number() || !point[1].is_number()) continue;
        const Vec2 offset{static_cast<float>(point[0].get<double>()) * pose.scale.x,
                          static_cast<float>(point[1].get<double>()) * pose.scale.y};
        // Size, roll and bank must match those the hull is drawn with, or the flash would drift
        // off its port as the drone leans.
        const Vec2 port = poses.project_port(drone_id, offset, size, pose.roll, 0.0, pose.bank);
        // Flame length and width swell with strength: 7.5 and 1.7 at the peak of 1.0, 3.45 and
        // 1.07 at the last step of 0.1.
        flashes.push_back(
            {at + port, strength, 3.0 + 4.5 * strength, 1.0 + 0.7 * strength, primary, highlight});
    }
    return flashes;
}

void draw_muzzle(Canvas& canvas, const Flight& flight, std::string_view drone_id, std::int64_t side,
                 bool quiet) {
    for (const MuzzleFlash& flash : muzzle_frame(flight, drone_id, side, quiet)) {
        const Vec2 p = flash.at;
        const float w = static_cast<float>(flash.width);
        const float l = static_cast<float>(flash.length);
        // Scales the colour's own alpha by the layer's share and the flash strength, so all layers
        // fade together.
        const auto faded = [&](Color color, double share) {
            return color.with_alpha(color.a * static_cast<float>(share * flash.strength));
        };
        canvas.draw_circle(p + Vec2{0.0f, -1.5f}, 1.8f * w, faded(flash.primary, 0.13));
        // `w` is half the flame's breadth. The tip points up the screen, and the fourth point
        // bulges slightly below the port.
        const Vec2 flame[] = {p + Vec2{-w, 0.0f}, p + Vec2{0.0f, -l}, p + Vec2{w, 0.0f},
                              p + Vec2{0.0f, 1.2f}};
        const Color flame_color[1] = {faded(flash.primary, 0.7)};
        canvas.draw_polygon(flame, flame_color);
        const Vec2 core[] = {p + Vec2{-0.4f * w, 0.0f}, p + Vec2{0.0f, -0.65f * l}, p + Vec2{0.4f * w, 0.0f}};
        const Color core_color[1] = {faded(flash.highlight, 0.85)};
        canvas.draw_polygon(core, core_color);
        canvas.draw_circle(p, 0.7f, faded(Color::white(), 0.55));
    }
}

void draw_body(Canvas& canvas, const Flight& flight, std::string_view drone_id, std::int64_t side,
               bool quiet) {
    const DronePose pose = visual_pose(flight, drone_id, side, quiet);
    const Vec2 at = flight._drone_position(side) + pose.offset;
    const Vec2 size{Flight::DRONE_SIZE.x * pose.scale.x, Flight::DRONE_SIZE.y * pose.scale.y};
    HullPoses& poses = flight.hull_poses();
    if (poses.has(drone_id))
        poses.draw(canvas, drone_id, at, size, pose.roll, 0.0, pose.bank);
    else
        flight.draw_sprite(canvas, drone_id, at, size);
    // Drawn after the hull so that the flash lies over it.
    draw_muzzle(canvas, flight, drone_id, side, quiet);
}

void draw_bullet(Canvas& canvas, const Flight& flight, const ProjectileRecord& shot, bool quiet) {
    const Vec2 size = flight.data().sprite_size(shot.id, {5.0f, 8.0f}) * 2.0f;
    const DroneStats* stats = shot.drone_stats.get();
    if (stats && stats->element != "physical") {
        // The glow swings between 0.6 and 1.0 of its strength, with the seed shifting the phase so
        // that shots of equal age need not pulse together.
        const double f = quiet ? 1.0
                               : 0.8 + 0.2 * std::sin(static_cast<double>(shot.age) * 0.7 +
                                                      static_cast<double>(shot.drone_seed));
        canvas.draw_circle(
            shot.pos, 0.4f * std::max(size.x, size.y),
            Color::from_hex(primary_color(*stats), Color::white()).with_alpha(static_cast<float>(0.13 * f)));
    }
    // Turned from straight up to its heading.
    const double angle = shot.dir.length_squared() > 0.0f
                             ? std::atan2(static_cast<double>(shot.dir.x), -static_cast<double>(shot.dir.y))
                             : 0.0;
    // A heading of (1, 0) gives a quarter turn to the right; a shot without a heading is drawn
    // upright.
    flight.draw_sprite(canvas, shot.id, shot.pos, size, Color::white(), angle);
}

void draw_status(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet) {
    if (!enemy.drone_dots.is_object()) return;
    const float radius = static_cast<float>(0.7 * enemy.body_extent);
    for (const auto& [id, dot] : enemy.drone_dots.items()) {
        // The same expiry test as in `update`, so a mark lasts through the entry's final damage
        // tick.
        if (!dot.is_object() || json_int(dot, "until", -1) < flight.run_tick) continue;
        const Color color =
            Color::from_hex(json_string(dot, "color", "#FFFFFF"), Color::white()).with_alpha(0.65f);
        // Three marks a third of a turn apart circle the hull, taking about 157 ticks for a round;
        // under reduced effects a single one stands still at the right.
        const int count = quiet ? 1 : 3;
        for (int i = 0; i < count; ++i) {
            const double a = i * 2.0 * std::numbers::pi / 3.0 +
                             (quiet ? 0.0 : static_cast<double>(flight.run_tick) * 0.04);
            canvas.draw_circle(
                enemy.pos + Vec2{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))} * radius,
                2.0f, color);
        }
    }
}

bool draw_fx(Canvas& canvas, const Flight& /*flight*/, const EffectRecord& effect, bool quiet) {
    // Progress from 0 to 1 over the effect's life; one without a limit counts as finished, which
    // also avoids dividing by zero.
    const double t =
        effect.limit > 0 ? std::clamp(static_cast<double>(effect.age) / effect.limit, 0.0, 1.0) : 1.0;
    const Color color = Color::from_hex(json_string(effect.extra, "color", "#FFFFFF"), Color::white());
    if (effect.marker == "drone_arc") {
        // Still reported as handled, since the marker belongs to the drones even when there is no
        // end point to draw to.
        if (!effect.line_end) return true;
        // The chain between two struck hulls: a power arc in the drone's own colours, at a fixed
        // strength, never violet or gold.
        const Color light =
            Color::from_hex(json_string(effect.extra, "highlight", "#FFFFFF"), Color::white());
        EnergyEffects::draw_power_arc(canvas, effect.pos, *effect.line_end, effect.age, effect.limit, quiet,
                                      color, light, 0.9, json_int(effect.extra, "seed", 0), false, false);
        return true;
    }
    if (effect.marker == "drone_blast") {
        // The ring opens from 30 percent of the splash reach to all of it while fading out: a
        // reach of 46 starts at 13.8 and stands at 29.9 halfway.
        const float radius = static_cast<float>(json_real(effect.extra, "radius", 0.0) * (0.3 + 0.7 * t));
        canvas.draw_arc(effect.pos, radius, 0.0f, static_cast<float>(2.0 * std::numbers::pi), 24,
                        color.with_alpha(static_cast<float>(1.0 - t)), 2.0f);
        return true;
    }
    return false;
}

}  // namespace tolvane::DroneSystem
