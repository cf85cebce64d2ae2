#include "enemies/ordinary_enemy_fire.h"

#include "flight/flight_records.h"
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

// Not built yet: the salvo limit and the sway shooters; every enemy keeps the table's attack.
Json OrdinaryEnemyFire::attack_override(const EnemyRecord& /*enemy*/, const Json& /*attack*/) const {
    return Json();
}

void OrdinaryEnemyFire::sync_reservations(const std::vector<std::shared_ptr<FireRequest>>& fire_plan) {
    std::int64_t total = 0;
    for (const auto& request : fire_plan) total += request->reserved_shots;
    reserved_shots = total;
}

}  // namespace tolvane
