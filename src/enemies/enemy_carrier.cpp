/*
 * Runs the launch cycle of enemies that carry fighters, and the flight, firing points and hangar
 * drawing that go with it. On each tick advance picks the eligible carriers and steps
 * carrier_phase through a batch cycle, where all bays launch together, or a staggered one, where
 * two bays take turns. Room is tested when a bay starts to open and again at launch, because slots
 * can be used up in between. The result of the first test stays in carrier_blocked, which
 * draw_hangars reads along with the phase. Fighters carry their carrier's serial, and _can_deploy
 * counts them by it.
 */
#include "enemies/enemy_carrier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "enemies/enemy_director.h"
#include "enemies/enemy_round_visuals.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "platform/json.h"
#include "platform/render3d.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::EnemyCarrier {

namespace {

std::string asset_of(const EnemyRecord& enemy) {
    return enemy.asset.empty() ? enemy.id : enemy.asset;
}

// Down the screen turned by a yaw.
Vec2 down_turned(double yaw) {
    return {static_cast<float>(-std::sin(yaw)), static_cast<float>(std::cos(yaw))};
}

// A bay outside the range reads as not blocked, and the range check also keeps the shift within
// the width of the integer.
bool bit_set(std::int64_t bits, std::int64_t bay) {
    // The bit set holds the first 62 bays; a hull lists a handful.
    return bay >= 0 && bay < 62 && ((bits >> bay) & 1) != 0;
}

// A carrier takes part on a tick only when it is alive, in the field of its own accord and
// wholly on screen from top to bottom; otherwise its cycle waits where it is.
bool eligible(const Flight& flight, const EnemyRecord& enemy) {
    if (!is_carrier(enemy) || enemy.hp <= 0 || enemy.returning) return false;
    if (enemy.frozen_until && flight.run_tick < *enemy.frozen_until) return false;
    if (flight._gravity_is_active(enemy)) return false;
    const Rect2 body = flight._enemy_rect(enemy, 3.0);
    return body.position.y >= 0.0f && body.position.y + body.size.y <= flight.arena.y;
}

// A batch is all or nothing. At phase 0 every bay is marked free or every bay blocked, so 3 bays
// without room give (1 << 3) - 1 = 7 and stay shut for the whole cycle. Room for all n is needed
// again at OPEN_TICKS, or none launches.
void advance_batch(Flight& flight, EnemyRecord& carrier) {
    const auto n = static_cast<std::int64_t>(_bays(carrier).size());
    const std::int64_t phase = carrier.carrier_phase;
    if (phase == 0)
        carrier.carrier_blocked = _can_deploy(flight, carrier.serial, n)
                                      ? 0
                                      : (std::int64_t{1} << std::min<std::int64_t>(n, 62)) - 1;
    if (phase == OPEN_TICKS && carrier.carrier_blocked == 0 && _can_deploy(flight, carrier.serial, n)) {
        for (std::int64_t bay = 0; bay < n; ++bay) _deploy(flight, carrier, bay, true, n);
    }
    const std::int64_t cycle = json_int(carrier.definition, "sortie_ticks", 0);
    // The modulo needs a positive cycle, which _batch_sortie has already checked before a carrier
    // is sent here.
    carrier.carrier_phase = (phase + 1) % cycle;
}

// Each bay has its own blocked bit, so one can launch while the other is held. The bit set at a
// bay's opening lasts until that bay next opens; a full sky at that moment costs it the whole
// turn, even if room appears before the launch tick.
void advance_staggered(Flight& flight, EnemyRecord& carrier) {
    const std::int64_t phase = carrier.carrier_phase;
    for (std::int64_t bay = 0; bay < 2; ++bay) {
        const std::int64_t opens = STAGGER_TICKS * bay;
        if (phase == opens) {
            if (_can_deploy(flight, carrier.serial))
                carrier.carrier_blocked &= ~(std::int64_t{1} << bay);
            else
                carrier.carrier_blocked |= std::int64_t{1} << bay;
        }
        if (phase == opens + OPEN_TICKS && !bit_set(carrier.carrier_blocked, bay) &&
            _can_deploy(flight, carrier.serial))
            _deploy(flight, carrier, bay, false, 2);
    }
    carrier.carrier_phase = (phase + 1) % SORTIE_TICKS;
}

}  // namespace

// Time until a straight shot is 12 pixels beyond the first edge it reaches. From y 50 at 200
// pixels a second down an arena 640 high that is (652 - 50) / 200 = 3.01 seconds. A shot already
// past gives 0, and so does one at rest, which makes _shot_clear compare present positions only.
double _shot_time(Vec2 position, Vec2 velocity, Vec2 arena) {
    double best = std::numeric_limits<double>::infinity();
    bool moving = false;
    const auto axis = [&](float p, float v, float size) {
        if (v == 0.0f) return;
        moving = true;
        const double goal = v > 0.0f ? static_cast<double>(size) + 12.0 : -12.0;
        best = std::min(best, (goal - static_cast<double>(p)) / static_cast<double>(v));
    };
    axis(position.x, velocity.x, arena.x);
    axis(position.y, velocity.y, arena.y);
    return moving ? std::max(0.0, best) : 0.0;
}

bool _shot_clear(const Flight& flight, Vec2 candidate, Vec2 velocity) {
    for (const ProjectileRef& bullet : flight.bullets) {
        const Vec2 offset = bullet->pos - candidate;
        // Rounds that are not carrier tracers are tested only where they are now; their later path
        // is not predicted.
        if (!bullet->carrier_tracer) {
            if (offset.length() < SHOT_CLEARANCE) return false;
            continue;
        }
        // Another fighter's round: the two fly straight; they must not meet before one leaves.
        const Vec2 other = bullet->dir * static_cast<float>(bullet->motion.speed);
        const double t = std::min(_shot_time(candidate, velocity, flight.arena),
                                  _shot_time(bullet->pos, other, flight.arena));
        // Works in the frame of the new shot: offset is the other round's place relative to it,
        // and drift how far that place shifts until the first of the two leaves.
        const Vec2 drift = (other - velocity) * static_cast<float>(t);
        const double drift_sq = drift.length_squared();
        // Finds the fraction of the drift at which the two are closest. With offset (30, 0) and
        // drift (-60, 0) it is 1800 / 3600 = 0.5, the gap there is 0 and the spot is refused.
        // Equal velocities give no drift, so the present gap decides.
        double s = drift_sq > 0.0 ? -static_cast<double>(offset.dot(drift)) / drift_sq : 0.0;
        // Below 0 the rounds are already parting and the present gap counts; above 1 they would
        // meet only after one has left, so the gap at that moment counts.
        s = std::clamp(s, 0.0, 1.0);
        const Vec2 nearest = offset + drift * static_cast<float>(s);
        if (nearest.length() < SHOT_CLEARANCE) return false;
    }
    return true;
}

// Both advance and draw_hangars choose by this test, which keeps the drawn doors in step with the
// launches.
bool _batch_sortie(const EnemyRecord& carrier) {
    // Without a positive cycle length the batch cycle could not wrap: such a carrier is staggered.
    return json_has(carrier.definition, "hangars") &&
           !json_bool(carrier.definition, "staggered_hangars", false) &&
           json_int(carrier.definition, "sortie_ticks", 0) > 0;
}

// Reports settings under which a batch carrier would not launch as a batch; it changes nothing
// itself. A missing sortie_ticks reads as 0 and gets the first message.
std::vector<std::string> sortie_faults(const Json& enemies) {
    std::vector<std::string> faults;
    if (!enemies.is_object()) return faults;
    for (const auto& [id, definition] : enemies.items()) {
        if (!json_has(definition, "hangars") || json_bool(definition, "staggered_hangars", false)) continue;
        const Json& length = json_at(definition, "sortie_ticks");
        const std::int64_t ticks = json_int(length, 0);
        if (ticks <= 0)
            faults.push_back(id + ": hangars without a positive sortie_ticks; the carrier runs staggered");
        else if (ticks <= OPEN_TICKS)
            faults.push_back(id + ": sortie_ticks " + std::to_string(ticks) +
                             " never reaches the launch at phase " + std::to_string(OPEN_TICKS));
    }
    return faults;
}

// Bay points are fractions of the hull's drawn size, measured from its centre. Malformed entries
// are dropped, so bay numbers count the valid pairs only, and a list with none left falls back to
// the default HANGARS.
std::vector<Vec2> _bays(const EnemyRecord& carrier) {
    const Json& listed = json_at(carrier.definition, "hangars");
    std::vector<Vec2> bays;
    if (listed.is_array()) {
        for (const Json& pair : listed) {
            if (!pair.is_array() || pair.size() < 2) continue;
            bays.push_back(
                {static_cast<float>(json_real(pair[0], 0.0)), static_cast<float>(json_real(pair[1], 0.0))});
        }
    }
    if (bays.empty()) bays.assign(HANGARS.begin(), HANGARS.end());
    return bays;
}

// Two limits apply: free aircraft slots in the flight, and the carrier's own cap of MAX_AIRBORNE.
// The cap counts live fighters plus requests still in the plan, while destroyed fighters free
// their place at once. The whole count must fit, so a batch of 3 with 2 already up needs a cap of
// at least 5.
bool _can_deploy(const Flight& flight, std::int64_t carrier_serial, std::int64_t count) {
    if (flight._new_aircraft_slots() < count) return false;
    std::int64_t fighters = 0;
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->carrier_serial == carrier_serial && enemy->hp > 0) ++fighters;
    }
    for (const SpawnRef& request : flight.spawn_plan) {
        if (request->carrier_serial == carrier_serial) ++fighters;
    }
    return fighters + count <= MAX_AIRBORNE;
}

Vec2 _port(HullPoses& poses, const EnemyRecord& carrier, std::int64_t bay, Vec2 centre, Vec2 size,
           double bank, double yaw, Vec2 offset) {
    const std::string asset = asset_of(carrier);
    const std::vector<Vec2> bays = _bays(carrier);
    // Bay numbers past the end of the list wrap round to its start.
    const Vec2 fraction = bays[static_cast<std::size_t>(bay) % bays.size()];
    if (json_has(carrier.definition, "hangars")) {
        const Vec2 point{(fraction.x + offset.x) * size.x, (fraction.y + offset.y) * size.y};
        return centre + poses.project_port(asset, point, size, bank, 0.0, yaw);
    }
    // The default bays sit on the deck at a fixed height, whatever the hull's surface there.
    const Vec3 local{fraction.x * size.x, -fraction.y * size.y, 0.07f * size.x};
    const Vec3 turned = poses.basis(asset, bank, 0.0).apply(local);
    return centre + Vec2{turned.x, -turned.y}.rotated(static_cast<float>(yaw));
}

EnemyRef _deploy(Flight& flight, const EnemyRecord& carrier, std::int64_t bay, bool batch,
                 std::int64_t bay_count) {
    const std::string asset = asset_of(carrier);
    // Bay points scale with the hull, so this size must include every scale of the carrier, or
    // fighters would start away from their bays.
    const double grow =
        Flight::ENTITY_DRAW_SCALE * carrier.visual_scale * flight._enemy_display_scale(carrier);
    const Vec2 size = flight.data().sprite_size(asset, {60.0f, 60.0f}) * static_cast<float>(grow);
    const double bank = carrier.pose_roll.value_or(0.0);
    const double yaw = carrier.pose_yaw.value_or(0.0);

    SpawnRequest request;
    // Even bays launch the first fighter type, odd bays the second.
    request.enemy = std::string(FIGHTERS[static_cast<std::size_t>(bay % 2)]);
    request.pos = _port(flight.hull_poses(), carrier, bay, carrier.pos, size, bank, yaw);
    request.source_wave = carrier.source_wave;
    request.carrier_serial = carrier.serial;
    request.launch_lane = bay;
    // A batch launch fans its fighters from +0.34 at the first bay to -0.34 at the last.
    const double fan = batch ? 0.34 - 0.68 * static_cast<double>(bay) /
                                          static_cast<double>(std::max<std::int64_t>(1, bay_count - 1))
                             : 0.0;
    // Three bays give yaw offsets of 0.34, 0 and -0.34. Positive yaw leads to the left of the
    // screen, since move_child takes x from -sin(yaw).
    request.launch_yaw = yaw + fan;
    request.experience_weight = 0.25;
    EnemyDirector::refresh_material(flight, request);
    EnemyRef fighter = flight._spawn_enemy(request);

    // Batch fighters hold their fanned yaw. Staggered ones leave along the carrier's yaw and swing
    // out for a while, the two bays to opposite sides.
    fighter->launch_turn = batch ? 0.0 : (bay == 0 ? 0.3 : -0.3);
    flight._record_enemy_entry(*fighter);
    // Launched fighters are spawned directly and not through the plan, so the totals are raised
    // here. They belong to the carrier's source wave; the current wave's total rises only when the
    // two are the same.
    ++flight.wave_totals[carrier.source_wave];
    if (carrier.source_wave == flight.wave_index) ++flight.wave_total;
    ++flight.planned_run_enemies;
    // A batch sounds one cue, at bay 0, while each staggered launch sounds its own.
    if (!batch || bay == 0) flight._cue("BT_ENEMY_FIRE", std::to_string(fighter->serial), -12.0);
    return fighter;
}

void advance(Flight& flight) {
    // These returns leave every phase as it was, so the cycles pick up where they stopped.
    if (flight.wave_clear_pending || flight.state != FlightState::flying || flight.player_hp <= 0) return;
    if (json_string(flight.wave, "encounter", "ordinary") != "ordinary") return;
    // Fighters launched during the step are not visited.
    const std::vector<EnemyRef> present = flight.enemies;
    // The copied list holds its own references, so changes to flight.enemies during a launch
    // cannot disturb this loop or free a carrier in use.
    for (const EnemyRef& enemy : present) {
        if (!eligible(flight, *enemy)) continue;
        if (_batch_sortie(*enemy))
            advance_batch(flight, *enemy);
        else
            advance_staggered(flight, *enemy);
    }
}

// Returns the fighter's next position without storing it, but does write pose_yaw. Speed starts at
// 70 whatever the fighter's own speed and blends to that speed between ages 15 and 46: a fighter
// of speed 150 moves at 70 up to age 15 and at 150 from age 46.
Vec2 move_child(EnemyRecord& fighter, std::int64_t age, double tick_length) {
    const double a = static_cast<double>(age);
    const double release = smooth_step(15.0, 46.0, a);
    // The swing builds up with the release, is complete from age 46 to 48 and fades out by 84,
    // after which the fighter is back on its launch yaw.
    const double turn = release * (1.0 - smooth_step(48.0, 84.0, a));
    const double yaw = fighter.launch_yaw.value_or(0.0) + fighter.launch_turn.value_or(0.0) * turn;
    fighter.pose_yaw = yaw;
    const double speed = 70.0 + (fighter.speed - 70.0) * release;
    // Down the screen turned by the yaw.
    const Vec2 heading{static_cast<float>(-std::sin(yaw)), static_cast<float>(std::cos(yaw))};
    return fighter.pos + heading * static_cast<float>(speed * tick_length);
}

// E13 counts even without a hangars entry; it then uses the default bays and the staggered cycle.
bool is_carrier(const EnemyRecord& enemy) {
    return enemy.id == "E13" || json_has(enemy.definition, "hangars");
}

// Looks for a starting point from which a shot keeps clear of the rounds in flight, first at the
// muzzle and then at small steps to either side. An infinite point means none was found, so the
// caller must test for it before using the result. With fixed_muzzle only the muzzle itself is
// tried.
Vec2 shot_origin(const Flight& flight, const EnemyRecord& fighter, Vec2 muzzle, Vec2 heading, double speed,
                 bool fixed_muzzle) {
    const bool even = !fighter.launch_lane || *fighter.launch_lane % 2 == 0;
    const float side = even ? -1.0f : 1.0f;
    // Lane parity mirrors the order of the side steps. Heading straight down, an even or unset
    // lane tries 5.5 pixels to the left first and an odd lane 5.5 to the right, so neighbours do
    // not crowd into the same gap.
    const Vec2 lateral = Vec2{heading.y, -heading.x} * side;
    const Vec2 velocity = heading * static_cast<float>(speed);
    static constexpr std::array<float, 5> OFFSETS{0.0f, 5.5f, -5.5f, 9.5f, -9.5f};
    const std::size_t tries = fixed_muzzle ? 1 : OFFSETS.size();
    for (std::size_t i = 0; i < tries; ++i) {
        const Vec2 candidate = muzzle + lateral * OFFSETS[i];
        // Points within 4 pixels of the left or right edge are passed over, the muzzle included.
        if (candidate.x < 4.0f || candidate.x > flight.arena.x - 4.0f) continue;
        if (_shot_clear(flight, candidate, velocity)) return candidate;
    }
    const float inf = std::numeric_limits<float>::infinity();
    return {inf, inf};
}

void draw_hangars(Canvas& canvas, HullPoses& poses, const EnemyRecord& carrier, Vec2 centre, Vec2 size) {
    const bool batch = _batch_sortie(carrier);
    const bool listed = json_has(carrier.definition, "hangars");
    const double bank = carrier.pose_roll.value_or(0.0);
    const double yaw = carrier.pose_yaw.value_or(0.0);
    const float width = size.x;
    const auto bays = static_cast<std::int64_t>(_bays(carrier).size());
    static constexpr Color GLOW{1.0f, 0.52f, 0.15f};
    static constexpr Color LAMP{1.0f, 0.73f, 0.32f};
    const Color plate = Color::from_hex("#4B5668");
    const Color edge = Color::from_hex("#D3DBD9");
    for (std::int64_t bay = 0; bay < bays; ++bay) {
        // Each staggered bay counts from its own opening, so the value is negative, and the doors
        // shut, until its turn comes. Batch bays all share the carrier's phase.
        const double local = static_cast<double>(carrier.carrier_phase - (batch ? 0 : STAGGER_TICKS * bay));
        // Rises from 0 to fully open at OPEN_TICKS, the launch phase, then falls back to 0 over
        // CLOSE_TICKS.
        double open = smooth_step(0.0, static_cast<double>(OPEN_TICKS), local) *
                      (1.0 - smooth_step(static_cast<double>(OPEN_TICKS),
                                         static_cast<double>(OPEN_TICKS + CLOSE_TICKS), local));
        // A blocked bay launches nothing this turn, so its doors stay closed although the phase
        // runs on.
        if (bit_set(carrier.carrier_blocked, bay)) open = 0.0;
        const Vec2 point = _port(poses, carrier, bay, centre, size, bank, yaw);
        canvas.draw_circle(point, 0.043f * width, GLOW.with_alpha(static_cast<float>(0.18 * open)));
        // Distance of each door from the bay's middle as a fraction of hull width. On a hull 200
        // pixels wide it grows from 4.4 pixels shut to 10.4 open.
        const double d = 0.022 + 0.03 * open;
        for (const float s : {-1.0f, 1.0f}) {
            Vec2 from, to;
            if (listed) {
                const float across = static_cast<float>(s * d);
                // Listed bays send both door ends through _port, so the plates follow the banked
                // hull; default bays are laid out flat on the screen and turned by yaw alone.
                from = _port(poses, carrier, bay, centre, size, bank, yaw, {across, -0.024f});
                to = _port(poses, carrier, bay, centre, size, bank, yaw, {across, 0.024f});
                canvas.draw_line(from, to, plate, 0.036f * width);
                canvas.draw_line(from, to, edge, 0.01f * width);
            } else {
                const Vec2 middle =
                    point + Vec2{static_cast<float>(s * d * width), 0.0f}.rotated(static_cast<float>(yaw));
                const Vec2 reach = down_turned(yaw) * (0.024f * width);
                from = middle - reach;
                to = middle + reach;
            }
            // The lamp strip is drawn for both kinds of bay and never goes dark: its alpha runs
            // from 0.3 shut to 0.95 open.
            canvas.draw_line(from, to, LAMP.with_alpha(static_cast<float>(0.3 + 0.65 * open)), 1.8f);
        }
    }
}

}  // namespace tolvane::EnemyCarrier
