#include "enemies/ordinary_enemy_fire.h"

#include <algorithm>

#include "flight/flight_records.h"
#include "flight/resistance.h"
#include "services/flight_data.h"

namespace tolvane {

void OrdinaryEnemyFire::begin(std::int64_t chapter_index, const FlightData& data) {
    salvo_limit_ = chapter_index < 28 ? 2 : (chapter_index < 80 ? 3 : 4);
    band_ = Json();
    const Json& bands = json_at(data.records("encounter_system"), "ordinary_fire_bands");
    // No band when even the first row starts after this chapter.
    if (bands.is_array() && !bands.empty() && json_int(bands[0], "first_chapter", 0) <= chapter_index) {
        for (const Json& row : bands) {
            if (json_int(row, "first_chapter", 0) <= chapter_index) band_ = row;
        }
    }
    window_.clear();
    reserved_shots = 0;
}

void OrdinaryEnemyFire::plan(Flight& /*flight*/) {
    // Sway shooters are chosen with the ordinary attacks; until then no shooter sways.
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
                if (per_salvo < count) changes["count"] = per_salvo;
            }
        }
    }
    if (changes.empty()) return Json::object();
    Json result = attack;
    for (const auto& [key, value] : changes.items()) result[key] = value;
    return result;
}

std::int64_t OrdinaryEnemyFire::shots_in_window() const {
    std::int64_t total = 0;
    for (const Salvo& salvo : window_) total += salvo.rounds;
    return total;
}

bool OrdinaryEnemyFire::reserve(std::int64_t tick, std::int64_t rounds) {
    const auto stale = std::find_if(window_.begin(), window_.end(),
                                    [&](const Salvo& salvo) { return salvo.tick > tick - WINDOW_TICKS; });
    window_.erase(window_.begin(), stale);
    const std::int64_t cap = json_int(band_, "shots_per_second", 0);
    if (shots_in_window() + reserved_shots + rounds > cap) return false;
    reserved_shots += rounds;
    return true;
}

void OrdinaryEnemyFire::commit(std::int64_t tick, std::int64_t rounds) {
    if (rounds <= 0) return;
    reserved_shots -= rounds;
    window_.push_back({tick, rounds});
}

void OrdinaryEnemyFire::sync_reservations(const std::vector<std::shared_ptr<FireRequest>>& fire_plan) {
    std::int64_t total = 0;
    for (const auto& request : fire_plan) total += request->reserved_shots;
    reserved_shots = total;
}

}  // namespace tolvane
