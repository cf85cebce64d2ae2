#pragma once
// The aircraft halo: a thin glow in the aircraft's colour around the player's hull, so it reads
// against any backdrop. It is made on the CPU from the hull image's alpha: the alpha grown by the
// material's stroke radius and softened, painted white and tinted in the halo colour, drawn
// behind the hull with the hull's own placement.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class FlightData;

// How a halo is drawn: its colour, the stroke radius in texels of the source image, and whether
// only the halo is drawn (the hull itself drawn elsewhere).
struct HaloMaterial {
    Color color = Color::white();
    bool halo_only = false;
    float stroke_radius = 1.0f;
};

// The halo image node the flight keeps for the player's aircraft: an image (an atlas frame or a
// static image) placed by its centre, scale, turn and opacity, drawn with a halo material. The
// glow images made from its frames are kept in the node.
struct HaloNode {
    TextureRegion image;
    Vec2 centre;
    Vec2 scale{1.0f, 1.0f};  // drawn size / source size
    float rotation = 0.0f;
    float opacity = 1.0f;
    HaloMaterial material;
    bool visible = false;

    void show() { visible = true; }
    void hide() { visible = false; }

    // Glow images by source texture, region and stroke radius (in 1/20 texel steps).
    struct Glow {
        std::uint64_t texture_id = 0;
        std::uint64_t texture_version = 0;
        PixelRect region;
        int radius_key = 0;
        TextureRef glow;
    };
    std::vector<Glow> glows;
};

namespace AircraftHalo {

// The glow images a node keeps at most (the aircraft's frames in use, with room to spare).
inline constexpr std::size_t GLOW_CACHE = 96;

// Sets the material's stroke radius for a source image drawn at `displayed_size`: a screen
// stroke of clamp(min(displayed w, h) x 0.018, 0.8, 1.45) pixels, converted into source texels.
void fit(HaloMaterial& material, Vec2 source_size, Vec2 displayed_size);

// A new halo material in the aircraft's `color` from the aircraft table (white when it has none).
HaloMaterial material_for(const FlightData& flight_data, std::string_view aircraft_id, bool halo_only);

// The glow image of `source`'s rectangle `region`: its alpha grown by `radius` texels and
// softened, white. Same size as the region.
Image glow_image(const Image& source, PixelRect region, float radius);

// Draws the node when visible: the glow in the material's colour at the node's opacity, then the
// hull image itself unless the material is halo-only.
void draw(Canvas& canvas, HaloNode& node);

}  // namespace AircraftHalo
}  // namespace tolvane
