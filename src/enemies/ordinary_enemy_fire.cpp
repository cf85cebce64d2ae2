/*
 * Holds enemy fire to a per-chapter budget and decides which enemies fire swaying rounds. `begin`
 * has to run first, since it picks the salvo limit and the fire band that the other steps read.
 * `plan` then flags spawn requests, and `attack_override` turns an enemy's flag, the band and the
 * limit into a changed copy of its attack. Rounds pass through two counters: `reserve` adds them
 * to `reserved_shots` if the cap has room, and `commit` moves them into a time window, where they
 * age out.
 */
#include "enemies/ordinary_enemy_fire.h"

#include <algorithm>

#include "flight/flight.h"
#include "flight/flight_records.h"
#include "flight/resistance.h"
#include "services/flight_data.h"

namespace tolvane {

void OrdinaryEnemyFire::begin(std::int64_t chapter_index, const FlightData& data) {
    salvo_limit_ = chapter_index < 28 ? 2 : (chapter_index < 80 ? 3 : 4);
    // `has_band` tests for null, so without this reset a chapter with no matching row would keep
    // the band of the run before.
    band_ = Json();
    const Json& bands = json_at(data.records("encounter_system"), "ordinary_fire_bands");
    // No band when even the first row starts after this chapter.
    if (bands.is_array() && !bands.empty() && json_int(bands[0], "first_chapter", 0) <= chapter_index) {
        // The loop runs on past a match, so the rows must be listed by ascending `first_chapter`.
        // With rows starting at 0, 30 and 60, chapter 45 ends on the row for 30.
        for (const Json& row : bands) {
            if (json_int(row, "first_chapter", 0) <= chapter_index) band_ = row;
        }
    }
    window_.clear();
    shots_in_window_ = 0;
    reserved_shots = 0;
}

std::vector<std::int64_t> OrdinaryEnemyFire::sway_positions(std::int64_t ordinary_waves,
                                                            std::int64_t sway_waves) {
    std::vector<std::int64_t> positions;
    const std::int64_t k = std::min(ordinary_waves, sway_waves);
    // Integer division spreads the picks: 10 ordinary waves with 3 sway waves give 2, 5 and 7. As
    // s never exceeds k, each position stays below `ordinary_waves`; a k of 0 or less gives an
    // empty list.
    for (std::int64_t s = 1; s <= k; ++s) positions.push_back(s * ordinary_waves / (k + 1));
    return positions;
}

namespace {

constexpr std::string_view ORDINARY_KIND = "普通";

// True when the wave being opened is one of the chapter's sway waves.
bool is_sway_wave(const Flight& flight, std::int64_t sway_waves) {
    const Json& ids = json_at(flight.chapter, "waves");
    if (!ids.is_array() || flight.wave_index < 0 ||
        flight.wave_index >= static_cast<std::int64_t>(ids.size()))
        return false;
    const Json& current = ids[static_cast<std::size_t>(flight.wave_index)];
    std::vector<const Json*> ordinary;
    for (const Json& id : ids) {
        if (!id.is_string()) continue;
        const Json& record = flight.data().entry("waves", id.get_ref<const std::string&>());
        if (json_string(record, "encounter", "") == "ordinary") ordinary.push_back(&id);
    }
    const auto m = static_cast<std::int64_t>(ordinary.size());
    for (const std::int64_t position : OrdinaryEnemyFire::sway_positions(m, sway_waves)) {
        // Positions count ordinary waves alone, so they index this filtered list and not the
        // chapter's own.
        if (*ordinary[static_cast<std::size_t>(position)] == current) return true;
    }
    return false;
}

// The first attack of a request's model, when that model may sway: an ordinary hull of the normal
// tier flying a single fan; null otherwise.
const Json* swayable_attack(const Flight& flight, const SpawnRequest& request) {
    if (request.array_unit) return nullptr;
    if (request.combat_role && *request.combat_role != CombatRole::normal) return nullptr;
    const std::string& model = !request.reinforcement.empty()     ? request.reinforcement
                               : !request.guidance_source.empty() ? request.guidance_source
                                                                  : request.enemy;
    const Json& definition = flight.data().entry("enemies", model);
    if (json_string(definition, "tier", "") != "normal" ||
        json_string(definition, "kind", "") != ORDINARY_KIND)
        return nullptr;
    const Json& attack = json_at(flight.enemy_attacks, json_string(definition, "attack1", ""));
    if (json_string(attack, "pattern", "") != "FAN" || json_int(attack, "bursts", 1) != 1) return nullptr;
    return &attack;
}

}  // namespace

void OrdinaryEnemyFire::plan(Flight& flight) {
    const std::int64_t waves = json_int(band_, "sway_waves", 0);
    if (!has_band() || waves <= 0 || json_string(flight.wave, "encounter", "") != "ordinary") return;
    if (!is_sway_wave(flight, waves)) return;
    // Hulls already firing the swaying round come first, each kind in plan order.
    std::vector<SpawnRequest*> swaying, others;
    for (const SpawnRef& request : flight.spawn_plan) {
        const Json* attack = swayable_attack(flight, *request);
        if (!attack) continue;
        (json_string(*attack, "projectile", "") == SWAY_PROJECTILE ? swaying : others)
            .push_back(request.get());
    }
    // The shooter limit is spent from the front. With two shooters and a plan of plain A, swaying
    // B and plain C, the flags go to B and A.
    swaying.insert(swaying.end(), others.begin(), others.end());
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const auto shooters =
        static_cast<std::size_t>(std::max<std::int64_t>(0, json_int(band_, "sway_shooters", 0)));
    for (std::size_t i = 0; i < swaying.size() && i < shooters; ++i) swaying[i]->sway_fire = true;
}

bool OrdinaryEnemyFire::manages(const EnemyRecord& enemy) const {
    return has_band() && !Resistance::anchored(enemy);
}

Json OrdinaryEnemyFire::attack_override(const EnemyRecord& enemy, const Json& attack,
                                        const FlightData& data) const {
    if (enemy.boss || !attack.is_object() || attack.empty()) return Json::object();
    Json changes = Json::object();
    // Bursts without an interval leave together and count as one salvo of all their rounds.
    const std::int64_t bursts = std::max<std::int64_t>(1, json_int(attack, "bursts", 1));
    const std::int64_t together = json_int(attack, "interval", 0) == 0 ? bursts : 1;
    std::int64_t count = json_int(attack, "count", 0);
    // With a limit of 2 and 3 bursts leaving together, 2 / 3 is 0, so the floor of 1 keeps one
    // round per burst, and the bursts are then cut to 2. With a limit of 4 and 2 joint bursts,
    // each may hold 2 rounds.
    const std::int64_t most = std::max<std::int64_t>(1, salvo_limit_ / together);
    if (count > most) {
        count = most;
        changes["count"] = count;
    }
    if (together > salvo_limit_) changes["bursts"] = salvo_limit_;

    if (manages(enemy)) {
        const std::string projectile = json_string(attack, "projectile", "");
        if (enemy.sway_fire || projectile == SWAY_PROJECTILE) {
            // Only the chosen sway shooters fire swaying rounds; the round keeps its own factor.
            changes["projectile"] = enemy.sway_fire ? std::string(SWAY_PROJECTILE) : std::string("BP01");
            changes["projectile_factor"] =
                data_factor(json_at(data.entry("projectiles", projectile), "factor"), 1000);
            if (enemy.sway_fire) {
                changes["angle"] = std::min(json_real(attack, "angle", 0.0), 34.0);
                const std::int64_t per_salvo = json_int(band_, "sway_per_salvo", count);
                // `count` is already capped here, so the band can lower it further but not raise
                // it.
                if (per_salvo < count) changes["count"] = per_salvo;
            }
        }
    }
    if (changes.empty()) return Json::object();
    Json result = attack;
    for (const auto& [key, value] : changes.items()) result[key] = value;
    return result;
}

bool OrdinaryEnemyFire::reserve(std::int64_t tick, std::int64_t rounds) {
    // Only the front of the window can have aged out: salvos are appended in tick order.
    std::size_t aged = 0;
    // At tick 100 a salvo from tick 40 is dropped, while one from tick 41 still counts.
    while (aged < window_.size() && window_[aged].tick <= tick - WINDOW_TICKS) {
        shots_in_window_ -= window_[aged].rounds;
        ++aged;
    }
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(aged));
    const std::int64_t cap = json_int(band_, "shots_per_second", 0);
    // Reaching the cap exactly is allowed: with a cap of 10, 6 rounds in the window and 2
    // reserved, 2 more pass and 3 are refused.
    if (shots_in_window_ + reserved_shots + rounds > cap) return false;
    reserved_shots += rounds;
    return true;
}

void OrdinaryEnemyFire::commit(std::int64_t tick, std::int64_t rounds) {
    if (rounds <= 0) return;
    // The rounds only change counters, so the total that `reserve` checked stays the same and the
    // cap is not tested again. They must have been reserved before.
    reserved_shots -= rounds;
    window_.push_back({tick, rounds});
    shots_in_window_ += rounds;
}

void OrdinaryEnemyFire::sync_reservations(const std::vector<std::shared_ptr<FireRequest>>& fire_plan) {
    std::int64_t total = 0;
    for (const auto& request : fire_plan) total += request->reserved_shots;
    reserved_shots = total;
}

}  // namespace tolvane
