/*
 * Turns the triangles handed to submit into SDL draw calls, holding them in one vertex and index
 * batch until the texture, blend mode or clip changes, or the frame ends. Textures first pass
 * through upload, which keeps SDL copies in a map keyed by texture id and refreshes them by
 * version. A frame runs from begin_frame through the submits to end_frame, which sends what is
 * still waiting. OffscreenCanvas drives the same canvas over a software renderer and a surface
 * that it owns.
 */
#include "platform/sdl/sdl_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/free_memory.h"

namespace tolvane {

namespace {
// Clamps before scaling, so a colour outside 0 .. 1 saturates instead of wrapping in eight bits;
// 0.5 gives 127.5, which rounds to 128.
Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
    for (auto& [id, entry] : uploaded_) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* SdlCanvas::upload(const TextureRef& texture) {
    auto& entry = uploaded_[texture->id()];
    if (entry.texture && entry.version == texture->version()) return entry.texture;
    const Image& image = texture->image();
    if (image.empty()) return nullptr;
    // With an unchanged size the pixels are replaced in place, which spares making a new SDL
    // texture. The pitch is four bytes per pixel.
    if (entry.texture && [&] {
            int w = 0, h = 0;
            SDL_QueryTexture(entry.texture, nullptr, nullptr, &w, &h);
            return w == image.width() && h == image.height();
        }()) {
        SDL_UpdateTexture(entry.texture, nullptr, image.rgba().data(), image.width() * 4);
    } else {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                          image.width(), image.height());
        if (!entry.texture) return nullptr;
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        SDL_UpdateTexture(entry.texture, nullptr, image.rgba().data(), image.width() * 4);
    }
    // Reached only once a copy exists. The weak owner lets prune notice the texture's end without
    // keeping it alive.
    entry.owner = texture;
    entry.version = texture->version();
    return entry.texture;
}

void SdlCanvas::prune() {
    std::int64_t freed = 0;
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.owner.expired()) {
            int w = 0, h = 0;
            if (it->second.texture) SDL_QueryTexture(it->second.texture, nullptr, nullptr, &w, &h);
            freed += static_cast<std::int64_t>(w) * h * 4;
            SDL_DestroyTexture(it->second.texture);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
    // Copies of pictures the game let go of (a closed sortie's atlases): their memory goes back.
    if (freed >= RETURN_FREED_BYTES) return_free_memory();
}

void SdlCanvas::submit(const TextureRef& texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* sdl_texture = texture ? upload(texture) : nullptr;
    if (texture && !sdl_texture) return;
    // The waiting triangles need the previous texture, so they go out before batch_texture_
    // changes. A null texture marks a batch of plain coloured triangles.
    if (sdl_texture != batch_texture_) flush();
    batch_texture_ = sdl_texture;
    batch_blend_ = blend();
    // Indices count from 0 within each submit; with 4 vertices already waiting, index 2 becomes 6.
    const int base = static_cast<int>(batch_vertices_.size());
    for (const auto& v : vertices) {
        batch_vertices_.push_back(
            SDL_Vertex{{v.position.x, v.position.y},
                       {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)},
                       {v.uv.x, v.uv.y}});
    }
    for (int index : indices) batch_indices_.push_back(base + index);
    stats_.triangles += static_cast<std::int64_t>(indices.size() / 3);
}

void SdlCanvas::flush() {
    if (batch_indices_.empty()) return;
    // Textures are shared by both ways of blending, so each batch sets its own.
    const SDL_BlendMode mode = batch_blend_ == BlendMode::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (batch_texture_) SDL_SetTextureBlendMode(batch_texture_, mode);
    SDL_RenderGeometry(renderer_, batch_texture_, batch_vertices_.data(),
                       static_cast<int>(batch_vertices_.size()), batch_indices_.data(),
                       static_cast<int>(batch_indices_.size()));
    ++stats_.batches;
    batch_vertices_.clear();
    batch_indices_.clear();
}

void SdlCanvas::clip_changed() {
    // Triangles already batched belong under the previous clip, so they are drawn before it is
    // replaced.
    flush();
    const auto area = clip();
    if (!area) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that the clip covers at least half of, so neighbouring clips meet without gaps.
    const int x0 = static_cast<int>(std::lround(area->position.x));
    const int y0 = static_cast<int>(std::lround(area->position.y));
    const int x1 = static_cast<int>(std::lround(area->end().x));
    const int y1 = static_cast<int>(std::lround(area->end().y));
    // Edges at 10.4 and 20.6 become 10 and 21, a width of 11; an inverted clip gets size 0, not a
    // negative one.
    const SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlCanvas::begin_frame(Color clear) {
    Canvas::begin_frame(clear);
    SDL_SetRenderDrawColor(renderer_, channel(clear.r), channel(clear.g), channel(clear.b), channel(clear.a));
    SDL_RenderClear(renderer_);
    if (++frames_ % 120 == 0) prune();
}

void SdlCanvas::end_frame() {
    flush();
}

Image SdlCanvas::read_pixels() {
    // Waiting triangles are not in the target yet, so without this the picture would lack them.
    flush();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Image image(w, h);
    if (w > 0 && h > 0) {
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba().data(), w * 4);
    }
    return image;
}

// Stops at the first failure and leaves canvas_ null, which valid() reports. The other methods
// dereference canvas_, so valid() has to hold before they are called.
OffscreenCanvas::OffscreenCanvas(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return;
    canvas_ = std::make_unique<SdlCanvas>(renderer_);
}

OffscreenCanvas::~OffscreenCanvas() {
    // SDL_DestroyRenderer also frees the renderer's textures, so the canvas must destroy its own
    // first. The surface goes last because the renderer draws into it.
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Image OffscreenCanvas::finish() {
    canvas_->end_frame();
    Image image = canvas_->read_pixels();
    // The picture is opaque where the frame was cleared opaque; keep alpha as rendered.
    return image;
}

}  // namespace tolvane
