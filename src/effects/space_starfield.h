#pragma once
// The slowly drifting, twinkling starfield behind the game: behind the flight's arena, the menu
// pages and the story comics. Its stars fall slowly down its rectangle in three depth layers,
// each twinkling on its own period, a few flashing a glint at the crest. Every star keeps three
// persistent drawing items whose shapes are made once; a frame only moves and recolours them, and
// only when something changed, so a full field of up to 160 stars sends no new geometry.
//
// Purely cosmetic: its stars come from a generator of its own and never touch the flight's random
// streams, so the look can change without shifting a run.
//
// Its owner drives its steps: `enter_screen` / `leave_screen` when it shows and goes, `set_size`
// as the layout changes, `frame` every frame when it advances itself (else `advance` from the
// owner's own clock), `pause` / `resume` on the app's notices and `draw` when the screen is drawn.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/drawing_items.h"
#include "platform/math2d.h"
#include "platform/random.h"

namespace tolvane {

class SpaceStarfield {
  public:
    struct Star {
        Vec2 pos;            // within the rectangle, pixels
        Color color;         // one of PALETTE
        int depth = 0;       // 0, 1 or 2 (2 nearest)
        double speed = 0.0;  // falling speed, pixels per second
        double radius = 0.5;
        double phase = 0.0;   // radians: the twinkle's phase
        double phase2 = 0.0;  // radians: the phase of its slow modulation
        double rate = 1.0;    // twinkle rate, radians per second
        double base = 0.3;    // steady brightness 0 .. 1
        bool glint = false;   // can flash a glint
        double glint_size = 4.0;
        // The glint's star polygon at unit size: long and short rays by turns.
        std::vector<Vec2> shape;
    };
    struct Light {
        double brightness = 0.0;
        double glint = 0.0;
    };
    // The drawing items of one star.
    struct Paint {
        DrawingItems::Handle base = 0;
        DrawingItems::Handle flare = 0;
        DrawingItems::Handle core = 0;
    };

    static constexpr std::array<Color, 6> PALETTE = {
        Color::rgba8(0xDC, 0xEE, 0xFF), Color::rgba8(0x8D, 0xBF, 0xFF), Color::rgba8(0x9C, 0xE5, 0xD9),
        Color::rgba8(0xF6, 0xD5, 0xA3), Color::rgba8(0xC8, 0xAD, 0xFF), Color::rgba8(0xF2, 0xB4, 0xCD)};
    // The base fill beneath the stars, and the flight's own backdrop without a starfield.
    static constexpr Color BASE_COLOR = Color::rgba8(0x0C, 0x15, 0x24);
    // Stars per 2400 square pixels, never fewer or more than these.
    static constexpr double AREA_PER_STAR = 2400.0;
    static constexpr int MIN_STARS = 64;
    static constexpr int MAX_STARS = 160;
    // The longest step a star moves by at once, seconds.
    static constexpr double MAX_STEP = 0.1;
    // How far below the bottom a star goes before it re-enters as far above the top.
    static constexpr float WRAP_MARGIN = 8.0f;
    // A glint fainter than this is hidden.
    static constexpr double GLINT_VISIBLE = 0.025;

    // ---- Settings, set by the owner before the starfield enters the screen.
    bool quiet = false;              // reduced effects: no movement, no twinkle, no glints
    std::uint64_t preview_seed = 0;  // the star generator's seed; 0 seeds it at random
    bool auto_advance = true;        // advances and renders itself every frame
    double scroll_scale = 1.0;       // factor on every star's falling speed
    bool draw_base = false;          // fill the rectangle with BASE_COLOR beneath the stars
    // Whether the owner shows it (a hidden starfield neither moves nor renders).
    bool visible = true;

    // The rectangle in pixels. On screen a new size runs the size change: the stars keep their
    // places in proportion and stars are added or dropped at the end for the new area; off screen
    // it is only kept, for the fill on entering. A size below 1 pixel either way is ignored.
    void set_size(Vec2 size);
    Vec2 size() const { return size_; }

    // Seeds the generator (`preview_seed`, or at random) and fills the stars for the current size.
    void enter_screen();
    // Frees every drawing item, so they are made again when it shows again.
    void leave_screen();
    bool on_screen() const { return on_screen_; }
    // The app's pause and resume notices: nothing moves in between.
    void pause() { suspended_ = true; }
    void resume() { suspended_ = false; }
    bool suspended() const { return suspended_; }

    // The star count for a rectangle: one star per 2400 square pixels, rounded, kept in 64 .. 160.
    static int star_count(Vec2 size);

    // Moves the stars and the twinkle clock by `seconds` (at most 0.1 at once) x `scroll_scale`;
    // nothing while quiet, paused, hidden or off screen.
    void advance(double seconds);
    // The self-advance of a frame: `advance` with the frame's time, then `flush_render`; nothing
    // unless `auto_advance` is on and the field is not quiet.
    void frame(double seconds);
    // Pushes positions, colours and visibility to the drawing items when something changed and the
    // field shows on screen; true when it did.
    bool flush_render();
    // Marks rendering dirty, so the next render pushes everything again.
    void request_redraw() { dirty_ = true; }
    bool render_dirty() const { return dirty_; }
    // Draws the field at the canvas's origin, clipped to its rectangle: the base fill when asked
    // for, then every star's items in one geometry call (rendered first when something changed).
    void draw(Canvas& canvas);

    // A star's brightness and glint strength now.
    Light star_light(const Star& star) const;
    // How much a star at `y` is dimmed: 35 % in the top 100 pixels, full from 160 down.
    static double dimming(double y);

    const std::vector<Star>& stars() const { return stars_; }
    double elapsed() const { return elapsed_; }
    const std::vector<Paint>& paint() const { return paint_; }
    const DrawingItems& items() const { return items_; }

  private:
    void resize_to(Vec2 size);
    Star new_star();
    void make_items(std::size_t index);
    bool shows() const { return visible && on_screen_; }

    std::unique_ptr<RandomSource> random_;
    std::vector<Star> stars_;
    double elapsed_ = 0.0;
    Vec2 size_{0.0f, 0.0f};
    Vec2 previous_size_{0.0f, 0.0f};
    bool has_previous_size_ = false;
    bool on_screen_ = false;
    bool suspended_ = false;
    bool dirty_ = true;
    std::vector<Paint> paint_;
    DrawingItems items_;
};

}  // namespace tolvane
