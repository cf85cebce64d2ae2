#pragma once
// A picture kept between frames: a canvas that keeps the triangles drawn on it, already
// transformed and tinted, so that a scene which changes only now and then is painted once and
// shown on every frame until it is painted again.

#include <vector>

#include "platform/canvas.h"

namespace tolvane {

class PictureCanvas final : public Canvas {
  public:
    // Forgets the picture; drawing afterwards starts a new one.
    void clear();
    bool empty() const { return batches_.empty(); }
    // Draws the kept picture on `target` under the target's own transform and tint.
    void replay(Canvas& target) const;
    // Triangles kept, for tests and the drawing bench.
    std::size_t triangle_count() const;

  protected:
    void submit(const TextureRef& texture, std::span<const Vertex> vertices,
                std::span<const int> indices) override;

  private:
    struct Batch {
        TextureRef texture;
        BlendMode blend = BlendMode::normal;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches_;
};

}  // namespace tolvane
