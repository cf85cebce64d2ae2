/*
 * Resolves an item key to a name, a picture and a tint, and builds the controls that show them.
 * The drawing calls look the key up through describe, which tries the fixed table first and the
 * drone catalogue second, and a card takes its picture from icon, so both show a key alike. No
 * state is kept between calls.
 */
#include "services/reward_items.h"

#include <algorithm>

#include "incentives/die.h"
#include "platform/json.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/ui_kit.h"

namespace tolvane::RewardItems {

namespace {

constexpr float CARD_ICON = 32.0f;
constexpr float CARD_PADDING = 8.0f;

Color darkened(Color tint, float by) {
    return {tint.r * (1.0f - by), tint.g * (1.0f - by), tint.b * (1.0f - by), tint.a};
}

}  // namespace

// Lookup returns the first match, so keys must stay unique. The header declares the array with its
// size, so both change together when an item is added.
const std::array<Item, 8> ITEMS = {{
    {"medkits", "随身急救包", "PK_HEALTH", Color::rgba8(0x79, 0xD6, 0xAB)},
    {"fragments", "军需碎片", "assets/incentives/upgrade_fragment.png", Color::rgba8(0x9F, 0xCC, 0xF7)},
    {"spin_tickets", "转盘券", "assets/incentives/ticket_spin.png", Color::rgba8(0xFF, 0xC2, 0x78)},
    // The die is drawn by the incentive die widget in its own tint.
    {"dice", "骰子", "", Die::TINT},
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

Item describe(const UiKit& host, std::string_view key) {
    if (const Item* entry = item(key)) return *entry;
    // Any other key is a drone: its catalogue name, its hull as the picture.
    const Json& drone = json_at(json_at(host.data().records("drone_catalog"), "drones"), key);
    const Json& name = json_at(drone, "name");
    // A drone without a text name shows its key instead. The result only borrows: key and art
    // point into the caller's string and the name may point into the catalogue, so both must
    // outlive the Item.
    const std::string_view shown =
        name.is_string() ? std::string_view(name.get_ref<const std::string&>()) : key;
    return {key, shown, key, DRONE_TINT};
}

std::string count_text(const GameLocale& locale, std::int64_t amount) {
    // 9999 stays "9999" and 10000 is the first amount handed to the locale; negative amounts of
    // any size keep their digits.
    if (amount >= 10000) return locale.compact_number(static_cast<double>(amount));
    return std::to_string(amount);
}

ui::Control& icon(UiKit& host, ui::Control& parent, const Rect2& rect, std::string_view key) {
    ui::Control& holder = parent.add<ui::Control>();
    holder.set_rect(rect);
    holder.mouse_filter = ui::MouseFilter::ignore;
    const Item shown = describe(host, key);
    const Rect2 whole{{0, 0}, rect.size};
    // Tested by key, since the table gives the die an empty art and the branches below would draw
    // nothing for it.
    if (key == "dice") {
        Die& die = holder.add<Die>();
        die.set_rect(whole);
    } else if (is_image_art(shown.art)) {
        auto& image = holder.add<ui::TextureRect>();
        image.mouse_filter = ui::MouseFilter::ignore;
        image.set_ignore_texture_size(true);
        image.set_stretch(ui::TextureRect::Stretch::keep_aspect_centered);
        image.set_rect(whole);
        if (TextureRef texture = host.packaged_image(shown.art)) image.set_texture(std::move(texture));
    } else if (!shown.art.empty()) {
        host._icon(holder, shown.art, whole);
    }
    return holder;
}

ui::Control& card(UiKit& host, ui::Control& parent, const Rect2& rect, std::string_view key,
                  std::int64_t amount, bool payout, bool horizontal) {
    const Item shown = describe(host, key);
    ui::Control& panel = host._panel(parent, rect, UiKit::INK, darkened(shown.tint, 0.55f));
    panel.set_name("RewardItem_" + std::string(key));

    // Low cards keep 2 units free above and below the icon: a height of 30 gives a side of 26, 48
    // gives the full 32, and 4 or less gives 0.
    const float side = std::min(CARD_ICON, std::max(0.0f, rect.size.y - 4.0f));
    ui::Control& picture =
        icon(host, panel, Rect2{CARD_PADDING, (rect.size.y - side) * 0.5f, side, side}, key);
    picture.set_name("RewardItemIcon");

    const float text_x = CARD_PADDING * 2.0f + side;
    const float text_width = std::max(0.0f, rect.size.x - text_x - CARD_PADDING);
    // The amount is always the exact number: a payout or a bag count must read in full.
    const std::string digits = (payout ? "+" : "") + std::to_string(amount);
    ui::Label* name = nullptr;
    ui::Label* count = nullptr;
    if (horizontal) {
        // On a card 200 wide, text_x is 48 and text_width 144: the amount gets 64.8 from x 127.2,
        // and the name 75.2, ending at 123.2. The limit of 120 takes over once text_width passes
        // about 267.
        const float amount_width = std::min(text_width * 0.45f, 120.0f);
        name = &host._text(panel, shown.name, Rect2{text_x, 0, text_width - amount_width - 4.0f, rect.size.y},
                           14);
        count = &host._text(panel, digits,
                            Rect2{rect.size.x - CARD_PADDING - amount_width, 0, amount_width, rect.size.y},
                            18, shown.tint, ui::HAlign::right);
    } else {
        // At a height of 48 the name spans 2 to 24 and the amount 22 to 46, so the two boxes share
        // 2 units.
        const float half = rect.size.y * 0.5f;
        name = &host._text(panel, shown.name, Rect2{text_x, 2.0f, text_width, half - 2.0f}, 12);
        count = &host._text(panel, digits, Rect2{text_x, half - 2.0f, text_width, half}, 18, shown.tint);
    }
    count->set_name("Amount");
    name->set_ellipsis(true);
    count->set_ellipsis(true);
    return panel;
}

}  // namespace tolvane::RewardItems
