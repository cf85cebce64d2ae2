#pragma once
// The looks of the player's field weapons (black holes) that gameplay also measures with.

#include "flight/flight_records.h"

namespace tolvane {
namespace FieldEffects {

// The current reach of a black hole: its record's radius, opened from 0.18 of it at launch to
// the whole of it 12 ticks later (easing out).
double black_hole_radius(const ProjectileRecord& hole);

}  // namespace FieldEffects
}  // namespace tolvane
