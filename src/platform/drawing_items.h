#pragma once
// Persistent drawing items of one screen element: a small retained layer over the immediate
// canvas. Each item owns a shape (triangles in its own local frame, built once when the item is
// made), a drawing order, a transform, a colour modulation and a visibility. A frame changes only
// the last three; `draw` then sends every visible item, in drawing order, as one batch of
// triangles: one geometry call for the whole layer, however many items it holds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/math2d.h"

namespace tolvane {

// Triangles in an item's local frame, with the colours they are drawn in before modulation.
struct DrawingShape {
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    bool empty() const { return indices.empty(); }
    // A filled disc about the origin in `color`, its rim fading to nothing over `fringe` (in
    // local units) so a small dot comes out smooth; `segments` below 3 picks them by the radius.
    void add_disc(float radius, Color color, int segments = 0, float fringe = 0.5f);
    // A filled simple polygon (convex or not) in `color`, triangulated once.
    void add_polygon(std::span<const Vec2> points, Color color);
};

class DrawingItems {
  public:
    using Handle = std::int64_t;

    // Makes an item with its shape; it starts visible, at the identity transform, unmodulated.
    Handle create(int order, DrawingShape shape);
    // Frees an item; an unknown handle is ignored.
    void free(Handle item);
    void clear();

    void set_transform(Handle item, const Transform2D& transform);
    void set_modulate(Handle item, Color modulate);
    void set_visible(Handle item, bool visible);

    bool contains(Handle item) const { return find(item) != nullptr; }
    std::size_t size() const { return items_.size(); }
    // Items made since this layer was created (their shapes were built then).
    std::int64_t created() const { return created_; }
    bool visible(Handle item) const;
    Transform2D transform(Handle item) const;
    Color modulate(Handle item) const;

    // Every visible item in drawing order (made-first among equal orders) under the canvas's
    // transform and tint, in one call; nothing when no visible item has a shape.
    void draw(Canvas& canvas);

  private:
    struct Item {
        Handle handle = 0;
        int order = 0;
        DrawingShape shape;
        Transform2D transform;
        Color modulate = Color::white();
        bool visible = true;
    };
    Item* find(Handle item);
    const Item* find(Handle item) const;

    std::vector<Item> items_;  // sorted by (order, handle)
    Handle next_ = 1;
    std::int64_t created_ = 0;
    std::vector<Vertex> batch_vertices_;
    std::vector<int> batch_indices_;
};

}  // namespace tolvane
