// Enemy damage, statuses and resistance.

#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/boss_fleet_visuals.h"
#include "effects/combat_effects.h"
#include "effects/debris_effects.h"
#include "effects/ice_effects.h"
#include "effects/impact_feedback.h"
#include "enemies/enemy_reinforcements.h"
#include "enemies/enemy_special_attacks.h"
#include "flight/drone_system.h"
#include "flight/evolution.h"
#include "flight/flight.h"
#include "flight/resistance.h"
#include "services/flight_data.h"

namespace tolvane {

namespace {

// Halves round away from zero, so 2.5 points become 3, where a plain cast would cut to 2. The
// derived damage amounts in this namespace's code go through here to keep one rounding rule.
std::int64_t round_points(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

std::string group_of(const EnemyRecord& enemy) {
    return std::to_string(enemy.serial);
}

// The fallback covers weapons without a table entry. An entry whose cue is empty is returned as it
// is, and _hurt_enemy then plays nothing for that hit.
std::string_view weapon_hit_cue(std::string_view weapon) {
    for (const auto& [id, cue] : Flight::WEAPON_HIT_CUES)
        if (id == weapon) return cue;
    return "BT_HIT";
}

bool quiet_hit_weapon(std::string_view weapon) {
    return weapon == "W04" || weapon == "W05" || weapon == "W09" || weapon == "W12";
}

// A boss's phase threshold in percent of its maximum hp.
std::int64_t phase_threshold(const EnemyRecord& enemy) {
    // The order matters: a transforming hull ignores its own percentage. The cached traits hold
    // the same "phase_percent" value as the definition, so the last line serves enemies whose
    // traits have not been read yet.
    if (enemy.fleet_transform_enabled) return Transformations::THRESHOLD;
    if (enemy.fire_traits) return enemy.fire_traits->phase_percent;
    return json_int(enemy.definition, "phase_percent", 0);
}

// Phase 2 can be reached only when some hp above 0 lies at or below the threshold.
bool second_phase_reachable(const EnemyRecord& enemy) {
    // Same integer form as the test in _boss_phase, with hp set to 1. At 3 max hp and a threshold
    // of 30 the product is 90, below 100, so even 1 hp lies above the threshold. Holding such a
    // boss at 1 hp would make it impossible to kill.
    return enemy.max_hp * phase_threshold(enemy) >= 100;
}

std::string_view kill_cue(const Flight& flight, const EnemyRecord& enemy) {
    if (enemy.boss) {
        // First match wins, so the boss of an "ultimate" chapter gets this cue even when its id is
        // one of those listed below.
        if (json_bool(flight.chapter, "ultimate", false) &&
            json_string(flight.chapter, "boss", "") == enemy.id)
            return "BT_ULTIMATE_KILL";
        if (enemy.id == "B01") return "BT_B01_KILL";
        if (enemy.id == "B02") return "BT_B02_KILL";
        if (enemy.id == "B03") return "BT_B03_KILL";
        return "BT_BOSS_KILL";
    }
    if (enemy.ground) return "BT_KILL";
    const auto& capitals = EnemyReinforcements::CAPITALS;
    if (std::find(capitals.begin(), capitals.end(), enemy.id) != capitals.end()) return "BT_CAPITAL_KILL";
    if (enemy.combat_role == CombatRole::tank || enemy.id == "E12") return "BT_ARMORED_KILL";
    return "BT_AIRCRAFT_KILL";
}

const Json& spec_of(const ProjectileRecord& shot) {
    // Static, so that the returned reference stays valid after the call for a shot without data.
    static const Json empty = Json::object();
    return shot.data ? *shot.data : empty;
}

}  // namespace

void Flight::_push_effect(EffectRecord effect) {
    // A full list loses its oldest effect, so the new one is always shown. The flashes built
    // directly in the hit code do the opposite and are skipped when the list is full.
    if (fx.size() >= FX_LIMIT) fx.erase(fx.begin());
    fx.push_back(std::make_shared<EffectRecord>(std::move(effect)));
}

double Flight::run_attack_multiplier() const {
    // The value sits in the W06 entry but scales the hits of whichever weapon goes through
    // _resolve_weapon_hit. Without that entry the factor is a neutral 1.0.
    const auto ice = weapon_effects.find("W06");
    return ice != weapon_effects.end() ? json_real(ice->second, "run_attack_multiplier", 1.0) : 1.0;
}

double Flight::run_critical_multiplier() const {
    const auto ice = weapon_effects.find("W06");
    return ice != weapon_effects.end() ? json_real(ice->second, "run_critical_multiplier", 1.0) : 1.0;
}

// Direct hits and status strikes both end here. The steps run in a fixed order: guards,
// resistance, prologue limit, hp, phase hold, feedback, then the kill. An enemy already at 0 hp is
// turned away at the top, which keeps a kill from being counted twice when several hits land in
// one tick.
void Flight::_hurt_enemy(EnemyRecord& enemy, std::int64_t amount, Vec2 impact, std::string_view weapon,
                         bool feedback, std::string_view damage_type, std::string_view hit_cue) {
    if (state == FlightState::victory || enemy.hp <= 0 || amount <= 0) return;
    if (_enemy_entry_age(enemy) < ENEMY_ENTRY_TICKS) return;
    // A true result means the armor took the hit, which then ends without damage, resistance flash
    // or hit record.
    if (prologue && enemy.boss && prologue->armor_hit(*this, enemy, weapon, impact)) return;

    // Not built yet: a drone's element as the type of its hits and the drones' single-hit cap.
    const std::int64_t incoming = amount;
    const std::string element = json_string(aircraft_definition, "element", "");
    // The untouched value stays in incoming, so the flash below can tell that the hit was
    // weakened.
    amount = Resistance::damage(enemy, amount, weapon, attribute_bonus, element, damage_type);
    if (prologue) {
        // Applied after resistance, so the limit works on what the enemy would really lose.
        // Nothing left means no feedback either.
        amount = prologue->limit_carrier_damage(*this, enemy, amount);
        if (amount <= 0) return;
    }
    ImpactFeedback::record_enemy_hit(enemy, run_tick, weapon != "W05");

    // The default lies far enough back for a first flash to pass the gap of 8 ticks. After a flash
    // at tick 100 the next one can come at 108, which keeps rapid fire from filling the effect
    // list.
    const std::int64_t flashed_at = enemy.resistance_hit_at.value_or(-1000);
    if (amount < incoming && enemy.resistance_variant > 0 && !reduced_effects && fx.size() < FX_LIMIT &&
        run_tick - flashed_at >= 8) {
        enemy.resistance_hit_at = run_tick;
        auto flash = std::make_shared<EffectRecord>();
        flash->marker = "resistance_hit";
        flash->pos = impact;
        flash->limit = 10;
        flash->extra["radius"] = enemy.body_extent;
        flash->extra["color"] = enemy.resistance_color;
        fx.push_back(std::move(flash));
    }

    enemy.hp -= amount;
    // The phase hold: a boss shows its second phase for at least one tick before it can fall.
    const bool held = enemy.boss && enemy.mini_attack.is_null() &&
                      (enemy.phase == 1 || enemy.phase_started_at == tick) && second_phase_reachable(enemy);
    // A boss with 40 hp hit for 500 falls to -460 and is set to 1, so _boss_phase can still find
    // it and change its phase. The phase_started_at test extends the hold through the tick of the
    // change. Bosses with a mini_attack are left out because _boss_phase skips them, and a hold
    // would never end.
    if (enemy.hp <= 0 && held) enemy.hp = 1;

    // An explicit damage type wins over the weapon's own. That is how burn strikes credited to W05
    // arrive as "fire" and skip the ray impact below.
    const std::string_view type = damage_type.empty() ? Resistance::weapon_type(weapon) : damage_type;
    if (weapon == "W05" && type != "fire") _weapon_impact(impact, 14, "W05");

    const bool survived = enemy.hp > 0;
    // A killing hit stays quiet here unless the caller named a cue, since the kill cue follows.
    // Status strikes pass feedback as false and make no hit sound at all.
    if (feedback && (survived || !hit_cue.empty())) {
        const std::string_view cue = hit_cue.empty() ? weapon_hit_cue(weapon) : hit_cue;
        if (!cue.empty()) _cue(cue, group_of(enemy), quiet_hit_weapon(weapon) ? -5.0 : 0.0);
    }

    if (survived) {
        // Plain impacts stop at 30 live effects, to leave room in the list for other effects. W05
        // is excluded because its impact was handled above.
        if (weapon == "W05" || reduced_effects || fx.size() >= 30) return;
        if (weapon.empty()) {
            _effect("FX_IMPACT", impact, {14.0f, 14.0f}, 9);
        } else {
            _weapon_impact(impact, 9, weapon);
        }
        return;
    }

    // The kill.
    if (enemy.freeze_visual_active) _thaw_enemy(enemy);
    _cue(kill_cue(*this, enemy));
    ++kills;
    const std::int64_t source = enemy.source_wave;
    // Counted for the wave the enemy came from, which may be older than the current one.
    // wave_kills follows the current wave alone.
    const std::int64_t counted = ++wave_kill_counts[source];
    if (source == wave_index) ++wave_kills;
    last_kill_at = run_tick;
    // Stragglers finish an older wave late: with a total of 12, the twelfth kill from that wave
    // completes it. The current wave is not completed here.
    if (source < wave_index) {
        const auto total = wave_totals.find(source);
        if (total != wave_totals.end() && counted >= total->second) _complete_wave(source);
    }
    _record_kill(enemy, weapon);
    _maybe_drop_pickup(enemy);
    if (!enemy.boss) _charge(clamp_to_int64(data_.constant("enemy_kill_energy", 0.0), 0));
    _push_effect(DebrisEffects::create(data_, enemy, reduced_effects));
    EnemySpecialAttacks::on_destroyed(*this, enemy);
    // Last on purpose: the counts, drop and debris of this kill are done before victory begins.
    // The boss must be the chapter's own and fall in the final boss wave.
    if (enemy.boss && json_string(chapter, "boss", "") == enemy.id && _is_final_boss_wave()) _begin_victory();
}

// Works out the hit's damage, applies it through _hurt_enemy, then runs the follow-ups the shot's
// data asks for. Those scale from the damage before resistance. Since a blast or chain may kill
// the enemy midway, later steps read enemy.hp again instead of trusting survived. Drone rounds
// take their own path.
void Flight::_resolve_weapon_hit(ProjectileRecord& shot, EnemyRecord& enemy, std::string_view hit_cue) {
    if (!shot.drone_id.empty()) {
        DroneSystem::resolve(*this, shot, enemy);
        return;
    }
    const Json& spec = spec_of(shot);
    // A saw disc strikes with its owner's attack now, so rank-ups reach discs already spinning.
    std::int64_t damage = shot.motion.kind == RoundMotionKind::orbit && !shot.owner.empty()
                              ? _weapon_attack(shot.owner, weapon_ranks.get(shot.owner, 1))
                              : shot.attack;
    // An attack of 100 with a bonus of 0.2 and a run multiplier of 1.1 gives 132.
    damage = round_points(static_cast<double>(damage) * (1.0 + attribute_bonus) * run_attack_multiplier());

    double critical = 1.0;
    const double crit_chance = json_real(spec, "crit_chance", 0.0);
    if (crit_chance > 0.0) {
        // Drawn only when the weapon can crit, so other weapons do not advance the random stream.
        // A chance of 0.15 becomes a limit of 1500 against a draw over 10000.
        const std::int64_t ticket = _draw_random(Stream::crit, 10000);
        if (ticket < round_points(crit_chance * 10000.0)) {
            critical = json_real(spec, "crit_damage", 2.0);
            damage = round_points(static_cast<double>(damage) * critical * run_critical_multiplier());
            _cue("BT_CRIT", group_of(enemy), -5.0);
        }
    }
    if (json_bool(spec, "matrix_auxiliary", false))
        damage = std::max<std::int64_t>(
            1, round_points(static_cast<double>(damage) * Evolution::AUXILIARY_DAMAGE));
    const Vec2 impact = enemy.pos;  // Not built yet: a ray's end point on its enemy.
    _hurt_enemy(enemy, damage, impact, shot.owner, true, "", hit_cue);
    const bool survived = enemy.hp > 0;

    if (shot.owner == "W05" && survived) {
        _burn_enemy(enemy, RAY_BURN_TICKS,
                    std::max<std::int64_t>(1, round_points(static_cast<double>(damage) * RAY_BURN_FACTOR)),
                    "W05");
        if (json_bool(spec, "evolved", false)) enemy.ray_burn_until = run_tick + RAY_BURN_TICKS;
    }
    // The enemy is gone and can carry no burn, so the flames become a free effect sized to its
    // shown width.
    if (shot.owner == "W05" && !survived && json_bool(spec, "evolved", false)) {
        EffectRecord flames;
        flames.marker = "ray_burn";
        flames.pos = enemy.pos;
        flames.limit = 30;
        flames.extra["width"] = enemy.body_bounds.size.x * _enemy_display_scale(enemy);
        flames.extra["fire_variant"] =
            CombatEffects::fire_variant(seed_value * 31 + run_tick * 7 + enemy.serial * 13);
        _push_effect(std::move(flames));
    }
    if (shot.owner == "W12") {
        shot.last_damage_age = shot.age;
        // An evolved hole remembers its last hit on an enemy it holds: its poison is a share of it.
        if (shot.motion.evolved) {
            const auto capture = shot.captured.find(enemy.serial);
            if (capture != shot.captured.end()) capture->second.evolved_hit = damage;
        }
    }
    if (attribute_bonus > 0.0 && !reduced_effects && fx.size() < FX_LIMIT) {
        auto glow = std::make_shared<EffectRecord>();
        glow->marker = "attribute_hit";
        glow->pos = enemy.pos;
        glow->limit = 12;
        glow->extra["color"] = json_string(aircraft_definition, "color", "#FFFFFF");
        fx.push_back(std::move(glow));
    }
    // Not built yet: the W08 lightning channel and its electric look.
    const bool frozen = enemy.frozen_until && run_tick < *enemy.frozen_until;
    if (shot.owner == "W06" && survived && !frozen) {
        // With the default push of 60, a second hit in the same direction would make 120 and is
        // cut to 72. A boss takes 12 per hit instead.
        const double push = json_real(spec, "impact_push", 60.0) * (enemy.boss ? 0.2 : 1.0);
        Vec2 impulse = enemy.ice_impulse + shot.dir * static_cast<float>(push);
        if (impulse.length() > 72.0f) impulse = impulse.normalized() * 72.0f;
        enemy.ice_impulse = impulse;
    }
    const std::int64_t freeze_ticks = json_int(spec, "freeze_ticks", 0);
    if (freeze_ticks > 0 && survived && !frozen && run_tick >= enemy.freeze_ready_at) {
        const double chance = std::clamp(json_real(spec, "freeze_chance", 1.0), 0.0, 1.0);
        // Chances of 0 and 1 are settled without a draw; only values between them use the freeze
        // stream.
        bool freezes = chance >= 1.0;
        if (chance > 0.0 && chance < 1.0)
            freezes = _draw_random(Stream::freeze, 10000) < round_points(chance * 10000.0);
        if (freezes)
            _freeze_enemy(enemy, freeze_ticks, json_int(spec, "freeze_cooldown_ticks", 3 * freeze_ticks));
    }
    const double blast_radius =
        std::max(json_real(spec, "explosion_radius", 0.0), json_real(spec, "thunder_radius", 0.0));
    if (blast_radius > 0.0) {
        std::int64_t blast = damage;
        if (json_has(spec, "blast_attack")) {
            const std::int64_t base = round_points(json_real(spec, "blast_attack", 0.0) *
                                                   (1.0 + attribute_bonus) * run_attack_multiplier());
            // The blast has its own base attack but shares this hit's critical roll instead of
            // drawing again. A base of 50 with a critical of 2.0 and a run critical of 1.1 gives
            // 110.
            const double run_critical = critical > 1.0 || critical < 1.0 ? run_critical_multiplier() : 1.0;
            blast = round_points(static_cast<double>(base) * critical * run_critical);
        }
        _weapon_blast(enemy, blast_radius, blast, json_has(spec, "thunder_radius"), shot.owner);
    }
    if (json_has(spec, "chain_count")) _resolve_chain(shot, enemy, damage);
    const double grow = json_real(spec, "grow_on_hit", 0.0);
    if (grow > 0.0) shot.growth_scale = std::min(1.5, shot.growth_scale + grow);
    if (json_bool(spec, "poison", false) && enemy.hp > 0) _poison_enemy(enemy, damage, shot.owner);
    const std::int64_t carry_ticks = json_int(spec, "carry_burn_ticks", 0);
    if (carry_ticks > 0 && enemy.hp > 0) {
        const std::int64_t residual = std::max<std::int64_t>(
            1, round_points(static_cast<double>(damage) * json_real(spec, "carry_burn_factor", 0.5)));
        // An evolved fire zone writes to a separate slot, replaced on each hit. While that slot is
        // filled, _strike_statuses pauses a blue-fire burn.
        if (json_bool(spec, "evolved", false) && shot.motion.kind == RoundMotionKind::fire_zone) {
            enemy.evolved_fire = Json{{"ticks", carry_ticks}, {"damage", residual}};
        } else {
            _burn_enemy(enemy, carry_ticks, residual, shot.owner);
        }
    }
    if (json_bool(spec, "random_element", false)) _resolve_random_element(shot, enemy, damage);
    const std::int64_t heal = json_int(spec, "heal_permille", 0);
    // The flag stays on the shot, so a piercing round heals once however many enemies it strikes.
    if (heal > 0 && !shot.healed) {
        _repair_player(heal);
        shot.healed = true;
    }
}

void Flight::_freeze_enemy(EnemyRecord& enemy, std::int64_t duration, std::int64_t cooldown) {
    // Comes before the anchor is taken, so that freeze_anchor records the position with the shake
    // undone.
    _restore_gravity_shake(enemy);
    enemy.frozen_started = run_tick;
    enemy.frozen_until = run_tick + Resistance::control_ticks(enemy, duration);
    // The cooldown counts from the start of the freeze, not its end. With 60 frozen ticks and a
    // cooldown of 180, the enemy stays free of new freezes for 120 ticks after it thaws.
    enemy.freeze_ready_at = run_tick + cooldown;
    enemy.freeze_visual_active = true;
    enemy.freeze_anchor = enemy.pos;
    enemy.ice_impulse = {};
    _cue("EL_FREEZE", group_of(enemy));
}

// Ends the frozen look and leaves frozen_until and freeze_ready_at alone.
void Flight::_thaw_enemy(EnemyRecord& enemy) {
    enemy.freeze_visual_active = false;
    enemy.freeze_anchor.reset();
    _push_effect(IceEffects::shatter(enemy, reduced_effects));
}

void Flight::_poison_enemy(EnemyRecord& enemy, std::int64_t damage, std::string_view weapon) {
    _apply_poison(enemy, std::max<std::int64_t>(1, round_points(static_cast<double>(damage) * POISON_FACTOR)),
                  weapon);
}

void Flight::_apply_poison(EnemyRecord& enemy, std::int64_t damage, std::string_view weapon) {
    const Json& old = enemy.poison;
    const bool active = json_int(old, "until", -1) > run_tick;
    if (!active) _cue("EL_POISON_APPLY", group_of(enemy));
    const std::int64_t old_damage = active ? json_int(old, "damage", 0) : 0;
    Json next = Json::object();
    // A running poison keeps its next strike time. Restarting it on each hit would let rapid fire
    // push the strike away forever.
    next["due"] =
        active ? json_int(old, "due", run_tick + POISON_TICK_INTERVAL) : run_tick + POISON_TICK_INTERVAL;
    next["until"] = run_tick + Evolution::POISON_TICKS;
    // The stronger poison wins and keeps its weapon: an old 8 against a new 5 stays 8, while the
    // time still restarts. On a tie the new weapon takes the credit.
    next["damage"] = std::max(old_damage, damage);
    next["weapon"] = old_damage > damage ? json_string(old, "weapon", "") : std::string(weapon);
    enemy.poison = std::move(next);
}

void Flight::_burn_enemy(EnemyRecord& enemy, std::int64_t duration, std::int64_t damage,
                         std::string_view weapon, bool blue_fire) {
    const Json& old = enemy.burning;
    const std::int64_t old_until = json_int(old, "until", -1);
    // A burn is still active on its until tick, whereas poison has ended on it. _strike_statuses
    // uses the same two limits.
    const bool active = old_until >= run_tick;
    if (!active) _cue("EL_BURN_APPLY", group_of(enemy));
    const std::int64_t old_damage = active ? json_int(old, "damage", 0) : 0;
    const bool keep_old = old_damage > damage;
    const bool old_blue = active && json_bool(old, "blue_fire", false);
    Json next = Json::object();
    next["due"] =
        active ? json_int(old, "due", run_tick + BURN_TICK_INTERVAL) : run_tick + BURN_TICK_INTERVAL;
    // A short burn never cuts a longer one: with 100 ticks left, a new burn of 60 leaves the end
    // where it was.
    next["until"] = std::max(old_until, run_tick + duration);
    next["damage"] = std::max(old_damage, damage);
    next["weapon"] = keep_old ? json_string(old, "weapon", "") : std::string(weapon);
    next["blue_fire"] = keep_old ? old_blue : blue_fire;
    // Any spread of the seed, the tick and the serial picks one of the four flame animations.
    const std::int64_t key = seed_value * 31 + run_tick * 7 + enemy.serial * 13;
    next["fire_variant"] = active ? json_int(old, "fire_variant", 0) : CombatEffects::fire_variant(key);
    // A burn that was already blue keeps its animation start, so a refresh does not make the
    // flames jump back.
    next["visual_started"] = old_blue ? json_int(old, "visual_started", run_tick) : run_tick;
    enemy.burning = std::move(next);
}

void Flight::_strike_statuses(EnemyRecord& enemy) {
    if (enemy.hp > 0 && enemy.poison.is_object() && !enemy.poison.empty()) {
        Json& poison = enemy.poison;
        if (run_tick < json_int(poison, "until", -1) && run_tick >= json_int(poison, "due", 0)) {
            // The next strike is set before the damage is dealt, and the weapon name is copied
            // out, so neither depends on the status record after _hurt_enemy returns.
            poison["due"] = run_tick + POISON_TICK_INTERVAL;
            const std::string weapon = json_string(poison, "weapon", "");
            _hurt_enemy(enemy, json_int(poison, "damage", 0), enemy.pos, weapon, false, "poison");
        }
    }
    // hp is read again because the poison strike above may have killed the enemy.
    if (enemy.hp > 0 && enemy.burning.is_object() && !enemy.burning.empty()) {
        Json& burn = enemy.burning;
        // A pause does not move due, so a burn whose strike time passed meanwhile strikes at once
        // when the pause ends, provided until has not passed.
        const bool paused = json_bool(burn, "blue_fire", false) && !enemy.evolved_fire.is_null();
        if (!paused && run_tick <= json_int(burn, "until", -1) && run_tick >= json_int(burn, "due", 0)) {
            burn["due"] = run_tick + BURN_TICK_INTERVAL;
            const std::string weapon = json_string(burn, "weapon", "");
            _hurt_enemy(enemy, json_int(burn, "damage", 0), enemy.pos, weapon, false, "fire");
        }
    }
}

void Flight::_resolve_random_element(ProjectileRecord& shot, EnemyRecord& enemy, std::int64_t damage) {
    static constexpr std::string_view ELEMENT_TYPES[] = {"fire", "thunder", "ice", "poison"};
    // The draw and last_element come before the hp check, so a shot that has just killed still
    // uses up its draw and records its element.
    const std::int64_t pick = _draw_random(Stream::element, 4);
    const std::string_view element = ELEMENT_TYPES[std::clamp<std::int64_t>(pick, 0, 3)];
    shot.last_element = std::string(element);
    if (enemy.hp <= 0) return;
    // For a hit of 100, thunder adds 50 and then a blast at the full 100, while the other elements
    // add 25 and then their status.
    const double share = element == "thunder" ? 0.5 : 0.25;
    _hurt_enemy(enemy, std::max<std::int64_t>(1, round_points(static_cast<double>(damage) * share)),
                enemy.pos, shot.owner, false, element);
    if (element == "fire") {
        _burn_enemy(enemy, 180, std::max<std::int64_t>(1, round_points(static_cast<double>(damage) * 0.25)),
                    shot.owner);
    } else if (element == "thunder") {
        _weapon_blast(enemy, 42.0, damage, true, shot.owner);
    } else if (element == "ice") {
        const bool frozen = enemy.frozen_until && run_tick < *enemy.frozen_until;
        if (enemy.hp > 0 && !frozen && run_tick >= enemy.freeze_ready_at) _freeze_enemy(enemy, 60, 180);
    } else {
        _poison_enemy(enemy, damage, shot.owner);
    }
}

// The collision pass and the chains hold the enemies they hit by reference.
void Flight::_resolve_weapon_hit(ProjectileRecord& shot, const EnemyRef& enemy, std::string_view hit_cue) {
    _resolve_weapon_hit(shot, *enemy, hit_cue);
}

void Flight::_hurt_enemy(const EnemyRef& enemy, std::int64_t amount, Vec2 at, std::string_view weapon,
                         bool feedback, std::string_view damage_type, std::string_view hit_cue) {
    _hurt_enemy(*enemy, amount, at, weapon, feedback, damage_type, hit_cue);
}

}  // namespace tolvane
