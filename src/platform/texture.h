#pragma once
// A drawable image. The pixels stay on the CPU side (tests, masks and headless runs need them);
// a canvas backend uploads a texture the first time it draws it and again after `update`.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/image.h"
#include "platform/math2d.h"

namespace tolvane {

class Texture {
  public:
    explicit Texture(Image image, std::string name = {});

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    Vec2 size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }
    const Image& image() const { return image_; }
    const std::string& name() const { return name_; }

    // Replaces the pixels (generated images that change, render results).
    void update(Image image);

    // Identity and version for backend caches: ids are never reused within a process.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

  private:
    Image image_;
    std::string name_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;

inline TextureRef make_texture(Image image, std::string name = {}) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

// A rectangle of a texture shown as an image of its own (an atlas frame).
struct TextureRegion {
    TextureRef texture;
    PixelRect region;

    bool valid() const { return texture && region.w > 0 && region.h > 0; }
    Vec2 size() const { return {static_cast<float>(region.w), static_cast<float>(region.h)}; }
    static TextureRegion whole(TextureRef texture) {
        TextureRegion out{std::move(texture), {}};
        if (out.texture) out.region = {0, 0, out.texture->width(), out.texture->height()};
        return out;
    }
};

// Regions of a sprite sheet drawn without bleeding: a filtered draw of a region reads the pixels
// just outside it, so a tile shows a seam of its neighbour. Each region asked for is cut out of
// the sheet into an image of its own (kept while the sheet is the same texture and version), so
// nothing beyond its edge is in reach.
class SheetRegions {
  public:
    // The region `rect` of `sheet` as a whole texture of its own; invalid when the sheet is
    // missing or the rectangle holds no pixel of it.
    TextureRegion region(const TextureRef& sheet, PixelRect rect);
    std::size_t size() const { return cuts_.size(); }
    void clear() { cuts_.clear(); }

  private:
    using Key = std::tuple<std::uint64_t, std::uint64_t, int, int, int, int>;
    std::map<Key, TextureRef> cuts_;
};

}  // namespace tolvane
