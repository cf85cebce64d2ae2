#pragma once
// The painted details of fleet hulls: lights, panels and markings over the posed hull.

#include <cstdint>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace FleetDetails {

// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The details of one hull at its drawing place and size.
bool draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, Vec2 at, Vec2 size, bool quiet);

}  // namespace FleetDetails
}  // namespace tolvane
