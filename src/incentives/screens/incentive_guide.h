#pragma once
// The breathing neon frame laid over the task row or play button the player should act on.

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

// Declared for the incentives screen
class IncentiveGuide final : public ui::Control {
  public:
    IncentiveGuide();
    Color tint = Color::white();
};

}  // namespace tolvane
