#pragma once
// The drawn icon of a home incentive entry. Until the incentive screens draw each route's own
// picture, the icon is a plain disc in its route's colour that swells a little while it plays.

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
    // The route -> the icon's colour.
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
    // The steps a play is drawn in.
    static constexpr int STEPS = 51;

    // The colour of a route's icon; white for a route without one.
    static Color color_of(std::string_view route);

    explicit IncentiveEntryIcon(std::string kind = "boxes");

    // The route the icon stands for.
    std::string kind;
    // Redraws the icon at the progress (0..1) of its play, quantised to the play's steps; at 1
    // it is back at rest.
    void animate(double progress);
    // The quantised step shown now (0 at rest).
    int step() const { return step_; }

    void draw(Canvas& canvas) override;

  private:
    int step_ = 0;
};

}  // namespace tolvane
