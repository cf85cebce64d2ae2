/*
 * Runs a boss's salvo plans from warning to last round, along with the hazards, hull movement and
 * drawing that follow them. configure writes the two phases into the flight's attack table; cycle
 * later reads a phase back, builds a SalvoPlan into the boss's fleet_cycle and releases its
 * actions and volleys. Nearly everything else reads that shared plan through its age, the run tick
 * minus `release`, which is negative during the warning. Damage and drawing share the same age,
 * radius and height functions, so what is shown matches what hurts. Some releases test for an
 * exact age, so cycle has to run on every tick of a plan.
 */
#include "bosses/boss_fleet_attacks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_motion.h"
#include "bosses/boss_salvo_patterns.h"
#include "bosses/boss_turret_mounts.h"
#include "effects/combat_effects.h"
#include "effects/field_effects.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/shot_spacing.h"
#include "flight/flight.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "platform/math2d.h"
#include "services/flight_data.h"

namespace tolvane::BossFleetAttacks {

namespace {

// Every boss round is this projectile.
constexpr std::string_view BOSS_ROUND = "BP01";
// An escort ship's rounds fly at this speed.
constexpr double ESCORT_ROUND_SPEED = 142.0;
// A resized arena restarts a dropped plan's warning this much later.
constexpr std::int64_t RESIZE_RESTART_TICKS = 24;

// The % operator keeps the sign of the dividend, so a negative rest is lifted back into range: -1
// by 4 gives 3.
std::int64_t posmod(std::int64_t value, std::int64_t by) {
    const std::int64_t rest = value % by;
    return rest < 0 ? rest + by : rest;
}

bool fleet_or_returning(const EnemyRecord& boss) {
    return boss.fleet_final || !boss.mini_attack.is_null();
}

bool over_cap(const Flight& flight, std::int64_t adding) {
    // Reaching the cap exactly is allowed. With a cap of 200 and 198 live bullets, 2 more pass and
    // 3 do not. A missing constant reads as 0, which blocks every new round.
    const std::int64_t cap = clamp_to_int64(flight.data().constant("enemy_bullet_cap", 0.0), 0);
    return static_cast<std::int64_t>(flight.bullets.size()) + adding > cap;
}

// The spacing radius of a boss round fired by `boss`.
double spacing_radius(const Flight& flight, const EnemyRecord& boss,
                      std::string_view projectile = BOSS_ROUND) {
    return ShotSpacing::radius(flight, projectile, flight._enemy_shot_scale(boss));
}

// Where a round will be one tick from now.
Vec2 next_round_center(const Flight& flight, const ProjectileRecord& round) {
    const RoundMotion& d = round.motion;
    if (d.kind == RoundMotionKind::throw_fire) {
        const double life = std::max<double>(1.0, static_cast<double>(d.life_ticks));
        // Looks one tick ahead and stops at 1, so a shell at the end of its life is predicted at
        // its landing point and not beyond it.
        const double progress = std::min(1.0, static_cast<double>(round.age + 1) / life);
        const Vec2 from = round.launch_pos.value_or(round.pos);
        const Vec2 to = round.landing.value_or(round.pos);
        Vec2 at = from + (to - from) * static_cast<float>(progress);
        // The sine lifts the shell off the straight path: nothing at either end and the full arc
        // height halfway. Up is the smaller y.
        at.y -= static_cast<float>(std::sin(progress * std::numbers::pi) * d.arc_height);
        return at;
    }
    const bool straight_line = d.kind == RoundMotionKind::linear || d.kind == RoundMotionKind::sine ||
                               d.kind == RoundMotionKind::delay_speed || d.kind == RoundMotionKind::reverse;
    // Motions without a formula here are assumed to repeat their last step, which is the current
    // position plus the move from the prior one.
    if (!straight_line || round.expansion_path) return round.pos * 2.0f - round.prior;
    double rate = d.speed * flight._black_hole_bullet_factor(round);
    // Until the threshold age the round moves at `parameter` thousandths of its speed, so 250
    // means a quarter.
    if (d.kind == RoundMotionKind::delay_speed && round.age < d.threshold) rate *= d.parameter * 0.001;
    if (round.bottom_bounces > 0) rate *= d.bottom_return_speed.value_or(1.0);
    Vec2 next = round.line + round.dir * static_cast<float>(rate / 60.0);
    if (d.kind == RoundMotionKind::sine) {
        next += ShotSpacing::sine_offset(round.dir, d, static_cast<double>(round.age + 1));
    }
    return next;
}

// True when a new round from `origin` along `axis` would not overlap any live bullet on its first
// tick.
bool first_frame_clear(const Flight& flight, Vec2 origin, Vec2 axis, const std::shared_ptr<const Json>& spec,
                       double radius) {
    ProjectileRecord fresh;
    fresh.pos = fresh.prior = fresh.line = origin;
    fresh.dir = axis;
    fresh.age = 0;
    fresh.bottom_bounces = 0;
    replace_spec(fresh, spec);
    // Only a thrown shell's spec carries this key. Without the launch and landing points the
    // prediction would leave the shell at its origin, apart from the arc.
    if (spec && json_has(*spec, "addon_landing")) {
        fresh.launch_pos = origin;
        const Json& landing = json_at(*spec, "addon_landing");
        fresh.landing = Vec2{static_cast<float>(json_real(landing, "x", origin.x)),
                             static_cast<float>(json_real(landing, "y", origin.y))};
    }
    const Vec2 first = next_round_center(flight, fresh);
    for (const ProjectileRef& bullet : flight.bullets) {
        const double spacing = radius + ShotSpacing::visible_radius(flight, *bullet);
        // A cheap first test on present positions. Bullets more than 12 units beyond touching
        // distance are skipped, on the footing that one tick will not close that gap.
        const double reach = spacing + 12.0;
        if (static_cast<double>((bullet->pos - origin).length_squared()) > reach * reach) continue;
        const Vec2 theirs = next_round_center(flight, *bullet);
        if (static_cast<double>((first - theirs).length_squared()) < spacing * spacing) return false;
    }
    return true;
}

bool launch_clear(const Flight& flight, Vec2 origin, Vec2 axis, const std::shared_ptr<const Json>& spec,
                  double radius) {
    // Both moments are needed: the first test looks at bullets around the muzzle now, the second
    // at where the new round and its neighbours will be a tick later.
    return ShotSpacing::clear_at(flight, origin, radius, BARREL_CLEARANCE) &&
           first_frame_clear(flight, origin, axis, spec, radius);
}

// The round spec of one volley shot: the boss round at the chapter's speed, heavy, returning or
// weaving as the shot asks.
std::shared_ptr<const Json> round_spec(const Flight& flight, const SalvoRound& shot) {
    const std::shared_ptr<const Json> base = flight._projectile_record(BOSS_ROUND);
    Json spec = base ? *base : Json::object();
    const double index = static_cast<double>(flight.chapter_index());
    // Chapter 1 gives 110 and each later chapter adds 0.82, so chapter 11 gives 118.2. The added
    // part stops at 80, which chapter 99 is the first to reach.
    spec["speed"] = 110.0 + std::min(80.0, (index - 1.0) * 0.82);
    spec["damage_type"] = "physical";
    // Taking the larger value means a heavy shot can widen the base round but not shrink it.
    if (shot.heavy) spec["radius"] = std::max(json_real(spec, "radius", 0.0), 6.8);
    if (shot.reverse) {
        spec["bottom_bounces"] = 1;
        spec["bottom_return_speed"] = 0.68;
    }
    // A curve near zero keeps the base motion. Otherwise its sign carries over to the amplitude:
    // 0.5 gives 41 and -0.5 gives -41, which swings the opposite way first.
    if (std::fabs(shot.curve) > 0.001) {
        spec["motion"] = "sine";
        spec["cycle"] = 220;
        spec["amplitude"] = shot.curve * 82.0;
    }
    return std::make_shared<const Json>(std::move(spec));
}

// A payload or escort round: released only when its origin and first frame are clear.
ProjectileRef release_special_round(Flight& flight, EnemyRecord& boss, Vec2 origin, Vec2 axis,
                                    const std::shared_ptr<const Json>& spec) {
    const double radius = spacing_radius(flight, boss);
    // A null result means nothing was released, and callers rely on it to decide whether to bind
    // the round or count it.
    if (!launch_clear(flight, origin, axis, spec, radius)) return nullptr;
    return flight._emit_attack_bullet(boss, BOSS_ROUND, origin, axis, spec, true);
}

Vec2 unit_toward(Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    return d.length_squared() > 0.0f ? d.normalized() : Vec2{0.0f, 1.0f};
}

// The next round of an escort fly-by at its age, when one is due.
void escort_round(Flight& flight, EnemyRecord& boss, SalvoAction& escort, std::int64_t age) {
    const std::int64_t life = escort.life;
    // The number asked for is cut to what fits at ten ticks apart after the first twelve, but is
    // at least one. With a life of 120 and 4 rounds the interval is (120 - 20) / 4 = 25, so they
    // fall due at ages 12, 37, 62 and 87.
    const std::int64_t rounds =
        std::clamp<std::int64_t>(escort.rounds, 1, std::max<std::int64_t>(1, (life - 12) / 10));
    const std::int64_t interval = std::max<std::int64_t>(10, (life - 20) / rounds);
    if (escort.rounds_fired >= rounds || age < 12 + escort.rounds_fired * interval) return;
    const Vec2 from = Attachments::escort_muzzle(flight, escort, age);
    const std::shared_ptr<const Json> base = flight._projectile_record(BOSS_ROUND);
    Json spec = base ? *base : Json::object();
    spec["speed"] = ESCORT_ROUND_SPEED;
    const auto shared = std::make_shared<const Json>(std::move(spec));
    // The count goes up only when a round really left. A blocked one is tried again on the next
    // tick, and the due times of later rounds do not move because they come from the count.
    if (release_special_round(flight, boss, from, unit_toward(escort.origin, escort.to), shared)) {
        ++escort.rounds_fired;
    }
}

// Drops the boss's plan; its next warning starts after the given ticks.
void restart_after(Flight& flight, EnemyRecord& boss, std::int64_t ticks) {
    boss.fleet_cycle.reset();
    const AttackRef profile = flight._attack_profile(boss);
    // cycle opens a warning at next_fire minus the warning time, so adding the warning here makes
    // it open exactly `ticks` from now.
    boss.next_fire = flight.tick + profile->warning + ticks;
}

}  // namespace

Json configure(Flight& flight) {
    // Each early return hands back an empty object and leaves the attack table untouched. That
    // covers the prologue, waves without the final boss, an entry whose boss differs from the
    // chapter's, and fewer than two phases.
    if (flight.is_prologue() || !flight._is_final_boss_wave()) return Json::object();
    const FlightData& data = flight.data();
    const Json& entry = data.entry("boss_encounters", flight.chapter_id);
    if (!entry.is_object()) return Json::object();
    const std::string boss = json_string(entry, "boss", "");
    if (boss.empty() || boss != json_string(flight.chapter, "boss", "")) return Json::object();
    const Json& phases = json_at(entry, "phases");
    if (!phases.is_array() || phases.size() < 2) return Json::object();

    const Json& definition = data.entry("enemies", boss);
    EnemyRecord probe;
    probe.id = boss;
    probe.asset = json_string(definition, "asset", "");
    for (std::size_t index = 0; index < 2; ++index) {
        const std::string attack_id = json_string(definition, index == 0 ? "attack1" : "attack2", "");
        if (attack_id.empty()) continue;
        const auto phase_number = static_cast<std::int64_t>(index) + 1;
        // Works on a copy, so the period written below does not reach the shared encounter data.
        Json phase = phases[index].is_object() ? phases[index] : Json::object();
        const std::int64_t period = Salvos::period(boss, phase, phase_number);
        phase["period"] = period;
        // A warning beyond a day of flight reads as a day, so the first salvo's tick is a sum
        // that cannot overflow.
        const std::int64_t warning =
            std::clamp(json_int(phase, "warning", 0), -FlightData::LATEST_TICK, FlightData::LATEST_TICK);
        // The second phase's first salvo also waits for the hull to finish opening. A warning of
        // 36 gives a first tick of 56 in phase one, and 56 plus the opening ticks in phase two.
        const std::int64_t transition = index == 0 ? 0 : BossFleetVisuals::opening_ticks(data, probe);
        Json& profile = flight.enemy_attacks[attack_id];
        if (!profile.is_object()) profile = Json::object();
        // The phase is moved from here, so its period and warning have to be read before this
        // line.
        profile["fleet_phase"] = std::move(phase);
        profile["count"] = Salvos::round_count(boss, phase_number);
        profile["period"] = period;
        profile["warning"] = warning;
        profile["first"] = warning + transition + 20;
    }
    // The profiles were edited in place, so the flight has to be told once both are done.
    flight._attack_table_changed();

    Json encounter = entry;
    Json stats = json_at(entry, "stats").is_object() ? json_at(entry, "stats") : Json::object();
    // Health is scaled in the returned copy only, so calling this again starts from the unscaled
    // figure.
    stats["hp"] = json_real(stats, "hp", 0.0) * static_cast<double>(FINAL_HEALTH_MULTIPLIER);
    encounter["stats"] = std::move(stats);
    encounter["transform_enabled"] = Transformations::eligible(flight.data(), boss, flight.chapter_index());
    return encounter;
}

double sweep_height(const Flight& flight, const SalvoAction& sweep, std::int64_t age) {
    // Hazards are live for ages 0 to life - 1, so dividing by life - 1 puts the last live tick
    // exactly on max_y. A life of 61 reaches it at age 60. The result is then scaled from the
    // planning field's height to the arena's.
    const double span = static_cast<double>(std::max<std::int64_t>(1, sweep.life - 1));
    const double share = std::clamp(static_cast<double>(age) / span, 0.0, 1.0);
    return (sweep.min_y + (sweep.max_y - sweep.min_y) * share) * static_cast<double>(flight.arena.y) /
           static_cast<double>(Salvos::FIELD.y);
}

double zone_radius(const SalvoAction& zone, std::int64_t age) {
    const auto e = static_cast<double>(age);
    if (zone.element == "mine") {
        // A mine's ring waits at 3 until the fuse runs out, then widens to 5 short of its radius,
        // getting there 7 ticks before the end. With a radius of 45 it goes from 3 to 40.
        const double spread =
            smooth_step(static_cast<double>(MINE_FUSE), static_cast<double>(zone.life - 7), e);
        return 3.0 + (zone.radius - 5.0 - 3.0) * spread;
    }
    // Other zones gain all of `grow` in the first 70% of their life: radius 30, grow 10 and life
    // 100 give 40 from age 70 on.
    return zone.radius + zone.grow * smooth_step(0.0, 0.7 * static_cast<double>(zone.life), e);
}

bool _intersects(const Flight& flight, const SalvoAction& action, std::int64_t age, Vec2 point) {
    const double reach = flight.player_body_extent;
    double r = action.radius;
    Vec2 from, to;
    if (action.kind == "beam") {
        from = action.origin;
        to = action.to;
    } else if (action.kind == "sweep") {
        const auto y = static_cast<float>(sweep_height(flight, action, age));
        from = {0.0f, y};
        to = {flight.arena.x, y};
    } else if (action.kind == "zone") {
        r = zone_radius(action, age);
        if (action.element == "mine") {
            // A ring, hollow inside: only its band hurts, and only once armed.
            if (age < MINE_FUSE) return false;
            // The ring is tested against the point alone, widened by part of the body's extent,
            // and not against the aircraft's outlines as the other shapes are.
            const double d = static_cast<double>((point - action.to).length());
            return std::fabs(d - r) <= MINE_BAND + 0.55 * reach;
        }
        // A zone is a segment of no length, so beams, sweeps and discs can share the distance test
        // below.
        from = to = action.to;
    } else {
        return false;  // escorts and rockets hurt through their rounds
    }
    // Far segments are turned away by the reach limit before the outlines are read.
    const double distance = flight._projectile_segment_distance(from - point, to - point,
                                                                flight._player_collision_shapes(), reach + r);
    return distance <= r * r;
}

std::optional<Threat> _threat_at(const Flight& flight, Vec2 point) {
    if (flight.fleet_encounter.empty()) return std::nullopt;
    const std::int64_t run_tick = flight.run_tick;
    for (const EnemyRef& held : flight.enemies) {
        const EnemyRecord& boss = *held;
        if (boss.hp <= 0 || !boss.fleet_cycle) continue;
        const SalvoPlan& plan = *boss.fleet_cycle;
        const std::int64_t plan_age = run_tick - plan.release;
        for (const SalvoAction& action : plan.actions) {
            const std::int64_t age = Attachments::action_age(action, plan_age, run_tick);
            // Covers both waiting and finished actions. A thrown zone is turned away here until
            // its shell lands, because its age is still negative.
            if (age < 0 || age >= action.life) continue;
            // The first hit ends the search, so overlapping hazards count once. The pointers lead
            // into the live plan and hold only until that plan is reset or replaced.
            if (_intersects(flight, action, age, point)) return Threat{&boss, &action};
        }
    }
    return std::nullopt;
}

void advance(Flight& flight) {
    // The aircraft's invulnerability after a hit keeps every hazard quiet.
    if (flight.run_tick < flight.contact_until) return;
    const std::optional<Threat> threat = _threat_at(flight, flight.player);
    if (!threat) return;
    const SalvoAction& action = *threat->action;
    std::string type = "fire";
    double multiplier = 0.62;
    if (action.kind == "zone") {
        const bool mine = action.element == "mine";
        type = mine ? "physical" : action.element;
        multiplier = mine ? 0.64 : 0.47;
    }
    // At least 1 damage gets through however weak the boss is. An attack of 100 gives 62 for a
    // beam or sweep, 64 for a mine and 47 for any other zone.
    const auto amount = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::round(static_cast<double>(threat->owner->attack) * multiplier)));
    flight._damage(amount, "boss_" + action.kind, type);
}

bool overlaps(const Flight& flight, Vec2 point) {
    return _threat_at(flight, point).has_value();
}

void resize(Flight& flight, Vec2 arena_size) {
    // The ratio uses the flight's own arena as the old size, so this has to run before that size
    // is replaced. A width of zero counts as no change.
    const double ratio = flight.arena.x != 0.0f ? static_cast<double>(arena_size.x / flight.arena.x) : 1.0;
    for (const EnemyRef& held : flight.enemies) {
        EnemyRecord& boss = *held;
        if (!boss.fleet_cycle) continue;
        SalvoPlan& plan = *boss.fleet_cycle;
        const bool only_dash = plan.dash && plan.cursor >= static_cast<std::int64_t>(plan.shots.size());
        if (!only_dash) {
            // Origins and targets of unreleased rounds were planned for the old arena, so the plan
            // is thrown away and not scaled.
            restart_after(flight, boss, RESIZE_RESTART_TICKS);
            continue;
        }
        // Only the ram is left: it keeps going, stretched with the screen.
        auto stretch = [ratio](Vec2& point) { point.x = static_cast<float>(point.x * ratio); };
        stretch(plan.anchor);
        stretch(plan.dash->origin);
        if (plan.dash->to) stretch(*plan.dash->to);
    }
}

Json miniboss_attack() {
    Json fleet_phase = Json::object();
    // The steps are left empty and the `mini` mark is set in their place. The profile has the same
    // shape configure writes, so cycle can read its fleet_phase in the same way.
    fleet_phase["steps"] = Json::array();
    fleet_phase["warning"] = 36;
    fleet_phase["period"] = Salvos::MINI_PERIOD;
    fleet_phase["mini"] = true;
    Json attack = Json::object();
    attack["fleet_phase"] = std::move(fleet_phase);
    attack["count"] = Salvos::MINI_ROUNDS;
    attack["period"] = Salvos::MINI_PERIOD;
    attack["warning"] = 36;
    attack["first"] = 80;
    return attack;
}

bool has_pending_rounds(const Flight& flight, const EnemyRecord& boss) {
    // Requests left from an earlier phase do not count, so they cannot keep the boss holding after
    // it changes phase.
    return std::any_of(flight.fire_plan.begin(), flight.fire_plan.end(), [&](const FireRef& request) {
        return request && request->owner.get() == &boss && request->phase == boss.phase;
    });
}

std::int64_t patrol_age(Flight& flight, EnemyRecord& boss, std::int64_t age, bool holding) {
    boss.volley_holding = holding;
    // The tick is remembered so that several calls in one run tick add a single tick of delay.
    // Taking the delay off the age lets the patrol resume where it stopped: age 200 with 40 held
    // ticks gives 160.
    if (holding && boss.volley_hold_tick != flight.run_tick) {
        boss.volley_hold_tick = flight.run_tick;
        ++boss.volley_delay;
    }
    return std::max<std::int64_t>(0, age - boss.volley_delay);
}

Vec2 position(Flight& flight, EnemyRecord& boss, std::int64_t age) {
    const std::int64_t run_tick = flight.run_tick;
    bool holding =
        Transformations::deploying(flight.data(), boss, run_tick) || round_in_progress(boss, run_tick);
    if (fleet_or_returning(boss)) {
        // This is the same due time cycle uses to make a plan, so the hull stops on the tick the
        // plan appears and the muzzle points are taken from a level pose.
        if (!round_in_progress(boss, run_tick) &&
            flight.tick >= boss.next_fire - flight._attack_profile(boss)->warning) {
            // Its warning has fallen due: the hull levels and holds for the plan `cycle` makes.
            boss.pose_yaw = 0.0;
            boss.pose_roll = 0.0;
            holding = true;
        }
    } else if (flight.fleet_encounter.empty() && !holding) {
        // Bosses without a salvo encounter hold while rounds are queued, or once their next shot
        // is due.
        holding = has_pending_rounds(flight, boss) ||
                  (boss.fires && boss.firing_started && flight.tick >= boss.next_fire);
    }
    // Has to be called even while holding, since that is what counts the held ticks.
    const std::int64_t clock = patrol_age(flight, boss, age, holding);

    if (holding && boss.fleet_cycle && boss.fleet_cycle->dash) {
        SalvoPlan& plan = *boss.fleet_cycle;
        SalvoDash& dash = *plan.dash;
        const std::int64_t plan_age = run_tick - plan.release;
        // The target is locked on the first tick of the dash warning and not updated again, which
        // leaves the player time to move off the marked line.
        if (plan_age >= dash.warn_at && !dash.to) dash.to = flight.player;
        if (plan_age >= dash.at) {
            const auto e = static_cast<double>(plan_age - dash.at);
            const auto life = static_cast<double>(dash.life);
            // The first factor carries the hull from 0 to 1 over the dash's life, the second
            // brings it back to 0 over the return ticks, so it ends where it started.
            const double reach =
                smooth_step(0.0, life, e) *
                (1.0 - smooth_step(life, life + static_cast<double>(Salvos::DASH_RETURN_TICKS), e));
            // A dash that never locked a target goes nowhere: both ends are the origin.
            const Vec2 to = dash.to.value_or(dash.origin);
            return dash.origin + (to - dash.origin) * static_cast<float>(reach);
        }
    }
    if (holding) return boss.pos;
    return Motion::patrol(flight, boss, clock);
}

void delay(EnemyRecord& boss) {
    // Moves the boss's run-tick marks on by one, so a tick that should not count leaves its timing
    // unchanged. Shots and actions need no edit, because their ages are measured from `release`.
    if (boss.fleet_phase_at) ++*boss.fleet_phase_at;
    if (boss.fleet_transform_at) ++*boss.fleet_transform_at;
    if (boss.fleet_cycle) {
        ++boss.fleet_cycle->initial;
        ++boss.fleet_cycle->release;
        ++boss.fleet_cycle->ends;
    }
}

bool round_in_progress(const EnemyRecord& boss, std::int64_t run_tick) {
    // True from the start of the warning, not just from release, and no longer true on the `ends`
    // tick itself.
    return boss.fleet_cycle && run_tick < boss.fleet_cycle->ends;
}

bool charge_in_progress(const EnemyRecord& boss, std::int64_t run_tick) {
    if (!round_in_progress(boss, run_tick) || !boss.fleet_cycle->dash) return false;
    // Stays true through the return flight and up to the end of the plan.
    return run_tick - boss.fleet_cycle->release >= boss.fleet_cycle->dash->at;
}

std::int64_t pose_windup(Flight& flight, const EnemyRecord& boss, std::int64_t age) {
    constexpr std::int64_t LEAD = Motion::ATTACK_POSE_LEAD;
    if (flight.is_prologue()) {
        return has_pending_rounds(flight, boss) ? 0 : flight.prologue->boss_attack_in(age);
    }
    const std::int64_t run_tick = flight.run_tick;
    if (round_in_progress(boss, run_tick)) {
        const SalvoPlan& plan = *boss.fleet_cycle;
        const std::int64_t plan_age = run_tick - plan.release;
        const bool all_released = plan.cursor >= static_cast<std::int64_t>(plan.shots.size());
        // LEAD stands for nothing close enough to pose for, and 0 for firing now.
        std::int64_t result = LEAD;
        if (!all_released && plan_age <= plan.fire_until) {
            result =
                std::max<std::int64_t>(0, plan.shots[static_cast<std::size_t>(plan.cursor)].at - plan_age);
        }
        for (const SalvoAction& action : plan.actions) {
            // A thrown payload does not call for the attack pose, so it is left out of the
            // countdown.
            if (action.travel_ticks) continue;
            const std::int64_t starts_in = action.at - plan_age;
            const std::int64_t duration = action.kind == "beam" || action.kind == "sweep" ? action.life : 1;
            // A beam or sweep holds the pose for its whole life, other actions for one tick. A
            // beam at age 40 with a life of 20 gives 0 from plan age 40 to 59 and is ignored from
            // 60.
            if (starts_in > -duration) result = std::min(result, std::max<std::int64_t>(0, starts_in));
        }
        return result;
    }
    if (fleet_or_returning(boss)) return LEAD;

    if (has_pending_rounds(flight, boss)) return 0;
    std::int64_t result = LEAD;
    if (boss.fires && boss.firing_started) result = std::min(result, boss.next_fire - flight.tick);
    if (boss.boss_skill) result = std::min(result, boss.boss_skill->due - flight.tick);
    for (const HazardRef& hazard : flight.enemy_hazards) {
        // Hazards of another boss, or of an earlier phase of this one, have no say in this pose.
        if (!hazard || hazard->owner.get() != &boss || hazard->phase != boss.phase) continue;
        if (run_tick >= hazard->until) continue;
        result = std::min(result, hazard->begins - run_tick);
    }
    if (boss.dash && flight.tick - boss.dash->tick < EnemySpecialAttacks::DASH_TICKS) result = 0;
    return std::max<std::int64_t>(0, result);
}

namespace {

// Holds the volley group at `cursor` back one tick, with everything still to come; the 13th
// blocked tick in a row drops it.
void delay_group(EnemyRecord& boss, SalvoPlan& plan, std::size_t group_end) {
    // Giving up moves the cursor past this group alone. Later groups keep their times, and the
    // retry count starts afresh for them.
    if (plan.retry_ticks >= GROUP_RETRY_TICKS) {
        plan.cursor = static_cast<std::int64_t>(group_end);
        plan.retry_ticks = 0;
        return;
    }
    ++plan.retry_ticks;
    // Every remaining shot moves together, so the gaps between groups are kept: blocked at 40 with
    // the next group at 52, they become 41 and 53. The end of the plan, the next fire time and the
    // dash move too, or the dash could start before the volleys are out. The actions keep their
    // times.
    for (std::size_t i = static_cast<std::size_t>(plan.cursor); i < plan.shots.size(); ++i)
        ++plan.shots[i].at;
    ++plan.fire_until;
    ++plan.ends;
    ++boss.next_fire;
    if (plan.dash) {
        ++plan.dash->warn_at;
        ++plan.dash->at;
    }
}

void release_actions(Flight& flight, EnemyRecord& boss, SalvoPlan& plan, std::int64_t plan_age) {
    const std::int64_t run_tick = flight.run_tick;
    for (SalvoAction& action : plan.actions) {
        const std::int64_t e = plan_age - action.at;
        // The port is marked on the action's first tick whether or not a round gets out, and this
        // covers beams, which have no round.
        if (e == 0 && action.addon_port) Attachments::mark_fired(boss, *action.addon_port, run_tick);
        if (e < 0) continue;
        // A payload gets this one attempt. If its muzzle is blocked it is not tried again, unlike
        // a volley or an escort's round.
        if (action.payload && e == 0) {
            const std::shared_ptr<const Json> spec = Attachments::payload_spec(flight, action);
            const ProjectileRef round = release_special_round(flight, boss, action.origin,
                                                              unit_toward(action.origin, action.to), spec);
            if (round) {
                Attachments::bind_payload(action, round, run_tick);
                if (action.travel_ticks) {
                    action.shell = round;
                    action.lands_at = run_tick + *action.travel_ticks;
                }
            }
        } else if (action.kind == "escort" && e < action.life) {
            escort_round(flight, boss, action, e);
        }
    }
}

void release_volley(Flight& flight, EnemyRecord& boss, SalvoPlan& plan, std::int64_t plan_age) {
    const auto first = static_cast<std::size_t>(plan.cursor);
    // At most one group leaves per call, and the shots have to be in order of time because only
    // the one at the cursor is looked at.
    if (first >= plan.shots.size() || plan.shots[first].at > plan_age) return;
    std::size_t end = first;
    while (end < plan.shots.size() && plan.shots[end].at == plan.shots[first].at) ++end;
    // The cap is checked for the whole group, so a volley is not cut short halfway.
    if (over_cap(flight, static_cast<std::int64_t>(end - first))) {
        delay_group(boss, plan, end);
        return;
    }
    // No round of the group leaves before every round of it is clear.
    const double radius = spacing_radius(flight, boss);
    std::vector<std::shared_ptr<const Json>> specs;
    specs.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) {
        const SalvoRound& shot = plan.shots[i];
        specs.push_back(round_spec(flight, shot));
        // All the checks finish before the first round is emitted, so rounds of one group are not
        // tested against each other.
        if (!launch_clear(flight, shot.origin, shot.axis, specs.back(), radius)) {
            delay_group(boss, plan, end);
            return;
        }
    }
    plan.cursor = static_cast<std::int64_t>(end);
    plan.retry_ticks = 0;
    for (std::size_t i = first; i < end; ++i) {
        const SalvoRound shot = plan.shots[i];
        flight._emit_attack_bullet(boss, BOSS_ROUND, shot.origin, shot.axis, specs[i - first], true);
        // A negative slot means the shot belongs to no turret, so there is nothing to mark.
        if (shot.slot >= 0) Mounts::mark_fired(boss, shot.slot, shot.axis, flight.run_tick);
    }
}

}  // namespace

void cycle(Flight& flight, EnemyRecord& boss, const AttackProfile& profile) {
    const std::int64_t run_tick = flight.run_tick, tick = flight.tick;
    // While the hull unfolds, neither a new plan nor a running one moves forward.
    if (Transformations::deploying(flight.data(), boss, run_tick)) return;
    if (boss.fleet_cycle && run_tick >= boss.fleet_cycle->ends) boss.fleet_cycle.reset();
    if (!boss.fleet_cycle) {
        if (tick < boss.next_fire - profile.warning) return;
        SalvoPlan plan;
        // Turns the due time from flight ticks into run ticks. At least one tick of warning is
        // kept even when the shot is overdue.
        plan.release = run_tick + std::max<std::int64_t>(1, boss.next_fire - tick);
        plan.initial = run_tick;
        plan.cursor = 0;
        const Json& phase = json_at(*profile.record, "fleet_phase");
        Salvos::build(flight, boss, phase, plan);
        // The next warning waits for the period, and for 32 ticks of patrol after this plan.
        boss.next_fire = std::max(boss.next_fire + profile.period,
                                  tick + (plan.ends - run_tick) + profile.warning + MOVE_TICKS);
        boss.fleet_cycle = std::move(plan);
        flight._cue("BT_BOSS_WARN");
    }
    SalvoPlan& plan = *boss.fleet_cycle;
    const std::int64_t plan_age = run_tick - plan.release;
    if (plan_age < 0) return;
    // The turn goes up at release, after the plan was built, so the builder saw the count of
    // salvos before this one.
    if (plan_age == 0) ++boss.turn;
    // Actions go first, so a payload or escort round released now is already among the bullets
    // when the volley checks its clearance.
    release_actions(flight, boss, plan, plan_age);
    release_volley(flight, boss, plan, plan_age);
}

ProjectileRef launch_mounted_round(Flight& flight, EnemyRecord& boss, std::string_view projectile,
                                   const std::shared_ptr<const Json>& spec, Vec2 direction,
                                   std::int64_t index, std::int64_t preferred_mount, Vec2 target) {
    if (over_cap(flight, 1)) return nullptr;
    const std::int64_t mounts = Mounts::count(boss);
    if (mounts <= 0) return nullptr;
    const double radius = spacing_radius(flight, boss, projectile);
    // A target that isn't finite means no aiming, and the given direction is used for every
    // barrel.
    const bool aimed = std::isfinite(target.x) && std::isfinite(target.y);
    const std::int64_t run_tick = flight.run_tick;
    HullPoses* poses = &flight.hull_poses();
    for (std::int64_t offset = 0; offset < mounts; ++offset) {
        // Starts at the preferred mount and wraps round: with four mounts and a preference of 3
        // the order is 3, 0, 1, 2. A mount that already fired this tick is passed over.
        const std::int64_t mount = posmod(preferred_mount + offset, mounts);
        if (Mounts::fired_on_tick(boss, mount, run_tick)) continue;
        const std::int64_t barrels = std::max<std::int64_t>(1, Mounts::barrel_count(boss, mount));
        for (std::int64_t pipe = 0; pipe < barrels; ++pipe) {
            const std::int64_t barrel = posmod(index + pipe, barrels);
            const Vec2 axis = aimed ? Mounts::target_heading(boss, mount, barrel, target, poses) : direction;
            // An axis of no length gives the round nowhere to go, so the next barrel is tried.
            if (axis.length_squared() <= 0.0f) continue;
            const Vec2 origin = Mounts::muzzle(boss, mount, barrel, axis, poses);
            if (!launch_clear(flight, origin, axis, spec, radius)) continue;
            ProjectileRef fired = flight._emit_attack_bullet(boss, projectile, origin, axis, spec, true);
            // A refusal by the flight ends the search at once, and the mount stays unmarked
            // because no round left it.
            if (!fired) return nullptr;
            Mounts::mark_fired(boss, mount, axis, run_tick);
            return fired;
        }
    }
    return nullptr;
}

namespace {

constexpr Color WARNING = Color::rgba8(0xFF, 0xD3, 0x94);
constexpr Color DASH = {1.0f, 0.33f, 0.24f, 1.0f};
constexpr Color FUSE = Color::rgba8(0xFF, 0x97, 0x66);
constexpr float FULL_TURN = static_cast<float>(2.0 * std::numbers::pi);

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

void outline(Canvas& canvas, Vec2 centre, double radius, Color color, int segments, double width) {
    canvas.draw_arc(centre, static_cast<float>(radius), 0.0f, FULL_TURN, segments, color,
                    static_cast<float>(width));
}

// A band along a line, then the line itself.
void band(Canvas& canvas, Vec2 from, Vec2 to, Color color, double half_width, double width) {
    canvas.draw_line(from, to, color.with_alpha(0.15f), static_cast<float>(2.0 * half_width));
    canvas.draw_line(from, to, color, static_cast<float>(width));
}

bool shell_in_flight(const Flight& flight, const SalvoAction& action) {
    // No shell yet means the throw is still to come, so the warning is shown. Once bound, the
    // shell has to be found among the live bullets.
    if (!action.shell) return true;
    return std::any_of(flight.bullets.begin(), flight.bullets.end(),
                       [&](const ProjectileRef& bullet) { return bullet == action.shell; });
}

void draw_pending(Canvas& canvas, const Flight& flight, const SalvoAction& action, Color warning) {
    if (action.kind == "zone") {
        // Drawn at the radius plus all its growth, so the warning shows the widest the zone can
        // become.
        outline(canvas, action.to, action.radius + action.grow, warning, 30, 1.7);
        canvas.draw_circle(action.to, 4.0f, warning);
    } else if (action.kind == "sweep") {
        const double scale = static_cast<double>(flight.arena.y) / static_cast<double>(Salvos::FIELD.y);
        // Marks the two heights the sweep runs between, scaled to the arena in the same way as
        // sweep_height.
        for (const double height : {action.min_y, action.max_y}) {
            const auto y = static_cast<float>(height * scale);
            canvas.draw_line({0.0f, y}, {flight.arena.x, y}, warning, 1.6f);
        }
    } else if (action.kind == "beam") {
        band(canvas, action.origin, action.to, warning, action.radius, 1.4);
        canvas.draw_circle(action.origin, 4.5f, warning);
    } else {
        EnemyTelegraphs::draw_dot(canvas, action.origin);
        EnemyTelegraphs::draw_dot(canvas, action.to);
    }
}

void draw_active(Canvas& canvas, const Flight& flight, const SalvoAction& action, std::int64_t age,
                 bool quiet) {
    if (action.kind == "beam") {
        // The beam is drawn from 0.72 of the radius that _intersects tests, so the two figures
        // have to be changed together. The sweep below uses the same share.
        EnemySpecialAttacks::_draw_beam(canvas, action.origin, action.to, 0.72 * action.radius, age, quiet);
    } else if (action.kind == "sweep") {
        const auto y = static_cast<float>(sweep_height(flight, action, age));
        EnemySpecialAttacks::_draw_beam(canvas, {0.0f, y}, {flight.arena.x, y}, 0.72 * action.radius, age,
                                        quiet);
    } else if (action.kind == "zone") {
        const double radius = zone_radius(action, age);
        const bool mine = action.element == "mine";
        // The same fuse test as in _intersects: before it runs out the mine does no harm and shows
        // as a thin outline only.
        if (mine && age < MINE_FUSE) {
            outline(canvas, action.to, radius, FUSE.with_alpha(0.68f), 24, 1.25);
            return;
        }
        EnemySpecialAttacks::draw_damage_area(canvas, action.to, radius, age, quiet, 1.0,
                                              mine ? MINE_BAND : 0.0);
        // Only payload zones get the fire or poison look on top. Zones from the plan itself stop
        // at the plain damage area.
        if (!action.payload) return;
        if (action.element == "fire") {
            CombatEffects::incendiary_pool(canvas, action.to, radius, age, action.life, quiet);
        } else if (action.element == "poison") {
            FieldEffects::draw_poison_mist(canvas, action.to, radius, age, action.life - age, quiet);
        }
    } else if (action.kind == "escort") {
        Attachments::draw_escort(canvas, flight, action, age, quiet);
    }
    // A rocket draws nothing here: its round draws itself.
}

}  // namespace

bool draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet) {
    if (!enemy.fleet_cycle) return false;
    const SalvoPlan& plan = *enemy.fleet_cycle;
    const std::int64_t run_tick = flight.run_tick;
    const std::int64_t plan_age = run_tick - plan.release;

    // Runs from 0 when the plan is made to 1 at release, so warnings brighten as the salvo nears:
    // the alpha is 0.61 halfway. The floor of 1 avoids dividing by zero.
    const double charge =
        std::clamp(static_cast<double>(run_tick - plan.initial) /
                       static_cast<double>(std::max<std::int64_t>(1, plan.release - plan.initial)),
                   0.0, 1.0);
    const Color warning = WARNING.with_alpha(static_cast<float>(lerp(0.36, 0.86, charge)));

    // The next volley's muzzle point as it was planned, even if the turret has moved since.
    if (plan.cursor >= 0 && plan.cursor < static_cast<std::int64_t>(plan.shots.size())) {
        const SalvoRound& next = plan.shots[static_cast<std::size_t>(plan.cursor)];
        // During the warning the plan age is negative, so a first shot at age 0 gets its dot 38
        // ticks before release.
        if (next.at - plan_age <= 38) EnemyTelegraphs::draw_dot(canvas, next.origin);
    }

    // The line needs a locked target, which position sets, and it disappears on the tick the dash
    // begins.
    if (plan.dash && plan.dash->to && plan_age >= plan.dash->warn_at && plan_age < plan.dash->at) {
        const SalvoDash& dash = *plan.dash;
        const double progress = std::clamp(
            static_cast<double>(plan_age - dash.warn_at) / static_cast<double>(Salvos::DASH_WARNING_TICKS),
            0.0, 1.0);
        const Color color = DASH.with_alpha(static_cast<float>(lerp(0.33, 0.88, progress)));
        band(canvas, dash.origin, *dash.to, color, dash.radius, 1.8);
        outline(canvas, *dash.to, dash.radius, color, 30, 1.8);
        EnemyTelegraphs::draw_dot(canvas, dash.origin);
    }

    for (const SalvoAction& action : plan.actions) {
        const std::int64_t age = Attachments::action_age(action, plan_age, run_tick);
        if (age >= action.life) continue;
        if (age < 0) {
            // A shell that left the bullets before it landed takes its warning with it.
            if (shell_in_flight(flight, action)) draw_pending(canvas, flight, action, warning);
        } else {
            draw_active(canvas, flight, action, age, quiet);
        }
    }
    // True tells the caller that a plan was there to draw, even if no part of it was visible on
    // this tick.
    return true;
}

}  // namespace tolvane::BossFleetAttacks
