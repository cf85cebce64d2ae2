#pragma once
// The drawn starfield behind a flight: layers of stars scrolling down the screen. Purely
// cosmetic: it never touches the flight's random streams.

#include "platform/math2d.h"

namespace tolvane {

class Canvas;

class SpaceStarfield {
  public:
    // Settings the flight gives it.
    bool auto_advance = false;  // the flight advances it by one tick per tick
    double scroll_scale = 0.9;
    bool draw_base = true;
    Vec2 size{360.0f, 640.0f};
    bool quiet = false;
    bool visible = true;

    // Scrolls by `seconds` (counted as at most 0.1) times the scroll scale; nothing while quiet
    // or hidden.
    void advance(double seconds);
    // How far the field has scrolled, in design units.
    double scrolled() const { return scrolled_; }
    // Asks for a repaint of what changed.
    void flush_render() { dirty_ = false; }
    void request_redraw() { dirty_ = true; }
    bool needs_redraw() const { return dirty_; }

    // ---- Drawn by the other half of the flight drawing ----
    // Paints the base and the stars behind the flight.
    void draw(Canvas& canvas) const;
    // ---- end ----

  private:
    double scrolled_ = 0.0;
    bool dirty_ = true;
};

}  // namespace tolvane
