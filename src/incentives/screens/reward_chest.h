#pragma once
// The reward chest: the overlay that opens a chest of rewards, reveals them and collects them.
// Its opener sets the fields; until the chest's animation is built it shows nothing more than
// its place in the overlay, and its back request closes it.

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

    // The back request: closes the chest without claiming (nothing opens or collects yet).
    void dismiss();
    bool dismissed() const { return dismissed_; }

  private:
    bool dismissed_ = false;
};

}  // namespace tolvane
