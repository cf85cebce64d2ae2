#include "incentives/screens/reward_chest.h"

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/reward_items.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/main.h"

namespace tolvane {

namespace {

constexpr Color SHELL_FILL = Color::rgba8(0x16, 0x27, 0x39);
constexpr Color BAY_FILL = Color::rgba8(0x0D, 0x1B, 0x2B);
// The chest's content lies 58 px below the design frame's top.
constexpr float CONTENT_DOWN = 58.0f;
constexpr float ITEM_ROW = 55.0f;

Color darkened(Color color, float by) {
    return Color(color.r * (1.0f - by), color.g * (1.0f - by), color.b * (1.0f - by), color.a);
}

void set_shown(const std::weak_ptr<ui::Control>& handle, bool shown) {
    if (auto control = handle.lock()) control->set_visible(shown);
}

// The display name of a reward key: a catalogued item's, else a growth record's (drones, gear).
std::string item_name(Main& host, const std::string& key) {
    if (const RewardItems::Item* item = RewardItems::item(key)) return host.services.locale->text(item->name);
    return host.services.locale->text(json_string(host.data().entry("growth", key), "name", key));
}

}  // namespace

RewardChest::RewardChest() {
    set_name("RewardChest");
    mouse_filter = ui::MouseFilter::ignore;
}

void RewardChest::build() {
    if (!host) return;
    Main& kit = *host;
    auto& content = add<ui::Control>();
    content.mouse_filter = ui::MouseFilter::ignore;
    content.set_rect(Rect2(0, CONTENT_DOWN, Main::SCREEN.x, Main::SCREEN.y));
    kit._panel(content, Rect2(22, 76, 316, 370), SHELL_FILL, darkened(accent, 0.42f));
    kit._text(content, title, Rect2(38, 89, 284, 35), 22, UiKit::TEXT, ui::HAlign::center)
        .set_name("RewardChestTitle");
    ui::Label& status = kit._text(content, "", Rect2(37, 123, 286, 24), 12, accent, ui::HAlign::center);
    status.set_name("RewardChestStatus");
    status_ = status.weak();
    ui::Control& bay = kit._panel(content, Rect2(41, 151, 278, 211), BAY_FILL, darkened(accent, 0.65f));
    bay.set_name("ChestBay");
    bay_ = bay.weak();

    ui::Button& open = kit._button(
        content, "开启", Rect2(148, 381, 166, 47), [this] { open_chest(); }, true, 17);
    open.set_name("OpenRewardChest");
    open_ = open.weak();
    ui::Button& defer = kit._button(
        content, "稍后", Rect2(46, 381, 91, 47), [this] { dismiss(); }, false, 13);
    defer.set_name("DeferRewardChest");
    defer_ = defer.weak();
    ui::Button& close = kit._button(
        content, "收下", Rect2(75, 381, 210, 47), [this] { dismiss(); }, true, 17);
    close.set_name("CloseRewardChest");
    close_ = close.weak();
    close.hide();
    for (ui::Button* claim : {&open, &close}) {
        if (auto* skin = dynamic_cast<ArmorSurface*>(claim->find("ArmorSurface", false))) {
            skin->emphasis = true;
            skin->edge = Color::rgba8(0xFF, 0xD0, 0x57);
        }
    }
    if (!result.is_null() && !result.empty()) {
        claimed_ = true;
        show_result();
    }
}

void RewardChest::open_chest() {
    if (claimed_ || dismissed_) return;
    claimed_ = true;
    result = commit ? commit() : Json{{"ok", false}};
    show_result();
}

void RewardChest::show_result() {
    if (!host) return;
    Main& kit = *host;
    GameLocale& locale = *kit.services.locale;
    set_shown(open_, false);
    set_shown(defer_, false);
    set_shown(close_, true);
    const bool ok = json_bool(result, "ok", false);
    std::string line = json_string(result, ok ? "detail" : "message", "");
    if (auto* status = dynamic_cast<ui::Label*>(status_.lock().get())) {
        status->set_text(locale.text(line));
        status->set_font_color(ok ? accent : UiKit::RED);
    }
    auto bay = bay_.lock();
    const Json& items = json_at(result, "items");
    if (!bay || !items.is_object()) return;
    float y = 12.0f;
    for (auto it = items.begin(); it != items.end(); ++it) {
        const std::string key = it.key();
        const std::int64_t amount = json_int(it.value(), 0);
        ui::Control& row = bay->add<ui::Control>();
        row.set_name("RewardChestItem_" + key);
        row.mouse_filter = ui::MouseFilter::ignore;
        row.set_rect(Rect2(12, y, 254, 48));
        kit._icon(row, key, Rect2(0, 0, 48, 48));
        ui::Label& text = kit._text(row, "", Rect2(56, 0, 198, 48), 15);
        text.set_text(locale.format_text("%s ×%d", {item_name(kit, key), amount}));
        y += ITEM_ROW;
    }
}

void RewardChest::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    Main* owner = host;
    const Json shown = result;
    const bool with_result = claimed_ && !shown.is_null();
    std::function<void(const Json&)> after = on_close;
    // Closing forgets the chest; what runs after it must not need it.
    if (owner) owner->_close_overlay();
    if (with_result && after) after(shown);
}

}  // namespace tolvane
