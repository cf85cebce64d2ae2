/*
 * Builds, copies and generates pixel images in memory and carries them to and from image files.
 * Loading runs from file to bytes to an SDL surface to an `Image`; saving runs through
 * `encode_png` and then to disk. The row copies, the decoder and the encoder all rely on rows of
 * exactly width times four bytes, so code that changes the vector behind `rgba()` must keep its
 * size.
 */
#include "platform/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace tolvane {

// Negative sizes become 0. The pixel count reads `width_` and `height_`, so both must stay
// declared before `pixels_`.
Image::Image(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Rgba8 Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Widened before multiplying, so the byte offset of a large image does not overflow int.
    const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

void Image::set_pixel(int x, int y, Rgba8 colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[at] = colour.r;
    pixels_[at + 1] = colour.g;
    pixels_[at + 2] = colour.b;
    pixels_[at + 3] = colour.a;
}

Image Image::copy_rect(PixelRect rect) const {
    // Both edges are clamped separately, so a rect hanging over the border shrinks and does not
    // shift: on an image 10 wide, x = -2 and w = 5 give columns 0 to 3, a part 3 wide.
    const int x0 = std::clamp(rect.x, 0, width_);
    const int y0 = std::clamp(rect.y, 0, height_);
    const int x1 = std::clamp(rect.x + std::max(0, rect.w), 0, width_);
    const int y1 = std::clamp(rect.y + std::max(0, rect.h), 0, height_);
    Image part(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        std::memcpy(&part.pixels_[static_cast<std::size_t>(y - y0) * part.width_ * 4],
                    &pixels_[(static_cast<std::size_t>(y) * width_ + x0) * 4],
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
    return part;
}

void Image::compose(const Image& source, int x, int y) {
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(width_, x + source.width_);
    const int y1 = std::min(height_, y + source.height_);
    // Without any overlap in x the width below would be zero or negative, and a negative one would
    // turn into a huge byte count. Rows need no such test, as their loop simply does not run.
    if (x1 <= x0) return;
    for (int row = y0; row < y1; ++row) {
        // `x0 - x` skips the source columns cut off on the left: with x = -3, copying starts at
        // source column 3 and canvas column 0.
        std::memcpy(&pixels_[(static_cast<std::size_t>(row) * width_ + x0) * 4],
                    &source.pixels_[(static_cast<std::size_t>(row - y) * source.width_ + (x0 - x)) * 4],
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
}

Image Image::composed(const Image& source, int width, int height, int x, int y) {
    Image canvas(width, height);
    canvas.compose(source, x, y);
    return canvas;
}

namespace {
// Takes over `loaded` and frees it whether or not the conversion succeeds. Null, as from a failed
// load, gives no image.
std::optional<Image> from_surface(SDL_Surface* loaded) {
    if (!loaded) return std::nullopt;
    // SDL names this format by its packed 32-bit value; on a little-endian machine the bytes lie
    // in memory as r, g, b, a, the order `Image` uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may be larger than its width times four.
        std::memcpy(
            &image.rgba()[static_cast<std::size_t>(y) * rgba->w * 4],
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}
}  // namespace

std::optional<Image> decode_image(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return std::nullopt;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return std::nullopt;
    // The 1 makes SDL_image close the stream, also when decoding fails. The stream only borrows
    // `bytes`, which outlives this call.
    return from_surface(IMG_Load_RW(stream, 1));
}

std::optional<Image> load_image_file(const std::filesystem::path& path) {
    const FileText file = read_whole_file(path);
    if (!file) return std::nullopt;
    return decode_image(std::vector<std::uint8_t>(file.text->begin(), file.text->end()));
}

std::vector<std::uint8_t> encode_png(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.empty()) return out;
    // Appends, since the encoder may deliver its output in more than one piece.
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
    };
    stbi_write_png_to_func(sink, &out, image.width(), image.height(), 4, image.rgba().data(),
                           image.width() * 4);
    return out;
}

bool save_png(const Image& image, const std::filesystem::path& path) {
    const auto bytes = encode_png(image);
    // Checked before opening, so an image that encodes to nothing does not truncate an existing
    // file.
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A full disk may only show when the last bytes leave the buffer.
    file.close();
    return !file.fail();
}

Image radial_gradient_image(int size, Rgba8 colour, std::span<const GradientStop> stops) {
    Image image(std::max(0, size), std::max(0, size));
    if (image.empty() || stops.empty()) return image;
    const double radius = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres, so the image is symmetric about its middle.
            const double at = std::hypot(x + 0.5 - radius, y + 0.5 - radius) / radius;
            // Stands when no stop lies at or beyond this distance, as in the corners, where `at`
            // exceeds 1.
            double alpha = stops.back().alpha;
            if (at <= stops.front().offset) {
                alpha = stops.front().alpha;
            } else {
                // Finds the first stop at or beyond `at` and blends from the one before. With
                // stops (0, 1), (0.5, 0.4) and (1, 0), a distance of 0.75 passes the second, gets
                // t = 0.5 and alpha 0.2.
                for (std::size_t i = 1; i < stops.size(); ++i) {
                    if (at > stops[i].offset) continue;
                    const double span = stops[i].offset - stops[i - 1].offset;
                    const double t = span > 0.0 ? (at - stops[i - 1].offset) / span : 1.0;
                    alpha = stops[i - 1].alpha + (stops[i].alpha - stops[i - 1].alpha) * t;
                    break;
                }
            }
            // The stops scale the colour's own alpha: 0.2 of 255 is stored as 51.
            const double scaled = std::clamp(alpha, 0.0, 1.0) * colour.a;
            image.set_pixel(
                x, y, Rgba8{colour.r, colour.g, colour.b, static_cast<std::uint8_t>(std::lround(scaled))});
        }
    }
    return image;
}

}  // namespace tolvane
