#pragma once
// The drawn armour of the menus: plates with cut corners, rims, bolts, vents and hatch marks,
// painted in code instead of images. One control paints every look, chosen by its mode: panels
// and list rows, buttons (plain plates or mechanical keys), navigation keys and their glyphs,
// loadout slots and sections, workshop rows and the station backdrop behind the menus. On a
// button it follows the button's state (disabled, hovered, pressed, selected).

#include <array>
#include <string>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

class Canvas;

enum class ArmorMode { panel, button, mech_button, nav_button, nav_icon, slot, section, module, station };

class ArmorSurface : public ui::Control {
  public:
    ArmorSurface();

    Color fill = Color::rgba8(0x17, 0x28, 0x3A);
    Color edge = Color::rgba8(0x50, 0x6B, 0x7E);
    // The amber look of a primary button: its own state colours and hatch marks.
    bool primary = false;
    ArmorMode mode = ArmorMode::panel;
    // Selected: an amber border on a button, a lit indicator on a slot.
    bool active = false;
    // Keeps the caller's fill and edge through the button states and adds a glowing double rim.
    bool emphasis = false;
    bool show_border = true;
    // The button state last drawn: disabled 1 + hovered 2 + pressed 4 + active 8; -1 at first.
    int state = -1;
    // The glyph of mode nav_icon: "aircraft" (a hangar) or "workshop" (a cannon).
    std::string glyph;

    // The eight corners of a rectangle with 45-degree cuts, clockwise from the top edge.
    static std::array<Vec2, 8> outline(const Rect2& rect, float cut);

    // The face and border the skin draws now, after its button's state.
    struct Look {
        Color face;
        Color border;
    };
    Look look() const;
    // Whether the mode follows its parent button.
    bool follows_button() const;
    // The state number of the parent button now (see `state`).
    int button_state() const;

    void draw(Canvas& canvas) override;
    void process(double delta_seconds) override;

  protected:
    void entered_tree() override;
    void size_changed() override;

  private:
    void draw_plate(Canvas& canvas, const Look& look) const;
    void draw_key(Canvas& canvas, const Look& look) const;
    void draw_module(Canvas& canvas, const Look& look) const;
    void draw_station(Canvas& canvas) const;
    void draw_glyph(Canvas& canvas) const;
    bool parent_pressed() const;
};

namespace Armor {
// Fills the cut outline and strokes it, closed, 1 px, in the border colour.
void shape(Canvas& canvas, const Rect2& rect, Color color, Color border, float cut = 7.0f);
// A disc of radius 1.8 with a horizontal slot.
void bolt(Canvas& canvas, Vec2 point);
// A colour mixed toward white or black by a fraction, alpha kept.
Color lightened(Color color, float by);
Color darkened(Color color, float by);
}  // namespace Armor

}  // namespace tolvane
