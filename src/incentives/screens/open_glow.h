#pragma once
// The gold glow laid over the button that leads on to the next stage: a gold border with corner
// marks while the button has focus. Not built yet: the breathing of the button's fill.

#include <memory>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class NextStageGlow final : public ui::Control {
  public:
    static constexpr Color GOLD = Color::rgba8(0xFF, 0xD0, 0x57);

    NextStageGlow();

    // The button's armour, whose fill the glow breathes.
    std::weak_ptr<ui::Control> armor;
    // Reduced effects: a steady fill, no animation.
    bool reduced = false;

    // Whether the border shows now: while the button under the glow has focus.
    bool lit() const;
    void draw(Canvas& canvas) override;
};

}  // namespace tolvane
