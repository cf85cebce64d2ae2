#pragma once
// Engine exhaust plumes of posed hulls.

#include <string_view>

#include "platform/math2d.h"

#include <cstdint>

namespace tolvane {

class Canvas;
namespace ExhaustEffects {

// The highest (x) and lowest (y) y, relative to the hull's position, that the asset's plumes
// cover in this pose at this display size; (+infinity, -infinity) without exhaust ports.
Vec2 vertical_extent(std::string_view asset_id, Vec2 display_size, double roll, double pitch, double turn);

// The engine plumes of a posed hull, short and still when frozen; false when nothing was drawn.
// Not built yet: the plumes' look.
bool draw(Canvas& canvas, std::string_view asset_id, Vec2 centre, Vec2 size, double roll, double pitch,
          double yaw, std::int64_t age, bool friendly, bool quiet, std::int64_t seed_offset = 0,
          bool frozen = false);
}  // namespace ExhaustEffects
}  // namespace tolvane
