/*
 * Records the triangles handed to submit as batches, each with one texture and one blend mode, and
 * lets replay send them on to another canvas. Batches are kept and replayed in the order they
 * came, so overlapping triangles cover each other as they were painted.
 */
#include "platform/canvas_picture.h"

namespace tolvane {

void PictureCanvas::clear() {
    batches_.clear();
    reset_stats();
}

void PictureCanvas::submit(const TextureRef& texture, std::span<const Vertex> vertices,
                           std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    // Consecutive triangles of one texture join one batch, as the screen's backend would.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend())
        batches_.push_back(Batch{texture, blend(), {}, {}});
    Batch& batch = batches_.back();
    // Incoming indices count from zero within their own call, so they move up by the vertices
    // already in the batch: after 4 kept vertices, index 2 becomes 6.
    const int base = static_cast<int>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
    batch.indices.reserve(batch.indices.size() + indices.size());
    for (const int index : indices) batch.indices.push_back(base + index);
}

void PictureCanvas::replay(Canvas& target) const {
    for (const Batch& batch : batches_) {
        target.push_blend(batch.blend);
        target.draw_triangles(batch.vertices, batch.indices, batch.texture);
        target.pop_blend();
    }
}

std::size_t PictureCanvas::triangle_count() const {
    std::size_t count = 0;
    for (const Batch& batch : batches_) count += batch.indices.size() / 3;
    return count;
}

}  // namespace tolvane
