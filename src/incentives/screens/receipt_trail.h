#pragma once
// The receipt trail: the golden arc that carries one received item from its payout card to its
// counter, drawn as a fading tail behind a bright head with three sparks.

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class ReceiptTrail final : public ui::Control {
  public:
    static constexpr int SEGMENTS = 24;
    static constexpr Color GOLD = Color::rgba8(0xFF, 0xBC, 0x4C);
    static constexpr Color WHITE_GOLD = Color::rgba8(0xFF, 0xF2, 0xBD);
    // The share of the arc the visible tail covers behind the head.
    static constexpr double TAIL = 0.38;

    ReceiptTrail();

    // In the coordinates of the control the trail draws in.
    Vec2 origin;
    Vec2 destination;
    // How far above the straight line the arc's highest point lies, in px.
    float lift = 48.0f;
    double progress = 0.0;

    // Moves the head to `progress` (0 to 1) and asks for a redraw.
    void advance(double progress);
    // The point of the arc at t: the straight line raised by 4 lift t (1 - t) up the screen.
    Vec2 point_at(double t) const;

    void draw(Canvas& canvas) override;
};

}  // namespace tolvane
