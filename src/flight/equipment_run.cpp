#include "flight/equipment_run.h"

#include "flight/flight.h"

namespace tolvane::Equipment {

void initialize(Flight& flight) {
    flight.equipment_base = Json::object();
    flight.equipment_values = Json::object();
    flight.equipment_attack_base = flight.player_attack;
    flight.equipment_defense_base = flight.defense_bonus;
}

double bonus(const Flight& /*flight*/, std::string_view /*id*/) {
    return 0.0;
}

}  // namespace tolvane::Equipment
