#pragma once
// The weapon and effect pose atlases: textures cached per frame, at most 12 kept.

#include <cstdint>
#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;
class Flight;
namespace VisualAssets {

// Starts the frame of the atlas cache (the first call in a frame counts).
void begin_draw();
// Empties the atlas cache; the flight does this when it leaves.
void clear();

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The frame of an animated effect pose at `age`, centred on `at`; false without its atlas.
bool draw_effect(Canvas& canvas, std::string_view pose, Vec2 at, Vec2 size, std::int64_t age, bool quiet,
                 double yaw, Color tint);

}  // namespace VisualAssets
}  // namespace tolvane
