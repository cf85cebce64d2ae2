/*
 * Runs the attack styles of expansion hulls from plan to burst, and draws them. The cycle builds a
 * plan when the warning opens, then puts each step that falls due into the fire plan as a request.
 * Releasing a step makes it a rush, a hazard or a round, and rounds with a path are moved along it
 * until they vanish or, as payloads, wait and burst. The plan on the enemy record is shared:
 * warnings, turret, covers and lamp read it to show what comes next. Delaying and resizing touch
 * several stages because each keeps its own times or points.
 */
#include "enemies/expansion_attacks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "enemies/enemy_muzzles.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/enemy_telegraphs.h"
#include "enemies/shot_spacing.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/render3d.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::ExpansionAttacks {

namespace {

constexpr double PI = std::numbers::pi;
constexpr Vec2 DOWN{0.0f, 1.0f};
// Every expansion round is this projectile.
constexpr std::string_view ROUND = "BP01";
// An empty plan is tried again this many ticks later.
constexpr std::int64_t EMPTY_PLAN_RETRY_TICKS = 26;
// "lock" and "turret" targets follow the player until this many ticks before the release.
constexpr std::int64_t TRACK_STOP_TICKS = 12;
// A contact rush: its speed (the quick hulls E28 and E52 faster) and its length in ticks.
constexpr double RUSH_SPEED = 234.0;
constexpr double QUICK_RUSH_SPEED = 290.0;
constexpr std::int64_t RUSH_TICKS = 105;
// Expansion beams and fire zones: life in run ticks, radius and the share of the owner's attack.
constexpr std::int64_t BEAM_TICKS = 36;
constexpr double BEAM_RADIUS = 8.0;
constexpr double BEAM_DAMAGE = 0.8;
constexpr std::int64_t FIRE_TICKS = 108;
constexpr double FIRE_RADIUS = 30.0;
constexpr double FIRE_DAMAGE = 0.59;
// Payload rounds: speed, damage per mille of the owner's attack and radius; burst rounds' factor.
constexpr double PAYLOAD_SPEED = 204.0;
constexpr std::int64_t PAYLOAD_FACTOR = 650;
constexpr double PAYLOAD_RADIUS = 3.5;
constexpr std::int64_t BURST_FACTOR = 850;
// A payload that has not burst this many run ticks after its arrival disappears.
constexpr std::int64_t PAYLOAD_STAY_TICKS = 96;
// The model width the turret's pivot is measured against.
constexpr double TURRET_MODEL_WIDTH = 76.57142857;

const Json& expansion_of(const EnemyRecord& enemy) {
    return json_at(enemy.definition, "expansion");
}

// The style as the fire step read it once into the hull's fire traits, else from its definition.
std::string style_of(const EnemyRecord& enemy) {
    if (enemy.fire_traits) return enemy.fire_traits->expansion_style;
    return json_string(expansion_of(enemy), "style", "");
}

std::string asset_of(const EnemyRecord& enemy) {
    return enemy.asset.empty() ? enemy.id : enemy.asset;
}

// Requests and hazards need a shared handle to their owner, but most methods here get a plain
// reference. The match is by address, and an enemy that is no longer in the flight's list gives
// null.
EnemyRef ref_of(const Flight& flight, const EnemyRecord& enemy) {
    for (const EnemyRef& e : flight.enemies) {
        if (e.get() == &enemy) return e;
    }
    return nullptr;
}

// A returning enemy counts as gone here even with hit points left, so it no longer fires as an
// escort and its payloads no longer burst.
bool live(const EnemyRecord& enemy) {
    return enemy.hp > 0 && !enemy.returning;
}

bool frozen(const Flight& flight, const EnemyRecord& enemy) {
    // Freezing, hazards and payload waits run on run_tick, while plans and rushes run on
    // flight.tick. A time from one clock must not be compared with the other.
    return flight.run_tick < enemy.frozen_until;
}

Vec2 scaled(Vec2 point, Vec2 scale) {
    return {point.x * scale.x, point.y * scale.y};
}

Vec2 unit_or_down(Vec2 v, double tolerance = 0.0) {
    const float length = v.length();
    // A vector no longer than the tolerance becomes straight down, so callers get a usable
    // direction even when the start and the target coincide.
    return length > tolerance && length > 0.0f ? v * (1.0f / length) : DOWN;
}

// The chord's normal a quarter turn counter-clockwise on the screen: (dy, -dx) / L.
Vec2 normal_of(Vec2 chord) {
    const float length = chord.length();
    // A chord straight down, (0, 10), gives (1, 0), so a positive bend swings such a path to the
    // right. A zero chord gives a zero normal and the bend then has no effect.
    return length > 0.0f ? Vec2{chord.y / length, -chord.x / length} : Vec2{};
}

double smooth_step(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    // Rises from 0 at a to 1 at b with flat ends: a quarter of the way gives 0.156, halfway 0.5.
    return t * t * (3.0 - 2.0 * t);
}

std::int64_t share_of_attack(const EnemyRecord& owner, double share) {
    // An attack of 10 at a share of 0.59 rounds to 6. Even the weakest owner deals 1.
    return std::max<std::int64_t>(1, std::llround(static_cast<double>(owner.attack) * share));
}

// The radius an enemy's rounds claim: the short round's clearance, else the sprite radius of the
// round at the enemy's shot scale.
double round_radius(const Flight& flight, const EnemyRecord& enemy) {
    if (EnemyRoundVisuals::uses_short_round(enemy)) return EnemyRoundVisuals::CLEAR_RADIUS;
    return ShotSpacing::radius(flight, ROUND, flight._enemy_shot_scale(enemy));
}

bool in_arena(const Flight& flight, const EnemyRecord& enemy) {
    const Rect2 hull = flight._enemy_rect(enemy, 0.0, flight._enemy_display_scale(enemy));
    return hull.end().x > 0.0f && hull.position.x < flight.arena.x && hull.end().y > 0.0f &&
           hull.position.y < flight.arena.y;
}

// The defaults describe a step that fires at the release itself, unbent, aimed at its target and
// from the planning hull, since side 0 means no escort.
ExpansionShot step_of(std::string_view kind, std::string_view port, Vec2 target, std::int64_t delay = 0,
                      double bend = 0.0, std::int64_t side = 0, std::string_view axis = "aim") {
    return {std::string(kind), std::string(port), target, delay, bend, side, std::string(axis)};
}

}  // namespace

bool is_payload(std::string_view kind) {
    return std::find(PAYLOADS.begin(), PAYLOADS.end(), kind) != PAYLOADS.end();
}

// ---- Cadence ----

Json cadence(Flight& flight, const EnemyRecord& enemy, const Json& attack) {
    // Stretches the period so that a hull which puts out more rounds per plan than its stat source
    // does not also put out more over time. The source on the enemy record goes before the one in
    // its definition.
    const std::string source = !enemy.expansion_source.empty()
                                   ? enemy.expansion_source
                                   : json_string(expansion_of(enemy), "stat_source", "");
    const std::string old_id = json_string(flight.data().entry("enemies", source), "attack1", "");
    const AttackProfile old = AttackProfile::read(json_at(flight.enemy_attacks, old_id));
    // Without an active, non-capital attack of the source there is nothing to measure against, and
    // the attack stays as it is.
    if (!old.active || !old.capital_mode.empty()) return attack;
    const std::int64_t cap = flight.ordinary_fire.salvo_limit();
    const std::int64_t stock = std::min(cap, old.count) * old.bursts;
    if (stock <= 0) return attack;
    const AttackProfile own = AttackProfile::read(attack);
    const std::string style = style_of(enemy);
    // The rounds one plan puts out. A mine counts itself plus a burst at the full salvo limit, and
    // a marker plan counts three payloads with one round each, hence 6.
    const std::int64_t added = style == "mine" ? 1 + cap : style == "marker" ? 6 : std::min(cap, own.count);
    // If the source fires 3 rounds in a period of 60 and this plan puts out 4, the period becomes
    // 60 * 4 / 3 = 80. An own period of 90 would stay, because the larger of the two is taken.
    const auto stretched = static_cast<std::int64_t>(
        std::ceil(static_cast<double>(old.period * added) / static_cast<double>(stock)));
    Json result = attack;
    result["period"] = std::max(own.period, stretched);
    return result;
}

// ---- Planning ----

std::vector<ExpansionShot> plan_style(const Flight& flight, const EnemyRecord& enemy, std::int64_t cap) {
    // Steps must be listed with rising delays, because the cycle looks only at the front step and
    // a later one cannot overtake it. An unknown style yields an empty plan, which the cycle tries
    // again later.
    const std::string style = style_of(enemy);
    const Vec2 p = flight.player;
    const float width = flight.arena.x, height = flight.arena.y;
    // 1 in the left half of the arena, -1 in the right.
    const double sx = enemy.pos.x < width / 2.0f ? 1.0 : -1.0;
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(0, cap));
    std::vector<ExpansionShot> shots;

    if (style == "contact") {
        shots.push_back(step_of("contact", "muzzle", {std::clamp(p.x, 19.0f, width - 19.0f), p.y}));
    } else if (style == "single" || style == "lock") {
        shots.push_back(step_of("round", "muzzle", p));
    } else if (style == "slant") {
        // The slant leans toward the near edge: a hull in the left half turns its rounds left.
        shots.push_back(step_of("round", "muzzle", p, 0, 0.29 * sx, 0, "down"));
        shots.push_back(step_of("round", "muzzle", p, 11, 0.29 * sx, 0, "down"));
    } else if (style == "fan") {
        // The straight round comes first and the widest last, so a salvo limit of 3 drops only the
        // -0.36 one.
        constexpr std::array<double, 4> bends{0.0, -0.18, 0.18, -0.36};
        for (std::size_t i = 0; i < std::min(n, bends.size()); ++i) {
            shots.push_back(step_of("round", "muzzle", p, 6 * static_cast<std::int64_t>(i), bends[i]));
        }
    } else if (style == "gap") {
        for (std::int64_t i = 0; i < cap; ++i) {
            const bool port = i % 2 == 0;
            // Rounds leave in pairs whose bend widens: 0 and 1 go at once with -0.1 and 0.1, then
            // 2 and 3 ten ticks later with -0.2 and 0.2.
            const double bend = (port ? -1.0 : 1.0) * (0.1 + 0.1 * static_cast<double>(i / 2));
            shots.push_back(step_of("round", port ? "port" : "starboard", p, 10 * (i / 2), bend, 0, "down"));
        }
    } else if (style == "ring") {
        // A ring that leaves out the direct line to the player.
        for (std::int64_t i = 1; i <= cap; ++i) {
            // The circle is cut into cap + 1 parts and part 0, the aim line, is left out. A cap of
            // 5 fires at 60, 120, 180, 240 and 300 degrees from it, three ticks apart.
            shots.push_back(step_of("round", "muzzle", p, 3 * (i - 1),
                                    2.0 * PI * static_cast<double>(i) / static_cast<double>(cap + 1)));
        }
    } else if (style == "alternate") {
        for (std::int64_t i = 0; i < cap; ++i) {
            // The salvo counter swaps the side that begins from one plan to the next.
            const bool port = (i + enemy.turn) % 2 == 0;
            shots.push_back(step_of("round", port ? "port" : "starboard", p, 9 * i, port ? 0.23 : -0.23));
        }
    } else if (style == "arc" || style == "curve") {
        // A banked hull bends its arc against its yaw.
        const double yaw = enemy.pose_yaw.value_or(0.0);
        const double side = std::abs(yaw) > 0.09 ? (yaw > 0.0 ? -1.0 : 1.0) : sx;
        const Vec2 below = p + Vec2{0.0f, 53.0f};
        // For an arc the bend is a distance and not an angle: the path swings up to 49 units off
        // its chord, while the bend of a "round" step is in radians.
        shots.push_back(step_of("arc", "muzzle", below, 0, 49.0 * side));
        if (style == "curve") shots.push_back(step_of("arc", "muzzle", below, 15, -49.0 * side));
    } else if (style == "split" || style == "mine") {
        // The payload stops short of the player. With the player 200 away it halts after 114 as a
        // split and after 130 as a mine.
        const float share = style == "split" ? 0.57f : 0.65f;
        shots.push_back(step_of(style, "muzzle", enemy.pos + (p - enemy.pos) * share));
    } else if (style == "returnshot") {
        shots.push_back(step_of("round", "aft", p, 0, -0.13));
        shots.push_back(step_of("round", "aft", p, 8, 0.13));
    } else if (style == "triple") {
        constexpr std::array<std::string_view, 3> ports{"port", "muzzle", "starboard"};
        for (std::size_t i = 0; i < std::min(n, ports.size()); ++i) {
            shots.push_back(step_of("round", ports[i], p, 10 * static_cast<std::int64_t>(i)));
        }
    } else if (style == "beam") {
        // For a beam the axis names how far it may reach, which axis_for turns into a share of the
        // arena height. Only "down" changes a direction.
        shots.push_back(step_of("beam", "muzzle", p, 0, 0.0, 0, "short"));
    } else if (style == "turret") {
        shots.push_back(step_of("beam", "turret", p, 0, 0.0, 0, "long"));
    } else if (style == "cover") {
        shots.push_back(step_of("beam", "muzzle", p, 0, 0.0, 0, "long"));
        shots.push_back(step_of("round", "port", p, 22, -0.27));
        shots.push_back(step_of("round", "starboard", p, 31, 0.27));
    } else if (style == "pairbeam") {
        shots.push_back(step_of("beam", "port", p - Vec2{28.0f, 0.0f}, 0, 0.0, 0, "medium"));
        shots.push_back(step_of("beam", "starboard", p + Vec2{28.0f, 0.0f}, 26, 0.0, 0, "medium"));
    } else if (style == "zones" || style == "marker") {
        // The outer points lie 63 from the middle one, so a centre held 86 from the walls keeps
        // them 23 inside. The inner max keeps the clamp's bounds in order when the arena is
        // narrower than 172.
        const float c = std::clamp(p.x, 86.0f, std::max(86.0f, width - 86.0f));
        for (std::int64_t i = 0; i < 3; ++i) {
            const float x = c + 63.0f * static_cast<float>(i - 1);
            const float y = std::clamp(p.y - 30.0f + 16.0f * static_cast<float>(i), 0.55f * height,
                                       std::max(0.55f * height, height - 34.0f));
            shots.push_back(step_of(style == "zones" ? "zone" : "marker", "muzzle", {x, y}, 13 * i));
        }
    } else if (style == "signal") {
        for (std::int64_t i = 0; i < cap; ++i) {
            const std::int64_t side = i % 2 == 0 ? -1 : 1;
            // A side without an escort gets no step. With no escort at all the plan stays empty.
            if (!escort(flight, enemy, side)) continue;
            shots.push_back(step_of("round", "muzzle", p, 10 * i, 0.12 * static_cast<double>(side), side));
        }
    }
    return shots;
}

EnemyRef escort(const Flight& flight, const EnemyRecord& commander, std::int64_t side) {
    if (!commander.placement_sequence) return nullptr;
    for (const EnemyRef& e : flight.enemies) {
        // The wave is compared too, so an equal sequence number from another wave does not count
        // as this commander's escort. The first match in list order is taken.
        if (e->escort_leader == commander.placement_sequence && e->source_wave == commander.source_wave &&
            e->escort_side == side && live(*e) && in_arena(flight, *e)) {
            return e;
        }
    }
    return nullptr;
}

void cycle(Flight& flight, EnemyRecord& enemy, const AttackProfile& profile) {
    const std::int64_t now = flight.tick;
    // A hull that moves by "return" holds its fire until its return pass has begun.
    if (json_string(expansion_of(enemy), "movement", "") == "return" && !enemy.return_pass) return;
    // The plan is made when the warning opens. With next_fire at 200 and a warning of 30 that is
    // tick 170, and a step without delay goes out at 200.
    if (now < enemy.next_fire - profile.warning) return;
    const std::string style = style_of(enemy);
    if (!enemy.expansion_plan) {
        std::vector<ExpansionShot> shots = plan_style(flight, enemy, flight.ordinary_fire.salvo_limit());
        if (shots.empty()) {
            // Adding the warning back makes the check above pass again 26 ticks from now, and not
            // earlier by the length of the warning.
            enemy.next_fire = now + profile.warning + EMPTY_PLAN_RETRY_TICKS;
            return;
        }
        enemy.expansion_plan = ExpansionPlan{std::move(shots), 0, enemy.next_fire, profile.warning};
    }
    ExpansionPlan& plan = *enemy.expansion_plan;
    ExpansionShot& step = plan.shots[static_cast<std::size_t>(plan.index)];
    // Other styles keep the target chosen when the plan was made. With a release at 200 these two
    // follow the player up to tick 187, which leaves the last moments to dodge.
    if ((style == "lock" || style == "turret") && now < plan.release - TRACK_STOP_TICKS) {
        step.target = flight.player;
    }
    // Delays count from the release and not from the step before. At most one step is handled per
    // call, so steps with the same delay go out on successive ticks.
    if (now < plan.release + step.delay) return;

    EnemyRecord* firing = &enemy;
    EnemyRef helper;
    if (step.side != 0) {
        helper = escort(flight, enemy, step.side);
        firing = helper.get();
    }
    // A step whose escort is gone is skipped; one that cannot be queued waits for the next tick.
    if (firing && !queue(flight, enemy, *firing, step)) return;

    ++plan.index;
    if (plan.index >= static_cast<std::int64_t>(plan.shots.size())) {
        // This destroys the plan, so the references plan and step must not be used after it. The
        // next period counts from this last step and not from the release.
        enemy.expansion_plan.reset();
        if (style == "cover") enemy.expansion_cover_closed = now;
        ++enemy.turn;
        enemy.next_fire = now + profile.period;
    }
}

bool queue(Flight& flight, EnemyRecord& planner, EnemyRecord& firing, const ExpansionShot& step) {
    // The freeze is checked before anything is reserved, so a step refused for it holds no slot in
    // the fire budget.
    if (frozen(flight, firing)) return false;
    std::int64_t reserved = 0;
    const bool round = step.kind == "round" || step.kind == "arc" || is_payload(step.kind);
    if (round && flight.ordinary_fire.manages(firing)) {
        // Only steps that put a round in the air use the shared budget. Beams, zones and rushes
        // are queued without a reservation.
        if (!flight.ordinary_fire.reserve(flight.run_tick, 1)) return false;
        reserved = 1;
    }
    auto request = std::make_shared<FireRequest>();
    request->due = flight.tick;
    request->owner = ref_of(flight, firing);
    request->phase = firing.phase;
    // The owner and phase are those of the hull that fires, but the turn is the planner's, since
    // its cycle does the counting even when an escort shoots.
    request->turn = planner.turn;
    request->reserved_shots = reserved;
    request->expansion_shot = step;
    request->planner = ref_of(flight, planner);
    flight.fire_plan.push_back(std::move(request));
    return true;
}

// ---- Release ----

std::pair<Vec2, Vec2> axis_for(const Flight& flight, const EnemyRecord& firing, const ExpansionShot& step) {
    // Both the warning and the release take their line from here, so the drawn warning follows the
    // same port, pose and bend as the shot itself.
    const std::string asset = asset_of(firing);
    const EnemyMuzzles::HullRect hull = EnemyMuzzles::hull_rect(flight, firing, asset);
    HullPoses& poses = flight.hull_poses();
    Vec2 start;
    if (step.port == "turret") {
        const Vec2 pivot = turret_pivot(poses, firing, hull.centre, hull.size);
        const double s = hull.size.x / TURRET_MODEL_WIDTH;
        // The same 15 model units as the barrel in draw_turret, so the shot leaves at its painted
        // tip.
        start = pivot + unit_or_down(step.target - pivot) * static_cast<float>(15.0 * s);
    } else {
        start = hull.centre + poses.hardpoint(asset, step.port, hull.size, firing.pose_roll.value_or(0.0),
                                              firing.pose_yaw.value_or(0.0));
    }
    Vec2 heading = unit_or_down(step.target - start, 0.1);
    // This must come before the bend, so that a slanted round turns from straight down and not
    // from the aim line.
    if (step.axis == "down") heading = DOWN;
    if (step.kind == "round") heading = heading.rotated(static_cast<float>(step.bend));

    if (step.kind == "beam") {
        const double share = step.axis == "short" ? 0.31 : step.axis == "medium" ? 0.42 : 0.56;
        // A beam ends 20 past its target unless its share of the height is shorter. In an arena
        // 640 high a "short" beam stops at 198.4 at most, and with a target 100 away it runs 120.
        const double reach = std::min(static_cast<double>(flight.arena.y) * share,
                                      static_cast<double>((step.target - start).length()) + 20.0);
        return {start, start + heading * static_cast<float>(reach)};
    }
    // For a round the end only gives the direction, while for the remaining kinds it is the very
    // point they go to.
    if (step.kind == "round") return {start, start + heading * flight.arena.y};
    return {start, step.target};
}

namespace {

// Fires one BP01 round of the step from `start` toward `end`; payload kinds fly slower and
// lighter and every kind but "round" follows its path.
bool launch(Flight& flight, EnemyRecord& firing, const ExpansionShot& step, Vec2 start, Vec2 end) {
    // A crowded start refuses the round before anything has changed, so emit can report failure
    // without leaving a flash or a turret burst behind.
    if (!ShotSpacing::clear_at(flight, start, round_radius(flight, firing), ROUND_GAP)) return false;
    std::shared_ptr<const Json> spec = flight._projectile_record(ROUND);
    if (is_payload(step.kind)) {
        // The projectile record is shared and constant, so the payload's values go into a copy.
        Json changed = *spec;
        changed["speed"] = PAYLOAD_SPEED;
        changed["factor"] = PAYLOAD_FACTOR;
        changed["radius"] = PAYLOAD_RADIUS;
        spec = std::make_shared<const Json>(std::move(changed));
    }
    const ProjectileRef round =
        flight._emit_attack_bullet(firing, ROUND, start, unit_or_down(end - start), spec);
    if (!round) return false;
    if (step.kind != "round") {
        // The wave travels with the path because payload_owner looks for the shooter by both
        // serial and wave.
        round->expansion_path =
            ExpansionPath{step.kind, start, step.target, step.bend, 0.0, std::nullopt, firing.source_wave};
    }
    return true;
}

}  // namespace

bool emit(Flight& flight, EnemyRecord& firing, const ExpansionShot& step) {
    // Only a round can fail here. A rush, beam or zone is set up without further checks and
    // reports success.
    const auto [start, end] = axis_for(flight, firing, step);
    if (step.kind == "contact") {
        const bool quick = firing.id == "E28" || firing.id == "E52";
        firing.expansion_rush =
            ExpansionRush{end, quick ? QUICK_RUSH_SPEED : RUSH_SPEED, flight.tick + RUSH_TICKS};
        // A rush is movement and not a shot, so it skips the muzzle flash below.
        return true;
    }
    if (step.kind == "beam" || step.kind == "zone") {
        auto hazard = std::make_shared<EnemyHazard>();
        const bool beam = step.kind == "beam";
        hazard->mode = beam ? HazardMode::beam_expansion : HazardMode::fire;
        hazard->owner = ref_of(flight, firing);
        hazard->phase = firing.phase;
        // A beam's end may lie short of its target or beyond it, so the aimed point is kept for
        // the turret to turn to.
        hazard->target = beam ? step.target : end;
        hazard->origin = start;
        hazard->heading = unit_or_down(end - start);
        hazard->begins = flight.run_tick;
        hazard->until = flight.run_tick + (beam ? BEAM_TICKS : FIRE_TICKS);
        hazard->radius = beam ? BEAM_RADIUS : FIRE_RADIUS;
        hazard->damage = share_of_attack(firing, beam ? BEAM_DAMAGE : FIRE_DAMAGE);
        if (beam) hazard->shot = step;
        flight.enemy_hazards.push_back(std::move(hazard));
        if (beam) flight._cue("BT_ENEMY_FIRE", std::to_string(firing.serial), -4.0);
    } else if (!launch(flight, firing, step, start, end)) {
        return false;
    }
    if (step.port == "turret") firing.turret_burst = TurretBurst{step.target, flight.run_tick + 8};
    // With a full effect list the flash is dropped, but the step still counts as released.
    if (flight.fx.size() < Flight::FX_LIMIT) {
        auto flash = std::make_shared<EffectRecord>();
        flash->marker = "enemy_muzzle";
        flash->pos = start;
        flash->limit = 8;
        flight.fx.push_back(std::move(flash));
    }
    return true;
}

// ---- Path rounds and payloads ----

bool move_path(Flight& flight, ProjectileRecord& bullet, double pace) {
    // The round must have a path, since it is read unchecked. The position is worked out afresh
    // from the path on each call, and so does not build on the last one.
    ExpansionPath& path = *bullet.expansion_path;
    // An arc vanishes one tick after it reached its end.
    if (path.kind == "arc" && path.arrival) return false;
    const Vec2 chord = path.target - path.origin;
    const double length = std::max(1.0, static_cast<double>(chord.length()));
    // The pace is spread over 60 steps: 204 on a chord of 340 adds 3.4 / 340 = 0.01 per call, so
    // the round arrives after about 100 calls. The minimum length of 1 covers a target on the
    // origin.
    path.travel = std::min(1.0, path.travel + pace / 60.0 / length);
    // The sine is 0 at both ends and 1 halfway, so even a bent path starts on its origin and ends
    // on its target.
    const Vec2 point = path.origin + chord * static_cast<float>(path.travel) +
                       normal_of(chord) * static_cast<float>(path.bend * std::sin(path.travel * PI));
    bullet.prior = bullet.pos;
    const Vec2 step = point - bullet.pos;
    bullet.pos = point;
    bullet.line = point;
    ++bullet.age;
    // A payload that waits at its target no longer moves and keeps its last direction, which
    // exits_of later uses as the axis of a split or mine.
    if (step.length() > 0.03f) bullet.dir = step.normalized();
    // Set once, on arrival, because settle measures the wait from it.
    if (path.travel >= 1.0 && !path.arrival) path.arrival = flight.run_tick;
    return true;
}

namespace {

EnemyRecord* payload_owner(const Flight& flight, const ProjectileRecord& round) {
    if (!round.owner_serial) return nullptr;
    for (const EnemyRef& e : flight.enemies) {
        // The path is read unchecked, so only rounds that have one may be passed in.
        if (e->serial == *round.owner_serial && e->source_wave == round.expansion_path->wave && live(*e)) {
            return e.get();
        }
    }
    return nullptr;
}

// Where one round of a burst starts and which way it flies.
struct Exit {
    Vec2 point;
    Vec2 dir;
};

// Where the rounds of a burst leave: around the payload, far enough apart that neighbouring
// rounds clear each other by the gap.
std::vector<Exit> exits_of(const Flight& flight, const ProjectileRecord& payload, std::int64_t count,
                           double r) {
    const std::string& kind = payload.expansion_path->kind;
    // A marker aims at where the player is when it bursts. The others go by their own direction of
    // flight.
    const Vec2 axis =
        kind == "marker" ? unit_or_down(flight.player - payload.pos) : unit_or_down(payload.dir);
    std::vector<double> angles;
    if (kind == "split") {
        angles = {-0.3, 0.3};
    } else if (kind == "mine") {
        for (std::int64_t i = 0; i < count; ++i)
            angles.push_back(2.0 * PI * static_cast<double>(i) / static_cast<double>(count) + 0.3);
    } else {
        angles = {0.0};
    }
    double reach = 3.0;
    if (angles.size() > 1) {
        const double h = kind == "split" ? 0.3 : PI / static_cast<double>(count);
        // Two neighbours at this reach stand 2 * reach * sin(h) apart, with h half the angle
        // between them, and that is set to 2r + 4. For r = 3 and a mine of 4 rounds, h is a
        // quarter of PI and the reach 10 / 1.414 = 7.07.
        reach = (2.0 * r + 4.0) / (2.0 * std::sin(h));
    }
    std::vector<Exit> exits;
    for (const double angle : angles) {
        const Vec2 dir = axis.rotated(static_cast<float>(angle));
        exits.push_back({payload.pos + dir * static_cast<float>(reach), dir});
    }
    return exits;
}

// One payload's turn: true when it is to leave the list (burst or gone).
bool settle(Flight& flight, const ProjectileRef& payload) {
    const ExpansionPath& path = *payload->expansion_path;
    EnemyRecord* owner = payload_owner(flight, *payload);
    const std::int64_t waited = flight.run_tick - *path.arrival;
    // Without a living owner, or after too long a wait, the payload goes without a burst and the
    // caller removes it.
    if (!owner || waited > PAYLOAD_STAY_TICKS) return true;
    const std::int64_t wait = path.kind == "split" ? 0 : path.kind == "mine" ? 33 : 21;
    // False means the payload stays and is looked at again on the next call. A frozen owner holds
    // the burst back, but the stay limit goes on counting.
    if (waited < wait || frozen(flight, *owner)) return false;
    const std::int64_t limit = flight.ordinary_fire.salvo_limit();
    const std::int64_t count = path.kind == "split"  ? 2
                               : path.kind == "mine" ? std::min<std::int64_t>(4, limit)
                                                     : 1;
    const std::int64_t cap = clamp_to_int64(flight.data().constant("enemy_bullet_cap", 0.0), 0);
    // The payload gives up its own place, hence the -1. With 99 bullets and a cap of 100, a mine
    // of 4 would make 102 and has to wait.
    if (static_cast<std::int64_t>(flight.bullets.size()) - 1 + count > cap) return false;
    const double r = round_radius(flight, *owner);
    const std::vector<Exit> exits = exits_of(flight, *payload, count, r);
    for (const Exit& exit : exits) {
        // Every exit must be clear before anything changes, so a burst goes out whole or not at
        // all.
        if (!ShotSpacing::clear_at(flight, exit.point, r, ROUND_GAP, payload.get())) return false;
    }
    const bool managed = flight.ordinary_fire.manages(*owner);
    // Reserved last, after every other check, so a burst that has to wait for room leaves no
    // reservation behind.
    if (managed && !flight.ordinary_fire.reserve(flight.run_tick, count)) return false;

    // The payload leaves the list before its rounds go out, so the cap counts them alone.
    const auto at = std::find(flight.bullets.begin(), flight.bullets.end(), payload);
    if (at != flight.bullets.end()) flight.bullets.erase(at);
    if (managed) flight.ordinary_fire.commit(flight.run_tick, count);
    Json spec = *flight._projectile_record(ROUND);
    spec["factor"] = BURST_FACTOR;
    const auto shared = std::make_shared<const Json>(std::move(spec));
    for (const Exit& exit : exits) flight._emit_attack_bullet(*owner, ROUND, exit.point, exit.dir, shared);
    // False although the payload has burst: it is already out of the list, and true would make
    // advance erase whatever now stands at its index.
    return false;
}

}  // namespace

void advance(Flight& flight) {
    if (flight._is_final_boss_wave()) return;
    // Running from the back means that an erased entry shifts only those already visited.
    for (std::size_t i = flight.bullets.size(); i-- > 0;) {
        if (i >= flight.bullets.size()) continue;
        // A copy of the handle and not a reference into the list, so the payload and its path stay
        // alive while settle erases its entry and adds rounds.
        const ProjectileRef payload = flight.bullets[i];
        if (!payload->expansion_path || !payload->expansion_path->arrival ||
            !is_payload(payload->expansion_path->kind)) {
            continue;
        }
        if (settle(flight, payload))
            flight.bullets.erase(flight.bullets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void delay(Flight& flight, EnemyRecord& enemy) {
    // Each call puts the enemy's attack off by one tick. Moving the release is enough for the
    // whole plan, as every step's delay counts from it.
    if (enemy.expansion_plan) ++enemy.expansion_plan->release;
    if (enemy.expansion_rush) ++enemy.expansion_rush->until;
    for (const HazardRef& hazard : flight.enemy_hazards) {
        // Only this enemy's beams are held back. Its fire zones keep their times.
        if (hazard->mode != HazardMode::beam_expansion || hazard->owner.get() != &enemy) continue;
        ++hazard->begins;
        ++hazard->until;
    }
}

void resize(Flight& flight, Vec2 scale) {
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->expansion_rush)
            enemy->expansion_rush->target = scaled(enemy->expansion_rush->target, scale);
        if (enemy->expansion_plan) {
            for (ExpansionShot& step : enemy->expansion_plan->shots) step.target = scaled(step.target, scale);
        }
    }
    for (const FireRef& request : flight.fire_plan) {
        // A queued request holds its own copy of the step, so scaling the plan above does not
        // reach it.
        if (request->expansion_shot)
            request->expansion_shot->target = scaled(request->expansion_shot->target, scale);
    }
    for (const ProjectileRef& round : flight.bullets) {
        if (!round->expansion_path) continue;
        ExpansionPath& path = *round->expansion_path;
        path.origin = scaled(path.origin, scale);
        path.target = scaled(path.target, scale);
        // The bend is a sideways distance and needs scaling too. One factor has to do for it, and
        // the horizontal one is used.
        path.bend *= scale.x;
    }
    for (const HazardRef& hazard : flight.enemy_hazards) {
        // This copies the hazard's target instead of scaling it, so the hazard's own points have
        // to be scaled before this runs.
        if (hazard->mode == HazardMode::beam_expansion && hazard->shot) hazard->shot->target = hazard->target;
    }
}

// ---- Drawing ----

namespace {

constexpr float LINE_WIDTH = 1.2f;

Color alert(double opacity) {
    return ALERT.with_alpha(static_cast<float>(opacity));
}

void ring(Canvas& canvas, Vec2 centre, double radius, Color color, float width = LINE_WIDTH) {
    canvas.draw_arc(centre, static_cast<float>(radius), 0.0f, static_cast<float>(2.0 * PI), 0, color, width);
}

// The E58 covers' opening: 0 closed, 1 open.
double cover_opening(const Flight* flight, const EnemyRecord& enemy) {
    if (!flight) return 0.0;
    const auto now = static_cast<double>(flight->tick);
    if (enemy.expansion_plan) {
        const auto release = static_cast<double>(enemy.expansion_plan->release);
        // The covers open over the warning, reach 1 at the release and stay open until the plan
        // has ended.
        return smooth_step(release - static_cast<double>(enemy.expansion_plan->warning), release, now);
    }
    if (!enemy.expansion_cover_closed) return 0.0;
    const auto closed = static_cast<double>(*enemy.expansion_cover_closed);
    // Closing takes 24 ticks from the last step, so the covers are half shut after 12.
    return 1.0 - smooth_step(closed, closed + 24.0, now);
}

void draw_turret(Canvas& canvas, HullPoses& poses, const Flight* flight, const EnemyRecord& enemy,
                 Vec2 centre, Vec2 size) {
    const Vec2 pivot = turret_pivot(poses, enemy, centre, size);
    const double s = size.x / TURRET_MODEL_WIDTH;
    const Vec2 heading = DOWN.rotated(static_cast<float>(enemy.pose_yaw.value_or(0.0)));
    // At rest the barrel points along the hull's heading. Each check below overrides the one
    // before: the plan's first target, then a recent burst, then a beam that is still burning.
    Vec2 aim = pivot + heading * 30.0f;
    bool active = false;
    if (flight) {
        if (enemy.expansion_plan && !enemy.expansion_plan->shots.empty()) {
            aim = enemy.expansion_plan->shots.front().target;
            active = true;
        }
        if (enemy.turret_burst && flight->run_tick < enemy.turret_burst->until) {
            aim = enemy.turret_burst->target;
            active = true;
        }
        for (const HazardRef& hazard : flight->enemy_hazards) {
            if (hazard->mode == HazardMode::beam_expansion && hazard->owner.get() == &enemy &&
                flight->run_tick >= hazard->begins && flight->run_tick < hazard->until) {
                aim = hazard->target;
                active = true;
            }
        }
    }
    const Vec2 tip = pivot + unit_or_down(aim - pivot) * static_cast<float>(15.0 * s);
    canvas.draw_circle(pivot, static_cast<float>(0.089 * size.x), Color::from_hex("#132C36"));
    canvas.draw_line(pivot, tip, Color::from_hex("#94C5CF"), 4.2f);
    canvas.draw_circle(tip, 2.0f, alert(active ? 0.94 : 0.55));
}

void draw_covers(Canvas& canvas, const Flight* flight, const EnemyRecord& enemy, Vec2 centre, Vec2 size) {
    const double o = cover_opening(flight, enemy);
    const auto yaw = static_cast<float>(enemy.pose_yaw.value_or(0.0));
    const auto place = [&](double x, double y) {
        return centre + Vec2{static_cast<float>(x), static_cast<float>(y)}.rotated(yaw);
    };
    const double w = size.x, h = size.y;
    const Color fill = Color::from_hex("#3F5669");
    const Color edge = Color::from_hex("#B0CDDA");
    for (const double s : {-1.0, 1.0}) {
        // Each cover slides outward as it opens, from 17 to 24 off the centre line on a hull 100
        // wide. The sign s mirrors both the place and the shape.
        const double x = s * w * (0.17 + 0.07 * o);
        const std::array<Vec2, 4> corners{place(x, -0.13 * h), place(x + 0.095 * s * w, -0.09 * h),
                                          place(x + 0.071 * s * w, 0.17 * h), place(x, 0.22 * h)};
        canvas.draw_polygon(corners, std::span<const Color>(&fill, 1));
        canvas.draw_line(corners.front(), corners.back(), edge, 1.7f);
        canvas.draw_circle(place(0.78 * x, 0.145 * h), 2.0f, alert(0.9 * o));
    }
}

void draw_lamp(Canvas& canvas, HullPoses& poses, const Flight* flight, const EnemyRecord& enemy, Vec2 centre,
               Vec2 size) {
    if (!flight || !enemy.expansion_plan) return;
    const ExpansionPlan& plan = *enemy.expansion_plan;
    // Relies on a plan never being empty, which the cycle ensures by storing only plans with
    // steps. The lamp lights on the side of the escort that fires next.
    const std::size_t index = std::min(static_cast<std::size_t>(plan.index), plan.shots.size() - 1);
    const bool port = plan.shots[index].side < 0;
    const Vec2 at = centre + poses.hardpoint(asset_of(enemy), port ? "port" : "starboard", size,
                                             enemy.pose_roll.value_or(0.0), enemy.pose_yaw.value_or(0.0));
    canvas.draw_circle(at, 6.1f, Color::from_hex("#FFD947").with_alpha(0.23f));
    canvas.draw_circle(at, 2.7f, Color::from_hex("#FFDE80"));
}

}  // namespace

void draw_warning(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy) {
    if (!enemy.expansion_plan) return;
    const ExpansionPlan& plan = *enemy.expansion_plan;
    const std::size_t first = static_cast<std::size_t>(plan.index);
    // Shows at most the next three steps, starting with the one still to be fired, so the warning
    // for a step ends once it is queued.
    for (std::size_t i = first; i < std::min(first + 3, plan.shots.size()); ++i) {
        const ExpansionShot& step = plan.shots[i];
        EnemyRef helper;
        const EnemyRecord* firing = &enemy;
        if (step.side != 0) {
            helper = escort(flight, enemy, step.side);
            // The cycle would skip this step as well, so it gets no warning.
            if (!helper) continue;
            firing = helper.get();
        }
        const auto [start, end] = axis_for(flight, *firing, step);
        EnemyTelegraphs::draw_dot(canvas, start);
        if (step.kind == "contact") {
            const double e = std::clamp(0.6 * enemy.body_extent, 8.0, 38.0);
            // Two lines mark the strip the hull will sweep. Its half width is 0.6 of the body
            // extent, held between 8 and 38.
            const Vec2 side = normal_of(step.target - enemy.pos) * static_cast<float>(e);
            canvas.draw_line(enemy.pos + side, step.target + side, alert(0.2), 1.0f);
            canvas.draw_line(enemy.pos - side, step.target - side, alert(0.2), 1.0f);
            ring(canvas, step.target, 0.64 * e, alert(0.5));
        } else if (step.kind == "beam") {
            canvas.draw_line(start, end, alert(0.22), 8.0f);
            canvas.draw_line(start, end, alert(0.71), LINE_WIDTH);
        } else if (step.kind == "zone" || is_payload(step.kind)) {
            EnemyTelegraphs::draw_dot(canvas, step.target);
            // The ring of 30 equals the radius of the fire zone, and the 11 equals the circle of a
            // payload that has arrived.
            ring(canvas, step.target, step.kind == "zone" ? 30.0 : 11.0, alert(0.56));
        } else if (step.kind == "arc") {
            const Vec2 chord = step.target - start;
            // The dot sits on the curve itself: 0.19 of the way along the chord the sideways swing
            // is sin(0.19 * PI), about 0.56 of the bend.
            EnemyTelegraphs::draw_dot(
                canvas, start + chord * 0.19f + normal_of(chord) * static_cast<float>(step.bend * 0.56));
        } else if (step.kind == "round") {
            EnemyTelegraphs::draw_dot(canvas, start + unit_or_down(end - start) * 13.0f);
        }
    }
}

void draw_payload(Canvas& canvas, const ProjectileRecord& round) {
    if (!round.expansion_path || !is_payload(round.expansion_path->kind)) return;
    const double radius = round.expansion_path->arrival ? 11.0 : 7.0;
    canvas.draw_circle(round.pos, static_cast<float>(radius), alert(0.14));
    ring(canvas, round.pos, radius, alert(0.72));
}

Vec2 turret_pivot(HullPoses& poses, const EnemyRecord& enemy, Vec2 centre, Vec2 size) {
    const auto s = static_cast<float>(size.x / TURRET_MODEL_WIDTH);
    // The pivot lies off the hull's plane, so roll moves it sideways. Yaw is left out of the basis
    // and applied as a turn on the screen, which keeps it from counting twice. The sign of y flips
    // between the model and the screen.
    const Vec3 turned = poses.basis(asset_of(enemy), enemy.pose_roll.value_or(0.0), 0.0)
                            .apply(Vec3{3.0f * s, -5.0f * s, 5.0f * s});
    return centre + Vec2{turned.x, -turned.y}.rotated(static_cast<float>(enemy.pose_yaw.value_or(0.0)));
}

void draw_parts(Canvas& canvas, HullPoses& poses, const Flight* flight, const EnemyRecord& enemy, Vec2 centre,
                Vec2 size) {
    // These parts belong to single hulls by id. The flight may be null, and then the turret rests,
    // the covers stay shut and the lamp is dark.
    if (enemy.id == "E55") draw_turret(canvas, poses, flight, enemy, centre, size);
    if (enemy.id == "E58") draw_covers(canvas, flight, enemy, centre, size);
    if (enemy.id == "E56") draw_lamp(canvas, poses, flight, enemy, centre, size);
}

}  // namespace tolvane::ExpansionAttacks
