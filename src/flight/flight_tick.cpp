// One tick of a run in its fixed order, the player's movement, pose and recoil.

#include <algorithm>
#include <cmath>

#include "bosses/boss_fleet_attacks.h"
#include "bosses/boss_fleet_visuals.h"
#include "effects/exhaust_effects.h"
#include "effects/impact_feedback.h"
#include "effects/space_starfield.h"
#include "enemies/desert_battlefield.h"
#include "enemies/desert_ground_units.h"
#include "enemies/enemy_carrier.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/expansion_attacks.h"
#include "enemies/wave_flow.h"
#include "flight/flight.h"
#include "flight/resistance.h"
#include "platform/font.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane {

namespace {

// The share of the way the lean moves toward the steering each tick: 1 - e^(-12 x TICK).
constexpr double LEAN_RESPONSE = 0.18126924692201818;
// Radians at a full lean. The lean moves only part of the way toward a steering vector of length 1
// at most, so these three factors are also the largest angles to either side.
constexpr double BANK_PER_LEAN = 0.05235987755982989;   // 3 degrees
constexpr double ROLL_PER_LEAN = 0.6283185307179586;    // 36 degrees
constexpr double PITCH_PER_LEAN = 0.20943951023931956;  // 12 degrees

// The tolerance follows the size of the first argument, with a floor of 0.00001: at a coordinate
// of 360 a gap of up to 0.0036 still counts as equal.
bool approx_equal(Vec2 a, Vec2 b) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 0.00001f * std::max(1.0f, std::fabs(x)); };
    return close(a.x, b.x) && close(a.y, b.y);
}

// Runs from 0 to 1 with a flat slope at both ends. It does not clamp, so x must already lie in
// 0..1, as both calls in strength ensure.
double smooth_step(double x) {
    return x * x * (3.0 - 2.0 * x);
}

}  // namespace

namespace PlayerRecoil {

// Climbs from initial to 1 over RISE_TICKS, then eases to 0 at DURATION_TICKS; both branches meet
// at 1. With an initial of 0.4, half way up the rise gives 0.4 + 0.6 x 0.5 = 0.7. Ages outside the
// span give 0.
double strength(std::int64_t age, double initial) {
    if (age < 0 || age >= DURATION_TICKS) return 0.0;
    if (age <= RISE_TICKS) {
        const double i = std::clamp(initial, 0.0, 1.0);
        return i + (1.0 - i) * smooth_step(static_cast<double>(age) / static_cast<double>(RISE_TICKS));
    }
    return 1.0 - smooth_step(static_cast<double>(age - RISE_TICKS) /
                             static_cast<double>(DURATION_TICKS - RISE_TICKS));
}

// At full strength the hull slides 4.5% of its height along its own banked down axis, widens by
// 1.8% and shortens by 3.5%. A quiet pose is neutral: no offset, scale 1.
Pose pose(std::int64_t age, double initial, Vec2 size, double bank, bool quiet) {
    const double amount = quiet ? 0.0 : strength(age, initial);
    Pose result;
    result.offset =
        Vec2{0.0f, 1.0f}.rotated(static_cast<float>(bank)) * static_cast<float>(size.y * 0.045 * amount);
    result.scale = {static_cast<float>(1.0 + 0.018 * amount), static_cast<float>(1.0 - 0.035 * amount)};
    return result;
}

}  // namespace PlayerRecoil

void Flight::fixed_step() {
    if ((state == FlightState::flying || state == FlightState::victory) && !suspended) {
        step();
        render_dirty = true;
    }
}

void Flight::step() {
    _tick();
    // The state is read again because _tick may have ended the run, left flying or suspended it.
    if (state == FlightState::flying && !suspended && story_boss_entered.size() > 0) _apply_story_boss_rule();
}

void Flight::_tick() {
    if (suspended) return;
    if (state == FlightState::victory) {
        _step_victory();
        return;
    }
    if (state != FlightState::flying) return;
    // When the prologue takes over the tick, nothing below runs, so neither clock moves here.
    if (prologue && prologue->override_step(*this)) return;

    if (space_stars) space_stars->advance(TICK);
    if (desert_units && desert_ground) desert_units->advance(*this, *desert_ground);
    if (!wave_clear_pending) _release_due_spawns();
    // Read after the due spawns arrive and before anything moves or fires, so enemies lost later
    // in this tick can be told from an airfield that was already empty.
    const bool airfield_occupied = !enemies.empty();
    _move_player();
    _move_enemies();
    if (prologue && prologue->introduce_carrier(*this)) return;
    _emit_due_salvos();
    _fire_player_weapons();
    _serve_pulse_request();
    _update_projectiles();
    _update_black_holes();
    _update_pulse_fields();
    _serve_blink_request();
    _update_drones();
    _collisions();
    ExpansionAttacks::advance(*this);
    EnemySpecialAttacks::advance(*this);
    BossFleetAttacks::advance(*this);
    if (!prologue) {
        EnemyCarrier::advance(*this);
    } else {
        prologue->advance_carrier(*this);
    }
    _refresh_volley_cooldowns();
    _update_pickups();
    _age_effects();

    // The run was flying at the top, so victory here was reached during the steps above. It is
    // tested before the hit points, so a player who drops to 0 in the same tick is not finished as
    // a loss.
    if (state == FlightState::victory) {
        _advance_victory_clock();
        return;
    }
    if (player_hp <= 0) {
        _finish(false);
        return;
    }
    // Judged before the clocks move: a wave whose last enemy fell this tick closes this tick.
    const bool cleared = wave_kills == wave_total && spawn_plan.empty() && enemies.empty();
    ++tick;
    ++run_tick;
    // The combo survives the tick named by combo_until: with a limit of 100 it still stands at run
    // tick 100 and falls to 0 at 101.
    if (combo > 0 && run_tick > combo_until) combo = 0;

    // In the prologue the driver receives the cleared flag and decides what follows; the wave
    // closing, overlap, pacing and level-up steps below are skipped.
    if (prologue) {
        prologue->advance(*this, cleared);
        if (tick % 6 == 0) telemetry.emit(snapshot());
        return;
    }

    const bool airfield_emptied =
        airfield_occupied && enemies.empty() && WaveFlow::uses_airfield_pacing(*this);
    // An overlap can close a wave that is not cleared. The argument then still reports full kills
    // if every counted enemy has fallen, even while spawns or enemies remain listed.
    if (!wave_clear_pending && (cleared || WaveFlow::can_overlap(*this, airfield_emptied))) {
        _close_wave(cleared || wave_kills == wave_total);
    }
    // Closing the wave may have won the run, and then no further wave may open.
    if (state == FlightState::victory) return;
    if (WaveFlow::can_enter(*this)) {
        ++wave_index;
        _open_wave(true, true);
    }
    // The pacing rule is asked again because the wave may have closed or the next one opened since
    // airfield_emptied was computed.
    if (airfield_emptied && !wave_clear_pending && WaveFlow::uses_airfield_pacing(*this)) {
        WaveFlow::pace_empty_airfield(*this);
    }
    if (_offer_level_up()) return;
    if (tick % 6 == 0) telemetry.emit(snapshot());
}

// The radius insets the left, top and right edges, while the bottom uses its own margin. With a
// 360 wide area at 0 and a radius of 10, x stays within 10..350.
Vec2 Flight::_clamp_player(Vec2 point) const {
    const float inset = static_cast<float>(radius);
    const float bottom_margin = static_cast<float>(data_.constant("bottom_safe_margin", 0.0));
    const Vec2 low{player_area.position.x + inset, player_area.position.y + inset};
    const Vec2 high{player_area.end().x - inset, player_area.end().y - bottom_margin};
    // A safe area narrower than the insets pins the aircraft to its low edge.
    return {std::max(low.x, std::min(point.x, high.x)), std::max(low.y, std::min(point.y, high.y))};
}

// A pending drag wins over steering, and steering wins over gliding to the target. Each path ends
// by updating the pose from the distance really moved.
void Flight::_move_player() {
    player_before_drag = player;
    swept_drag = drag_pending;
    if (drag_pending) {
        // A drag lands on its target within one tick, without the speed limit and without a clamp
        // here, so target must already be a permitted position.
        player = target;
        drag_pending = false;
        _update_player_pose(player - player_before_drag);
        return;
    }
    const Vec2 direction{static_cast<float>(std::clamp(input_.steer_x, -1, 1)),
                         static_cast<float>(std::clamp(input_.steer_y, -1, 1))};
    const double reach = static_cast<double>(player_speed) * TICK;
    if (direction.x != 0.0f || direction.y != 0.0f) {
        // Normalizing keeps diagonals from being faster: (1, 1) moves about 0.71 of the reach on
        // each axis.
        player = _clamp_player(player + direction.normalized() * static_cast<float>(reach));
        // The target follows the aircraft, otherwise it would glide back to the old target once
        // steering stops.
        target = player;
    } else {
        const Vec2 to_target = target - player;
        const double distance = to_target.length();
        // Landing exactly on the target prevents overshoot and also keeps a distance of 0 out of
        // the division below. With a reach of 4 and a distance of 10, the other branch covers 0.4
        // of the way.
        if (distance <= reach) {
            player = target;
        } else {
            player = player + to_target * static_cast<float>(reach / distance);
        }
    }
    // Despite its name, the flag is also set by steering and gliding, whenever the aircraft moved
    // by more than the tolerance.
    swept_drag = !approx_equal(player, player_before_drag);
    _update_player_pose(player - player_before_drag);
}

void Flight::_update_player_pose(Vec2 movement) {
    // Movement becomes a share of one tick's reach. The floor of 1 avoids dividing by zero at no
    // speed, and the cap below stops a long drag from leaning further than full steering.
    Vec2 desired = movement / static_cast<float>(std::max(1.0, static_cast<double>(player_speed) * TICK));
    if (desired.length_squared() > 1.0f) desired = desired.normalized();
    if (reduced_effects) {
        player_lean = {};
    } else {
        // From rest under full steering to the right, the lean is about 0.18 after one tick and
        // 0.33 after two.
        player_lean += (desired - player_lean) * static_cast<float>(LEAN_RESPONSE);
    }
    // A lean shorter than 0.001 snaps to zero, so the easing comes to a real end and _posed_body
    // can return early on a bank of exactly 0.
    if (player_lean.length_squared() < 0.000001f) player_lean = {};
    player_bank = BANK_PER_LEAN * player_lean.x;
    player_roll = ROLL_PER_LEAN * player_lean.x;
    player_pitch = PITCH_PER_LEAN * player_lean.y;
    player_pose_scale = {1.0f, 1.0f};

    // The old outline must be taken before the new one replaces it, because the swept body is
    // built from both.
    const BodyShapes previous = std::move(player_body);
    player_body = _posed_body(player_roll, player_pitch, player_bank);
    if (poses_.has(aircraft_id)) {
        const HullBody swept = HullPoses::swept_body(std::make_shared<const BodyShapes>(player_body),
                                                     std::make_shared<const BodyShapes>(previous));
        player_collision_body = *swept;
    } else {
        // The data outline turns with the bank alone; it stands for both poses.
        player_collision_body = player_body;
    }
    player_body_extent = FlightData::body_extent(player_collision_body);
    // Starting at 0 keeps this from going negative. It is the lowest point of the current pose,
    // measured down from the aircraft's position, and does not include the swept outline.
    player_body_bottom = 0.0;
    for (const auto& polygon : player_body) {
        for (const auto& point : polygon) player_body_bottom = std::max(player_body_bottom, point.y);
    }
}

BodyShapes Flight::_posed_body(double roll, double pitch, double bank) {
    const Vec2 size = player_sprite_size();
    if (poses_.has(aircraft_id)) return *poses_.body(aircraft_id, size, roll, pitch, bank);
    // Without pose data for the aircraft the hull keeps its data outline at the sprite size,
    // turned by the bank, so it never loses its hit outline.
    BodyShapes body = data_.body_shapes(aircraft_id, size);
    if (bank == 0.0) return body;
    const double c = std::cos(bank), s = std::sin(bank);
    for (auto& polygon : body) {
        // Both coordinates are computed from the old point before it is assigned. At a bank of 3
        // degrees (10, 0) becomes about (9.99, 0.52).
        for (auto& point : polygon) point = {point.x * c - point.y * s, point.x * s + point.y * c};
    }
    return body;
}

double Flight::_enemy_display_scale(const EnemyRecord& enemy) const {
    return Resistance::anchored(enemy) ? 1.0 : NON_BOSS_DISPLAY_SCALE;
}

std::pair<Vec2, Vec2> Flight::_enemy_hit_pose(const EnemyRecord& enemy) const {
    // These enemies keep a neutral hit pose, with no offset and a scale of 1, whatever hits they
    // take.
    if (enemy.steady_hull || BossFleetVisuals::has_model(*this, enemy)) return {Vec2{}, Vec2{1.0f, 1.0f}};
    return {ImpactFeedback::enemy_offset(enemy, run_tick, reduced_effects),
            ImpactFeedback::enemy_scale(ImpactFeedback::motion_age(enemy, run_tick), reduced_effects)};
}

Vec2 Flight::player_sprite_size() const {
    const float side = static_cast<float>(34.0 * ENTITY_DRAW_SCALE * PLAYER_SIZE_SCALE);
    return {side, side};
}

Vec2 Flight::player_display_size() const {
    return player_sprite_size() * static_cast<float>(PLAYER_DISPLAY_SCALE);
}

// Projects the offset through the current roll, pitch and bank, so the returned arena position
// follows the leaning hull.
Vec2 Flight::_player_port(Vec2 offset) const {
    // Offsets are given on the 34-unit reference hull.
    return player + poses_.project_port(aircraft_id, offset * static_cast<float>(PLAYER_SIZE_SCALE),
                                        player_sprite_size(), player_roll, player_pitch, player_bank);
}

void Flight::_kick_player_recoil() {
    if (reduced_effects || state != FlightState::flying || suspended) return;
    // The strength must be read before the new start tick is stored. A kick that arrives while the
    // last one has faded to 0.6 then rises from 0.6 instead of jumping back.
    player_recoil_initial = PlayerRecoil::strength(run_tick - player_recoil_at, player_recoil_initial);
    player_recoil_at = run_tick;
}

PlayerRecoil::Pose Flight::_player_visual_pose() const {
    return PlayerRecoil::pose(run_tick - player_recoil_at, player_recoil_initial, player_sprite_size(),
                              player_bank, reduced_effects);
}

Rect2 Flight::player_health_rect() const {
    const std::shared_ptr<Font>& font = data_.ui_font();
    const std::string label = data_.combat_label(std::max<std::int64_t>(0, player_hp));
    const float text_width = font ? font->width(label, 11) : 0.0f;
    const float line_height = font ? std::ceil(font->line_height(11)) : 13.0f;
    const float body_width =
        std::clamp(static_cast<float>(FlightData::body_width(player_body) * 0.72), 28.0f, 44.0f);
    // The label needs 12 units of padding, so a text 30 wide gives 42 even when the hull asks for
    // the minimum of 28.
    const float width = std::max(body_width, text_width + 12.0f);
    const float height = line_height + 2.0f;
    const Vec2 exhaust = ExhaustEffects::vertical_extent(data_, poses_, aircraft_id, player_display_size(),
                                                         player_roll, player_pitch, player_bank);
    // The bar hangs below whichever reaches lower, the displayed hull or the exhaust.
    const float rear = std::max(static_cast<float>(player_body_bottom * PLAYER_DISPLAY_SCALE), exhaust.y);
    // More room is kept on the right while medical_ready is set. If the area is too narrow for
    // both limits, the left one wins.
    const float right = player_area.end().x - width - (medical_ready ? 18.0f : 3.0f);
    const float x = std::max(player_area.position.x + 3.0f, std::min(player.x - width * 0.5f, right));
    const float y = std::min(player.y + rear + 6.0f, player_area.end().y - height - 3.0f);
    return {x, y, width, height};
}

}  // namespace tolvane
