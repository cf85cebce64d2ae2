#pragma once
// The entry of a page: its frame slides 9 px back into place and fades in, with a mechanical
// sliding sound, once per frame.

#include <memory>

namespace tolvane {

class Main;
namespace ui {
class Control;
}

namespace MechanicalUi {

inline constexpr const char* ENTERED = "mechanical_entered";
inline constexpr float SHIFT = 9.0f;
inline constexpr float START_ALPHA = 0.35f;
inline constexpr double SLIDE_SECONDS = 0.24;
inline constexpr double FADE_SECONDS = 0.16;

// The entry animation of a page frame; nothing for a frame that is gone, is no longer the
// current page or has entered already.
void enter(Main& host, const std::weak_ptr<ui::Control>& frame, bool sideways = false);

}  // namespace MechanicalUi
}  // namespace tolvane
