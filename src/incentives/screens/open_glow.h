#pragma once
// The gold breathing glow of a claim button: it breathes the fill of the button's armour between
// a rest and a peak gold and paints a glowing gold frame with a running light over the button,
// with two corner brackets while the button has the focus. The reward chest's buttons, the claim
// buttons of the incentive pages and the next-stage button of the results use it.

#include <memory>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class OpenGlow final : public ui::Control {
  public:
    // The frame's gold and the two ends of the button fill's breath.
    static constexpr Color GOLD = Color::rgba8(0xFF, 0xD0, 0x57);
    static constexpr Color REST = Color::rgba8(0xD8, 0x94, 0x35);
    static constexpr Color PEAK = Color::rgba8(0xFF, 0xD8, 0x7C);
    static constexpr Color BRACKET = Color::rgba8(0xFF, 0xF0, 0xC6);

    OpenGlow();

    // The armour skin of the button, whose fill the glow breathes.
    std::weak_ptr<ui::Control> armor;
    // Seconds into the breath, kept within one period.
    double clock = 0.0;
    // Reduced effects: a steady fill between rest and peak, no running light, no per-frame work.
    bool reduced = false;

    // Takes up `armor` and `reduced` (set them first): the starting fill and, unless reduced, the
    // per-frame breath.
    void start();
    // Whether the button under the glow has the focus (the corner brackets show).
    bool lit() const;
    // The armour's fill at the glow's clock.
    Color fill_now() const;

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  protected:
    void entered_tree() override;
    void size_changed() override;

  private:
    void apply_fill(Color fill);
    bool watching_ = false;
};

}  // namespace tolvane
