#pragma once
// The tray at the foot of a page's scroll area that points to a claimable reward button lying
// below the visible part: "下滑查看待领取奖励" with a bobbing arrow, and a red dot until the player
// first scrolls. Pressing it scrolls that button into view, 28 % of the way down the view.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/signal.h"
#include "platform/ui/control.h"

namespace tolvane {

class UiKit;
namespace ui {
class Button;
class ScrollContainer;
}  // namespace ui

class RewardScrollHint final : public ui::Control {
  public:
    static constexpr std::string_view PROMPT = "下滑查看待领取奖励";
    // The width of the text-and-arrow group.
    static constexpr float PROMPT_WIDTH = 164.0f;
    static constexpr double SLIDE_SECONDS = 0.26;
    static constexpr double DRIFT_SECONDS = 1.3;
    static constexpr double JUMP_SECONDS = 0.42;
    // Where a revealed target comes to rest: this share of the way down the visible area.
    static constexpr float JUMP_REST_SHARE = 0.28f;

    // Under reduced effects the tray shows, hides and scrolls at once. Without a word from the
    // creator the hint reads the setting from the main object's profile when it is set up.
    explicit RewardScrollHint(std::optional<bool> reduced = std::nullopt);

    UiKit* host = nullptr;
    // The page's scroll area.
    std::weak_ptr<ui::Control> scroll;
    // The reward buttons to watch, in page order.
    std::vector<std::weak_ptr<ui::Control>> targets;
    // When set, a target already in full view does not silence the hint.
    bool prefer_hidden = false;

    // Recomputes the target and shows or hides the tray.
    void refresh();
    // The press of the tray: scrolls the target into view.
    void jump();

    bool showing() const { return showing_; }
    bool scrolled() const { return scrolled_; }
    // The tray's slide: 0 in place, 1 pushed down out of sight.
    float offset() const { return offset_; }
    std::shared_ptr<ui::Control> next_target() const { return next_target_.lock(); }
    bool reduced() const { return reduced_; }
    // The scroll position a jump to the target would end at.
    float jump_destination(const ui::Control& target) const;

    void process(double delta_seconds) override;

  protected:
    void entered_tree() override;
    void exiting_tree() override;

  private:
    ui::ScrollContainer* area() const;
    void set_up();
    void build();
    void lay_out();
    void on_scrolled(double value);
    void set_showing(bool on);
    void place_tray();
    void stop_jump();
    void defer(void (RewardScrollHint::*step)());

    bool reduced_ = false;
    bool reduced_known_ = false;
    bool built_ = false;
    bool showing_ = false;
    bool scrolled_ = false;
    float offset_ = 1.0f;
    std::weak_ptr<ui::Control> next_target_;
    ui::Control* tray_ = nullptr;
    ui::Control* shade_ = nullptr;
    ui::Button* button_ = nullptr;
    ui::Control* group_ = nullptr;
    ui::Control* arrows_ = nullptr;
    ui::Control* dot_ = nullptr;

    // The slide under way: from, to and the time into it (none when `sliding_` is off).
    bool sliding_ = false;
    float slide_from_ = 1.0f;
    float slide_to_ = 1.0f;
    double slide_time_ = 0.0;
    // The arrows' endless bob while the tray shows.
    bool drifting_ = false;
    double drift_time_ = 0.0;
    // The animated jump under way.
    bool jumping_ = false;
    float jump_from_ = 0.0f;
    float jump_to_ = 0.0f;
    double jump_time_ = 0.0;
    bool jump_focus_ = false;
    std::weak_ptr<ui::Control> jump_target_;

    std::weak_ptr<ui::Control> watched_;
    Connection value_connection_ = 0;
    Connection range_connection_ = 0;
    Connection resize_connection_ = 0;
    Connection gesture_connection_ = 0;
};

}  // namespace tolvane
