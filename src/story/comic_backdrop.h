#pragma once
// The space scene behind comics and the story archive: a sky with a globe that rises from the
// bottom edge. Not built yet: its drawing; the globe's rise is kept and animated.

#include <memory>

#include "platform/ui/control.h"
#include "platform/ui/tween.h"

namespace tolvane {

class ComicBackdrop final : public ui::Control {
  public:
    static constexpr double GLOBE_SECONDS = 0.56;
    static constexpr double QUIET_GLOBE_SECONDS = 0.06;

    ComicBackdrop();

    // Reduced effects: the globe moves in its short time.
    bool quiet = false;
    // How far the globe has risen: 1 raised, 0 lowered.
    double globe = 0.0;

    // Eases the globe toward the target (1 raised, 0 lowered) and returns the animation, which
    // finishes after GLOBE_SECONDS (QUIET_GLOBE_SECONDS when quiet). Outside a tree the globe
    // takes the target at once and the animation is already over.
    std::shared_ptr<ui::Tween> move_globe(double target);

  private:
    std::shared_ptr<ui::Tween> motion_;
};

}  // namespace tolvane
