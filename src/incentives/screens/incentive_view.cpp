#include "incentives/screens/incentive_view.h"

#include <algorithm>

#include "incentives/incentives.h"
#include "shell/main.h"

namespace tolvane {

std::string_view IncentiveView::page_title(std::string_view route) {
    for (const auto& [key, title] : PAGE_TITLES)
        if (key == route) return title;
    return PAGE_TITLES.front().second;
}

bool IncentiveView::home_ready(const IncentiveBook& preview, std::string_view route) {
    if (!preview.is_object()) return false;
    const auto has_amount = [&](std::string_view box) {
        const Incentives::Triple amount = Incentives::claimable(preview, box);
        return std::any_of(amount.begin(), amount.end(), [](std::int64_t v) { return v > 0; });
    };
    // A ready, unclaimed task, of any kind when none is asked.
    const auto task_waits = [&](std::string_view kind) {
        for (const Json& task : Incentives::tasks(preview)) {
            if (!task.value("ready", false) || task.value("claimed", false)) continue;
            if (kind.empty() || task.value("kind", std::string()) == kind ||
                task.value("kind", std::string()) == "both")
                return true;
        }
        return false;
    };
    if (route == "boxes")
        return !Incentives::checked_in_today(preview) || has_amount("daily") || has_amount("weekly") ||
               has_amount("monthly");
    if (route == "tasks") return task_waits("");
    if (route == "spin" || route == "tactics")
        return task_waits(route) || Incentives::remaining(preview, route) > 0;
    // Not built yet: the medal and catalogue awards waiting to be offered.
    if (route == "catalog" || route == "medals") return has_amount("collection");
    return false;
}

void IncentiveView::open(std::string_view route, std::function<void()> back_action) {
    route_ = std::string(route);
    back_action_ = std::move(back_action);
    ++opened_;
    // Not built yet: the bag's seen mark, today's book and the route's own page below the header.
    ui::Control& frame = host_._new_screen("incentives");
    host_._backdrop();
    host_._top(frame, page_title(route_), "", [this] { back(); });
}

void IncentiveView::back() {
    if (back_action_) {
        // The action may rebuild the page that owns this object's history: run a copy.
        const std::function<void()> action = back_action_;
        action();
    } else {
        host_.show_home();
    }
}

}  // namespace tolvane
