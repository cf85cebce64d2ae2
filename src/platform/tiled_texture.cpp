/*
 * Cuts large images into a grid of textures and draws any part of the whole by clipping it against
 * each piece. Pieces carry their place in the image, so callers work in whole-image pixels
 * throughout.
 */
#include "platform/tiled_texture.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/files.h"

namespace tolvane {

TiledTexture split_texture(const Image& image, const std::string& name, int max_side) {
    TiledTexture tiled;
    tiled.width = image.width();
    tiled.height = image.height();
    // A max_side of zero or less would keep the loops below from advancing.
    if (image.empty() || max_side <= 0) return tiled;
    for (int y = 0; y < image.height(); y += max_side) {
        for (int x = 0; x < image.width(); x += max_side) {
            // The last column and row take what is left: 5000 pixels at a limit of 2048 give
            // widths 2048, 2048 and 904.
            const PixelRect area{x, y, std::min(max_side, image.width() - x),
                                 std::min(max_side, image.height() - y)};
            tiled.pieces.push_back({make_texture(image.copy_rect(area), name), area});
        }
    }
    return tiled;
}

std::optional<TiledTexture> load_texture(const ContentFiles& content, std::string_view relative) {
    const std::optional<Image> image = content.load_image(relative);
    if (!image || image->empty()) return std::nullopt;
    return split_texture(*image, std::string(relative));
}

void draw_texture_part(Canvas& canvas, const TiledTexture& texture, const Rect2& destination,
                       const Rect2& source, Color modulate) {
    if (source.size.x <= 0.0f || source.size.y <= 0.0f) return;
    const float sx = destination.size.x / source.size.x;
    const float sy = destination.size.y / source.size.y;
    for (const TiledTexture::Piece& piece : texture.pieces) {
        const float left = std::max(source.position.x, static_cast<float>(piece.area.x));
        const float top = std::max(source.position.y, static_cast<float>(piece.area.y));
        const float right =
            std::min(source.position.x + source.size.x, static_cast<float>(piece.area.x + piece.area.w));
        const float bottom =
            std::min(source.position.y + source.size.y, static_cast<float>(piece.area.y + piece.area.h));
        // Pieces that miss the part, or only touch its edge, share no area with it.
        if (right <= left || bottom <= top) continue;
        const Rect2 within{{left - static_cast<float>(piece.area.x), top - static_cast<float>(piece.area.y)},
                           {right - left, bottom - top}};
        // With source x 2000 .. 2100 shown 200 wide, the first 2048-wide piece gives 48 pixels
        // drawn 96 wide, and the next gives 52 drawn 104 wide, starting at 96.
        const Rect2 shown{{destination.position.x + (left - source.position.x) * sx,
                           destination.position.y + (top - source.position.y) * sy},
                          {(right - left) * sx, (bottom - top) * sy}};
        canvas.draw_texture_region(piece.texture, shown, within, modulate);
    }
}

}  // namespace tolvane
