// The victory clock, the level-up threshold and the upgrade cards.

#include <algorithm>

#include "effects/space_starfield.h"
#include "enemies/desert_battlefield.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane {

void Flight::_begin_victory() {
    if (state != FlightState::flying || player_hp <= 0 || victory_ready_at >= 0) return;
    state = FlightState::victory;
    victory_ready_at = run_tick + VICTORY_DELAY_TICKS;
    wave_clear_pending = true;
    // Cards still owed are not offered after the chapter is won.
    pending_wave_upgrades = 0;
    pending_wave_origins.clear();
    offer_wave_index = -1;
    upgrade_ready_at = -1;
    offer_source.clear();
    offer.clear();
    recommended_upgrade.clear();
    // Nothing hostile stays active.
    spawn_plan.clear();
    fire_plan.clear();
    enemy_hazards.clear();
    queued_player_shots.clear();
    lightning_chains.clear();
    ordinary_fire.sync_reservations(fire_plan);
    pulse_requested = false;
    blink_requested = false;
    cancel_drag();
    telemetry.emit(snapshot());
}

void Flight::_step_victory() {
    if (suspended) return;
    if (space_stars) space_stars->advance(TICK);
    if (desert_units && desert_ground) desert_ground->advance("");
    enemies.erase(
        std::remove_if(enemies.begin(), enemies.end(), [](const EnemyRef& e) { return e->hp <= 0; }),
        enemies.end());
    _update_player_pose({});
    _update_projectiles();
    _age_effects();
    _advance_victory_clock();
}

void Flight::_advance_victory_clock() {
    ++tick;
    ++run_tick;
    if (run_tick >= victory_ready_at) {
        _finish(true);
        return;
    }
    if (tick % 6 == 0) telemetry.emit(snapshot());
}

bool Flight::_offer_level_up() {
    if (state != FlightState::flying) return false;
    const std::int64_t needed = _score_needed();
    if (pending_wave_upgrades <= 0 && score_progress < needed) {
        upgrade_ready_at = -1;
        return false;
    }
    if (upgrade_ready_at < 0) upgrade_ready_at = (last_kill_at >= 0 ? last_kill_at : run_tick) + 60;
    if (run_tick < upgrade_ready_at) return false;
    if (!_roll_upgrade_cards(false)) {
        // No card to offer: the owed cards are dropped and the score keeps its remainder.
        pending_wave_upgrades = 0;
        pending_wave_origins.clear();
        score_progress %= needed;
        upgrade_ready_at = -1;
        return false;
    }
    upgrade_ready_at = -1;
    if (pending_wave_upgrades > 0) {
        --pending_wave_upgrades;
        if (!pending_wave_origins.empty()) {
            offer_wave_index = pending_wave_origins.front();
            pending_wave_origins.erase(pending_wave_origins.begin());
        } else {
            offer_wave_index = wave_index;
        }
        offer_source = "wave";
    } else {
        score_progress -= needed;
        offer_source = "score";
    }
    _present_upgrade();
    return true;
}

// Not built yet: the card drawing; no offer holds a card, so an owed offer is dropped.
bool Flight::_roll_upgrade_cards(bool /*opening*/) {
    offer.clear();
    recommended_upgrade.clear();
    return false;
}

void Flight::_present_upgrade() {
    state = FlightState::upgrade;
    cancel_drag();
    pulse_requested = false;
    telemetry.emit(snapshot());
    upgrade_offered.emit(std::vector<std::string>(offer));
}

bool Flight::_offer_opening() {
    return false;
}

std::int64_t Flight::_score_needed() const {
    const std::int64_t start = clamp_to_int64(data_.constant("score_start", 700.0), 700);
    const std::int64_t step = clamp_to_int64(data_.constant("score_step", 300.0), 300);
    const std::int64_t cap = clamp_to_int64(data_.constant("score_cap", 4200.0), 4200);
    // Game data that would make the threshold 0 or less still ask for one point: every offer
    // spends a threshold and keeps the score modulo it.
    return std::max<std::int64_t>(1, std::min(cap, start + (run_level - 1) * step));
}

}  // namespace tolvane
