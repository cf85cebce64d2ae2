// The four tab lists of the workshop: weapons, drones, gear and rescue packs with the medkit. Each
// row shows the item's art, name, state and figures and the buttons that carry, install, buy,
// claim and upgrade it, each enabled only when the profile allows the step; every button hands the
// profile's answer to `complete`. A weapon row also opens its evolution and its per-level attack
// overlay, and a drone not yet owned is claimed through the reward chest.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/scroll_container.h"
#include "services/audio_director.h"
#include "services/drone_catalog.h"
#include "services/equipment.h"
#include "services/evolution.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/services.h"
#include "shell/evolution_view.h"
#include "shell/main.h"
#include "shell/workshop.h"

namespace tolvane {

namespace {

// Fills a workshop list by walking a data table and joining each entry with the profile's state
// for the same id. What a row shows, and whether its buttons are enabled, is a reading taken while
// the row is built; nothing here updates a row afterwards. Callbacks therefore copy the ids and
// flags they need, and those that change the profile fetch it again through the host and pass the
// resulting bool on. Upgrade buttons follow the profile's reason text: an empty string means no
// obstacle, and any other text becomes the tooltip or hint that explains the block. The attack
// overlay defers its focus and scroll work to the end of the frame and holds weak handles, because
// a control may be gone by then.
constexpr float ROW_HEIGHT = 100.0f;
constexpr float DRONE_ROW_HEIGHT = 156.0f;
constexpr float LOCKED_ALPHA = 0.4f;
constexpr float LEVEL_ROW = 28.0f;
constexpr Color DRONE_ACCENT = Color::rgba8(0x84, 0xD5, 0xFA);

// Both views must point at storage that lives as long as the program. The entries below use string
// literals, and `weapon_summary` hands the view on to its caller without copying it.
struct Summary {
    std::string_view id;
    std::string_view line;
};
// Searched from the front by id, so the order is free but the array size must be raised with each
// new entry. An id without an entry, such as W02, gets an empty summary.
constexpr std::array<Summary, 11> SUMMARIES = {{{"W01", "正前方五连发"},
                                                {"W03", "追踪·范围爆炸"},
                                                {"W04", "直线贯穿光束"},
                                                {"W05", "锁敌·持续灼烧"},
                                                {"W06", "双冰球·反弹冻结"},
                                                {"W07", "双刀随机反弹"},
                                                {"W08", "电弧直击·连锁"},
                                                {"W09", "前投双弹·持续燃烧"},
                                                {"W10", "双锯绕机旋转 8 秒，间歇 2 秒"},
                                                {"W11", "高速连续弹流"},
                                                {"W12", "移动牵引·持续伤害"}}};
// Takes the place of the W10 entry above once that weapon is evolved; `weapon_summary` tests for
// this before it searches the table.
constexpr std::string_view W10_EVOLVED_SUMMARY = "双锯旋投·往返";

GameLocale& locale_of(Main& host) {
    return *host.services.locale;
}

PilotProfile& profile_of(Main& host) {
    return *host.services.profile;
}

// Fades the whole control to 40% opacity. A false flag leaves the control as it is and does not
// restore full opacity, so this suits rows that are built afresh, not toggling on a live control.
void dim(ui::Control& control, bool dimmed) {
    if (dimmed) control.set_modulate({1.0f, 1.0f, 1.0f, LOCKED_ALPHA});
}

// Accepts exactly seven characters, "#RRGGBB"; a missing value, a short form or a string without
// the "#" gives the fallback. The pairs start at offsets 1, 3 and 5, so "#84D5FA" is read as 0x84,
// 0xD5 and 0xFA, which is 132, 213 and 250.
Color hex_color(const Json& value, Color fallback) {
    const std::string text = json_string(value, "");
    if (text.size() != 7 || text[0] != '#') return fallback;
    const auto part = [&](std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16); };
    return Color::rgba8(static_cast<std::uint8_t>(part(1)), static_cast<std::uint8_t>(part(3)),
                        static_cast<std::uint8_t>(part(5)));
}

}  // namespace

namespace Workshop {

// Adds a full-width caption row as a child of the list, so it takes its place in the order in
// which rows are added and must be called before the rows it heads.
ui::Control& heading(Main& host, ui::Control& list, std::string_view text) {
    auto& row = list.add<ui::Control>();
    row.set_custom_minimum_size({CONTENT_WIDTH, 31.0f});
    // A caption has nothing to press, so it stays out of pointer handling.
    row.mouse_filter = ui::MouseFilter::ignore;
    host._text(row, text, Rect2(4, 0, CONTENT_WIDTH - 8.0f, 31), 11, UiKit::MUTED)
        .set_name("WorkshopHeading");
    return row;
}

ui::Button& compact_button(Main& host, ui::Control& parent, std::string_view title, const Rect2& dims,
                           std::function<void()> action, bool primary, int px) {
    ui::Button& button = host._button(parent, title, dims, std::move(action), primary, px);
    // Translated titles can be longer than the fixed box. The ellipsis shortens the text, and the
    // clipping keeps child controls from drawing over the neighbouring button.
    button.set_ellipsis(true);
    button.clip_children = true;
    return button;
}

// Both the weapon row and the per-level overlay get their figure here, so the overlay's entry for
// the current level matches the row as long as both receive the same `stats`. The output is
// rounded to the nearest whole number before it is formatted, with halves going away from zero:
// 12.5 becomes 13.
std::string weapon_output(Main& host, std::string_view id, const LoadoutSummary& stats, std::int64_t level) {
    const double output = Stats::reference_output(profile_of(host), id, stats.attack, stats.attribute, level);
    return host.data().combat_label(static_cast<std::int64_t>(std::llround(output)));
}

std::string_view weapon_summary(Main& host, std::string_view id) {
    // The evolved text has to be chosen before the search, because the table also holds a W10
    // entry and would return the unevolved line.
    if (id == "W10" && profile_of(host).weapon_evolved("W10")) return W10_EVOLVED_SUMMARY;
    for (const Summary& summary : SUMMARIES)
        if (summary.id == id) return summary.line;
    return {};
}

// Adds one row per weapon record, locked weapons included, in the order the table yields them.
// `stats` is the loadout the attack figures are worked out from; the row copies it for the
// overlay, so the caller's object need not outlive this call.
void weapons(Main& host, ui::Control& list, const LoadoutSummary& stats) {
    PilotProfile& profile = profile_of(host);
    GameLocale& locale = locale_of(host);
    const FlightData& data = host.data();
    const std::string chosen = profile.default_weapon();
    const std::int64_t limit = profile.meta_limit("weapon");
    const Json& table = data.records("weapons");
    for (auto it = table.begin(); it != table.end(); ++it) {
        const std::string id = it.key();
        const Json& weapon = it.value();
        const bool unlocked = profile.weapon_unlocked(id);
        const std::int64_t level = profile.meta_level("weapon", id);
        const bool evolved = profile.weapon_evolved(id);
        const bool carried = id == chosen;
        ui::Control& row = host._list_row(list, ROW_HEIGHT);
        row.set_name("WeaponRow_" + id);
        row.tooltip = locale.text(json_string(weapon, "description", ""));
        // Only W10 swaps its tooltip when evolved. The record's own description is set first and
        // stays in place if no evolution spec is found.
        if (id == "W10" && evolved) {
            if (const Evolution::Spec* spec = Evolution::spec("W10")) row.tooltip = locale.text(spec->effect);
        }

        // The texture is looked up only for an evolved weapon; the others hand a null reference to
        // `_icon` along with the id.
        const TextureRef evolved_art =
            evolved ? Evolution::icon_texture(host.services.platform.content, profile, id) : nullptr;
        ui::Control& art = host._icon(row, id, Rect2(0, 0, 100, 100), Color::white(), evolved_art);
        art.set_name("WeaponArtwork_" + id);
        dim(art, !unlocked);
        const std::string name = Evolution::display_name(profile, id);
        // The title box is 74 wide because the evolution entry and the state tag share its line.
        // An evolved weapon's name is set at 14 instead of 16, and whatever still does not fit
        // ends in an ellipsis.
        ui::Label& title = host._text(row, name, Rect2(110, 3, 74, 22), evolved ? 14 : 16);
        title.set_name("WeaponTitle_" + id);
        title.set_ellipsis(true);

        if (Evolution::spec(id)) {
            // Places the entry 4 units after the title's text, which starts at 110. A name 40 wide
            // puts it at 154. A long name is capped at 71, giving 185, so the 46-wide entry ends
            // at 231 and stays clear of the tag at 240.
            const float x = 114.0f + std::min(71.0f, title.text_width());
            const std::string weapon_id = id;
            ui::Button& entry = host._button(row, "", Rect2(x, 5, 46, 20),
                                             [&host, weapon_id] { EvolutionView::open(host, weapon_id); });
            entry.set_name("WeaponEvolution_" + id);
            // The entry shows the badge attached below instead of the button's usual surface, so a
            // child with that name is removed if there is one. The search does not descend into
            // grandchildren.
            if (ui::Control* skin = entry.find("ArmorSurface", false)) skin->dispose();
            const std::string detail =
                locale.format_text("VIP · %s", locale.format_text("%s进化详情", locale.text(name)));
            entry.accessible_name = detail;
            entry.tooltip = detail;
            VipBadge::attach(host, entry, Rect2(0, 0, 46, 20));
        }

        // The callbacks run long after this pass of the loop, so the id, `stats` and the summary
        // text are captured by value. `host` is captured by reference and must outlive the row.
        const std::string weapon_id = id;
        const std::string summary(weapon_summary(host, id));
        ui::Button& details =
            host._button(row, "", Rect2(104, 27, 196, 22), [&host, weapon_id, stats, summary] {
                Workshop::weapon_attack_levels(host, weapon_id, stats, summary);
            });
        details.set_name("WeaponAttackDetails_" + id);
        if (ui::Control* skin = details.find("ArmorSurface", false)) skin->dispose();
        details.tooltip = locale.text("查看各等级攻击力");
        details.accessible_name = locale.format_text("%s各等级攻击力", locale.text(name));
        host._text(
                details,
                locale.format_text("Lv.%d · 攻击力 %s/秒  ›", {level, weapon_output(host, id, stats, level)}),
                Rect2(6, 0, 190, 22), 10, UiKit::ACCENT)
            .set_name("WeaponAttackRate_" + id);

        // Being carried is tested first because a carried weapon would otherwise read as merely
        // unlocked.
        if (carried) {
            host._tag(row, "已搭载", Rect2(240, 4, 62, 20), UiKit::ACCENT);
        } else {
            host._tag(row, unlocked ? "已解锁" : "未解锁", Rect2(240, 4, 62, 20), UiKit::MUTED);
        }

        const std::string_view carry_caption = carried ? "已搭载" : unlocked ? "搭载" : "未解锁";
        ui::Button& carry = host._button(
            row, carry_caption, Rect2(110, 56, 84, 36),
            [&host, weapon_id] {
                Workshop::complete(host, profile_of(host).set_default_weapon(weapon_id), "武器已更换",
                                   "UI_EQUIP");
            },
            carried, 13);
        carry.set_name("WeaponLoadout_" + id);
        // A carried weapon cannot be taken off here, unlike gear or a drone; it is replaced by
        // carrying another one. The button is therefore disabled both for a locked weapon and for
        // the one already chosen.
        carry.set_disabled(!unlocked || carried);

        std::string caption = "已满级";
        if (level < limit) {
            // The cost is asked for the level to be reached, not the present one: at level 4 this
            // reads the price of level 5. The test against `limit` keeps the request from going
            // past the last level, where the caption stays at its full-level text.
            const PilotProfile::MetaCost cost = profile.meta_cost("weapon", level + 1);
            caption = locale.format_text("升级 · %d能量", cost.energy_gems, true);
        }
        const std::string reason = profile.meta_reason("weapon", id);
        ui::Button& upgrade = host._button(
            row, caption, Rect2(200, 56, 102, 36),
            [&host, weapon_id] {
                Workshop::complete(host, profile_of(host).upgrade_meta("weapon", weapon_id), "升级成功",
                                   "UI_UPGRADE");
            },
            true, 11);
        upgrade.set_name("MetaUpgrade_" + id);
        upgrade.tooltip = locale.text(reason);
        // The lock is tested apart from the reason, so a weapon that is not unlocked cannot be
        // upgraded from here whatever the reason text says.
        upgrade.set_disabled(!unlocked || !reason.empty());
    }
}

// Lists every drone in the catalog under a heading with the number of filled slots. An owned drone
// gets a button that installs or removes it, any other gets a claim button, and both kinds of row
// carry the upgrade button. Slots and feature state are read once before the loop, so all rows
// agree with each other.
void drone_items(Main& host, ui::Control& list) {
    PilotProfile& profile = profile_of(host);
    GameLocale& locale = locale_of(host);
    const FlightData& data = host.data();
    const std::array<std::string, 2> installed_ids = profile.drones();
    // An empty string marks a free slot. One id and one empty string count as 1, so the heading
    // reads 1 / 2 and `room` is true.
    const int filled = static_cast<int>(std::count_if(installed_ids.begin(), installed_ids.end(),
                                                      [](const std::string& id) { return !id.empty(); }));
    heading(host, list, locale.format_text("僚机位 %d / 2", static_cast<std::int64_t>(filled)));
    const bool room = filled < 2;
    const bool feature = profile.drone_feature_unlocked();
    const Json& catalog = DroneSystem::drones(data);
    for (auto it = catalog.begin(); it != catalog.end(); ++it) {
        const std::string id = it.key();
        const Json& entry = it.value();
        const DroneStats info = profile.drone_stats(id);
        const bool owned = profile.owned(id);
        const bool installed =
            std::find(installed_ids.begin(), installed_ids.end(), id) != installed_ids.end();
        const bool ready = profile.can_claim_drone(id);
        // Finds the next multiple of ten above the present level, which is where the next
        // advancement is looked up. Level 9 gives 10, level 10 already gives 20 and level 95 gives
        // 100; level 100 would give 110 and is held at 100.
        const std::int64_t mark = std::min<std::int64_t>(100, (info.level / 10 + 1) * 10);
        const Json& next = json_at(json_at(entry, "advancements"), std::to_string(mark));
        const std::string reason = profile.meta_reason("drone", id);

        ui::Control& row = host._list_row(list, DRONE_ROW_HEIGHT);
        row.set_name("DroneRow_" + id);
        row.tooltip = locale.text(json_string(next, "description", "")) + "\n" + locale.text(reason);
        ui::Control& art = host._icon(row, id, Rect2(0, 0, 106, 156));
        art.set_name("DroneArtwork_" + id);
        // A drone that can be claimed stays at full opacity although it is not owned yet, so that
        // it stands out from those still closed.
        dim(art, !owned && !ready);
        host._text(row, json_string(entry, "name", ""), Rect2(114, 6, 120, 22), 16);
        const Color element = hex_color(json_at(json_at(entry, "colors"), "primary"), UiKit::ACCENT);
        host._tag(row, json_string(entry, "element_name", ""), Rect2(240, 6, 62, 20), element);

        // The states are tested from the narrowest to the widest. An installed drone is normally
        // owned too, so testing ownership first would hide the installed state.
        std::string state;
        if (installed) {
            state = locale.text("已安装");
        } else if (owned) {
            state = locale.text("未安装");
        } else if (ready) {
            state = locale.text("可领取");
        } else {
            state = locale.format_text("第%d关开放", json_int(entry, "unlock_chapter", 0));
        }
        host._text(row, locale.format_text("Lv.%d/100 · %s", {info.level, state}), Rect2(114, 32, 190, 18),
                   11, UiKit::ACCENT)
            .set_name("DroneState_" + id);
        // The interval is divided by 60 to be shown in seconds, so 90 reads 1.50s. The critical
        // chance is a fraction and is rounded to a whole percentage: 0.125 reads 13%.
        host._text(row,
                   locale.format_text("伤%s · %.2fs · 暴击%d%%",
                                      {data.combat_label(info.damage), info.interval / 60.0,
                                       static_cast<std::int64_t>(std::llround(info.crit_chance * 100.0))}),
                   Rect2(114, 52, 190, 18), 11, UiKit::TEXT)
            .set_name("DroneFigures_" + id);
        ui::Label& advance = host._text(
            row, locale.format_text("Lv.%d · %s", {mark, locale.text(json_string(next, "name", ""))}),
            Rect2(114, 72, 190, 18), 11, UiKit::AMBER);
        advance.set_name("DroneAdvance_" + id);
        advance.set_ellipsis(true);

        const std::string drone_id = id;
        if (owned) {
            // Installing is highlighted only while a slot is free; removing is offered as the
            // plain variant.
            const bool primary = !installed && room;
            ui::Button& equip = host._button(
                row, installed ? "卸下" : "安装", Rect2(114, 104, 84, 40),
                [&host, drone_id, installed] {
                    // `installed` is the state the row was built with. The request is the opposite
                    // of what the player sees, and the message is chosen from the same flag, so
                    // caption, action and message agree.
                    const bool saved = profile_of(host).set_drone_installed(drone_id, !installed);
                    Workshop::complete(host, saved, installed ? "僚机已卸下" : "僚机已安装", "UI_EQUIP");
                },
                primary, 13);
            equip.set_name("Equipment_" + id);
            // Full slots block installing but not removing, otherwise two installed drones could
            // never be exchanged. A locked drone feature blocks both directions.
            const bool full = !installed && !room;
            equip.set_disabled(!feature || full);
            if (full) equip.tooltip = locale.text("安装位已满，先卸下一架");
        } else {
            // Claiming does not need a free slot. With both slots taken the caption leaves out the
            // installing part, and the button stays enabled as long as the drone can be claimed.
            const std::string_view caption = ready && room ? "领取并安装" : ready ? "领取" : "未开放";
            ui::Button& claim = host._button(
                row, caption, Rect2(114, 104, 84, 40),
                [&host, drone_id] { Workshop::open_drone_reward(host, drone_id); }, ready, 10);
            claim.set_name("Equipment_" + id);
            claim.set_disabled(!ready);
        }

        // Every tenth level is an advancement, and the test looks at the level about to be
        // reached: at 9 or 19 the next step is an advance, at 10 it is a plain upgrade. The flag
        // selects both the caption and the sound cue.
        const bool advance_step = (info.level + 1) % 10 == 0;
        std::string caption = "已满级";
        if (info.level < 100) {
            const PilotProfile::MetaCost cost = profile.meta_cost("drone", info.level + 1);
            const std::string price =
                locale.format_text("%d片+%d钻", {cost.fragments, cost.energy_gems}, true);
            caption = advance_step ? locale.format_text("进阶 %s", price) : price;
        }
        const std::string cue = advance_step ? "UI_ADVANCE" : "UI_UPGRADE";
        ui::Button& upgrade = host._button(
            row, caption, Rect2(204, 104, 98, 40),
            [&host, drone_id, cue] {
                Workshop::complete(host, profile_of(host).upgrade_meta("drone", drone_id), "僚机已升级", cue);
            },
            true, 10);
        upgrade.set_name("MetaUpgrade_" + id);
        upgrade.tooltip = locale.text(reason);
        upgrade.set_disabled(!reason.empty());
    }
}

// Lists the gear catalog, taking names and unlock chapters from the "growth" records under the
// same id. One button per row buys, carries or takes off the item, depending on what the profile
// says while the row is built; a second one raises its level, which ends at 3.
void gear_items(Main& host, ui::Control& list) {
    PilotProfile& profile = profile_of(host);
    GameLocale& locale = locale_of(host);
    const FlightData& data = host.data();
    // The chapter in the heading comes from the cost entry of level 3, so it follows the data.
    // Without such an entry the heading shows 0.
    const std::optional<Progression::GearCost> top = Progression::gear_cost(data, 3);
    heading(host, list, locale.format_text("最多搭载 1 件 · 通关第 %d 关开放 Lv.3", top ? top->cleared : 0));
    const std::string selected = profile.gear();
    const Json& catalog = Equipment::catalog(data);
    for (auto it = catalog.begin(); it != catalog.end(); ++it) {
        const std::string id = it.key();
        const Json& config = it.value();
        const Json& item = data.entry("growth", id);
        const bool owned = profile.owned(id);
        const bool equipped = id == selected;
        const std::int64_t level = profile.gear_level(id);
        const std::string label = locale.text(json_string(config, "label", ""));
        const double cap = json_real(config, "cap", 0.0);
        const std::string reason = profile.gear_reason(id);

        ui::Control& row = host._list_row(list, ROW_HEIGHT);
        row.set_name("GearRow_" + id);
        row.tooltip = locale.format_text("%s · 上限%s\n%s", {label, percent(cap), locale.text(reason)});
        ui::Control& art = host._icon(row, id, Rect2(0, 0, 100, 100));
        art.set_name("GearArtwork_" + id);
        dim(art, !owned);
        host._text(row, json_string(item, "name", ""), Rect2(110, 6, 124, 22), 16);
        if (equipped) {
            host._tag(row, "已搭载", Rect2(240, 6, 62, 20), UiKit::ACCENT);
        } else {
            host._tag(row, owned ? "已拥有" : "未解锁", Rect2(240, 6, 62, 20), UiKit::MUTED);
        }
        host._text(row,
                   locale.format_text("Lv.%d/3 · %s %s / %s",
                                      {level, label, percent(profile.gear_value(id)), percent(cap)}),
                   Rect2(110, 32, 192, 18), 11, UiKit::ACCENT)
            .set_name("GearLevel_" + id);

        const std::string gear_id = id;
        // For an item not yet owned the caption becomes its price. The same text is formatted a
        // second time without the last argument and kept for the accessible name only; an owned
        // item leaves that string empty and the name untouched.
        std::string caption = equipped ? "卸下" : "搭载";
        std::string full_caption;
        const PilotProfile::ItemPrice price = profile.item_price(id);
        if (!owned) {
            caption = locale.format_text("%d币解锁", price.amount, true);
            full_caption = locale.format_text("%d币解锁", price.amount);
        }
        ui::Button& equip = host._button(
            row, caption, Rect2(110, 56, 92, 36),
            [&host, gear_id, owned, equipped] {
                PilotProfile& acting = profile_of(host);
                // One button covers three actions. An item not owned is bought, an owned one is
                // carried, and the carried one is taken off by equipping an empty id in the "gear"
                // slot.
                const bool saved =
                    owned ? acting.equip(equipped ? "" : gear_id, "gear") : acting.buy(gear_id, gear_id);
                Workshop::complete(host, saved, "载装已更新", "UI_EQUIP");
            },
            false, 12);
        equip.set_name("Equipment_" + id);
        if (!full_caption.empty()) equip.accessible_name = full_caption;
        if (!owned) {
            // Buying needs both the chapter and the money, and a balance equal to the price is
            // enough: 500 against 500 leaves the button enabled. An owned item skips this test, so
            // carrying it or taking it off stays possible with an empty purse.
            const bool locked = profile.highest() < json_int(item, "unlock", 0);
            equip.set_disabled(locked || profile.balance(price.asset) < price.amount);
        }

        std::string upgrade_caption = "已满级";
        if (level < 3) {
            if (const std::optional<PilotProfile::GearPrice> cost = profile.gear_cost(id))
                upgrade_caption = locale.format_text("%d片 + %d币", {cost->fragments, cost->coins}, true);
        }
        ui::Button& upgrade = host._button(
            row, upgrade_caption, Rect2(208, 56, 94, 36),
            [&host, gear_id] {
                Workshop::complete(host, profile_of(host).upgrade_gear(gear_id), "装备已升级", "UI_UPGRADE");
            },
            true, 10);
        upgrade.set_name("GearUpgrade_" + id);
        upgrade.tooltip = locale.text(reason);
        upgrade.set_disabled(!reason.empty());
    }
}

// Describes one level of a rescue pack in words; `rescue` uses it for the tooltip about the next
// level. A kind other than "speed" or "heal" gets the drop-chance text.
std::string rescue_description(Main& host, std::string_view kind, std::int64_t level) {
    GameLocale& locale = locale_of(host);
    const Json& config = host.data().entry("rescue_progression", kind);
    const Json& values = json_at(config, "values");
    // Levels count from 1 and the array from 0, so level 3 reads index 2. Level 0 is clamped to
    // index 0 and is described like level 1; a level beyond the array gives 0.0.
    const std::size_t at = static_cast<std::size_t>(std::max<std::int64_t>(0, level - 1));
    const double v = values.is_array() && at < values.size() ? json_real(values[at], 0.0) : 0.0;
    if (kind == "speed") return locale.format_text("每包开火频率 +%s", percent(v));
    if (kind == "heal") {
        // The heal pack has a second array that runs level by level beside "values". Its entries
        // are already fractions, while those in "values" are divided by 1000 first: 250 becomes
        // 0.25 and is shown as a percentage.
        const Json& medical = json_at(config, "medical_values");
        const double m = medical.is_array() && at < medical.size() ? json_real(medical[at], 0.0) : 0.0;
        return locale.format_text("回血包 %s · 随身急救 %s", {percent(v / 1000.0), percent(m)});
    }
    return locale.format_text("每次击落共用 %.1f%% · 上限 3%%", v * 100.0);
}

// Adds one row per rescue pack and then a fixed row for the medkit, which has no levels and can
// only be taken along or left behind. The length of a pack's "values" array is its highest level,
// so adding an entry to the data adds a level here.
void rescue(Main& host, ui::Control& list) {
    PilotProfile& profile = profile_of(host);
    GameLocale& locale = locale_of(host);
    const FlightData& data = host.data();
    const Json& table = data.records("rescue_progression");
    for (auto it = table.begin(); it != table.end(); ++it) {
        const std::string kind = it.key();
        const Json& config = it.value();
        const Json& values = json_at(config, "values");
        const std::int64_t count = values.is_array() ? static_cast<std::int64_t>(values.size()) : 0;
        const std::int64_t level = profile.rescue_level(kind);
        // A record without a "values" array has a count of 0 and therefore shows as full even at
        // level 0.
        const bool full = level >= count;
        const PilotProfile::RescueCost cost = profile.rescue_cost(kind);
        const std::string reason = profile.rescue_reason(kind);
        // Reads the value of a level counted from 1 and gives 0.0 outside the array. Level 0 thus
        // shows no effect in the row, where `rescue_description` would show the first level's
        // value.
        const auto v = [&](std::int64_t n) {
            return n >= 1 && n <= count ? json_real(values[static_cast<std::size_t>(n - 1)], 0.0) : 0.0;
        };

        ui::Control& row = host._list_row(list, ROW_HEIGHT);
        row.set_name("RescueRow_" + kind);
        const std::string next =
            full ? locale.text("已满级")
                 : locale.format_text("下级：%s", rescue_description(host, kind, level + 1));
        row.tooltip = next + "\n" + locale.text(reason);
        host._icon(row, json_string(config, "icon", ""), Rect2(0, 0, 100, 100))
            .set_name("RescueArtwork_" + kind);
        std::string name = locale.text(json_string(config, "name", ""));
        const std::string source_name = json_string(config, "name", "");
        // The suffix is cut from the source text before translation, so the shorter name is what
        // gets looked up. The cut is counted in bytes, which works because `size()` is taken from
        // the same literal that was just matched.
        if (source_name.ends_with("强化"))
            name = locale.text(source_name.substr(0, source_name.size() - std::string_view("强化").size()));
        host._text(row, name, Rect2(110, 6, 190, 22), 16);

        std::string effect;
        if (kind == "heal") {
            effect = locale.format_text("首次受伤空投 · 回血%s", percent(v(level) / 1000.0));
        } else if (kind == "speed") {
            effect = locale.format_text("首波完成空投 · 攻速+%s", percent(v(level)));
        } else {
            effect = locale.format_text("开局空投 · 掉落 %.1f%% / 3%%", v(level) * 100.0);
        }
        host._text(row, locale.format_text("Lv.%d · %s", {level, effect}), Rect2(110, 32, 192, 18), 11,
                   UiKit::ACCENT)
            .set_name("RescueLevel_" + kind);

        std::string hint;
        // An obstacle is shown before anything else, even at full level. The branches after the
        // full test may read level + 1, because that level is then known to exist.
        if (!reason.empty()) {
            hint = locale.text(reason);
        } else if (full) {
            hint = locale.text("已满级");
        } else if (kind == "chance") {
            hint = locale.format_text("下级概率\n%.1f%%", v(level + 1) * 100.0, true);
        } else if (kind == "heal") {
            hint = locale.format_text("下级回血\n%s", percent(v(level + 1) / 1000.0), true);
        } else {
            hint = locale.format_text("下级攻速\n+%s", percent(v(level + 1)), true);
        }
        ui::Label& hint_label = host._text(row, "", Rect2(110, 56, 100, 36), 10, UiKit::MUTED);
        // Two lines: the next level's value under its caption, or a condition wrapped.
        hint_label.set_wrap(ui::TextWrap::smart);
        hint_label.set_max_lines_visible(2);
        hint_label.set_ellipsis(true);
        hint_label.set_text(hint);
        hint_label.set_name("RescueHint_" + kind);

        const std::string caption =
            full ? std::string("已满级") : locale.format_text("%d片 + %d币", {cost.fragments, cost.coins});
        ui::Button& upgrade = host._button(
            row, caption, Rect2(212, 56, 90, 36),
            [&host, kind] {
                Workshop::complete(host, profile_of(host).upgrade_rescue(kind), "救援包已升级", "UI_UPGRADE");
            },
            !full, 10);
        upgrade.set_name("RescueUpgrade_" + kind);
        upgrade.set_disabled(!reason.empty());
    }

    // The medkit carried into a sortie.
    const std::int64_t medkits = profile.balance("medkits");
    // Whether a kit is taken along is a flag in the profile's state, kept apart from the number of
    // kits; a missing flag counts as not carrying.
    const bool carrying = json_bool(profile.state(), "carry_medkit", false);
    ui::Control& row = host._list_row(list, ROW_HEIGHT);
    row.set_name("RescueRow_medical");
    host._icon(row, "PK_MEDICAL", Rect2(0, 0, 100, 100)).set_name("RescueArtwork_medical");
    host._text(row, locale.format_text("随身急救包 · %d", medkits), Rect2(110, 6, 190, 22), 15);
    const double trigger =
        json_real(json_at(data.records("meta_progression"), "medical"), "trigger_hp_ratio", 0.0);
    host._text(row,
               locale.format_text("开局空投 · 拾取后血量≤%s回血%s",
                                  {percent(trigger), percent(profile.rescue_values().medical_heal_ratio)}),
               Rect2(110, 30, 192, 18), 10, UiKit::ACCENT);
    ui::Button& carry = host._button(
        row, carrying ? "取消携带" : "携带1包", Rect2(110, 56, 92, 36),
        [&host, carrying] {
            Workshop::complete(host, profile_of(host).set_carry_medkit(!carrying), "急救载装已更新",
                               "UI_EQUIP");
        },
        carrying, 12);
    carry.set_name("RescueCarryMedical");
    // At least one kit is needed to start carrying, but the choice can still be cancelled when the
    // stock is empty.
    carry.set_disabled(!carrying && medkits <= 0);
    ui::Button& boxes = compact_button(host, row, "时光宝箱", Rect2(208, 56, 94, 36),
                                       [&host] { host._show_incentives("boxes"); });
    boxes.set_name("RescueBoxes");
}

// Opens the chest with two callbacks: the first claims the drone and reports the outcome as Json,
// the second rebuilds the workshop from that outcome. The id arrives as a view and is copied,
// since the chest may call back after this function has returned.
void open_drone_reward(Main& host, std::string_view id) {
    const std::string drone_id(id);
    host._show_reward_chest(
        "僚机补给箱", DRONE_ACCENT,
        [&host, drone_id]() -> Json {
            PilotProfile& profile = profile_of(host);
            // Asked again although the row's button was already gated, because the profile may
            // have changed since the row was built. With this case handled first, a failing
            // `claim_drone` can be reported as a failed save.
            if (!profile.can_claim_drone(drone_id))
                return Json{{"ok", false}, {"message", "这架僚机当前不可领取"}};
            if (!profile.claim_drone(drone_id)) return Json{{"ok", false}, {"message", "保存失败，请重试"}};
            // The slots are read after the claim, so the detail line tells where the drone really
            // ended up: in a slot or in store.
            const std::array<std::string, 2> now = profile.drones();
            const bool installed = std::find(now.begin(), now.end(), drone_id) != now.end();
            return Json{{"ok", true},
                        {"items", Json{{drone_id, 1}}},
                        {"detail", installed ? "已安装到僚机位" : "僚机已入库"}};
        },
        [&host](const Json& result) {
            // Turns the absolute scroll position into an offset from the list's target position. A
            // position of 640 with a target of 180 gives 460; a position above the target gives 0
            // instead of a negative offset.
            const int offset = std::max(0, static_cast<int>(std::lround(host._workshop_scroll_position())) -
                                               host._workshop_list_target());
            // The tab is copied first so that the argument does not depend on the host's own field
            // while the page is being rebuilt.
            const std::string tab = host.workshop_tab;
            host._show_workshop(tab, offset, "", json_bool(result, "ok", false));
        });
}

// Opens an overlay with the reference output of every level from 1 to the limit, all for the same
// `stats`, so the figures differ by weapon level alone. The present level is tinted, marked and
// scrolled into view.
void weapon_attack_levels(Main& host, std::string_view id, const LoadoutSummary& stats,
                          std::string_view summary) {
    PilotProfile& profile = profile_of(host);
    GameLocale& locale = locale_of(host);
    // Must be read before the overlay is made, since the focus moves into it later. Nothing may be
    // focused, in which case the weak handle stays empty and closing restores nothing.
    ui::Control* focused = host.tree.focus_owner();
    const std::weak_ptr<ui::Control> opener = focused ? focused->weak() : std::weak_ptr<ui::Control>();
    ui::Control& band = host._overlay();
    band.set_name("WeaponAttackLevelsOverlay");
    ui::UiTree* tree = &host.tree;
    // Returns the focus to the control that opened the overlay. It waits for the end of the frame,
    // when the overlay has finished leaving the tree, and tests that the opener still exists and
    // is still shown in a tree.
    band.tree_exiting.connect([tree, opener] {
        tree->call_at_end_of_frame([opener] {
            if (auto alive = opener.lock(); alive && alive->is_inside_tree()) alive->grab_focus();
        });
    });
    ui::Control& panel = host._panel(band, Rect2(14, 72, 332, 496), UiKit::INK, UiKit::EDGE);
    const std::string weapon_id(id);
    host._text(panel,
               locale.format_text("%s·各等级攻击力", locale.text(Evolution::display_name(profile, id))),
               Rect2(16, 12, 230, 26), 17);
    ui::Button& close =
        host._button(panel, "关闭", Rect2(252, 10, 64, 32), [&host] { host._close_overlay(); });
    close.set_name("CloseWeaponAttackLevels");
    host._text(panel, summary, Rect2(16, 44, 300, 18), 11, UiKit::ACCENT).set_name("WeaponAttackSummary");
    host._text(panel, "武器等级", Rect2(16, 66, 140, 18), 12, UiKit::MUTED);
    host._text(panel, "参考攻击力/秒", Rect2(160, 66, 156, 18), 12, UiKit::MUTED, ui::HAlign::right);

    ui::VBoxContainer& rows = host._scroller(panel, 90, 396, false, 300, 16);
    // Rows must touch, because the first scroll position below is worked out as a multiple of the
    // row height alone.
    rows.set_separation(0.0f);
    // Relies on `_scroller` returning a list whose direct parent is the scroll container.
    auto* scroll = dynamic_cast<ui::ScrollContainer*>(rows.parent());
    scroll->set_name("WeaponAttackLevels");
    // The scroller grows with tall frames; inside this fixed panel it keeps its height.
    scroll->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
    scroll->set_rect(Rect2(16, 90, 300, 396));
    const std::int64_t current = profile.meta_level("weapon", id);
    const std::int64_t limit = profile.meta_limit("weapon");
    for (std::int64_t level = 1; level <= limit; ++level) {
        auto& row = rows.add<ui::Control>();
        row.set_custom_minimum_size({290.0f, LEVEL_ROW});
        row.mouse_filter = ui::MouseFilter::pass;
        const bool now = level == current;
        const Color tint = now ? UiKit::ACCENT : UiKit::TEXT;
        if (now)
            host._rect(row, Rect2(0, 0, 290, LEVEL_ROW),
                       Color(UiKit::ACCENT.r, UiKit::ACCENT.g, UiKit::ACCENT.b, 0.12f));
        std::string lv = locale.format_text("Lv.%d", level);
        if (now) lv = locale.format_text("%s  当前", lv);
        host._text(row, "", Rect2(8, 0, 140, LEVEL_ROW), 12, tint).set_text(lv);
        ui::Label& value = host._text(row, "", Rect2(150, 0, 132, LEVEL_ROW), 12, tint, ui::HAlign::right);
        value.set_text(weapon_output(host, id, stats, level));
        value.set_name("WeaponAttackLevel" + std::to_string(level));
    }
    ui::ScrollBar& bar = scroll->v_scroll_bar();
    bar.set_focus_mode(ui::FocusMode::all);
    // Links the close button and the scroll bar in a ring, so stepping through the focus in either
    // direction stays inside the overlay. The bar is made focusable just before, as it has to be
    // able to take its turn.
    close.focus_next = bar.weak();
    close.focus_previous = bar.weak();
    bar.focus_next = close.weak();
    bar.focus_previous = close.weak();
    const std::weak_ptr<ui::Control> close_handle = close.weak();
    const std::weak_ptr<ui::Control> scroll_handle = scroll->weak();
    // Leaves two rows visible above the present one. At level 10 the offset is 7 × 28 = 196, which
    // puts level 8 at the top; levels 1 to 3 give 0.
    const float first =
        static_cast<float>(std::max<std::int64_t>(0, (current - 3) * static_cast<std::int64_t>(LEVEL_ROW)));
    // The overlay may be closed again before the frame ends, hence the weak handles. The layout is
    // brought up to date before scrolling, because the new rows have to be measured for the scroll
    // range to reach the offset.
    host.tree.call_at_end_of_frame([&host, close_handle, scroll_handle, first] {
        if (auto alive = close_handle.lock(); alive && alive->is_inside_tree()) alive->grab_focus();
        if (auto* list_scroll = dynamic_cast<ui::ScrollContainer*>(scroll_handle.lock().get())) {
            host.tree.update_layout();
            list_scroll->set_scroll_vertical(first);
        }
    });
}

}  // namespace Workshop
}  // namespace tolvane
