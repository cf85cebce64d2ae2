/*
 * Decides when the next wave may start and carries the unfinished part of the current one across.
 * `can_enter` covers a wave whose clear is pending and `can_overlap` one still being fought, so
 * the two are never true together. For a hand-over during play, `capture` must run before the new
 * wave replaces the flight's lists, and `restore` after the new wave is planned. `tail_count`
 * tells leftovers from the open wave by comparing `source_wave` with `wave_index`.
 */
#include "enemies/wave_flow.h"

#include <set>

#include "enemies/desert_ground_units.h"
#include "flight/flight.h"
#include "services/flight_data.h"

namespace tolvane::WaveFlow {

namespace {

std::string encounter_of(const Json& wave) {
    return json_string(wave, "encounter", "ordinary");
}

bool owes_wave_card(const Flight& flight) {
    return flight.pending_wave_upgrades > 0;
}

}  // namespace

const Json& next_wave(const Flight& flight) {
    // Static because the function returns a reference, which must outlive the call.
    static const Json none;
    const Json& waves = json_at(flight.chapter, "waves");
    const std::int64_t next = flight.wave_index + 1;
    if (!waves.is_array() || next < 0 || next >= static_cast<std::int64_t>(waves.size())) return none;
    const Json& id = waves[static_cast<std::size_t>(next)];
    if (!id.is_string()) return none;
    return flight.data().entry("waves", id.get_ref<const std::string&>());
}

bool can_enter(const Flight& flight) {
    if (!flight.wave_clear_pending) return false;
    const Json& next = next_wave(flight);
    if (!next.is_object()) return false;
    if (encounter_of(next) == "ordinary") return true;
    return flight.enemies.empty() && flight.spawn_plan.empty() && tail_count(flight) == 0 &&
           !owes_wave_card(flight) && flight.score_progress < flight._score_needed();
}

bool can_overlap(const Flight& flight, bool airfield_emptied) {
    if (flight.wave_clear_pending || !uses_airfield_pacing(flight)) return false;
    const Json& next = next_wave(flight);
    if (!next.is_object() || encounter_of(next) != "ordinary") return false;
    // An empty wave has to be refused here, as its 0 remaining enemies would pass the test for 8
    // or fewer below.
    if (flight.wave_total == 0 || flight.spawned_wave != flight.wave_total) return false;
    const std::int64_t remaining = flight.wave_total - flight.wave_kills;
    if (remaining <= 8) return true;
    // With 10 enemies remaining, a tail of 3 and a cap of 14, 13 is below the cap and the wave may
    // start; a tail of 4 would block it.
    return airfield_emptied && remaining + tail_count(flight) < flight._enemy_cap();
}

WaveCarryover capture(const Flight& flight) {
    WaveCarryover carry;
    carry.tick = flight.tick;
    std::set<std::string> named;
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->hp <= 0) continue;
        carry.enemies.push_back(enemy);
        if (!enemy->group_id.empty()) named.insert(enemy->group_id);
    }
    carry.spawns = flight.spawn_plan;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (!request->group_id.empty()) named.insert(request->group_id);
    }
    carry.fire = flight.fire_plan;
    // Walking the flight's table rather than the set of names keeps the groups in table order.
    for (const auto& [id, group] : flight.hostile_groups) {
        if (named.count(id) != 0) carry.groups.insert(id, group);
    }
    return carry;
}

void restore(Flight& flight, const WaveCarryover& carry) {
    flight.tick = carry.tick;
    // Must come before the carried arrivals are added: those already run on the old clock and
    // would be shifted twice. With a captured tick of 900, a new request due at 40 moves to 940.
    for (const SpawnRef& request : flight.spawn_plan) request->due += carry.tick;
    flight.enemies.insert(flight.enemies.end(), carry.enemies.begin(), carry.enemies.end());
    flight.spawn_plan.insert(flight.spawn_plan.end(), carry.spawns.begin(), carry.spawns.end());
    flight.fire_plan.insert(flight.fire_plan.end(), carry.fire.begin(), carry.fire.end());
    for (const auto& [id, group] : carry.groups) flight.hostile_groups.insert(id, group);
    flight._sort_spawn_plan();
}

std::int64_t tail_count(const Flight& flight) {
    // A set, so a serial found both among the enemies and in the plan counts once.
    std::set<std::int64_t> serials;
    for (const EnemyRef& enemy : flight.enemies) {
        if (enemy->source_wave != flight.wave_index) serials.insert(enemy->serial);
    }
    for (const SpawnRef& request : flight.spawn_plan) {
        if (!request->serial) continue;  // only return passes are queued enemies
        if (request->source_wave.value_or(flight.wave_index) != flight.wave_index)
            serials.insert(*request->serial);
    }
    return static_cast<std::int64_t>(serials.size());
}

bool uses_airfield_pacing(const Flight& flight) {
    if (encounter_of(flight.wave) != "ordinary") return false;
    return !flight.desert_units || !flight.desert_units->has_targets();
}

void pace_empty_airfield(Flight& flight) {
    SpawnRequest* first = nullptr;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (!request->serial) {
            first = request.get();
            break;
        }
    }
    if (first == nullptr) return;
    const std::int64_t paced_tick = flight.tick + AIRFIELD_GAP_TICKS - 1;
    // The shift can be negative or positive. At tick 100 the paced tick is 129; a first arrival
    // due at 400 gives -271, and one due at 430 lands on 159, so the spacing is kept.
    const std::int64_t shift = paced_tick - first->due;
    for (const SpawnRef& request : flight.spawn_plan) {
        if (request->serial) continue;
        request->due += shift;
        if (request->due == paced_tick) request->paced_entry = true;
    }
    // Return passes kept their due ticks while fresh arrivals moved, so the two may have changed
    // order.
    flight._sort_spawn_plan();
}

}  // namespace tolvane::WaveFlow
