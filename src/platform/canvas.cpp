/*
 * Turns shapes, images and text into vertex-coloured triangles and keeps the transform, tint, clip
 * and blend stacks they are drawn under. Shape calls transform their points to output pixels
 * first, then build a solid core and a fading rim in fill_transformed or stroke_transformed, so
 * the rim has the same width at any scale. Textures and caller-supplied triangles skip that step.
 * Both paths end in send, which applies the tint and hands the batch to the backend's submit.
 * RecordingCanvas overrides the draw calls and stores commands, with the same transform and tint
 * applied, in place of making triangles.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/font.h"

namespace tolvane {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// A list shorter than the outline repeats its last colour: with two colours for four points,
// points 1, 2 and 3 share colors[1]. An empty list draws white, which leaves the tint as the only
// colour.
Color color_at(std::span<const Color> colors, std::size_t i) {
    if (colors.empty()) return Color::white();
    return colors.size() == 1 ? colors[0] : colors[std::min(i, colors.size() - 1)];
}

// Shoelace sum over the closed outline. The sign tells the winding and is what callers use; the
// unit square (0,0), (1,0), (1,1), (0,1) gives 1, and the same corners in reverse give -1. An
// empty outline gives 0.
float signed_area(std::span<const Vec2> points) {
    float area = 0.0f;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        area += a.cross(b);
    }
    return area * 0.5f;
}

// Outward offset direction at a corner between two edges, scaled so the offset edges stay
// parallel at the given distance (a miter), clamped so sharp spikes do not fly off.
Vec2 miter(Vec2 normal_in, Vec2 normal_out) {
    Vec2 sum = normal_in + normal_out;
    const float len2 = sum.length_squared();
    // Opposite normals, as on a line that doubles back on itself, cancel out and leave no
    // direction to normalise, so the incoming edge's normal is used.
    if (len2 < 1e-8f) return normal_in;
    sum = sum / std::sqrt(len2);
    // Dividing by the cosine of half the turn lengthens the offset: normals (1,0) and (0,1) give a
    // cosine of about 0.707 and the offset (1,1). The floor of 0.25 limits the result to four
    // times the edge distance.
    const float cos_half = std::max(0.25f, sum.dot(normal_in));
    return sum / cos_half;
}

// Compares the point's side of the three edges, so it works for either winding. A point exactly on
// an edge or corner has a zero there and counts as inside.
bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = (b - a).cross(p - a);
    const float d2 = (c - b).cross(p - b);
    const float d3 = (a - c).cross(p - c);
    const bool has_neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool has_pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(has_neg && has_pos);
}
}  // namespace

// Ear clipping: repeatedly finds a convex corner whose triangle holds no other outline point,
// emits that triangle and removes the corner from the ring. The result indexes the caller's
// points, not the ring, so callers can attach colours or move vertices afterwards.
std::vector<int> triangulate_polygon(std::span<const Vec2> points) {
    std::vector<int> triangles;
    const int n = static_cast<int>(points.size());
    if (n < 3) return triangles;
    std::vector<int> ring(n);
    // The ring is put into positive winding, by reversing the index order if needed, because the
    // ear test below takes a positive cross product to mean a convex corner.
    const bool counter_clockwise = signed_area(points) > 0.0f;
    for (int i = 0; i < n; ++i) ring[i] = counter_clockwise ? i : n - 1 - i;
    // A simple polygon of n corners splits into n - 2 triangles: a square gives 2, so 6 indices.
    triangles.reserve(static_cast<std::size_t>(n - 2) * 3);
    int guard = 0;
    // Each pass removes exactly one corner, clipped or dropped, so the loop ends after n - 3
    // passes; the guard is a further upper bound.
    while (ring.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        const int m = static_cast<int>(ring.size());
        for (int i = 0; i < m; ++i) {
            const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const Vec2 a = points[ia], b = points[ib], c = points[ic];
            if ((b - a).cross(c - b) <= 0.0f) continue;  // reflex or flat corner: not an ear
            bool inside = false;
            for (int j = 0; j < m && !inside; ++j) {
                const int k = ring[j];
                // The triangle's own corners are skipped by index, since point_in_triangle would
                // count them as inside and no ear would ever be found.
                if (k == ia || k == ib || k == ic) continue;
                inside = point_in_triangle(points[k], a, b, c);
            }
            if (inside) continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            ring.erase(ring.begin() + i);
            clipped = true;
            // The erase shifts the ring and makes m stale, so the search restarts from the first
            // corner.
            break;
        }
        if (!clipped) {
            // Self-touching or degenerate outline: drop the flattest corner and go on, so
            // broken data still draws something rather than hanging.
            ring.erase(ring.begin());
        }
    }
    if (ring.size() == 3) {
        const Vec2 a = points[ring[0]], b = points[ring[1]], c = points[ring[2]];
        // The last three corners need no ear test, only a nonzero area, so collinear leftovers add
        // nothing.
        if ((b - a).cross(c - b) != 0.0f) triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
    }
    return triangles;
}

// The base entry stays for the canvas's whole life, so transform() can read back() without a
// check.
Canvas::Canvas() {
    transforms_.push_back(Transform2D::identity());
}

// An entry holds the full product of the pushes below it, so drawing reads one matrix and popping
// only drops an entry.
void Canvas::push_transform(const Transform2D& local) {
    transforms_.push_back(transforms_.back() * local);
}

void Canvas::pop_transform() {
    // An unmatched pop is ignored, which keeps the base entry in place.
    if (transforms_.size() > 1) transforms_.pop_back();
}

// Picks the side count from the radius in output pixels, so a zoomed circle stays round. Radius 15
// at scale 2 is 30 pixels: 27 + 8 = 35 sides. A 2-pixel circle is raised to 12, and large ones
// stop at 128.
int Canvas::auto_segments(float radius) const {
    const float pixels = radius * transform().mean_scale();
    return std::clamp(static_cast<int>(std::ceil(pixels * 0.9f)) + 8, 12, 128);
}

// Expects points already in output pixels, since fringe_ is measured there. Vertices 0 to n - 1
// are the core and, with a fringe, n to 2n - 1 are the rim, so rim vertex n + i belongs to corner
// i.
void Canvas::fill_transformed(std::span<const Vec2> points, std::span<const Color> colors) {
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    auto& vertices = scratch_vertices_;
    auto& indices = scratch_indices_;
    vertices.clear();
    indices.clear();
    for (int i = 0; i < n; ++i) vertices.push_back({points[i], color_at(colors, i), {}});
    // Triangulated from the true outline, before the core vertices move inward; moving them keeps
    // the indices usable.
    for (int index : triangulate_polygon(points)) indices.push_back(index);
    if (fringe_ > 0.0f) {
        // The fringe straddles the true edge: the solid core shrinks by half of it and the
        // transparent rim grows by the other half, so edge pixels get their real coverage.
        const float outward = signed_area(points) > 0.0f ? -1.0f : 1.0f;
        // With a fringe of 1, a 10 by 10 square gets a 9 by 9 solid core and an 11 by 11
        // transparent rim.
        const float half = fringe_ * 0.5f;
        for (int i = 0; i < n; ++i) {
            const Vec2 prev = points[(i + n - 1) % n], here = points[i], next = points[(i + 1) % n];
            const Vec2 normal_in = (here - prev).perpendicular().normalized() * outward;
            const Vec2 normal_out = (next - here).perpendicular().normalized() * outward;
            const Vec2 offset = miter(normal_in, normal_out) * half;
            vertices[i].position = here - offset;
            vertices.push_back({here + offset, color_at(colors, i).with_alpha(0.0f), {}});
        }
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            // Two triangles per edge join core corners i and j to their rim partners; the modulo
            // closes the band at the last corner.
            indices.insert(indices.end(), {i, j, n + j, i, n + j, n + i});
        }
    }
    send(nullptr, vertices, indices);
}

// Builds a strip along the points, with positions and width both in output pixels. Four vertices
// are written per point even when the fringe is off, so the index arithmetic can rely on a stride
// of 4.
void Canvas::stroke_transformed(std::span<const Vec2> points, std::span<const Color> colors, float width,
                                bool closed) {
    const int n = static_cast<int>(points.size());
    if (n < 2) return;
    // A line thinner than a pixel draws one pixel wide and fades instead.
    float alpha_scale = 1.0f;
    // A width of 0.25 draws one pixel wide at a quarter of the alpha; a negative width ends up
    // fully transparent.
    if (width < 1.0f) {
        alpha_scale = std::max(0.0f, width);
        width = 1.0f;
    }
    // Width 4 with fringe 1 gives half 2, a core reaching 1.5 and a rim reaching 2.5 from the
    // centre line. At width 1 the core would shrink to nothing, so it is held at half of half,
    // 0.25.
    const float half = width * 0.5f;
    // As for fills, the fringe straddles the stroke's true edge.
    const float core = std::max(half - fringe_ * 0.5f, half * 0.5f);
    auto& vertices = scratch_vertices_;
    auto& indices = scratch_indices_;
    vertices.clear();
    indices.clear();
    auto edge_normal = [&](int a, int b) { return (points[b] - points[a]).perpendicular().normalized(); };
    for (int i = 0; i < n; ++i) {
        Vec2 offset;
        // A closed outline has neighbours on both sides of every point and is mitred throughout.
        // An open one has a single edge at either end, so those ends are cut square to it.
        if (closed) {
            offset = miter(edge_normal((i + n - 1) % n, i), edge_normal(i, (i + 1) % n));
        } else if (i == 0) {
            offset = edge_normal(0, 1);
        } else if (i == n - 1) {
            offset = edge_normal(n - 2, n - 1);
        } else {
            offset = miter(edge_normal(i - 1, i), edge_normal(i, i + 1));
        }
        Color c = color_at(colors, i);
        c.a *= alpha_scale;
        const Vec2 p = points[i];
        // Per point: core left, core right, fringe left, fringe right.
        vertices.push_back({p + offset * core, c, {}});
        vertices.push_back({p - offset * core, c, {}});
        vertices.push_back({p + offset * (half + fringe_ * 0.5f), c.with_alpha(0.0f), {}});
        vertices.push_back({p - offset * (half + fringe_ * 0.5f), c.with_alpha(0.0f), {}});
    }
    // The closed case adds the segment from the last point back to the first. Open ends get no rim
    // across them; the fringe runs only along the two sides.
    const int segments = closed ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        // For three closed points, the last segment s = 2 has a = 8 and b = 0, which reuses the
        // first point's vertices.
        const int a = 4 * s, b = 4 * ((s + 1) % n);
        indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        // One fading band on each side: core left out to fringe left, then core right out to
        // fringe right.
        if (fringe_ > 0.0f) {
            indices.insert(indices.end(), {a + 2, a, b, a + 2, b, b + 2});
            indices.insert(indices.end(), {a + 1, a + 3, b + 3, a + 1, b + 3, b + 1});
        }
    }
    send(nullptr, vertices, indices);
}

void Canvas::draw_line(Vec2 from, Vec2 to, Color color, float width) {
    const Vec2 points[2] = {from, to};
    const Color colors[1] = {color};
    // Goes through the virtual call, which does the counting and the transform, so neither is done
    // here.
    draw_polyline(points, colors, width, false);
}

// The width is scaled by the transform's mean scale because stroking happens after the transform.
// Under uneven scale or shear the line therefore keeps one even width in every direction.
void Canvas::draw_polyline(std::span<const Vec2> points, std::span<const Color> colors, float width,
                           bool closed) {
    // Counted before the point check, so a call with too few points still adds one though it draws
    // nothing.
    ++stats_.geometry_calls;
    std::vector<Vec2> transformed(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) transformed[i] = transform().apply(points[i]);
    stroke_transformed(transformed, colors, width * transform().mean_scale(), closed);
}

void Canvas::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors) {
    ++stats_.geometry_calls;
    std::vector<Vec2> transformed(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) transformed[i] = transform().apply(points[i]);
    fill_transformed(transformed, colors);
}

void Canvas::draw_circle(Vec2 center, float radius, Color color, int segments) {
    if (radius <= 0.0f) return;
    ++stats_.geometry_calls;
    // One or two sides cannot enclose an area, so such counts also fall back to the automatic
    // choice.
    if (segments <= 2) segments = auto_segments(radius);
    std::vector<Vec2> ring(static_cast<std::size_t>(segments));
    // Stops before the full turn: the fill joins the last point to the first, and a repeated point
    // would add an edge of no length. Transforming the points singly lets shear turn the circle
    // into an ellipse.
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        ring[i] = transform().apply(center + Vec2(std::cos(angle), std::sin(angle)) * radius);
    }
    const Color colors[1] = {color};
    fill_transformed(ring, colors);
}

void Canvas::draw_arc(Vec2 center, float radius, float start, float end, int segments, Color color,
                      float width) {
    if (radius <= 0.0f) return;
    ++stats_.geometry_calls;
    // The automatic count is the full circle's share, rounded up to whole quarters, and at least
    // 4. One radian counts as one quarter, so a 35-sided circle gives 35 * 1 / 4 = 8. Multiplying
    // before the integer division keeps that share from becoming 0.
    if (segments <= 0)
        segments = std::max(4, auto_segments(radius) *
                                   static_cast<int>(std::ceil(std::fabs(end - start) / (2 * kPi) * 4)) / 4);
    // One more point than segments, because an open arc needs both of its ends.
    std::vector<Vec2> points(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const float angle = start + (end - start) * static_cast<float>(i) / static_cast<float>(segments);
        points[i] = transform().apply(center + Vec2(std::cos(angle), std::sin(angle)) * radius);
    }
    const Color colors[1] = {color};
    stroke_transformed(points, colors, width * transform().mean_scale(), false);
}

void Canvas::draw_ring(Vec2 center, float inner_radius, float outer_radius, Color color, int segments) {
    if (outer_radius <= inner_radius || outer_radius <= 0.0f) return;
    ++stats_.geometry_calls;
    if (segments <= 2) segments = auto_segments(outer_radius);
    // Drawn as a closed stroke along the middle radius: radii 8 and 12 become a circle of radius
    // 10 stroked 4 wide. The side count comes from the outer radius, where flat sides show most.
    const float middle = (inner_radius + outer_radius) * 0.5f;
    std::vector<Vec2> points(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        points[i] = transform().apply(center + Vec2(std::cos(angle), std::sin(angle)) * middle);
    }
    const Color colors[1] = {color};
    stroke_transformed(points, colors, (outer_radius - inner_radius) * transform().mean_scale(), true);
}

void Canvas::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
    // Listed around the perimeter, so the same four corners serve as a fill or a closed outline.
    // The outline is centred on the rectangle's edge, half of its width outside.
    const Vec2 corners[4] = {
        rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    const Color colors[1] = {color};
    if (filled) {
        draw_polygon(corners, colors);
    } else {
        draw_polyline(corners, colors, width, true);
    }
}

void Canvas::draw_texture(const TextureRef& texture, const Rect2& destination, Color modulate) {
    if (!texture) return;
    draw_texture_region(texture, destination, Rect2({0, 0}, texture->size()), modulate);
}

void Canvas::draw_texture_region(const TextureRef& texture, const Rect2& destination, const Rect2& source,
                                 Color modulate) {
    // The size check also protects the divisions below from a zero width or height.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    ++stats_.geometry_calls;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Texture pixels become 0..1 coordinates: x = 32 in a texture 128 wide is 0.25.
    const Vec2 uv0(source.position.x / tw, source.position.y / th);
    const Vec2 uv1(source.end().x / tw, source.end().y / th);
    const Vec2 p0 = destination.position, p1 = destination.end();
    // The four corners are transformed one by one, so rotation and shear carry over to the image.
    // No fringe is added, so the quad covers exactly the destination.
    const Vertex quad[4] = {
        {transform().apply(p0), modulate, uv0},
        {transform().apply({p1.x, p0.y}), modulate, {uv1.x, uv0.y}},
        {transform().apply(p1), modulate, uv1},
        {transform().apply({p0.x, p1.y}), modulate, {uv0.x, uv1.y}},
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    send(texture, quad, indices);
}

void Canvas::draw_region(const TextureRegion& region, const Rect2& destination, Color modulate) {
    if (!region.valid()) return;
    draw_texture_region(region.texture, destination,
                        Rect2(static_cast<float>(region.region.x), static_cast<float>(region.region.y),
                              static_cast<float>(region.region.w), static_cast<float>(region.region.h)),
                        modulate);
}

void Canvas::draw_triangles(std::span<const Vertex> vertices, std::span<const int> indices,
                            const TextureRef& texture) {
    if (vertices.empty()) return;
    ++stats_.geometry_calls;
    // Works on a copy, as the caller's vertices are read-only and still untransformed.
    auto& transformed = scratch_vertices_;
    transformed.assign(vertices.begin(), vertices.end());
    for (auto& vertex : transformed) vertex.position = transform().apply(vertex.position);
    if (indices.empty()) {
        auto& sequential = scratch_indices_;
        // Rounds down to whole triangles: 8 vertices give 6 indices and the last two are left out.
        sequential.resize(transformed.size() / 3 * 3);
        for (std::size_t i = 0; i < sequential.size(); ++i) sequential[i] = static_cast<int>(i);
        send(texture, transformed, sequential);
        return;
    }
    // Indices that point past the vertices are dropped with their triangle.
    std::vector<int> valid;
    valid.reserve(indices.size());
    // The i + 2 bound also leaves out an incomplete triple at the end of the list.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int n = static_cast<int>(transformed.size());
        if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0 || indices[i] >= n ||
            indices[i + 1] >= n || indices[i + 2] >= n)
            continue;
        valid.insert(valid.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    send(texture, transformed, valid);
}

void Canvas::draw_text(Font& font, std::string_view text, Vec2 position, int size, Color color) {
    if (text.empty()) return;
    const TextureRef run = font.render(text, size);
    if (!run) return;
    // The rendered run is larger than the text by the oversample factor, so its size is divided by
    // it: a 200 by 40 texture at factor 2 covers 100 by 20 units. The text colour goes in as the
    // texture's tint.
    draw_texture(run, Rect2(position, run->size() / font.oversample()), color);
}

void Canvas::push_modulate(Color tint) {
    modulates_.push_back(modulates_.back() * tint);
}

void Canvas::pop_modulate() {
    // The first entry is the white base that send and modulate() read, so it is never popped.
    if (modulates_.size() > 1) modulates_.pop_back();
}

void Canvas::push_clip(const Rect2& rect) {
    // All four corners are needed: under rotation any of them can be the extreme one, and the clip
    // becomes the upright box around them.
    const Vec2 corners[4] = {
        transform().apply(rect.position), transform().apply({rect.end().x, rect.position.y}),
        transform().apply(rect.end()), transform().apply({rect.position.x, rect.end().y})};
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    // A clip can only narrow the one outside it. Because the stored entry is already the
    // intersection, pop_clip restores the outer clip by dropping one entry.
    if (!clips_.empty()) {
        const Rect2& outer = clips_.back();
        low = {std::max(low.x, outer.position.x), std::max(low.y, outer.position.y)};
        high = {std::min(high.x, outer.end().x), std::min(high.y, outer.end().y)};
    }
    // Clips that do not overlap give high below low, as with x from 120 to 150 inside 0 to 100;
    // the size is then held at 0. This empty clip stays distinct from having no clip at all.
    clips_.push_back(Rect2(low, {std::max(0.0f, high.x - low.x), std::max(0.0f, high.y - low.y)}));
    clip_changed();
}

void Canvas::pop_clip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    clip_changed();
}

void Canvas::send(const TextureRef& texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    const Color tint = modulates_.back();
    // White changes nothing, so the common untinted case is submitted without a copy.
    if (tint == Color::white()) {
        submit(texture, vertices, indices);
        return;
    }
    // Needs a buffer of its own: `vertices` often views scratch_vertices_, and a vector must not
    // be assigned from its own elements.
    tinted_vertices_.assign(vertices.begin(), vertices.end());
    for (auto& vertex : tinted_vertices_) vertex.color = vertex.color * tint;
    submit(texture, tinted_vertices_, indices);
}

void Canvas::push_blend(BlendMode mode) {
    const BlendMode before = blends_.back();
    blends_.push_back(mode);
    // Told only on a real change, after the stack is updated, so nested pushes of one mode do not
    // split the backend's batches.
    if (mode != before) blend_changed();
}

void Canvas::pop_blend() {
    if (blends_.size() <= 1) return;
    const BlendMode before = blends_.back();
    blends_.pop_back();
    if (blends_.back() != before) blend_changed();
}

// Drops tints, blends and clips left over from the previous frame, telling the backend only where
// something changed. The transform stack and fringe width are left as they are, and the clear
// colour is not used at this level.
void Canvas::begin_frame(Color) {
    reset_stats();
    modulates_.assign(1, Color::white());
    if (blends_.size() > 1) {
        const BlendMode before = blends_.back();
        blends_.assign(1, BlendMode::normal);
        if (before != BlendMode::normal) blend_changed();
    }
    if (!clips_.empty()) {
        clips_.clear();
        clip_changed();
    }
}

void Canvas::end_frame() {}

// Takes the clip and blend in force at the moment of the call, so later pushes and pops do not
// alter the command. The returned reference is for filling in the rest at once; the next record
// may reallocate the list and invalidate it.
RecordingCanvas::Command& RecordingCanvas::record(Kind kind) {
    ++stats_.geometry_calls;
    commands_.push_back(Command{kind, {}, {}, 0.0f, 0.0f, nullptr, {}, {}, 0, clip(), blend()});
    return commands_.back();
}

std::size_t RecordingCanvas::count(Kind kind) const {
    return static_cast<std::size_t>(std::count_if(commands_.begin(), commands_.end(),
                                                  [kind](const Command& c) { return c.kind == kind; }));
}

void RecordingCanvas::draw_line(Vec2 from, Vec2 to, Color color, float width) {
    auto& c = record(Kind::line);
    c.points = {transform().apply(from), transform().apply(to)};
    // The tint is multiplied in here because recorded calls never reach send.
    c.colors = {color * Canvas::modulate()};
    // Kept as passed, without the transform's scale, unlike the radii recorded for circles, arcs
    // and rings.
    c.width = width;
}

void RecordingCanvas::draw_polyline(std::span<const Vec2> points, std::span<const Color> colors, float width,
                                    bool closed) {
    auto& c = record(Kind::polyline);
    for (Vec2 p : points) c.points.push_back(transform().apply(p));
    for (const Color& color : colors) c.colors.push_back(color * Canvas::modulate());
    c.width = width;
    // A polyline has no radius, so the field carries the closed flag: 1 for closed, 0 for open.
    c.radius = closed ? 1.0f : 0.0f;
}

void RecordingCanvas::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors) {
    auto& c = record(Kind::polygon);
    for (Vec2 p : points) c.points.push_back(transform().apply(p));
    for (const Color& color : colors) c.colors.push_back(color * Canvas::modulate());
}

// A zero or negative radius is recorded too, and the requested side count is not kept.
void RecordingCanvas::draw_circle(Vec2 center, float radius, Color color, int) {
    auto& c = record(Kind::circle);
    c.points = {transform().apply(center)};
    c.colors = {color * Canvas::modulate()};
    c.radius = radius * transform().mean_scale();
}

void RecordingCanvas::draw_arc(Vec2 center, float radius, float start, float end, int, Color color,
                               float width) {
    auto& c = record(Kind::arc);
    // The second entry is not a position: it holds the start and end angles in radians,
    // untransformed.
    c.points = {transform().apply(center), {start, end}};
    c.colors = {color * Canvas::modulate()};
    c.radius = radius * transform().mean_scale();
    c.width = width;
}

void RecordingCanvas::draw_ring(Vec2 center, float inner_radius, float outer_radius, Color color, int) {
    auto& c = record(Kind::ring);
    c.points = {transform().apply(center)};
    c.colors = {color * Canvas::modulate()};
    c.radius = outer_radius * transform().mean_scale();
    // Here width is the ring's thickness in output pixels and radius its outer edge: radii 8 and
    // 12 at scale 2 record 24 and 8.
    c.width = (outer_radius - inner_radius) * transform().mean_scale();
}

void RecordingCanvas::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
    auto& c = record(Kind::rect);
    // Only two opposite corners are kept, which under rotation do not describe the whole shape.
    c.points = {transform().apply(rect.position), transform().apply(rect.end())};
    c.colors = {color * Canvas::modulate()};
    // Width 0 marks a filled rectangle.
    c.width = filled ? 0.0f : width;
}

void RecordingCanvas::draw_texture_region(const TextureRef& texture, const Rect2& destination,
                                          const Rect2& source, Color modulate) {
    auto& c = record(Kind::texture);
    c.points = {transform().apply(destination.position),
                transform().apply({destination.end().x, destination.position.y}),
                transform().apply(destination.end()),
                transform().apply({destination.position.x, destination.end().y})};
    // The qualified name is needed because the parameter `modulate` hides the canvas's own method.
    c.colors = {modulate * Canvas::modulate()};
    c.texture = texture;
    c.source = source;
}

void RecordingCanvas::draw_texture(const TextureRef& texture, const Rect2& destination, Color modulate) {
    if (!texture) return;
    draw_texture_region(texture, destination, Rect2({0, 0}, texture->size()), modulate);
}

// Keeps the vertices in the order given; the indices are not recorded, so a shared vertex appears
// once.
void RecordingCanvas::draw_triangles(std::span<const Vertex> vertices, std::span<const int>,
                                     const TextureRef& texture) {
    auto& c = record(Kind::triangles);
    for (const auto& v : vertices) {
        c.points.push_back(transform().apply(v.position));
        c.colors.push_back(v.color * Canvas::modulate());
    }
    c.texture = texture;
}

// The font is never asked to render, so the command holds the string, the requested size and the
// transformed top-left corner, not a texture.
void RecordingCanvas::draw_text(Font&, std::string_view text, Vec2 position, int size, Color color) {
    auto& c = record(Kind::text);
    c.points = {transform().apply(position)};
    c.colors = {color * Canvas::modulate()};
    c.text = std::string(text);
    c.size = size;
}

}  // namespace tolvane
