#pragma once
// Gear in a flight: the bases a run starts from. The catalogue, the saved levels and the bonus a
// run opens with are the profile's (services/equipment.h).

#include <string_view>

namespace tolvane {

class Flight;

namespace Equipment {

// Sets the gear bases on a flight at run start: the attack and defence before gear bonuses, and
// empty gear values (the in-flight gear bonuses come with the gear cards).
void initialize(Flight& flight);
// The flight's current bonus of gear `id`. Not built yet: the in-flight gear bonuses come with the
// gear cards; every gear gives 0.
double bonus(const Flight& flight, std::string_view id);

}  // namespace Equipment
}  // namespace tolvane
