/*
 * Changes the volley specs of evolved weapons and carries out the later effects of W06, W07 and
 * W09. `split_orb` adds two children for an orb that its caller then removes. `send_scalpel`
 * stores a target's serial on the blade; `scalpel_heading` steers by it and `strike_scalpel` lands
 * the hit, both looking the enemy up afresh. `release_carried_fire` turns stored fire into a burn
 * once no evolved fire zone touches the enemy.
 */
#include "flight/evolution.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::Evolution {

namespace {

void scale_key(Json& spec, const char* key, double factor) {
    if (json_at(spec, key).is_number()) spec[key] = json_real(spec, key, 0.0) * factor;
}

// The enemy a dashing blade chases: the one with its serial while it may be hit and is not below
// the arena's bottom edge.
EnemyRef chased_enemy(const Flight& flight, const ProjectileRecord& blade) {
    if (!blade.scalpel_target) return nullptr;
    for (const EnemyRef& enemy : flight.enemies) {
        // Going by serial means an enemy that has left the list is simply not found.
        if (enemy->serial != *blade.scalpel_target) continue;
        if (!flight._targetable(*enemy) || enemy->pos.y > flight.arena.y) return nullptr;
        return enemy;
    }
    return nullptr;
}

}  // namespace

// Factors multiply the value already present, so a second call on the same spec would scale it
// again.
void apply_projectile(std::string_view weapon_id, Json& spec) {
    if (!spec.is_object()) spec = Json::object();
    spec["evolved"] = true;
    if (weapon_id == "W01") {
        scale_key(spec, "radius", CALIBER_MULTIPLIER);
        spec["visual_scale"] = json_real(spec, "visual_scale", 1.0) * CALIBER_MULTIPLIER;
    } else if (weapon_id == "W03") {
        scale_key(spec, "explosion_radius", CALIBER_MULTIPLIER);
    } else if (weapon_id == "W05") {
        // A floor, not an addition: 0 becomes 2 and 3 stays 3.
        spec["ray_links"] = std::max<std::int64_t>(2, json_int(spec, "ray_links", 0));
    } else if (weapon_id == "W08") {
        spec["chain_count"] = std::max<std::int64_t>(2, json_int(spec, "chain_count", 0));
    } else if (weapon_id == "W09") {
        spec["carry_burn_ticks"] = std::max<std::int64_t>(CARRY_TICKS, json_int(spec, "carry_burn_ticks", 0));
        spec["carry_burn_factor"] = std::max(CARRY_FACTOR, json_real(spec, "carry_burn_factor", 0.0));
    }
}

bool split_orb(Flight& flight, ProjectileRecord& orb, const EnemyRecord& enemy) {
    if (orb.evolution_child) return false;
    // Two children for one parent need one extra place: with a cap of 100, 99 shots flying and
    // queued allow a split and 100 do not. A missing constant reads as 0 and rules splitting out.
    const double cap = flight.data().constant("player_bullet_cap", 0.0);
    // No room, no split, and nothing drawn from the stream.
    if (static_cast<double>(flight.shots.size() + flight.queued_player_shots.size() + 1) > cap) return false;
    flight._ensure_stream(Stream::orb_split, ORB_SPLIT_SALT);
    if (flight._draw_random(Stream::orb_split, 2) != 0) return false;

    Json spec = orb.data ? *orb.data : Json::object();
    // The parent's current growth is folded into the new radius: 9 at a growth of 2 becomes 9 × 2
    // × 2 / 3 = 12.
    spec["radius"] = json_real(spec, "radius", 0.0) * orb.growth_scale * 2.0 / 3.0;
    // The children's bounce budget starts anew.
    spec["max_bounces"] = json_int(*flight._projectile_record("PP06"), "max_bounces", 3);
    const auto shared = std::make_shared<const Json>(std::move(spec));
    for (const double side : {-1.0, 1.0}) {
        const float turn = static_cast<float>(side * SPLIT_ANGLE_DEGREES * std::numbers::pi / 180.0);
        // This appends to `flight.shots`, so iterators into that vector may not survive a split.
        const ProjectileRef child = flight._add_projectile(
            flight.shots, orb.id, orb.pos, orb.dir.rotated(turn), orb.attack, orb.hits_left, shared);
        child->attack = orb.attack;  // the projectile's factor is not applied again
        child->owner = "W06";
        // Keeps a child from splitting in turn.
        child->evolution_child = true;
        child->hit_at[enemy.serial] = flight.run_tick;
    }
    return true;
}

bool send_scalpel(Flight& flight, ProjectileRecord& blade) {
    if (blade.scalpel_spent) return false;
    std::set<std::int64_t> excluded;
    // Every enemy the blade holds a hit stamp for is ruled out, however old the stamp.
    for (const auto& [serial, stamp] : blade.hit_at) excluded.insert(serial);
    const EnemyRef target = flight._nearest_enemy(blade.pos, SCALPEL_REACH, std::nullopt, &excluded);
    if (!target) return false;
    blade.scalpel_target = target->serial;
    // Set only once a target is found, so a hit with nobody in reach leaves the dash for a later
    // one.
    blade.scalpel_spent = true;
    blade.scalpel_until = flight.run_tick + SCALPEL_CHASE_TICKS;
    return true;
}

Vec2 scalpel_heading(Flight& flight, ProjectileRecord& blade, Vec2 heading) {
    const EnemyRef target = chased_enemy(flight, blade);
    if (!target) {
        // `scalpel_spent` stays set, so losing the target does not earn another dash.
        blade.scalpel_target.reset();
        return heading;
    }
    const Vec2 toward = target->pos - blade.pos;
    if (toward.length_squared() <= 0.0f) return heading;
    return toward.normalized();
}

bool strike_scalpel(Flight& flight, ProjectileRecord& blade) {
    const EnemyRef target = chased_enemy(flight, blade);
    if (!target) return false;
    const Vec2 tip =
        blade.dir * static_cast<float>(blade.motion.radius * blade.growth_scale * SCALPEL_TIP_RATIO);
    // Subtracting the enemy's positions turns both movements into one segment against a still
    // hull: a tip going from y 100 to 90 while the enemy goes from 80 to 85 runs from 20 to 5.
    const Vec2 from = blade.prior + tip - target->prior_pos;
    const Vec2 to = blade.pos + tip - target->pos;
    const BodyShapes& hull = !target->collision_body.empty() ? target->collision_body : target->body;
    constexpr double CONTACT = 0.75;
    // The returned distance is squared, hence the comparison with 0.75 × 0.75 = 0.5625; the limit
    // passed in is a plain length.
    if (flight._projectile_segment_distance(from, to, hull, target->body_extent + CONTACT) >
        CONTACT * CONTACT)
        return false;
    blade.hit_at[target->serial] = flight.run_tick;
    // Ends the chase, so one dash strikes once; the local `target` still holds the enemy for the
    // hit.
    blade.scalpel_target.reset();
    flight._resolve_weapon_hit(blade, target);
    return true;
}

void release_carried_fire(Flight& flight, EnemyRecord& enemy) {
    if (!enemy.evolved_fire.is_object() || enemy.evolved_fire.empty() || enemy.hp <= 0) return;
    const Vec2 previous = enemy.prior_pos;
    const BodyShapes& hull = !enemy.collision_body.empty() ? enemy.collision_body : enemy.body;
    for (const ProjectileRef& shot : flight.shots) {
        if (shot->motion.kind != RoundMotionKind::fire_zone || !shot->motion.evolved) continue;
        const double reach = flight._projectile_hit_radius(*shot);
        // Still inside a fire: the carried fire waits.
        if (flight._projectile_body_distance(*shot, hull, enemy.pos, previous, enemy.body_extent, reach) <=
            reach * reach)
            return;
    }
    const std::int64_t ticks = json_int(enemy.evolved_fire, "ticks", 0);
    const std::int64_t damage = json_int(enemy.evolved_fire, "damage", 0);
    // Cleared before the burn starts, because a blue burn waits while the enemy carries evolved
    // fire; both numbers must be read before this.
    enemy.evolved_fire = Json();
    flight._burn_enemy(enemy, ticks, damage, "W09", true);
}

}  // namespace tolvane::Evolution
