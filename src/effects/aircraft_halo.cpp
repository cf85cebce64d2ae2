/*
 * Draws an aircraft picture over a coloured glow of its own outline. The glow is computed from the
 * alpha of the picture's region, widened by a running maximum and softened by a box mean, and
 * stored as a white texture that takes its colour and opacity only when drawn. Each node keeps its
 * recent glows, so changing the tint or opacity costs no new pixel work.
 */
#include "effects/aircraft_halo.h"

#include <algorithm>
#include <cmath>

#include "platform/json.h"
#include "services/flight_data.h"

namespace tolvane::AircraftHalo {

Color color(const FlightData& flight_data, std::string_view aircraft_id) {
    return Color::from_hex(json_string(flight_data.entry("aircraft", aircraft_id), "color", ""),
                           Color::white());
}

// Only the colour and `halo_only` are set here; the other fields, such as the stroke radius, keep
// the material's defaults.
HaloMaterial material_for(const FlightData& flight_data, std::string_view aircraft_id, bool halo_only) {
    HaloMaterial material;
    material.halo_only = halo_only;
    material.color = color(flight_data, aircraft_id);
    return material;
}

namespace {

// One pass of a running maximum (grow) or a box mean (soften) along rows, then columns.
std::vector<float> grow(const std::vector<float>& alpha, int w, int h, int reach) {
    // Two passes give the maximum over a square window at far less cost: a reach of 4 needs at
    // most 9 reads per pass, 18 in all, instead of 81. The second pass must read `rows`, not
    // `alpha`, to cover the square.
    std::vector<float> rows(alpha.size()), out(alpha.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float best = 0.0f;
            for (int k = std::max(0, x - reach); k <= std::min(w - 1, x + reach); ++k)
                best = std::max(best, alpha[y * w + k]);
            rows[y * w + x] = best;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float best = 0.0f;
            for (int k = std::max(0, y - reach); k <= std::min(h - 1, y + reach); ++k)
                best = std::max(best, rows[k * w + x]);
            out[y * w + x] = best;
        }
    }
    return out;
}

std::vector<float> soften(const std::vector<float>& alpha, int w, int h, int reach) {
    std::vector<float> rows(alpha.size()), out(alpha.size());
    // The divisor stays the full window even at the border, so pixels outside count as
    // transparent: with a reach of 2, the first pixel of a solid row averages 3 of 5 samples and
    // becomes 0.6.
    const float share = 1.0f / static_cast<float>(2 * reach + 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = x - reach; k <= x + reach; ++k)
                if (k >= 0 && k < w) sum += alpha[y * w + k];
            rows[y * w + x] = sum * share;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = y - reach; k <= y + reach; ++k)
                if (k >= 0 && k < h) sum += rows[k * w + x];
            out[y * w + x] = sum * share;
        }
    }
    return out;
}

}  // namespace

Image glow_image(const Image& source, PixelRect region, float radius) {
    // A negative size counts as zero and returns an empty image. The glow is exactly as large as
    // the region, so it can spread only into transparent margin inside it.
    const int w = std::max(0, region.w), h = std::max(0, region.h);
    Image glow(w, h);
    if (w == 0 || h == 0) return glow;
    std::vector<float> alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) alpha[y * w + x] = source.pixel(region.x + x, region.y + y).a / 255.0f;
    // Grow by the whole radius, then soften over half of it: the glow keeps the hull's shape and
    // fades out over its outer half.
    const int reach = std::max(1, static_cast<int>(std::lround(radius)));
    // Both reaches are at least 1: a radius of 4 grows by 4 and softens by 2, while 0.3 rounds to
    // 0 and is raised to 1 for both.
    const int blur = std::max(1, reach / 2);
    const std::vector<float> grown = grow(alpha, w, h, reach);
    const std::vector<float> soft = soften(grown, w, h, blur);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(soft[y * w + x], 0.0f, 1.0f);
            // White with only the alpha varying lets `draw` tint one texture in any colour.
            glow.set_pixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
        }
    }
    return glow;
}

namespace {

const TextureRef& glow_for(HaloNode& node) {
    // Static, so the reference returned for a node without a texture stays valid after the call.
    static const TextureRef none;
    const TextureRef& texture = node.image.texture;
    if (!texture) return none;
    // Radii are compared in steps of a twentieth of a pixel: 3.0 and 3.02 both give 60 and share a
    // glow. The glow is built from the key as well, so it does not depend on which of them came
    // first.
    const int radius_key = static_cast<int>(std::lround(node.material.stroke_radius * 20.0f));
    for (HaloNode::Glow& glow : node.glows) {
        // The version is compared besides the id, so a texture whose version has moved on gets a
        // new glow.
        if (glow.texture_id == texture->id() && glow.texture_version == texture->version() &&
            glow.region == node.image.region && glow.radius_key == radius_key)
            return glow.glow;
    }
    // The oldest glow goes before the new one is added, which keeps the list within `GLOW_CACHE`.
    // The returned reference points into this list, so it must be used before the next call for
    // this node.
    if (node.glows.size() >= GLOW_CACHE) node.glows.erase(node.glows.begin());
    node.glows.push_back({texture->id(), texture->version(), node.image.region, radius_key,
                          make_texture(glow_image(texture->image(), node.image.region, radius_key / 20.0f),
                                       texture->name() + "#halo")});
    return node.glows.back().glow;
}

}  // namespace

void draw(Canvas& canvas, HaloNode& node) {
    if (!node.visible || !node.image.valid()) return;
    // The target is centred on the origin, so the rotation turns the aircraft about its centre.
    const Vec2 drawn{node.image.region.w * node.scale.x, node.image.region.h * node.scale.y};
    const Rect2 target{drawn * -0.5f, drawn};
    canvas.push_transform(Transform2D::translation(node.centre) * Transform2D::rotation(node.rotation));
    const TextureRef& glow = glow_for(node);
    if (glow) {
        // The glow goes first, beneath the picture, and fills the same target because it has the
        // region's size, which keeps the two aligned.
        canvas.draw_texture(glow, target,
                            node.material.color.with_alpha(node.material.color.a * node.opacity));
    }
    if (!node.material.halo_only)
        canvas.draw_region(node.image, target, Color::white().with_alpha(node.opacity));
    // Balances the push above; a return added between them would leave the transform on the
    // canvas.
    canvas.pop_transform();
}

}  // namespace tolvane::AircraftHalo
