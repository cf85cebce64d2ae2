#include "incentives/screens/incentive_view.h"

#include "shell/main.h"

namespace tolvane {

void IncentiveView::open(std::string_view route, std::function<void()> back_action) {
    // The pages of the screen are not built yet: only the route and the way back are kept.
    route_ = std::string(route);
    back_action_ = std::move(back_action);
    ++opened_;
}

void IncentiveView::back() {
    if (back_action_) {
        back_action_();
    } else {
        host_.show_home();
    }
}

}  // namespace tolvane
