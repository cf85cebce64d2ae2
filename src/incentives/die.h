#pragma once
// The flat die: the game's picture of the dice item wherever one is shown (the board, its dice
// counter, the bag, item icons and cards). A control of its own, sized by its owner, and a
// drawing routine for painters that have no control.

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class Canvas;

class Die : public ui::Control {
  public:
    // The accent of everything that concerns dice.
    static constexpr Color TINT = Color::rgba8(0x8E, 0xD8, 0xFF);

    Die();

    // The face shown, 1..6.
    int face() const { return face_; }
    void set_face(int face);

    void draw(Canvas& canvas) override;

    // One die face filling the largest square that fits in `rect`, centred.
    static void draw_face(Canvas& canvas, const Rect2& rect, int face, Color tint = TINT);

  private:
    int face_ = 5;
};

}  // namespace tolvane
