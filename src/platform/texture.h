#pragma once
// A drawable image. The pixels stay on the CPU side (tests, masks and headless runs need them);
// a canvas backend uploads a texture the first time it draws it and again after `update`.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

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

}  // namespace tolvane
