#pragma once
// The prize wheel "能量转盘" of the wheel page: nine slots round a hub under a fixed pointer at
// the top, the eight prize slots of the wheel rules and the weekly retry slot. Slots spent in the
// cycle are dimmed, the one just drawn is lit, and the rare slot breathes and carries a running
// light for as long as it can still be won. Two soft halos pulse behind it.
//
// The wheel chooses nothing and takes no input: the page sets which slots are spent and which one
// landed, and turns it through `rotate_to`, which ticks as slot boundaries pass the pointer.

#include <array>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "incentives/incentives.h"
#include "platform/math2d.h"
#include "platform/texture.h"
#include "platform/ui/control.h"

namespace tolvane {

class Services;
class UiKit;

class EnergyWheel final : public ui::Control {
  public:
    // The slot shown at each display position, clockwise from the pointer.
    static constexpr std::array<int, 9> SLOT_ORDER = {5, 2, 8, 0, 3, 7, 4, 6, 1};
    // The angular width of one slot.
    static constexpr double STEP = 2.0 * std::numbers::pi / static_cast<double>(Incentives::SPIN_SLOT_COUNT);
    // Distance of a slot's prize pictures from the hub.
    static constexpr float PRIZE_RADIUS = 55.0f;
    // The hub's height in the widget; it stands at half the widget's width.
    static constexpr float HUB_Y = 102.0f;
    static constexpr Color ROSE = Color::rgba8(0xF5, 0x38, 0x68);
    static constexpr Color CORAL = Color::rgba8(0xFF, 0x74, 0x6C);
    // Base colour of each slot, by slot index.
    static constexpr std::array<Color, 9> SLOT_COLORS = {
        Color::rgba8(0xFF, 0xAD, 0xA7), Color::rgba8(0xFF, 0xA0, 0x9A),
        Color::rgba8(0xFF, 0xB9, 0xB2), Color::rgba8(0xFF, 0xA8, 0xA0),
        Color::rgba8(0xFF, 0x9A, 0x96), Color::rgba8(0xEC, 0x5A, 0x59),
        Color::rgba8(0xD9, 0x46, 0x51), ROSE,
        Color::rgba8(0xFF, 0x67, 0x6C)};
    // The halos' gradient: alpha at fractions of the radius.
    static constexpr int HALO_SIZE = 128;

    // One fitted picture of a slot: where it lies relative to the slot's picture centre.
    struct PrizeIcon {
        TextureRef picture;
        Rect2 box;
    };

    // Reads reduced effects once, here, and fits each tier's pictures into their boxes.
    EnergyWheel(UiKit& host, Services& services);

    // The angle at which the slot's middle sits under the pointer.
    static double stop_angle(int slot);
    // Where the slot is shown, clockwise from the pointer; -1 for no slot.
    static int display_position(int slot);
    // The item keys shown in a slot's tier (`retry` for the retry slot), in box order.
    static std::vector<std::string> prize_items(int slot);
    // The boxes of a slot holding `count` pictures, relative to its picture centre.
    static std::vector<Rect2> prize_bounds(std::size_t count);

    // Sets the angle, ticking once when the slot under the pointer changes.
    void rotate_to(double value);
    // Shows the landed slot lit.
    void mark_landed();

    // Written by the page.
    std::vector<std::int64_t> used;
    std::int64_t landed = -1;
    bool selected = false;
    double angle = 0.0;

    // Drives the rare slot's breathing and running light; wraps at the glow's period.
    double rare_clock = 0.0;
    bool reduced() const { return reduced_; }
    const std::map<std::string, std::vector<PrizeIcon>>& prize_icons() const { return prize_icons_; }

    bool spent(int slot) const;
    bool winner(int slot) const;
    bool rare_lit(int slot) const;
    // Whether the wheel advances its clock and redraws every frame now.
    bool redraws_every_frame() const;
    // The colour a slot is painted in now.
    Color slot_tint(int slot) const;

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  private:
    void draw_frame(Canvas& canvas, Vec2 hub) const;
    void draw_slot(Canvas& canvas, Vec2 hub, int position) const;
    void draw_hub(Canvas& canvas, Vec2 hub) const;

    Services& services_;
    bool reduced_ = false;
    std::map<std::string, std::vector<PrizeIcon>> prize_icons_;
};

}  // namespace tolvane
