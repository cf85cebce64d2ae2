#include "platform/texture.h"

namespace tolvane {

namespace {
std::atomic<std::uint64_t> next_texture_id{1};
}

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), name_(std::move(name)), id_(next_texture_id.fetch_add(1)) {}

void Texture::update(Image image) {
    image_ = std::move(image);
    ++version_;
}

}  // namespace tolvane
