// Enemy attack cycles and the fire plan. An enemy that fires waits until it has entered the
// field, shows its warning, fixes its aim and plans one fire request per burst; right after the
// motion pass the due requests leave as rounds in their salvo's pattern, from the hull's barrels.
// Rounds that cannot leave yet (a barrel still busy, no clear launch point, a mount refusing) wait
// inside their request until its deadline.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_director.h"
#include "enemies/enemy_expansion.h"
#include "enemies/enemy_muzzles.h"
#include "enemies/enemy_round_visuals.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/expansion_attacks.h"
#include "enemies/opening_formations.h"
#include "enemies/shot_spacing.h"
#include "flight/flight.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane {

namespace {

constexpr double PI = std::numbers::pi;
// Screen y grows downward. This is also the fallback wherever an aim vector has no length and
// cannot be normalized.
constexpr Vec2 DOWN{0.0f, 1.0f};
// A crossing salvo waits for its hull to turn within this of its aim (radians).
constexpr double CROSSING_YAW_TOLERANCE = 0.14;
// The first salvo of an ordinary enemy comes at least this long after it entered.
constexpr std::int64_t FIRST_SALVO_TICKS = 120;
// Below this chapter index a boss fires twice as often with twice the rounds.
constexpr std::int64_t EARLY_BOSS_CHAPTERS = 20;
// The widest fan of a boss's cycle pattern, and of a crossing salvo (24 when the attack has none).
constexpr double BOSS_FAN_ANGLE_MAX = 135.0;
constexpr double CROSSING_FAN_ANGLE_MAX = 44.0;
constexpr double CROSSING_FAN_ANGLE = 24.0;
// The gap a crossing round keeps to the rounds around its origin.
constexpr double CROSSING_ROUND_GAP = 4.0;

Vec2 turned_degrees(Vec2 v, double degrees) {
    return v.rotated(static_cast<float>(degrees * PI / 180.0));
}

// An angle brought into (-pi, pi].
double wrapped(double angle) {
    // fmod keeps the sign of its input, so results at or below 0 are lifted by a full turn. 3.5
    // becomes about -2.78, -4 becomes about 2.28, and exactly -pi becomes pi.
    double a = std::fmod(angle + PI, 2.0 * PI);
    if (a <= 0.0) a += 2.0 * PI;
    return a - PI;
}

// Read once per enemy and kept on it, so later changes to the definition or the move duration are
// not seen. phase_threshold reads the same record when working out the phase hold.
const EnemyFireTraits& traits(EnemyRecord& enemy) {
    if (!enemy.fire_traits) {
        EnemyFireTraits read;
        const Json& expansion = json_at(enemy.definition, "expansion");
        read.expansion_hull = json_has(enemy.definition, "expansion");
        read.expansion_style = json_string(expansion, "style", "");
        read.motion_duration = enemy.move.duration;
        read.phase_percent = json_int(enemy.definition, "phase_percent", 0);
        read.light_gunner = EnemySpecialAttacks::is_light_gunner(enemy);
        enemy.fire_traits = std::move(read);
    }
    return *enemy.fire_traits;
}

// Ticks since the enemy was first seen; one never seen counts as fully entered.
std::int64_t entry_age(const Flight& flight, const EnemyRecord& enemy) {
    return enemy.appearance_at ? flight.run_tick - *enemy.appearance_at : Flight::ENEMY_ENTRY_TICKS;
}

bool wholly_inside(const Flight& flight, const EnemyRecord& enemy) {
    const Rect2 hull = flight._enemy_rect(enemy, 3.0);
    return hull.position.x >= 0.0f && hull.position.y >= 0.0f && hull.end().x <= flight.arena.x &&
           hull.end().y <= flight.arena.y;
}

// When the list is full the new effect is dropped and the running ones stay, unlike
// Flight::_push_effect, which removes the oldest.
void add_effect(Flight& flight, EffectRecord effect) {
    if (flight.fx.size() < Flight::FX_LIMIT)
        flight.fx.push_back(std::make_shared<EffectRecord>(std::move(effect)));
}

// A request's last_from_port still points at a round after that round has left the field, so only
// a search of the bullet list tells whether it is in flight.
bool alive(const Flight& flight, const ProjectileRecord* round) {
    return std::any_of(flight.bullets.begin(), flight.bullets.end(),
                       [&](const ProjectileRef& bullet) { return bullet.get() == round; });
}

// One round of a salvo as laid out: its slot in the pattern, where it leaves and where it flies.
struct Round {
    // The pattern index, which skips the gap of a ring or lane salvo. pending_rounds stores these
    // slots to remember which rounds still have to leave.
    std::int64_t slot = 0;
    // Index into the list of barrels; -1 means the round leaves from the fallback point.
    std::int64_t port = -1;
    Vec2 origin;
    Vec2 direction;
    std::optional<Vec2> lane_target;
};

}  // namespace

// ---- The attack record ----

std::string Flight::_attack_for(const EnemyRecord& enemy) const {
    return json_string(enemy.definition, enemy.boss && enemy.phase == 2 ? "attack2" : "attack1", "");
}

// Entries are built on first use and shared by the enemies with the same attack, until
// _attack_table_changed empties the cache.
AttackRef Flight::_attack_table_profile(const std::string& attack_id) {
    const auto found = attack_profiles.find(attack_id);
    if (found != attack_profiles.end()) return found->second;
    AttackRef profile = AttackProfile::shared(json_at(enemy_attacks, attack_id));
    attack_profiles.emplace(attack_id, profile);
    return profile;
}

void Flight::_attack_table_changed() {
    // Both steps are needed: clearing drops the shared profiles, while the new serial makes each
    // enemy discard the view it holds. Requests already in the plan keep the profile they were
    // made with.
    ++attack_table_serial;
    attack_profiles.clear();
}

// Takes the first source that is set: mini_attack, ordinary_attack, then the table. The view is
// cached on the enemy and rebuilt when the table, phase or turn key changes, so code that alters
// an attack by another route must reset attack_view.
AttackRef Flight::_attack_profile(EnemyRecord& enemy) {
    // Only a boss's profile changes with its salvo counter (its cycle of patterns).
    const std::int64_t turn_key = enemy.boss ? enemy.turn : 0;
    if (enemy.attack_view && enemy.attack_view_table == attack_table_serial &&
        enemy.attack_view_phase == enemy.phase && enemy.attack_view_turn == turn_key) {
        return enemy.attack_view;
    }
    AttackRef view;
    if (!enemy.mini_attack.is_null()) {
        view = AttackProfile::shared(enemy.mini_attack);
    } else if (!enemy.ordinary_attack.is_null()) {
        view = AttackProfile::shared(enemy.ordinary_attack);
    } else {
        view = _attack_table_profile(_attack_for(enemy));
        if (enemy.boss && view->active && !view->fleet_phase) {
            Json changes = Json::object();
            std::int64_t count = view->count;
            if (!view->cycle_patterns.empty()) {
                const auto n = static_cast<std::int64_t>(view->cycle_patterns.size());
                // The double modulo keeps the index in range even for a negative turn. With three
                // patterns, turn 4 picks index 1.
                const std::string& name =
                    view->cycle_patterns[static_cast<std::size_t>(((enemy.turn % n) + n) % n)];
                changes["pattern"] = name;
                const auto own = view->pattern_counts.find(name);
                if (own != view->pattern_counts.end()) count = own->second;
                if (salvo_pattern_from(name) == SalvoPattern::fan && view->angle) {
                    changes["angle"] = std::min(*view->angle, BOSS_FAN_ANGLE_MAX);
                }
            }
            // Applied after the cycle pattern has set its own count, so that count is doubled too:
            // a period of 90 with 12 rounds becomes 45 with 24.
            if (chapter_index() < EARLY_BOSS_CHAPTERS) {
                changes["period"] =
                    std::max<std::int64_t>(1, std::llround(static_cast<double>(view->period) * 0.5));
                count *= 2;
            }
            // Changed fields alone go into changes; with none, the enemy goes on sharing the
            // table's profile instead of getting its own copy.
            if (count != view->count) changes["count"] = count;
            if (!changes.empty()) view = view->changed(changes);
        }
    }
    enemy.attack_view = view;
    enemy.attack_view_table = attack_table_serial;
    enemy.attack_view_phase = enemy.phase;
    enemy.attack_view_turn = turn_key;
    return view;
}

// ---- The fire of one enemy, in the motion pass ----

void Flight::_enemy_fire(const EnemyRef& enemy, bool crossing, const std::optional<CrossingAim>& aim) {
    // Called while the enemy moves. The call that finds the enemy entered just starts its clock,
    // so no salvo is planned in that call. A crossing enemy uses the crossing salvo in place of
    // its normal cycle.
    if (!enemy->fires) return;
    if (!enemy->firing_started) {
        _start_enemy_fire(*enemy);
        return;
    }
    if (crossing) {
        _fire_crossing_salvo(enemy, aim);
        return;
    }
    if (traits(*enemy).expansion_hull && EnemyExpansion::entering_side(*enemy)) return;
    _attack_cycle(enemy);
}

void Flight::_start_enemy_fire(EnemyRecord& enemy) {
    const std::int64_t age = tick - enemy.born;
    bool entered = false;
    if (enemy.boss) {
        entered = age >= traits(enemy).motion_duration;
    } else if (!enemy.group_id.empty()) {
        entered = EnemyDirector::fully_entered(*this, enemy);
    } else {
        // Without a group, entering means that the top edge of the nominal bounds has reached the
        // top of the field.
        entered = enemy.pos.y + enemy.nominal_bounds.position.y >= 0.0f;
    }
    if (!entered) return;
    const bool carrier_launch = enemy.carrier_serial.has_value() && !enemy.return_pass;
    // A fighter launched by a carrier also waits out its egress time, except on a return pass.
    if (carrier_launch && age < EnemyCarrier::EGRESS_TICKS) return;

    enemy.firing_started = true;
    enemy.entered_at = tick;
    const AttackRef attack = !enemy.mini_attack.is_null() ? AttackProfile::shared(enemy.mini_attack)
                                                          : _attack_table_profile(_attack_for(enemy));
    const bool own_first =
        carrier_launch || (traits(enemy).expansion_hull && traits(enemy).expansion_style != "contact");
    // An attack whose first delay is 60 waits 120 here, and one of 200 keeps its 200. Carrier
    // launches and expansion hulls whose style is not "contact" use their own value unchanged.
    const std::int64_t delay = own_first ? attack->first : std::max(FIRST_SALVO_TICKS, attack->first);
    enemy.next_fire = tick + delay;
    if (enemy.formation_first_fire_offset) {
        // The offset counts from birth, so members that enter at different ticks keep the
        // formation's timing. The second term guarantees a full warning: born at 100 with offset
        // 40 and delay 120 gives 260, but entering at 300 with a warning of 30 moves it to 331.
        enemy.next_fire =
            std::max(enemy.born + *enemy.formation_first_fire_offset + delay, tick + attack->warning + 1);
    }
    enemy.warned = false;
}

// Several attack kinds are handed to their own cycle code first, and the order of these checks
// decides which one wins. What remains runs as a wait, a warning that fixes the aim, and a salvo
// put into fire_plan. Nothing leaves the barrels until _emit_due_salvos.
void Flight::_attack_cycle(const EnemyRef& owner) {
    EnemyRecord& enemy = *owner;
    // This local reference keeps the profile alive for the whole call, so p stays valid even if
    // the enemy's cached view is replaced.
    const AttackRef profile = _attack_profile(enemy);
    const AttackProfile& p = *profile;
    if (!p.active) return;
    if (traits(enemy).expansion_hull) {
        ExpansionAttacks::cycle(*this, enemy, p);
        return;
    }
    if (EnemyExpansion::commander(*this, enemy)) {
        // An escort holds its fire while its leader lives.
        enemy.warning = 0;
        enemy.warned = false;
        // Pushed ahead every tick while the leader lives. When the leader falls, the escort starts
        // with a full warning instead of firing a salvo that came due long ago.
        enemy.next_fire = std::max(enemy.next_fire, tick + p.warning + 1);
        return;
    }
    if (p.fleet_phase) {
        BossFleetAttacks::cycle(*this, enemy, p);
        return;
    }
    if (EnemySpecialAttacks::cycle(*this, enemy, p)) return;
    if (tick < enemy.next_fire - p.warning) return;

    if (!enemy.warned) {
        enemy.warned = true;
        enemy.warning = p.show_warning ? p.warning : 0;
        if (enemy.boss && enemy.warning > 0) _cue("BT_BOSS_WARN");
        Vec2 aim = DOWN;
        if (traits(enemy).light_gunner) {
            // A light gunner aims where its hull points. A snap aim takes the player's position
            // now, and since the heading is not updated during the warning, the player can move
            // out of the line.
            aim = DOWN.rotated(static_cast<float>(enemy.pose_yaw.value_or(0.0)));
        } else if (p.aim == SalvoAim::snap_aim) {
            aim = player - enemy.pos;
        }
        enemy.heading = aim.length_squared() > 0.0f ? aim.normalized() : DOWN;
        // A ring keeps its gap from salvo to salvo; the lanes draw a new one every time.
        if (p.pattern == SalvoPattern::lane_gap || (p.pattern == SalvoPattern::ring && enemy.gap < 0)) {
            // Drawn over one slot more than there are rounds: a count of 8 gives nine slots, and
            // leaving one out fires eight. A gap below 0 means that none has been drawn yet.
            enemy.gap = _draw_random(Stream::attack, p.count + 1);
        }
    }
    if (tick < enemy.next_fire) return;

    // Managed enemies share a budget of shots. Three bursts of four rounds ask for 12 at once, so
    // a salvo is never planned in part. _emit_due_salvos later commits or returns those shots.
    const bool managed = ordinary_fire.manages(enemy);
    // Refused: the salvo stays due, with its warning, and asks again next tick.
    if (managed && !ordinary_fire.reserve(run_tick, p.count * p.bursts)) return;
    for (std::int64_t burst = 0; burst < p.bursts; ++burst) {
        auto request = std::make_shared<FireRequest>();
        // With an interval of 6 the bursts come due at tick, tick + 6 and tick + 12. Each request
        // copies heading, gap and turn, because the enemy moves on to its next salvo below.
        request->due = tick + burst * p.interval;
        request->owner = owner;
        request->profile = profile;
        request->phase = enemy.phase;
        request->heading = enemy.heading;
        request->gap = enemy.gap;
        request->turn = enemy.turn;
        // The last tick before the next salvo can fire. With a period of 60 the mounted rounds may
        // wait until tick + 59, so they do not run into the following salvo.
        if (enemy.fleet_pose.has_value()) request->mounted_until = tick + p.period - 1;
        if (managed) request->reserved_shots = p.count;
        fire_plan.push_back(std::move(request));
    }
    // This flash is for salvos without a warning from hulls without barrels.
    if (p.warning == 0 && !reduced_effects && fx.size() < FX_LIMIT && _enemy_round_ports(enemy).empty()) {
        EffectRecord flash;
        flash.marker = "enemy_muzzle";
        flash.pos = enemy.pos;
        flash.limit = 8;
        add_effect(*this, std::move(flash));
    }
    // Counted from the tick the salvo was really planned. A refused reservation therefore delays
    // the later salvos as well, instead of letting them bunch up.
    enemy.next_fire = tick + p.period;
    enemy.warned = false;
    enemy.warning = 0;
    // Raised after the requests have stored the old value. For a boss it also changes the cache
    // key, so its next profile uses the next pattern of its cycle.
    ++enemy.turn;
    if (enemy.boss && !p.boss_specials.empty()) EnemySpecialAttacks::queue_boss_skill(*this, enemy, p);
}

// Moves a boss to its second phase once, after its entry motion. This is the counterpart of the
// hold in _hurt_enemy, which keeps a boss at 1 hp until this has run. Both must agree on the
// threshold and on skipping bosses with a mini_attack.
void Flight::_boss_phase(EnemyRecord& enemy, std::int64_t age) {
    if (!enemy.boss || enemy.phase != 1 || !enemy.mini_attack.is_null() ||
        age < traits(enemy).motion_duration)
        return;
    const bool fleet_model = BossFleetVisuals::has_model(*this, enemy);
    const bool transforming = fleet_model && enemy.fleet_transform_enabled;
    const std::int64_t threshold =
        enemy.fleet_transform_enabled ? Transformations::THRESHOLD : traits(enemy).phase_percent;
    // Integer math without division: 2000 max hp and a threshold of 50 change phase at 1000 hp or
    // less.
    if (enemy.hp * 100 > enemy.max_hp * threshold) return;
    // A fleet round in progress delays the change. A boss beaten down meanwhile stays held at 1
    // hp, because its phase is still 1.
    if (BossFleetAttacks::round_in_progress(enemy, run_tick)) return;

    // Must come before _attack_for is asked below, which picks "attack2" by this value. It also
    // voids the salvos planned in phase 1, since _emit_due_salvos drops requests whose phase
    // differs from the owner's.
    enemy.phase = 2;
    // The finished salvo plan of phase 1 goes; phase 2 makes its own.
    enemy.fleet_cycle.reset();
    if (fleet_model) {
        enemy.fleet_phase_at = run_tick;
        if (transforming) enemy.fleet_transform_at = run_tick;
        // The hull takes its second-phase pose at once; an opening hull starts opening from here.
        BossFleetVisuals::update(*this, enemy, enemy.pose_roll.value_or(0.0));
    } else {
        const std::string asset = enemy.id + "_P2";
        const Vec2 size = data_.sprite_size(asset, {32.0f, 32.0f}) * static_cast<float>(ENTITY_DRAW_SCALE);
        // The second-phase sprite has its own shapes. Collision body, bounds and extent all come
        // from them and must be replaced together, or hits would be tested against the old hull.
        enemy.body = data_.body_shapes(asset, size);
        enemy.collision_body = enemy.body;
        enemy.body_bounds = _shape_bounds(enemy.body);
        enemy.body_extent = FlightData::body_extent(enemy.body);
    }
    _cue("BT_BOSS_PHASE");
    // Read by _hurt_enemy, which refuses to let the boss die in this same tick.
    enemy.phase_started_at = tick;
    const AttackRef second = _attack_table_profile(_attack_for(enemy));
    enemy.fires = second->active;
    // The attack's own first delay counts here, without the 120 tick minimum that applies when an
    // ordinary enemy enters.
    enemy.next_fire = tick + second->first;
    enemy.warned = false;
    enemy.special_warning.reset();
    enemy.boss_skill.reset();
    enemy.warning = 0;
    // Below 0 makes a ring draw a new gap, and turn 0 starts the pattern cycle from its first
    // entry.
    enemy.gap = -1;
    enemy.turn = 0;
    _set_enemy_pose(enemy, enemy.pose_roll.value_or(0.0));
    // A transforming hull skips this burst and the snapshot sent with it.
    if (!transforming) {
        EffectRecord shift;
        shift.id = "FX_PHASE_SHIFT";
        shift.pos = enemy.pos;
        shift.size = {112.0f, 112.0f};
        shift.limit = 30;
        add_effect(*this, std::move(shift));
        telemetry.emit(snapshot());
    }
}

// Fires one salvo at the aim's point while the enemy crosses the field. Each failed condition
// simply returns, so the salvo is tried again on the next call. The stamp identifies the crossing
// and is stored once the request is planned, which prevents a second salvo for the same aim.
void Flight::_fire_crossing_salvo(const EnemyRef& owner, const std::optional<CrossingAim>& aim) {
    EnemyRecord& enemy = *owner;
    if (!aim || enemy.crossing_fired_at == aim->stamp) return;
    if (run_tick - aim->stamp < OpeningFormations::CROSSING_TURN_TICKS) return;
    const Vec2 target{aim->target_ratio.x * arena.x, aim->target_ratio.y * arena.y};
    const Vec2 to_target = target - enemy.pos;
    const Vec2 heading = to_target.length_squared() > 0.0f ? to_target.normalized() : DOWN;
    // The difference has to be wrapped first: yaws of 3.1 and -3.1 look 6.2 apart but differ by
    // only about 0.08, which is within tolerance.
    if (std::fabs(wrapped(enemy.pose_yaw.value_or(0.0) - _crossing_yaw(enemy, heading))) >
        CROSSING_YAW_TOLERANCE) {
        return;
    }
    if (entry_age(*this, enemy) < ENEMY_ENTRY_TICKS || _gravity_is_active(enemy) ||
        !wholly_inside(*this, enemy)) {
        return;
    }
    const AttackRef profile = _attack_profile(enemy);
    if (!profile->active) return;
    // Shots are reserved after the other checks, so an early return leaves no reservation behind
    // that nobody would give back.
    const bool managed = ordinary_fire.manages(enemy);
    if (managed && !ordinary_fire.reserve(run_tick, profile->count)) return;

    auto request = std::make_shared<FireRequest>();
    request->due = tick;
    request->owner = owner;
    // Works on a changed copy, so the enemy's cached attack stays as it is. SNAP_AIM matters: with
    // a downward aim, _emit_due_salvos would replace the heading by the hull's yaw.
    request->profile = profile->changed(
        {{"pattern", "FAN"},
         {"aim", "SNAP_AIM"},
         {"angle", std::min(CROSSING_FAN_ANGLE_MAX, profile->angle.value_or(CROSSING_FAN_ANGLE))}});
    request->phase = enemy.phase;
    request->heading = heading;
    request->gap = -1;
    request->turn = enemy.turn;
    // Kept as a share of the arena. lay_out turns it into a point and aims from each round's own
    // barrel, so the fan centers on the target and not on a direction parallel to the heading.
    request->crossing_target = aim->target_ratio;
    request->crossing_at = aim->stamp;
    request->reserved_shots = managed ? profile->count : 0;
    fire_plan.push_back(std::move(request));

    enemy.crossing_fired_at = aim->stamp;
    // Delays the normal cycle too: at tick 500 with next_fire at 530 and a period of 90, the next
    // ordinary salvo comes at 620.
    enemy.next_fire = std::max(tick, enemy.next_fire) + profile->period;
    enemy.warning = 0;
    enemy.warned = false;
    ++enemy.turn;
}

// An empty list means the hull has no barrels, which switches the release code to its fallback
// points. A fleet hull reports one point per mount, in mount order, so an index here is also a
// mount number.
std::vector<Vec2> Flight::_enemy_round_ports(const EnemyRecord& enemy) {
    if (enemy.fleet_pose.has_value()) {
        std::vector<Vec2> points;
        for (std::int64_t mount = 0; mount < Mounts::count(enemy); ++mount) {
            points.push_back(Mounts::shown_muzzle(enemy, mount, 0, run_tick, reduced_effects, &poses_));
        }
        return points;
    }
    return EnemyMuzzles::origins(*this, enemy);
}

double Flight::_crossing_yaw(const EnemyRecord& enemy, Vec2 heading) const {
    // The angle that turns straight down onto the heading.
    const double yaw = std::atan2(-static_cast<double>(heading.x), static_cast<double>(heading.y));
    // Straight down gives 0 and straight right gives -pi/2. With an aft muzzle the tail has to
    // face the target, hence the half turn. The sum can exceed pi, so the caller wraps the
    // difference.
    return EnemyExpansion::crossing_muzzle(enemy) == "aft" ? yaw + PI : yaw;
}

// Each call shifts the enemy's schedule by one tick, so the remaining waits are unchanged when the
// hold ends. crossing_at is not moved, and a crossing salvo can therefore still go stale during a
// hold.
void Flight::_hold_enemy_fire(EnemyRecord& enemy) {
    ++enemy.next_fire;
    for (const FireRef& request : fire_plan) {
        if (request->owner.get() != &enemy) continue;
        ++request->due;
        if (request->mounted_until) ++*request->mounted_until;
    }
}

// ---- The release of due salvos ----

namespace {

// The projectile record of a salvo: the attack's round with the damage type of the owner's
// current attack and the attack's own factor and speed.
std::shared_ptr<const Json> salvo_spec(Flight& flight, const EnemyRecord& owner, const AttackProfile& p) {
    // A copy, because the record from _projectile_record is shared and the overrides below belong
    // to this salvo alone. The rounds of the salvo then share the finished spec.
    Json spec = *flight._projectile_record(p.projectile);
    const Json& types = json_at(flight.data().records("progression_v2"), "damage_types");
    spec["damage_type"] = json_string(types, flight._attack_for(owner), "physical");
    if (p.projectile_factor) spec["factor"] = *p.projectile_factor;
    if (p.projectile_speed) spec["speed"] = *p.projectile_speed;
    return std::make_shared<const Json>(std::move(spec));
}

// Every round of the salvo in pattern order, each from the barrel its slot picks.
std::vector<Round> lay_out(const Flight& flight, const FireRequest& request, const AttackProfile& p,
                           const std::vector<Vec2>& ports, Vec2 fallback, Vec2 heading, Vec2 owner_pos) {
    // A waiting salvo is laid out again in full on every try, from the barrels' current places.
    // Slots depend on the pattern and gap alone, so the slots noted in pending_rounds still name
    // the same rounds.
    std::vector<Round> rounds;
    const bool from_barrels = !ports.empty();
    const auto pick = [&](Round& round, std::int64_t slot, std::int64_t count, Vec2 fallback_point) {
        round.port = EnemyMuzzles::volley_port(ports.size(), slot, count, request.turn);
        round.origin = round.port < 0 ? fallback_point : ports[static_cast<std::size_t>(round.port)];
    };
    if (p.pattern == SalvoPattern::fan) {
        const std::int64_t n = p.count;
        const double angle = p.angle.value_or(0.0);
        for (std::int64_t k = 0; k < n; ++k) {
            Round round;
            round.slot = k;
            pick(round, k, n, fallback);
            Vec2 base = heading;
            if (request.crossing_target) {
                const Vec2 target{request.crossing_target->x * flight.arena.x,
                                  request.crossing_target->y * flight.arena.y};
                const Vec2 to_target = target - round.origin;
                if (to_target.length_squared() > 0.0f) base = to_target.normalized();
            }
            // Five rounds over 60 degrees fly at -30, -15, 0, 15 and 30. A single round goes
            // straight along the base, which also avoids dividing by zero.
            const double offset =
                n == 1 ? 0.0 : -angle / 2.0 + angle * static_cast<double>(k) / static_cast<double>(n - 1);
            round.direction = turned_degrees(base, offset);
            rounds.push_back(round);
        }
    } else if (p.pattern == SalvoPattern::ring) {
        const std::int64_t n = p.count + 1;
        const double spin =
            static_cast<double>(request.turn) * flight.data().constant("ring_rotate_deg", 0.0);
        // Counts fired rounds, while k also counts the gap. Barrels are shared out by this number,
        // so the gap does not leave one unused.
        std::int64_t slot = 0;
        for (std::int64_t k = 0; k < n; ++k) {
            if (k == request.gap) continue;
            Round round;
            round.slot = k;
            pick(round, slot++, n - 1, fallback);
            // For a count of 8 the nine directions lie 40 degrees apart, and the missing one
            // leaves an opening of 80. The spin turns the whole ring a little further each salvo.
            round.direction =
                turned_degrees(DOWN, spin + 360.0 * static_cast<double>(k) / static_cast<double>(n));
            rounds.push_back(round);
        }
    } else {
        const std::int64_t n = p.count + 1;
        std::int64_t slot = 0;
        for (std::int64_t k = 0; k < n; ++k) {
            if (k == request.gap) continue;
            const float lane_x = static_cast<float>(k + 1) * flight.arena.x / static_cast<float>(n + 1);
            Round round;
            round.slot = k;
            // Barrels are handed out in reverse, from n - 2 down to 0, as the lanes run from left
            // to right. Without barrels the round starts on its lane at the owner's height.
            pick(round, n - 2 - slot++, n - 1, {lane_x, owner_pos.y});
            if (from_barrels) {
                // A round from a barrel flies at a slant to the point where its lane meets the
                // bottom edge. The 24 units keep that goal below the barrel even when the hull
                // sits at the edge, so the round never flies upward.
                const Vec2 goal{lane_x, std::max(flight.arena.y, round.origin.y + 24.0f)};
                round.lane_target = goal;
                const Vec2 to_goal = goal - round.origin;
                round.direction = to_goal.length_squared() > 0.0f ? to_goal.normalized() : DOWN;
            } else {
                round.direction = DOWN;
            }
            rounds.push_back(round);
        }
    }
    return rounds;
}

// The mount a boss-fleet round prefers: by x, rightmost first, for a fan; else in mount order.
std::int64_t preferred_mount(const std::vector<Vec2>& ports, SalvoPattern pattern, std::int64_t slot,
                             std::int64_t turn, std::int64_t rounds) {
    // ports must not be empty, as the count is used as a divisor; the caller makes sure of that
    // through from_barrels.
    const auto mounts = static_cast<std::int64_t>(ports.size());
    if (pattern != SalvoPattern::fan) return ((slot + turn) % mounts + mounts) % mounts;
    std::vector<std::int64_t> order(ports.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int64_t>(i);
    // Under a downward heading the first rounds of a fan lean to the right, so matching them with
    // the rightmost mounts keeps their paths from crossing. Mounts with equal x keep their order.
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        return ports[static_cast<std::size_t>(a)].x > ports[static_cast<std::size_t>(b)].x;
    });
    // Spreads the rounds evenly over the mounts: five rounds on three mounts use places 0, 1, 1, 2
    // and 2 of the sorted order.
    const auto index = std::llround(static_cast<double>(slot) * static_cast<double>(mounts - 1) /
                                    static_cast<double>(std::max<std::int64_t>(1, rounds - 1)));
    return order[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, mounts - 1))];
}

}  // namespace

// Walks the plan once and either keeps a request for a later tick or ends it. Whatever path ends a
// request must commit or release its reserved shots, or the shared budget would shrink for good.
// Requests keep their order, which decides who may fire first.
void Flight::_emit_due_salvos() {
    std::vector<FireRef> kept;
    kept.reserve(fire_plan.size());
    std::vector<const EnemyRecord*> mounted_waiting;  // owners whose mounted request waits this tick
    // Setting the request's count to 0 makes a second call harmless, so shots are not given back
    // twice.
    const auto release = [&](FireRequest& request) {
        ordinary_fire.reserved_shots -= request.reserved_shots;
        request.reserved_shots = 0;
    };

    for (const FireRef& ref : fire_plan) {
        FireRequest& request = *ref;
        EnemyRecord* owner = request.owner.get();
        if (request.expansion_shot) {
            // A step of an expansion plan: dropped with its owner or its planner, held while its
            // owner is frozen, retried for a while when it finds no room.
            const EnemyRecord* planner = request.planner.get();
            if (!owner || owner->hp <= 0 || owner->returning || owner->phase != request.phase || !planner ||
                planner->hp <= 0 || planner->returning) {
                release(request);
            } else if (run_tick < owner->frozen_until) {
                kept.push_back(ref);
            } else if (ExpansionAttacks::emit(*this, *owner, *request.expansion_shot)) {
                ordinary_fire.commit(run_tick, request.reserved_shots);
                request.reserved_shots = 0;
            } else if (tick - request.due < ExpansionAttacks::RELEASE_RETRY_TICKS) {
                kept.push_back(ref);
            } else {
                release(request);
            }
            continue;
        }
        // Measured on run_tick, the clock the aim was stamped with, while due and the mounted
        // deadline use tick.
        const bool stale_crossing =
            request.crossing_at && run_tick - *request.crossing_at >= OpeningFormations::CROSSING_HOLD_TICKS;
        if (!owner || !request.profile || owner->returning || owner->hp <= 0 ||
            owner->phase != request.phase || stale_crossing) {
            release(request);
            continue;
        }
        // An empty frozen_until compares as less than any number, so an owner that was never
        // frozen is not held here.
        if (run_tick < owner->frozen_until || request.due > tick) {
            kept.push_back(ref);
            continue;
        }
        if (request.mounted_until) {
            if (tick > *request.mounted_until) {
                release(request);
                continue;
            }
            // If an earlier burst of the same owner still waits for its mounts, this one waits
            // too. Otherwise a later burst could overtake it.
            if (std::find(mounted_waiting.begin(), mounted_waiting.end(), owner) != mounted_waiting.end()) {
                kept.push_back(ref);
                continue;
            }
        }
        const AttackProfile& p = *request.profile;
        // Where the rounds leave from.
        std::vector<Vec2> ports;
        // A crossing expansion hull fires the whole salvo from one hardpoint, the same muzzle that
        // _crossing_yaw turned toward the target.
        if (request.crossing_target && traits(*owner).expansion_hull) {
            const std::string& asset = owner->asset.empty() ? owner->id : owner->asset;
            const EnemyMuzzles::HullRect hull = EnemyMuzzles::hull_rect(*this, *owner, asset);
            ports.push_back(hull.centre + poses_.hardpoint(asset, EnemyExpansion::crossing_muzzle(*owner),
                                                           hull.size, owner->pose_roll.value_or(0.0),
                                                           owner->pose_yaw.value_or(0.0)));
        } else {
            ports = _enemy_round_ports(*owner);
        }
        const bool from_barrels = !ports.empty();
        const Vec2 centre =
            traits(*owner).light_gunner ? EnemySpecialAttacks::light_muzzle(*this, *owner) : owner->pos;
        Vec2 heading = request.heading;
        // A downward aim follows the hull as it is turned now, not as it was when the salvo was
        // planned.
        if (from_barrels && p.aim == SalvoAim::down) {
            heading = DOWN.rotated(static_cast<float>(owner->pose_yaw.value_or(0.0)));
        }
        const std::shared_ptr<const Json> spec = salvo_spec(*this, *owner, p);
        std::vector<Round> rounds = lay_out(*this, request, p, ports, centre, heading, owner->pos);
        const std::size_t salvo_size = rounds.size();

        // A carrier's fighter fires its salvo from one clear launch point beside its barrel.
        if (owner->carrier_serial) {
            const Vec2 muzzle = EnemyMuzzles::volley_origin(ports, owner->pos, 0, 1, request.turn);
            const double speed = p.projectile_speed.value_or(json_real(*spec, "speed", 0.0));
            const Vec2 origin =
                EnemyCarrier::shot_origin(*this, *owner, muzzle, heading, speed, from_barrels);
            // A point that is not finite means no clear place was found. The salvo then waits as a
            // whole, for a limit that depends on whether the hull has barrels, and is given up
            // after that.
            if (!std::isfinite(origin.x)) {
                const std::int64_t wait =
                    from_barrels ? EnemyCarrier::BARREL_RETRY_TICKS : EnemyCarrier::FIRE_RETRY_TICKS;
                if (tick - request.due < wait) {
                    kept.push_back(ref);
                } else {
                    release(request);
                }
                continue;
            }
            for (Round& round : rounds) round.origin = origin;
        }

        // With more rounds than barrels, some barrels have to fire again and must wait for their
        // last round to clear. Carrier fighters are left out because their rounds have just been
        // moved to one shared origin.
        const bool staggered = from_barrels && salvo_size > ports.size() &&
                               EnemyRoundVisuals::uses_short_round(*owner) && !owner->carrier_serial;
        const bool mounted = owner->fleet_pose.has_value() && Mounts::count(*owner) > 0 && from_barrels;
        std::vector<std::int64_t> waiting;
        std::int64_t left = 0;
        for (std::size_t i = 0; i < rounds.size(); ++i) {
            const Round& round = rounds[i];
            // Unset on the first try, so the full salvo is considered. On later tries the slots
            // not listed have already been dealt with.
            if (request.pending_rounds &&
                std::find(request.pending_rounds->begin(), request.pending_rounds->end(), round.slot) ==
                    request.pending_rounds->end()) {
                continue;
            }
            if (staggered && round.port >= 0) {
                const auto last = request.last_from_port.find(round.port);
                // The map is filled further down in this same loop, so a second round from one
                // barrel already waits in the tick the first one leaves. A round that has left the
                // field no longer blocks its barrel, however near it ended.
                if (last != request.last_from_port.end() && last->second &&
                    alive(*this, last->second.get()) &&
                    (last->second->pos - round.origin).length() < EnemyRoundVisuals::LAUNCH_CLEARANCE) {
                    waiting.push_back(round.slot);
                    continue;
                }
            }
            if (request.crossing_target &&
                !ShotSpacing::clear_at(*this, round.origin, EnemyRoundVisuals::CLEAR_RADIUS,
                                       CROSSING_ROUND_GAP)) {
                waiting.push_back(round.slot);
                continue;
            }
            if (mounted) {
                const auto index = static_cast<std::int64_t>(i);
                const std::int64_t mount = preferred_mount(ports, p.pattern, index, request.turn,
                                                           static_cast<std::int64_t>(salvo_size));
                // An infinite point stands for "no lane target", which fans and rings never have.
                const float inf = std::numeric_limits<float>::infinity();
                const ProjectileRef fired = BossFleetAttacks::launch_mounted_round(
                    *this, *owner, p.projectile, spec, round.direction, index + request.turn, mount,
                    round.lane_target.value_or(Vec2{inf, inf}));
                if (!fired) {
                    waiting.push_back(round.slot);
                    continue;
                }
                ++left;
                continue;
            }
            // A round the bullet cap refuses is lost, not retried.
            const ProjectileRef fired =
                _emit_attack_bullet(*owner, p.projectile, round.origin, round.direction, spec, from_barrels);
            // Remembered for the clearance test above. A refused round is not stored and so does
            // not block its barrel.
            if (fired && round.port >= 0) request.last_from_port.insert_or_assign(round.port, fired);
            ++left;
        }

        // Limited to what is reserved, because an unmanaged request holds 0. With 8 reserved and 5
        // gone, 5 are committed and 3 stay held for the waiting rounds.
        const std::int64_t committed = std::min(left, request.reserved_shots);
        if (committed > 0) {
            ordinary_fire.commit(run_tick, committed);
            request.reserved_shots -= committed;
        }
        if (waiting.empty()) {
            // Nothing left to fire: whatever is still held for the salvo goes back.
            release(request);
            continue;
        }
        // A mounted request may wait until just before the next salvo, any other for a fixed time
        // after it was due. On the deadline tick itself the rest is dropped.
        const std::int64_t deadline =
            request.mounted_until ? *request.mounted_until : request.due + EnemyMuzzles::REUSE_RETRY_TICKS;
        if (tick < deadline) {
            // Replaces the earlier list, so the next try covers just the rounds still missing.
            request.pending_rounds = std::move(waiting);
            if (request.mounted_until) mounted_waiting.push_back(owner);
            kept.push_back(ref);
        } else {
            release(request);
        }
    }
    fire_plan = std::move(kept);
}

}  // namespace tolvane
