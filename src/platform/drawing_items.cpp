/*
 * Keeps shapes as triangles in item-local space and merges the visible ones into a single canvas
 * call. Creating an item inserts it at its sorted place, the setters look it up by handle, and
 * draw walks the list from front to back. Transform and tint are applied to copies in two buffers
 * that stay allocated between frames, so the stored shapes remain unchanged and repeated changes
 * do not add up.
 */
#include "platform/drawing_items.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvane {

// Adds a centre vertex, then an inner and an outer one for each segment. The two rings lie half a
// fringe inside and outside the radius, and the blend from full colour to zero alpha between them
// makes the soft edge.
void DrawingShape::add_disc(float radius, Color color, int segments, float fringe) {
    // Written as a negation so that a NaN radius, which fails every ordered comparison, is turned
    // away too.
    if (!(radius > 0.0f)) return;
    // Radius 5 gives 20 segments; radius 1 would give 4 and is raised to 8, and anything above 12
    // stays at 48.
    if (segments < 3) segments = std::clamp(static_cast<int>(std::ceil(radius * 4.0f)), 8, 48);
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({{0.0f, 0.0f}, color, {}});
    const float inner = std::max(0.0f, radius - fringe * 0.5f);
    const float outer = radius + fringe * 0.5f;
    const Color rim = color.with_alpha(0.0f);
    for (int k = 0; k < segments; ++k) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
        const Vec2 way{std::cos(angle), std::sin(angle)};
        vertices.push_back({way * inner, color, {}});
        vertices.push_back({way * outer, rim, {}});
    }
    for (int k = 0; k < segments; ++k) {
        // The last segment wraps round to the first ring vertices and so closes the disc. With
        // base 0, segment 1 has its inner vertex at 3 and its outer one at 4.
        const int k1 = (k + 1) % segments;
        const int in0 = base + 1 + 2 * k, out0 = in0 + 1;
        const int in1 = base + 1 + 2 * k1, out1 = in1 + 1;
        indices.insert(indices.end(), {base, in0, in1});
        indices.insert(indices.end(), {in0, out0, out1, in0, out1, in1});
    }
}

void DrawingShape::add_polygon(std::span<const Vec2> points, Color color) {
    const std::vector<int> triangles = triangulate_polygon(points);
    // Leaves before any vertex is added, so a polygon that yields no triangles does not change the
    // shape.
    if (triangles.empty()) return;
    const int base = static_cast<int>(vertices.size());
    for (const Vec2& point : points) vertices.push_back({point, color, {}});
    for (int index : triangles) indices.push_back(base + index);
}

DrawingItems::Handle DrawingItems::create(int order, DrawingShape shape) {
    Item item;
    item.handle = next_++;
    item.order = order;
    item.shape = std::move(shape);
    ++created_;
    // Handles grow, so an item goes after every item of its order already made.
    const auto at = std::upper_bound(items_.begin(), items_.end(), order,
                                     [](int value, const Item& other) { return value < other.order; });
    items_.insert(at, std::move(item));
    return next_ - 1;
}

// The list is sorted by order first, so a handle has to be searched for one by one.
void DrawingItems::free(Handle item) {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.handle == item; });
    if (found != items_.end()) items_.erase(found);
}

void DrawingItems::clear() {
    // The handle counter keeps running, so a handle from before the clearing cannot match an item
    // made later.
    items_.clear();
}

// The pointer holds only until the next create, free or clear, since those may move or destroy the
// items.
DrawingItems::Item* DrawingItems::find(Handle item) {
    for (Item& i : items_)
        if (i.handle == item) return &i;
    return nullptr;
}

const DrawingItems::Item* DrawingItems::find(Handle item) const {
    for (const Item& i : items_)
        if (i.handle == item) return &i;
    return nullptr;
}

void DrawingItems::set_transform(Handle item, const Transform2D& transform) {
    if (Item* found = find(item)) found->transform = transform;
}

void DrawingItems::set_modulate(Handle item, Color modulate) {
    if (Item* found = find(item)) found->modulate = modulate;
}

void DrawingItems::set_visible(Handle item, bool visible) {
    if (Item* found = find(item)) found->visible = visible;
}

bool DrawingItems::visible(Handle item) const {
    const Item* found = find(item);
    return found && found->visible;
}

Transform2D DrawingItems::transform(Handle item) const {
    const Item* found = find(item);
    return found ? found->transform : Transform2D::identity();
}

Color DrawingItems::modulate(Handle item) const {
    const Item* found = find(item);
    return found ? found->modulate : Color::white();
}

void DrawingItems::draw(Canvas& canvas) {
    batch_vertices_.clear();
    batch_indices_.clear();
    for (const Item& item : items_) {
        if (!item.visible || item.shape.empty() || item.modulate.a <= 0.0f) continue;
        // Each shape counts its indices from zero, so they shift by the vertices merged before it:
        // after a shape of 17 vertices, index 0 of the next one becomes 17.
        const int base = static_cast<int>(batch_vertices_.size());
        for (const Vertex& vertex : item.shape.vertices)
            batch_vertices_.push_back(
                {item.transform.apply(vertex.position), vertex.color * item.modulate, vertex.uv});
        for (int index : item.shape.indices) batch_indices_.push_back(base + index);
    }
    if (batch_indices_.empty()) return;
    canvas.draw_triangles(batch_vertices_, batch_indices_);
}

}  // namespace tolvane
