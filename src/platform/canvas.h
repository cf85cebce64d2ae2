#pragma once
// The immediate-mode 2D drawing surface. Everything is drawn through the current transform (a
// stack of affine transforms, shear allowed). The base class turns every primitive into
// triangles with a thin transparent fringe on outer edges, so shapes come out antialiased on any
// backend; a backend only has to draw triangles. The recording canvas keeps the calls themselves
// so tests can check what was drawn.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class Font;

struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;  // texture coordinates in 0..1
};

// How drawn colours meet what is already there: mixed by their alpha, or added to it (lights).
enum class BlendMode { normal, additive };

struct CanvasStats {
    std::int64_t geometry_calls = 0;  // primitives asked for
    std::int64_t batches = 0;         // triangle batches sent to the backend
    std::int64_t triangles = 0;
};

class Canvas {
  public:
    Canvas();
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Transform stack: push multiplies `local` onto the current transform.
    void push_transform(const Transform2D& local);
    void pop_transform();
    const Transform2D& transform() const { return transforms_.back(); }
    // Replaces the current transform (the entry on top of the stack).
    void set_transform(const Transform2D& transform) { transforms_.back() = transform; }

    // Tint multiplied into every colour drawn, as a stack: push multiplies onto the current tint.
    // A fading page frame tints everything inside it this way, custom drawing included.
    void push_modulate(Color tint);
    void pop_modulate();
    Color modulate() const { return modulates_.back(); }

    // Clips drawing to the bounding box, in output pixels, of `rect` under the current transform,
    // intersected with the clip already in force. Backends without clipping draw everything.
    void push_clip(const Rect2& rect);
    void pop_clip();
    std::optional<Rect2> clip() const {
        return clips_.empty() ? std::nullopt : std::optional<Rect2>(clips_.back());
    }

    // The blending of what follows, as a stack; lights and blooms are drawn additively.
    void push_blend(BlendMode mode);
    void pop_blend();
    BlendMode blend() const { return blends_.back(); }

    // Antialiasing fringe width in output pixels (0 turns it off).
    void set_fringe(float pixels) { fringe_ = pixels; }
    float fringe() const { return fringe_; }

    virtual void draw_line(Vec2 from, Vec2 to, Color color, float width = 1.0f);
    // `colors` holds one colour or one per point.
    virtual void draw_polyline(std::span<const Vec2> points, std::span<const Color> colors,
                               float width = 1.0f, bool closed = false);
    // Filled polygon, convex or concave (simple); `colors` one or one per point.
    virtual void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors);
    virtual void draw_circle(Vec2 center, float radius, Color color, int segments = 0);
    // An open arc stroked with `width`, from `start` to `end` radians.
    virtual void draw_arc(Vec2 center, float radius, float start, float end, int segments, Color color,
                          float width = 1.0f);
    // A filled ring between two radii.
    virtual void draw_ring(Vec2 center, float inner_radius, float outer_radius, Color color,
                           int segments = 0);
    virtual void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f);

    virtual void draw_texture(const TextureRef& texture, const Rect2& destination,
                              Color modulate = Color::white());
    // A region (in texture pixels) of a texture into a destination rectangle.
    virtual void draw_texture_region(const TextureRef& texture, const Rect2& destination, const Rect2& source,
                                     Color modulate = Color::white());
    void draw_region(const TextureRegion& region, const Rect2& destination, Color modulate = Color::white());

    // Indexed triangles with vertex colours; `texture` may be null. Empty `indices` means the
    // vertices are taken three at a time.
    virtual void draw_triangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                const TextureRef& texture = nullptr);

    // Text with its top-left corner at `position`, `size` in pixels.
    virtual void draw_text(Font& font, std::string_view text, Vec2 position, int size, Color color);

    // Frame bookkeeping (called by the app loop).
    virtual void begin_frame(Color clear);
    virtual void end_frame();
    const CanvasStats& stats() const { return stats_; }
    void reset_stats() { stats_ = {}; }

  protected:
    // Backends draw triangles whose positions are already transformed.
    virtual void submit(const TextureRef& texture, std::span<const Vertex> vertices,
                        std::span<const int> indices) = 0;
    // Called after the clip changed; backends that clip apply `clip()` here.
    virtual void clip_changed() {}
    // Called after the blending changed; backends flush what was drawn the old way.
    virtual void blend_changed() {}
    // Applies the tint to the vertices, then submits them.
    void send(const TextureRef& texture, std::span<const Vertex> vertices, std::span<const int> indices);

    // Triangulates `points` (transformed already) and submits them with a fringe.
    void fill_transformed(std::span<const Vec2> points, std::span<const Color> colors);
    void stroke_transformed(std::span<const Vec2> points, std::span<const Color> colors, float width,
                            bool closed);
    int auto_segments(float radius) const;

    CanvasStats stats_;

  private:
    std::vector<Transform2D> transforms_;
    std::vector<Color> modulates_{Color::white()};
    std::vector<BlendMode> blends_{BlendMode::normal};
    std::vector<Rect2> clips_;
    std::vector<Vertex> tinted_vertices_;
    float fringe_ = 1.0f;
    std::vector<Vertex> scratch_vertices_;
    std::vector<int> scratch_indices_;
};

// Splits a simple polygon into triangles (ear clipping); returns index triples. Works for either
// winding; degenerate input gives fewer or no triangles, never a crash.
std::vector<int> triangulate_polygon(std::span<const Vec2> points);

// A canvas that records each call (after the transform) for tests.
class RecordingCanvas final : public Canvas {
  public:
    enum class Kind { line, polyline, polygon, circle, arc, ring, rect, texture, triangles, text };
    struct Command {
        Kind kind;
        std::vector<Vec2> points;  // transformed
        std::vector<Color> colors;
        float width = 0.0f;
        float radius = 0.0f;
        TextureRef texture;
        Rect2 source;
        std::string text;
        int size = 0;
        std::optional<Rect2> clip;  // the clip in force, in output pixels
        BlendMode blend = BlendMode::normal;
    };

    void draw_line(Vec2 from, Vec2 to, Color color, float width = 1.0f) override;
    void draw_polyline(std::span<const Vec2> points, std::span<const Color> colors, float width = 1.0f,
                       bool closed = false) override;
    void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors) override;
    void draw_circle(Vec2 center, float radius, Color color, int segments = 0) override;
    void draw_arc(Vec2 center, float radius, float start, float end, int segments, Color color,
                  float width = 1.0f) override;
    void draw_ring(Vec2 center, float inner_radius, float outer_radius, Color color,
                   int segments = 0) override;
    void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f) override;
    void draw_texture_region(const TextureRef& texture, const Rect2& destination, const Rect2& source,
                             Color modulate = Color::white()) override;
    void draw_texture(const TextureRef& texture, const Rect2& destination,
                      Color modulate = Color::white()) override;
    void draw_triangles(std::span<const Vertex> vertices, std::span<const int> indices,
                        const TextureRef& texture = nullptr) override;
    void draw_text(Font& font, std::string_view text, Vec2 position, int size, Color color) override;

    const std::vector<Command>& commands() const { return commands_; }
    void clear() { commands_.clear(); }
    std::size_t count(Kind kind) const;

  protected:
    void submit(const TextureRef&, std::span<const Vertex>, std::span<const int>) override {}

  private:
    Command& record(Kind kind);
    std::vector<Command> commands_;
};

}  // namespace tolvane
