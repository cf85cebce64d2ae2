#pragma once
// The tray at the foot of a page's scroll area that points to a claimable reward button lying
// below the visible part; pressing it scrolls that button into view.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"

namespace tolvane {

class UiKit;

// Declared for the incentives screen
class RewardScrollHint final : public ui::Control {
  public:
    RewardScrollHint();
    UiKit* host = nullptr;
    std::weak_ptr<ui::Control> scroll;
    std::vector<std::weak_ptr<ui::Control>> targets;
    bool prefer_hidden = false;
    // Recomputes the target and shows or hides the tray.
    void refresh();
};

}  // namespace tolvane
