#pragma once
// CPU images: 8-bit RGBA pixels, row by row, no padding. Atlases, masks and generated art are
// built from these; the canvas uploads them as textures when it first draws them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvane {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class Image {
  public:
    Image() = default;
    Image(int width, int height);  // transparent black

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    Rgba8 pixel(int x, int y) const;  // transparent outside the image
    void set_pixel(int x, int y, Rgba8 colour);

    const std::vector<std::uint8_t>& rgba() const { return pixels_; }
    std::vector<std::uint8_t>& rgba() { return pixels_; }

    // A new image holding the part of this one inside `rect` (clipped to the image).
    Image copy_rect(PixelRect rect) const;
    // Copies `source` onto this image with its top-left corner at (x, y), replacing pixels
    // (no blending); parts outside this image are dropped.
    void compose(const Image& source, int x, int y);
    // An image of `width` x `height`, transparent, with `source` composed at (x, y).
    static Image composed(const Image& source, int width, int height, int x, int y);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// One stop of a radial gradient: the alpha at a fraction of the radius.
struct GradientStop {
    double offset = 0.0;
    double alpha = 0.0;
};

// A square image of `size` px in one colour whose alpha runs from the centre to the rim through
// the stops (sorted by offset; linear between them, the first stop's alpha inside it, the last
// one's beyond it). Blooms and lights are drawn from these.
Image radial_gradient_image(int size, Rgba8 colour, std::span<const GradientStop> stops);

// Decodes PNG (and whatever SDL_image reads) from bytes or a file.
std::optional<Image> decode_image(const std::vector<std::uint8_t>& bytes);
std::optional<Image> load_image_file(const std::filesystem::path& path);
// Writes a PNG with no time chunk, so the same pixels always give the same bytes.
bool save_png(const Image& image, const std::filesystem::path& path);
std::vector<std::uint8_t> encode_png(const Image& image);

}  // namespace tolvane
