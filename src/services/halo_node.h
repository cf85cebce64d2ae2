#pragma once
// The halo node of the player's aircraft and the material it is drawn with. The hull pose model
// places the node on the frame it chose, so the node and the fit of its stroke live here with the
// services; the glow itself is made and drawn by the aircraft halo effect (effects/aircraft_halo).

#include <cstdint>
#include <vector>

#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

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

// Sets the material's stroke radius for a source image drawn at `displayed_size`: a screen
// stroke of clamp(min(displayed w, h) x 0.018, 0.8, 1.45) pixels, converted into source texels.
void fit(HaloMaterial& material, Vec2 source_size, Vec2 displayed_size);

}  // namespace AircraftHalo
}  // namespace tolvane
