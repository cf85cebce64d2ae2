#pragma once
// The looks of falling pickups and of a pickup being collected. The flight owns the records; the
// painter keeps no state.

#include <cstdint>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace PickupVisuals {

// The ring round a medical pickup (#86E8B5).
inline constexpr Color MEDICAL_RING = Color::rgba8(0x86, 0xE8, 0xB5);
// A collection shows for this many ticks.
inline constexpr std::int64_t COLLECTION_TICKS = 18;

// Adds the collection record of `pickup` (FX_PICKUP with its icon) while the effect list has room.
void collected(Flight& flight, const PickupRecord& pickup);

// ---- Drawing ----

// Where a pickup bobs and how it breathes at its age: the drawn centre, the width factor and the
// turn. Health pickups bob out of step with the rest; under reduced effects they hold still.
struct PickupPose {
    Vec2 at;
    double width = 1.0;
    double angle = 0.0;
};
PickupPose pickup_pose(const PickupRecord& pickup, bool quiet);

// A falling pickup: its soft shadow, its sprite bobbing and breathing, a ring round a medkit.
void draw(Canvas& canvas, const Flight& flight, const PickupRecord& pickup, bool quiet);
// A collected pickup's icon rising, shrinking and fading over the record's life; under reduced
// effects it only fades.
void draw_collection(Canvas& canvas, const Flight& flight, const EffectRecord& effect, bool quiet);

}  // namespace PickupVisuals
}  // namespace tolvane
