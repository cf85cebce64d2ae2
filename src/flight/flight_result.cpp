// End of a run, the run result and the HUD record.

#include <algorithm>
#include <cmath>
#include <map>

#include "enemies/desert_ground_units.h"
#include "enemies/wave_flow.h"
#include "flight/flight.h"
#include "platform/canvas.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/hull_poses.h"

namespace tolvane {

// Each key repeats the name of its field, so renaming one here changes the record its readers get.
// Values go out as they stand: score is not recomputed from kill_score and combo_score, so
// run_result has to keep the three in agreement.
Json RunResult::to_json() const {
    Json record = Json::object();
    record["won"] = won;
    record["chapter"] = chapter;
    record["receipt"] = receipt;
    record["wave"] = wave;
    record["kills"] = kills;
    record["grazes"] = grazes;
    record["spawned"] = spawned;
    record["seed"] = seed;
    record["ticks"] = ticks;
    record["score"] = score;
    record["kill_score"] = kill_score;
    record["combo_score"] = combo_score;
    record["final_hp"] = final_hp;
    record["max_hp"] = max_hp;
    record["hurt_events"] = hurt_events;
    record["hp_loss_ratio"] = hp_loss_ratio;
    record["damage_taken"] = damage_taken;
    record["settled_day"] = settled_day;
    record["completed_waves"] = completed_waves;
    record["aircraft"] = aircraft;
    record["discoveries"] = discoveries;
    record["catalog_kills"] = catalog_kills;
    record["medal_kills"] = medal_kills;
    record["weapon_kills"] = weapon_kills;
    record["pulse_blocks"] = pulse_blocks;
    record["completion"] = completion;
    return record;
}

// Fields keep the units snapshot gave them: the two seconds entries are already converted from
// ticks. The boss key is written even when no boss is present, and then carries the field's
// initial value.
Json TelemetrySnapshot::to_json() const {
    Json record = Json::object();
    record["hp"] = hp;
    record["max_hp"] = max_hp;
    record["energy"] = energy;
    record["wave"] = wave;
    record["boss"] = boss;
    record["medical_ready"] = medical_ready;
    record["blink_uses"] = blink_uses;
    record["blink_cooldown_seconds"] = blink_cooldown_seconds;
    record["blink_blocked"] = blink_blocked;
    record["spawned"] = spawned;
    record["remaining"] = remaining;
    record["kills"] = kills;
    record["ground_targets"] = ground_targets;
    record["ground_arriving"] = ground_arriving;
    record["weapons"] = weapons;
    record["level"] = level;
    record["score"] = score;
    record["upgrade_rerolls_left"] = upgrade_rerolls_left;
    record["kill_score"] = kill_score;
    record["combo_score"] = combo_score;
    record["combo"] = combo;
    record["score_progress"] = score_progress;
    record["score_next"] = score_next;
    record["wave_upgrades"] = wave_upgrades;
    record["upgrade_source"] = upgrade_source;
    record["between_waves"] = between_waves;
    record["victory_pending"] = victory_pending;
    record["victory_seconds"] = victory_seconds;
    record["fire_rate_bonus"] = fire_rate_bonus;
    return record;
}

void Flight::_finish(bool won) {
    // The state changes before either signal goes out, so a listener that calls back into this
    // method returns here and the result is not emitted twice.
    if (state == FlightState::finished) return;
    state = FlightState::finished;
    cancel_drag();
    // Listeners get the closing telemetry before the result. As the state is already finished,
    // victory_pending is false in this snapshot, even after a win.
    telemetry.emit(snapshot());
    finished.emit(run_result(won));
}

RunResult Flight::run_result(bool won) const {
    RunResult result;
    result.won = won;
    result.chapter = chapter_id;
    result.receipt = run_id;
    // The index counts from zero and the record from one: index 4 is reported as wave 5.
    result.wave = wave_index + 1;
    result.kills = kills;
    result.grazes = grazes;
    result.spawned = spawned;
    result.seed = seed_value;
    result.ticks = run_tick;
    // The total is derived here and in snapshot from the same two parts; a third source of score
    // would have to be added in both places.
    result.score = kill_score + combo_score;
    result.kill_score = kill_score;
    result.combo_score = combo_score;
    result.final_hp = player_hp;
    result.max_hp = player_max_hp;
    result.hurt_events = hurt_events;
    result.hp_loss_ratio = hp_loss_ratio;
    result.damage_taken = damage_taken;
    result.settled_day = _calendar_day();
    // The final wave is never entered in the completed waves; a win completes it.
    result.completed_waves = static_cast<std::int64_t>(completed_waves.size()) + (won ? 1 : 0);
    result.aircraft = aircraft_id;
    result.discoveries = incentive_sightings;
    result.catalog_kills = incentive_kills;
    result.medal_kills = incentive_categories;
    result.weapon_kills = incentive_weapon_kills;
    result.pulse_blocks = incentive_pulse;
    // The share of planned enemies shot down, held to 0..1: 45 kills of 60 planned give 0.75. The
    // divisor is at least 1, so a run with no plan, such as one with no enemies counted, does not
    // divide by zero; 3 kills there are cut to 1.0.
    result.completion = std::clamp(
        static_cast<double>(kills) / static_cast<double>(std::max<std::int64_t>(1, planned_run_enemies)), 0.0,
        1.0);
    return result;
}

TelemetrySnapshot Flight::snapshot() const {
    TelemetrySnapshot record;
    record.hp = player_hp;
    record.max_hp = player_max_hp;
    record.energy = energy;
    record.wave = wave_index + 1;
    for (const EnemyRef& enemy : enemies) {
        // Only the first boss in the list is reported, because the loop stops after it. With
        // several bosses alive, the order of enemies decides which one the record shows.
        if (!enemy->boss) continue;
        const std::string source_name = json_string(enemy->definition, "name", "");
        record.boss = Json::object();
        record.boss["hp"] = enemy->hp;
        record.boss["max"] = enemy->max_hp;
        // The locale service is optional; without it the name from the enemy's definition is shown
        // untranslated.
        record.boss["name"] = locale_ ? locale_->enemy_name(enemy->id, source_name) : source_name;
        record.boss["phase"] = enemy->phase;
        record.boss["tier"] = json_string(enemy->definition, "tier", "boss");
        break;
    }
    record.medical_ready = medical_ready;
    record.blink_uses = blink_uses;
    // Ticks become seconds at 60 per second: ready 90 ticks from now gives 1.5. Once the ready
    // tick has passed the difference is negative, and the floor keeps it at 0.
    record.blink_cooldown_seconds = std::max(0.0, static_cast<double>(blink_ready_at - run_tick) / 60.0);
    record.blink_blocked = run_tick < blink_blocked_until;
    record.spawned = spawned_wave;
    // Kills are taken off the wave's total and the tail counted by WaveFlow is added on top: 20 in
    // the wave, 12 killed and a tail of 3 leave 11.
    record.remaining = wave_total - wave_kills + WaveFlow::tail_count(*this);
    record.kills = kills;
    record.ground_targets = desert_units && desert_units->has_targets();
    // True only in the gap where ground units are still pending while no enemy is alive and no
    // spawn is planned.
    record.ground_arriving =
        desert_units && desert_units->pending_count() > 0 && enemies.empty() && spawn_plan.empty();
    record.weapons = weapon_table_json(weapon_ranks);
    record.level = run_level;
    record.score = kill_score + combo_score;
    record.upgrade_rerolls_left = upgrade_rerolls_left;
    record.kill_score = kill_score;
    record.combo_score = combo_score;
    record.combo = combo;
    record.score_progress = score_progress;
    record.score_next = _score_needed();
    record.wave_upgrades = wave_upgrades;
    record.upgrade_source = offer_source;
    record.between_waves = wave_clear_pending;
    record.victory_pending = state == FlightState::victory;
    // victory_ready_at is -1 after leave, which would give a negative time; the floor turns that
    // into 0.
    record.victory_seconds = std::max(0.0, static_cast<double>(victory_ready_at - run_tick) / 60.0);
    record.fire_rate_bonus = fire_rate_bonus;
    return record;
}

}  // namespace tolvane

namespace tolvane {

// Brings W04 shots already in flight or queued into line with the weapon's current rank and
// effect, since each carries its own damage and spec from the moment it was made.
void Flight::_sync_laser_growth() {
    Json effect = weapon_effects.get("W04", Json::object());
    if (!effect.is_object()) effect = Json::object();
    // Full range comes from either the stored effect or the upgrade. Below, it is written back to
    // weapon_effects, so later reads of the effect find it without asking for the upgrade.
    const bool full = json_bool(effect, "full_range", false) || upgrades.get("W04_ADV_FULL", 0) > 0;
    if (full) {
        effect["full_range"] = true;
        if (!effect["shot"].is_object()) effect["shot"] = Json::object();
        // A range of 0 stands for unlimited, not for no reach. resize_arena tests for exactly this
        // value when it stretches beams to a new diagonal.
        effect["shot"]["range"] = 0;
        weapon_effects["W04"] = effect;
    }
    const std::int64_t damage = _weapon_attack("W04", weapon_ranks.get("W04", 1));
    const Json& shot_keys = json_at(effect, "shot");
    const Json& laser =
        data_.entry("projectiles", json_string(data_.entry("weapons", "W04"), "projectile", ""));
    // The effect's own range wins over the projectile's, and 0 is used if neither has one.
    const double range = full ? 0.0 : json_real(shot_keys, "range", json_real(laser, "range", 0.0));
    const double diagonal = std::hypot(static_cast<double>(arena.x), static_cast<double>(arena.y));

    // Shots of one volley share one record; each shared record is replaced by one changed copy.
    std::map<const Json*, std::shared_ptr<const Json>> replaced;
    // The map is keyed by the address of the old record: five shots sharing one record lead to one
    // copy that all five then share. A shot without a record gets one that holds only the range.
    // The originals are const and may have other holders, so they are not edited in place.
    const auto with_range = [&](const std::shared_ptr<const Json>& spec) {
        auto& copy = replaced[spec.get()];
        if (!copy) {
            Json changed = spec ? *spec : Json::object();
            changed["range"] = range;
            copy = std::make_shared<const Json>(std::move(changed));
        }
        return copy;
    };
    for (const ProjectileRef& shot : shots) {
        if (shot->owner != "W04") continue;
        shot->attack = damage;
        replace_spec(*shot, with_range(shot->data));
        // The spec says 0 for full range, but the shot needs a real length, and the arena's
        // diagonal reaches across it from any point.
        shot->beam_length = full ? diagonal : range;
    }
    for (const QueuedShotRef& queued : queued_player_shots) {
        if (queued->owner != "W04") continue;
        queued->damage = damage;
        // Queued shots always take the new damage, but keep their own range unless it has become
        // full.
        if (full) queued->spec = with_range(queued->spec);
    }
}

void Flight::draw_sprite(Canvas& canvas, std::string_view asset_id, Vec2 at, Vec2 size, Color tint,
                         double angle) const {
    HullPoses& poses = hull_poses();
    // Assets known to the hull poses are drawn by them, and the anchor handling below does not
    // apply to them.
    if (poses.has(asset_id)) {
        poses.draw(canvas, asset_id, at, size, 0.0, 0.0, angle, tint);
        return;
    }
    const TextureRef image = data().texture(asset_id);
    if (!image) return;
    // The asset's anchor lands on `at` and the image turns about it; without one, the centre.
    Vec2 anchor = size * 0.5f;
    const Json& record = data().entry("assets", asset_id);
    const auto anchor_at = record.find("anchor");
    const auto box_at = record.find("view_box");
    if (anchor_at != record.end() && box_at != record.end() && anchor_at->is_array() && box_at->is_array() &&
        anchor_at->size() == 2 && box_at->size() == 4 && (*box_at)[2].is_number() &&
        (*box_at)[3].is_number()) {
        // The anchor is given in view box units and scaled to the drawn size: anchor 50, 50 in a
        // 200 by 100 box drawn at 100 by 50 lands at 25, 25. A box without positive width and
        // height would break the division, so the centre stays in use.
        const double width = (*box_at)[2].get<double>(), height = (*box_at)[3].get<double>();
        if (width > 0.0 && height > 0.0 && (*anchor_at)[0].is_number() && (*anchor_at)[1].is_number())
            anchor = Vec2{static_cast<float>((*anchor_at)[0].get<double>() / width * size.x),
                          static_cast<float>((*anchor_at)[1].get<double>() / height * size.y)};
    }
    if (std::fabs(angle) > 1e-6) {
        // Translation is pushed before rotation so that the image turns about the anchor point and
        // not about the canvas origin. Both pushes need their pops, or later drawing would inherit
        // them.
        canvas.push_transform(Transform2D::translation(at));
        canvas.push_transform(Transform2D::rotation(static_cast<float>(angle)));
        canvas.draw_texture(image, {-anchor, size}, tint);
        canvas.pop_transform();
        canvas.pop_transform();
    } else {
        canvas.draw_texture(image, {at - anchor, size}, tint);
    }
}

}  // namespace tolvane
