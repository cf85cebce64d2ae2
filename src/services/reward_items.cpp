#include "services/reward_items.h"

namespace tolvane::RewardItems {

const std::array<Item, 8> ITEMS = {{
    {"medkits", "随身急救包", "PK_HEALTH", Color::rgba8(0x79, 0xD6, 0xAB)},
    {"fragments", "军需碎片", "assets/incentives/upgrade_fragment.png", Color::rgba8(0x9F, 0xCC, 0xF7)},
    {"spin_tickets", "转盘券", "assets/incentives/ticket_spin.png", Color::rgba8(0xFF, 0xC2, 0x78)},
    // The die is drawn by the incentive die widget in its own tint.
    {"dice", "骰子", "", Color::rgba8(0x8E, 0xD8, 0xFF)},
    {"training_xp", "训练经验", "assets/incentives/training_xp.png", Color::rgba8(0xC6, 0xA2, 0xFF)},
    {"coins", "金币", "ITEM_COIN", Color::rgba8(0xF2, 0xC3, 0x61)},
    {"energy_gems", "能量", "ITEM_SHARD", Color::rgba8(0x82, 0xCF, 0xE5)},
    {"emblems", "月空勤徽记", "assets/incentives/medals/M_monthly_gold.png", Color::rgba8(0xF2, 0xC3, 0x61)},
}};

const Item* item(std::string_view key) {
    for (const Item& entry : ITEMS)
        if (entry.key == key) return &entry;
    return nullptr;
}

bool is_image_art(std::string_view art) {
    return art.starts_with(ASSETS);
}

}  // namespace tolvane::RewardItems
