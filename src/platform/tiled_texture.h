#pragma once
// Images as textures for drawing, cut into pieces when they are larger than phone GPUs take.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class Canvas;
class ContentFiles;

// Phone GPUs take no texture wider or taller than this: a larger image is cut into pieces.
inline constexpr int MAX_TEXTURE_SIDE = 2048;

// An image held as pieces no wider or taller than MAX_TEXTURE_SIDE, each with its place in the
// whole image; an image within the limit is one piece.
struct TiledTexture {
    struct Piece {
        TextureRef texture;
        PixelRect area;  // in the whole image's pixels
    };
    int width = 0;
    int height = 0;
    std::vector<Piece> pieces;

    bool valid() const { return !pieces.empty(); }
    Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
};

// Cuts an image into pieces of at most `max_side` on each side, row by row from the top left.
TiledTexture split_texture(const Image& image, const std::string& name = {}, int max_side = MAX_TEXTURE_SIDE);
// Loads a packaged image as a texture, cut into pieces when it is too large; none when the image
// is missing or unreadable.
std::optional<TiledTexture> load_texture(const ContentFiles& content, std::string_view relative);
// Draws the part `source` (in whole-image pixels) of a cut texture into `destination`: each piece
// the part crosses gives its own share.
void draw_texture_part(Canvas& canvas, const TiledTexture& texture, const Rect2& destination,
                       const Rect2& source, Color modulate = Color::white());

}  // namespace tolvane
