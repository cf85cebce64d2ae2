#pragma once
// The flat die: the game's picture of the dice item wherever one is shown (the board, its dice
// counter, the bag, item icons and cards). A control of its own, sized by its owner, and a
// drawing routine for painters that have no control.

#include <array>
#include <span>
#include <vector>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class Canvas;

class Die : public ui::Control {
  public:
    // The accent of everything that concerns dice.
    static constexpr Color TINT = Color::rgba8(0x8E, 0xD8, 0xFF);

    // A pip's place on a face, in pip spacings; (-1, -1) is the upper left.
    struct Pip {
        int x;
        int y;
    };
    // One face's pips: `count` entries of `at`.
    struct Face {
        int count;
        std::array<Pip, 6> at;
    };
    // The pips of faces 1 to 6.
    static constexpr std::array<Face, 6> PIPS = {{
        {1, {{{0, 0}}}},
        {2, {{{-1, -1}, {1, 1}}}},
        {3, {{{-1, -1}, {0, 0}, {1, 1}}}},
        {4, {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}}},
        {5, {{{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}}}},
        {6, {{{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}}},
    }};
    // The pips of a face, clamped into 1..6.
    static std::span<const Pip> pips_of(int face);

    Die();

    // The face shown, 1..6.
    int face() const { return face_; }
    void set_face(int face);

    // Draws a die 0.9 of the smaller side wide, centred, showing `face`.
    void draw(Canvas& canvas) override;

    // The die's octagon around `centre` (eight points, not closed): a square of side `width`
    // whose corners are notched by 0.22 of the half-width.
    static std::array<Vec2, 8> outline(Vec2 centre, float width);
    // A die of `width` centred on `centre` showing `pips` (clamped into 1..6): its thickness
    // below, the body, the lit upper part, the tinted edge and the pips with their shadows.
    static void draw_die(Canvas& canvas, Vec2 centre, float width, int pips);

  private:
    int face_ = 5;
};

}  // namespace tolvane
