#include "effects/visual_assets.h"

namespace tolvane::VisualAssets {

// No weapon or effect atlas is loaded yet, so the cache is always empty.
void begin_draw() {}

void clear() {}

// Not built yet: the looks of these painters.
bool draw_effect(Canvas&, std::string_view, Vec2, Vec2, std::int64_t, bool, double, Color) {
    return false;
}

}  // namespace tolvane::VisualAssets
