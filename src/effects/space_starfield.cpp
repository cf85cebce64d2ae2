#include "effects/space_starfield.h"

#include <algorithm>

namespace tolvane {

void SpaceStarfield::advance(double seconds) {
    if (quiet || !visible) return;
    const double step = std::clamp(seconds, 0.0, 0.1);
    // The star layers themselves come with the starfield painter; the scroll already follows the
    // flight's ticks.
    scrolled_ += step * scroll_scale;
    dirty_ = true;
}

// ---- Drawn by the other half of the flight drawing ----
// Not built yet: the base and the stars.
void SpaceStarfield::draw(Canvas&) const {}
// ---- end ----

}  // namespace tolvane
