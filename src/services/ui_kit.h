#pragma once
// The builders of the main object's UI kit that services outside the shell use to add controls
// to a screen (the item icons and cards of the bag, the wallet and the reward chest). They are
// declared here, below the shell, so the services can call them; the main object implements
// them and tests use a plain implementation.

#include <string_view>

#include "platform/math2d.h"
#include "platform/texture.h"
#include "platform/ui/controls.h"

namespace tolvane {

class FlightData;

class UiKit {
  public:
    // The palette of every screen.
    static constexpr Color INK = Color::rgba8(0x0C, 0x15, 0x24);
    static constexpr Color CARD = Color::rgba8(0x17, 0x28, 0x3A);
    static constexpr Color EDGE = Color::rgba8(0x50, 0x6B, 0x7E);
    static constexpr Color TEXT = Color::rgba8(0xEC, 0xF1, 0xF5);

    virtual ~UiKit() = default;

    // An image view of an asset (the neutral pose of a hull, else the asset's UI image) fitted
    // into the rect with its aspect kept and centred; it ignores the pointer.
    virtual ui::Control& _icon(ui::Control& parent, std::string_view asset_id, const Rect2& rect,
                               Color tint = Color::white()) = 0;
    // The armoured panel at the rect.
    virtual ui::Control& _panel(ui::Control& parent, const Rect2& rect, Color fill = CARD,
                                Color border = EDGE) = 0;
    // A label showing the source text translated, centred vertically, ignoring the pointer.
    virtual ui::Label& _text(ui::Control& parent, std::string_view source, const Rect2& rect, int size,
                             Color color = TEXT, ui::HAlign align = ui::HAlign::left,
                             bool wrapped = false) = 0;

    // The game data the screens are built from, and packaged images by path below content/
    // (null when missing).
    virtual const FlightData& data() const = 0;
    virtual TextureRef packaged_image(std::string_view path) = 0;
};

}  // namespace tolvane
