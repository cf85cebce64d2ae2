/*
 * Converts a stroke width in screen pixels into source texels through the smaller of the two draw
 * scales.
 */
#include "services/halo_node.h"

#include <algorithm>

namespace tolvane::AircraftHalo {

void fit(HaloMaterial& material, Vec2 source_size, Vec2 displayed_size) {
    const float stroke = std::clamp(std::min(displayed_size.x, displayed_size.y) * 0.018f, 0.8f, 1.45f);
    const float sx = source_size.x > 0.0f ? displayed_size.x / source_size.x : 0.0f;
    const float sy = source_size.y > 0.0f ? displayed_size.y / source_size.y : 0.0f;
    // The floor of 0.01 keeps an empty source from dividing by zero.
    material.stroke_radius = stroke / std::max(std::min(sx, sy), 0.01f);
}

}  // namespace tolvane::AircraftHalo
