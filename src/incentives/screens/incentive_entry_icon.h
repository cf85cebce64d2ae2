#pragma once
// The animated pictogram of a home incentive entry, one of six kinds: an alarm clock whose hands
// sweep once (boxes), a clipboard whose rows light up in turn (tasks), a prize wheel that turns
// once (spin), a die hopping on a board (tactics), two collector cards that fan apart (catalog)
// and a winged medal that bobs and glints (medals). The home page plays the icons one after
// another; a play shows a fixed number of pictures and ends on the rest picture.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "incentives/die.h"
#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class IncentiveEntryIcon : public ui::Control {
  public:
    // The route -> the icon's colour; the home page also edges the entry's button with it.
    static constexpr std::array<std::pair<std::string_view, Color>, 6> COLORS = {{
        {"boxes", Color::rgba8(0x49, 0xDA, 0xFF)},
        {"tasks", Color::rgba8(0x73, 0x9C, 0xFF)},
        {"spin", Color::rgba8(0xFF, 0x52, 0x69)},
        {"tactics", Die::TINT},
        {"catalog", Color::rgba8(0x4E, 0xE5, 0xAB)},
        {"medals", Color::rgba8(0xFF, 0xCD, 0x64)},
    }};
    // How long one play of the icon lasts.
    static constexpr double PLAY_SECONDS = 1.7;
    // The distinct pictures of a play.
    static constexpr int MOTION_STEPS = 51;
    // The dark edge of most plates.
    static constexpr Color OUTLINE = Color::rgba8(0x0A, 0x12, 0x24);
    // Clock hands and ticks, the medal's sparkle.
    static constexpr Color METAL_LIGHT = Color::rgba8(0xE2, 0xF5, 0xFF);
    // The side of the square the pictures are drawn in, in design units.
    static constexpr float DESIGN_BOX = 40.0f;

    // The colour of a route's icon; white for a route without one.
    static Color color_of(std::string_view route);

    explicit IncentiveEntryIcon(std::string kind = "tasks");

    // The route the icon stands for.
    std::string kind;
    // Shows the picture for the progress (0..1) of a play, quantised to the play's pictures; at 1
    // and beyond it is back at rest. Redraws only when the picture changes.
    void animate(double progress);
    // How lit row 0..2 of the clipboard is at a phase: each row peaks at (0.75 + row) / 4.
    static float row_light(double phase, int row);
    // The picture shown now, 0 to 50/51 in steps of 1/51 (0 at rest).
    double phase() const { return phase_; }

    void draw(Canvas& canvas) override;

  protected:
    void size_changed() override { queue_redraw(); }

  private:
    double phase_ = 0.0;
};

}  // namespace tolvane
