#include "effects/visual_assets.h"

namespace tolvane::VisualAssets {

// No weapon or effect atlas is loaded yet, so the cache is always empty.
void begin_draw() {}

void clear() {}

}  // namespace tolvane::VisualAssets
