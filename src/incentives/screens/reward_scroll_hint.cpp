#include "incentives/screens/reward_scroll_hint.h"

namespace tolvane {

// Not built yet: the tray, its jump button and the bobbing arrows.
RewardScrollHint::RewardScrollHint() {
    mouse_filter = ui::MouseFilter::ignore;
}

void RewardScrollHint::refresh() {}

}  // namespace tolvane
