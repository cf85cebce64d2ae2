#pragma once
// The weapon and effect pose atlases: textures cached per frame, at most 12 kept.

namespace tolvane {
namespace VisualAssets {

// Starts the frame of the atlas cache (the first call in a frame counts).
void begin_draw();
// Empties the atlas cache; the flight does this when it leaves.
void clear();

}  // namespace VisualAssets
}  // namespace tolvane
