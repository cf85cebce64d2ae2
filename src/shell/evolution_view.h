#pragma once
// The weapon evolution overlay, opened from the "VIP" entry beside a weapon's name on the
// workshop's weapon tab: the evolved name and effect, a before-and-after poster (or a looping
// preview clip), the fragment price and the actions: evolve for the price, restore a reverted
// evolution for free, or revert an evolved weapon after a confirmation. A debug build also offers
// a free evolve. After every change the workshop is rebuilt underneath and the overlay opens again
// in the new state. The drawn "VIP" badge that marks the entry and the evolve button lives here.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math2d.h"
#include "platform/ui/controls.h"

namespace tolvane {

class Main;

namespace EvolutionView {

// Opens the overlay of a weapon with an evolution; return_scroll is the workshop list position to
// restore on closing (-1: the position now).
void open(Main& host, std::string_view id, double return_scroll = -1.0);
void _confirm_revert(Main& host, std::string_view id, double scroll_y);
void _revert(Main& host, std::string_view id, double scroll_y, std::weak_ptr<ui::Control> status);
// Evolves, restores or (debug) evolves for free: "进化中" for two frames first, and nothing when
// the overlay left meanwhile.
void _purchase(Main& host, std::weak_ptr<ui::Control> band, std::string_view id, double scroll_y,
               std::weak_ptr<ui::Control> status, bool debug = false);
void _refresh_weapon(Main& host, std::string_view id, double scroll_y);
void _preview(Main& host, ui::Control& panel, std::string_view id);
// Each button's next focus is the following one and its previous focus the preceding one, round.
void _cycle_focus(const std::vector<ui::Control*>& buttons);
void _focus_when_visible(const std::weak_ptr<ui::Control>& control);

}  // namespace EvolutionView

// The drawn "VIP" badge on a button: a violet plate with cut corners, a breathing gold double rim
// with a light running round it, and "VIP" in gold. Grey and still on a disabled button; still
// under reduced effects.
class VipBadge final : public ui::Control {
  public:
    static constexpr Color GOLD = Color::rgba8(0xFF, 0xD2, 0x67);
    static constexpr Color VIOLET = Color::rgba8(0x2B, 0x1C, 0x3E);
    static constexpr Color DISABLED_GOLD = Color::rgba8(0x9D, 0x8B, 0x79);
    static constexpr Color DISABLED_FILL = Color::rgba8(0x29, 0x29, 0x36);

    VipBadge();

    double clock = 0.0;
    bool reduced = false;
    std::weak_ptr<ui::Control> button;

    // Names the badge, places it at the rectangle inside the button and adds it there.
    static VipBadge& attach(Main& host, ui::Button& button, const Rect2& rect);

    bool disabled() const;
    bool quiet() const { return reduced || disabled(); }
    double pulse() const;
    Color gold() const;
    Color fill() const;
    Color letters() const;

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  protected:
    void entered_tree() override;

  private:
    std::shared_ptr<Font> font_;
};

}  // namespace tolvane
