#pragma once
// The SDL implementation of the canvas: every primitive becomes SDL_RenderGeometry triangles,
// batched while the texture stays the same.

#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

namespace tolvane {

class SdlCanvas final : public Canvas {
  public:
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;

    void begin_frame(Color clear) override;
    void end_frame() override;
    void flush();
    // Reads the current target back as an image.
    Image read_pixels();

  protected:
    void submit(const TextureRef& texture, std::span<const Vertex> vertices,
                std::span<const int> indices) override;
    void clip_changed() override;
    void blend_changed() override { flush(); }

  private:
    struct Uploaded {
        std::weak_ptr<Texture> owner;
        std::uint64_t version = 0;
        SDL_Texture* texture = nullptr;
    };
    SDL_Texture* upload(const TextureRef& texture);
    // Destroys the copies of textures that are gone; when they held this much, the process hands
    // the freed memory back.
    void prune();
    static constexpr std::int64_t RETURN_FREED_BYTES = 4 << 20;

    SDL_Renderer* renderer_;
    std::unordered_map<std::uint64_t, Uploaded> uploaded_;
    std::vector<SDL_Vertex> batch_vertices_;
    std::vector<int> batch_indices_;
    SDL_Texture* batch_texture_ = nullptr;
    BlendMode batch_blend_ = BlendMode::normal;
    std::int64_t frames_ = 0;
};

// Renders drawing into an off-screen picture with the software renderer (no display needed).
class OffscreenCanvas {
  public:
    OffscreenCanvas(int width, int height);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool valid() const { return canvas_ != nullptr; }
    Canvas& canvas() { return *canvas_; }
    void begin(Color clear) { canvas_->begin_frame(clear); }
    Image finish();

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
};

}  // namespace tolvane
