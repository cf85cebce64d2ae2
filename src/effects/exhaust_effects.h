#pragma once
// Engine exhaust plumes of posed hulls.

#include <string_view>

#include "platform/math2d.h"

namespace tolvane {
namespace ExhaustEffects {

// The highest (x) and lowest (y) y, relative to the hull's position, that the asset's plumes
// cover in this pose at this display size; (+infinity, -infinity) without exhaust ports.
Vec2 vertical_extent(std::string_view asset_id, Vec2 display_size, double roll, double pitch, double turn);

}  // namespace ExhaustEffects
}  // namespace tolvane
