#pragma once
// The looks of falling pickups.

#include <cstdint>
#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;

class Flight;
struct PickupRecord;

namespace PickupVisuals {

// Adds the collection flash of `pickup` (FX_PICKUP, 18 ticks) while the effect list has room.
void collected(Flight& flight, const PickupRecord& pickup);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// A falling pickup, bobbing, with its shadow.
bool draw(Canvas& canvas, const Flight& flight, const PickupRecord& pickup, bool quiet);
// A collected pickup's icon rising and fading (an effect entry with `pickup_icon`).
bool draw_collection(Canvas& canvas, const Flight& flight, const EffectRecord& effect, bool quiet);

}  // namespace PickupVisuals
}  // namespace tolvane
