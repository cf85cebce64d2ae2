#pragma once
// The depth order of the enemies on screen and the shadow under a hull.

#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace EnemyDepth {
// The flight's enemies for drawing: larger footprint first, equal footprints by ascending serial.
std::vector<const EnemyRecord*> ordered(const Flight& flight);
// The shadow under a posed hull; false when nothing was drawn.
// Not built yet: the shadow look comes with the enemy planners' drawing.
bool shadow(Canvas& canvas, const Flight& flight, std::string_view asset_id, Vec2 at, Vec2 size, double roll,
            double pitch, double yaw, bool quiet);
}  // namespace EnemyDepth
}  // namespace tolvane
