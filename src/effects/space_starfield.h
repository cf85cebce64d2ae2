#pragma once
// The drawn starfield behind a flight: a dark base and three layers of stars scrolling down the
// screen, far ones small, dim and slow, near ones larger and faster. Purely cosmetic: its stars
// come from a generator of its own and never touch the flight's random streams, so the look can
// change without shifting a run.

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/math2d.h"
#include "platform/random.h"

namespace tolvane {

class Canvas;

class SpaceStarfield {
  public:
    // One star: where it is, how fast it falls (design units per second), its drawn radius and
    // its brightness (alpha 0..1).
    struct Star {
        Vec2 pos;
        float speed = 0.0f;
        float radius = 1.0f;
        float brightness = 1.0f;
        int layer = 0;  // 0 far .. LAYERS - 1 near
    };
    static constexpr int LAYERS = 3;
    // Stars of each layer per 360 x 640 of field, far to near.
    static constexpr int STARS_PER_LAYER[LAYERS] = {70, 34, 14};
    // Falling speed range of each layer, design units per second.
    static constexpr float LAYER_SPEED[LAYERS][2] = {{10.0f, 16.0f}, {24.0f, 34.0f}, {46.0f, 62.0f}};
    static constexpr float LAYER_RADIUS[LAYERS][2] = {{0.5f, 0.9f}, {0.8f, 1.3f}, {1.2f, 1.9f}};
    static constexpr float LAYER_BRIGHTNESS[LAYERS][2] = {{0.25f, 0.5f}, {0.45f, 0.75f}, {0.7f, 1.0f}};
    // The base: a vertical blend from the top colour to the bottom colour.
    static constexpr Color BASE_TOP = Color::rgba8(0x07, 0x0D, 0x19);
    static constexpr Color BASE_BOTTOM = Color::rgba8(0x0C, 0x15, 0x24);
    // The cosmetic generator's seed: every starfield starts with the same sky.
    static constexpr std::uint64_t SKY_SEED = 0x5A17F1E1D0ULL;

    SpaceStarfield();

    // Settings the flight gives it.
    bool auto_advance = false;  // the flight advances it by one tick per tick
    double scroll_scale = 0.9;
    bool draw_base = true;
    Vec2 size{360.0f, 640.0f};
    bool quiet = false;
    bool visible = true;
    bool in_background = false;  // the app is not in front: nothing moves

    // Moves every star down by its speed x `seconds` (clamped to 0 .. 0.1) x the scroll scale;
    // a star that leaves the bottom comes back at the top at a random x. Nothing while quiet,
    // hidden or in the background.
    void advance(double seconds);
    // How far the field has scrolled, in design units (seconds x scroll scale summed).
    double scrolled() const { return scrolled_; }

    // Paints the base (when `draw_base`) over the field's size and the stars, all stars in one
    // batch of triangles. Nothing while hidden.
    void draw(Canvas& canvas);
    // The stars as they are now (made for the current size on first use or after a resize).
    const std::vector<Star>& stars();

    // Repaints the stars when something changed and the field is visible; true when it did.
    bool flush_render(Canvas& canvas);
    // Forgets the repaint asked for, for a host that repaints on its own clock.
    void flush_render() { dirty_ = false; }
    void request_redraw() { dirty_ = true; }
    bool needs_redraw() const { return dirty_; }


  private:
    void ensure_stars();
    Star make_star(int layer, float y);

    SeededRandom sky_{SKY_SEED};
    std::vector<Star> stars_;
    Vec2 made_for_{0.0f, 0.0f};
    std::vector<Vertex> vertices_;
    double scrolled_ = 0.0;
    bool dirty_ = true;
};

}  // namespace tolvane
