#pragma once
// Gear in a flight: the bases a run starts from. The catalogue, the saved levels and the bonus a
// run opens with are the profile's (services/equipment.h).

namespace tolvane {

class Flight;

namespace Equipment {

// Sets the gear bases on a flight at run start: the attack and defence before gear bonuses, and
// empty gear values (the in-flight gear bonuses come with the gear cards).
void initialize(Flight& flight);

}  // namespace Equipment
}  // namespace tolvane
