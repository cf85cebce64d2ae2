/*
 * Gives each texture an id and a version that changes with its pixels, and caches sheet cut-outs
 * under both, so an updated sheet is cut afresh.
 */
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

TextureRegion SheetRegions::region(const TextureRef& sheet, PixelRect rect) {
    if (!sheet) return {};
    const Key key{sheet->id(), sheet->version(), rect.x, rect.y, rect.w, rect.h};
    auto found = cuts_.find(key);
    if (found == cuts_.end()) {
        Image cut = sheet->image().copy_rect(rect);
        TextureRef made = cut.empty() ? nullptr : make_texture(std::move(cut), sheet->name());
        // An empty cut is stored as null too, so asking again does not repeat the copy.
        found = cuts_.emplace(key, std::move(made)).first;
    }
    return TextureRegion::whole(found->second);
}

}  // namespace tolvane
