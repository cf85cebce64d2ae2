#pragma once
// The looks of falling pickups.

namespace tolvane {

class Flight;
struct PickupRecord;

namespace PickupVisuals {

// Adds the collection flash of `pickup` (FX_PICKUP, 18 ticks) while the effect list has room.
void collected(Flight& flight, const PickupRecord& pickup);

}  // namespace PickupVisuals
}  // namespace tolvane
