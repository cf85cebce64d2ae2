#pragma once
// The bag and wallet items, named and drawn the same way on every screen: the home wallet, the
// incentives header, bag and rewards, the energy wheel and the reward chest. A key that is not an
// item of the table is a drone id, shown from the drone catalogue.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math2d.h"

namespace tolvane {

class GameLocale;
class UiKit;

namespace ui {
class Control;
}

namespace RewardItems {

// Packaged folder of the item art; an art value that begins with it is an image file, any other
// non-empty value an asset id of the game data, and an empty one the drawn die.
inline constexpr std::string_view ASSETS = "assets/incentives/";

struct Item {
    std::string_view key;
    std::string_view name;  // source text
    std::string_view art;
    Color tint;
};

extern const std::array<Item, 8> ITEMS;

// The wallet items in the order of the incentives screen's resource header.
inline constexpr std::array<std::string_view, 4> HEADER_KEYS = {"training_xp", "coins", "energy_gems",
                                                                "fragments"};

// The table entry of a key, or nullptr for a drone id.
const Item* item(std::string_view key);

// Drone keys show their catalogue name, their hull asset and this tint.
inline constexpr Color DRONE_TINT = Color::rgba8(0x9F, 0xCC, 0xF7);

bool is_image_art(std::string_view art);

// The name (a source text), art and tint a key shows: a table item, or a drone of the catalogue.
Item describe(const UiKit& host, std::string_view key);

// Plain digits below 10000, else the language's short number form.
std::string count_text(const GameLocale& locale, std::int64_t amount);

// A holder at the rect inside the parent, ignoring the pointer, with the item's picture fitted to
// it: a die for dice, an image for packaged art, the host's asset icon for an asset id.
ui::Control& icon(UiKit& host, ui::Control& parent, const Rect2& rect, std::string_view key);

// An item card: an ink panel edged in the item's darkened tint with the icon at the left, the
// item's name and the amount (never shortened; "+" before it for a payout). The name stands
// above the amount, or beside it with the amount at the right edge when `horizontal`.
ui::Control& card(UiKit& host, ui::Control& parent, const Rect2& rect, std::string_view key,
                  std::int64_t amount, bool payout = false, bool horizontal = false);

}  // namespace RewardItems
}  // namespace tolvane
