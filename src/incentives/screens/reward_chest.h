#pragma once
// The reward chest: the overlay that opens a chest of rewards, reveals them and collects them.
// Its opener sets the fields and builds it. Until the chest's animation is built it is a plain
// panel: "开启" runs the claim once and shows its message or its items at once, "收下" (and the
// back request after the claim) closes it and hands the result to `on_close`, and "稍后" (or the
// back request before the claim) closes it without claiming.
// Not built yet: the crate's arrival and opening, the reveal and collecting animations, the gold
// open glow of its buttons and the counters' arrival flashes (the incentives screen builds them).

#include <functional>
#include <memory>
#include <string>

#include "platform/json.h"
#include "platform/math2d.h"
#include "platform/ui/control.h"
#include "services/ui_kit.h"

namespace tolvane {

class Main;

class RewardChest final : public ui::Control {
  public:
    RewardChest();

    Main* host = nullptr;
    std::string title;
    Color accent = UiKit::ACCENT;
    // Performs the claim and returns its result record (`ok`, `message`, `items`, `detail`).
    std::function<Json()> commit;
    // Called with the result record after the chest closed with a result.
    std::function<void(const Json&)> on_close;
    std::weak_ptr<ui::Control> backpack;
    ResourceLabels resource_amounts;
    // A result to show at once, without a claim.
    Json result;

    // Builds the panel and its buttons once the fields are set.
    void build();
    // "开启": runs the claim, once.
    void open_chest();
    // The back request: closes without claiming before the claim, collects after it.
    void dismiss();
    bool dismissed() const { return dismissed_; }
    bool claimed() const { return claimed_; }

  private:
    void show_result();

    bool dismissed_ = false;
    bool claimed_ = false;
    std::weak_ptr<ui::Control> status_;
    std::weak_ptr<ui::Control> bay_;
    std::weak_ptr<ui::Control> open_;
    std::weak_ptr<ui::Control> defer_;
    std::weak_ptr<ui::Control> close_;
};

}  // namespace tolvane
