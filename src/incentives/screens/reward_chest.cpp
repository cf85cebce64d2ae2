#include "incentives/screens/reward_chest.h"

#include "shell/main.h"

namespace tolvane {

RewardChest::RewardChest() {
    set_name("RewardChest");
    mouse_filter = ui::MouseFilter::ignore;
}

void RewardChest::dismiss() {
    // Before opening the chest closes without claiming; the opening and the collecting are not
    // built yet, so that is the only case.
    dismissed_ = true;
    if (host) host->_close_overlay();
}

}  // namespace tolvane
