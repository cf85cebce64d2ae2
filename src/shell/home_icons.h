#pragma once
// The drawn icons of the home page: the wrench of the settings button and the crate of every bag
// button (`HomeToolbarIcon`), and the red push-button of the launch button (`HomeLaunchIcon`),
// which sinks and rises on its own and stays down while the launch button is held.

#include <memory>
#include <string>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

namespace ui {
class Button;
}

class HomeToolbarIcon : public ui::Control {
  public:
    static constexpr Color BAG_ACCENT = Color::rgba8(0xF7, 0xA2, 0x56);
    static constexpr Color OUTLINE = Color::rgba8(0x17, 0x1D, 0x2C);

    // `settings` (the wrench) or `bag` (the crate).
    explicit HomeToolbarIcon(std::string kind = "settings");
    std::string kind;
    void draw(Canvas& canvas) override;
    void size_changed() override { queue_redraw(); }
};

class HomeLaunchIcon : public ui::Control {
  public:
    // One sink and rise of the idle button: a wait, the quick press down, a short hold, the
    // slower rise and a rest.
    static constexpr double CYCLE_SECONDS = 1.65;

    HomeLaunchIcon();
    // The launch button the icon belongs to; held down, the icon stays down.
    std::weak_ptr<ui::Control> button;
    // Reduced effects: the icon stands still unless its button is held.
    bool quiet = false;
    // 0 up .. 1 down.
    float travel = 0.0f;

    // The idle cycle's travel `seconds` into a cycle.
    static float cycle_travel(double seconds);
    // The travel drawn: fully down while the button is held, else `travel`.
    float shown_amount() const;
    bool held() const;

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;
    void size_changed() override { queue_redraw(); }

  private:
    bool was_held_ = false;
    double clock_ = 0.0;
};

}  // namespace tolvane
