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

}  // namespace RewardItems
}  // namespace tolvane
