#pragma once
// The aircraft halo: a thin glow in the aircraft's colour around the player's hull, so it reads
// against any backdrop. It is made on the CPU from the hull image's alpha: the alpha grown by the
// material's stroke radius and softened, painted white and tinted in the halo colour, drawn
// behind the hull with the hull's own placement. The node and the fit of its stroke, which the
// hull pose model uses to place it, are in services/halo_node.h.

#include <cstddef>
#include <string_view>

#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/math2d.h"
#include "services/halo_node.h"

namespace tolvane {

class FlightData;

namespace AircraftHalo {

// The glow images a node keeps at most (the aircraft's frames in use, with room to spare).
inline constexpr std::size_t GLOW_CACHE = 96;

// The aircraft's `color` from the aircraft table (callers pass only aircraft ids; white for a
// record without a readable colour).
Color color(const FlightData& flight_data, std::string_view aircraft_id);

// A new halo material in the aircraft's `color`; each call makes a new one, so the parameters of
// one picture never leak into another.
HaloMaterial material_for(const FlightData& flight_data, std::string_view aircraft_id, bool halo_only);

// The glow image of `source`'s rectangle `region`: its alpha grown by `radius` texels and
// softened, white. Same size as the region.
Image glow_image(const Image& source, PixelRect region, float radius);

// Draws the node when visible: the glow in the material's colour at the node's opacity, then the
// hull image itself unless the material is halo-only.
void draw(Canvas& canvas, HaloNode& node);

}  // namespace AircraftHalo
}  // namespace tolvane
