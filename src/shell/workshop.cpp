// The workshop page: its geometry tied to the frame's bottom, the overview with the loadout and
// its figures, the compact header over the open list, the pinned tab bar, the rebuild after every
// operation and the list scroll that carries each tab's offset from one build to the next.

#include "shell/workshop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/scroll_container.h"
#include "platform/ui/tween.h"
#include "services/audio_director.h"
#include "services/evolution.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/main.h"

namespace tolvane {

namespace {

// Builds the workshop page into a frame it is given. `render` takes one loadout summary, lays the
// hero and the open tab's list into a scroller, and sets the compact header and the tab bar beside
// that scroller on the frame; `overview` fills the hero from the same summary. Nothing on the page
// is updated in place after an operation: `complete` measures the list offset and calls
// `_show_workshop`, which renders afresh. The host carries the link between builds: the last shown
// power, and weak handles to the scroller, the list and the compact header that the scroll code
// looks up later.
constexpr Color BAY_FILL = Color::rgba8(0x12, 0x22, 0x32);
constexpr Color BAY_EDGE = Color::rgba8(0x34, 0x4E, 0x60);
constexpr Color EMPTY_SLOT = Color::rgba8(0x4E, 0x68, 0x7B);
constexpr float STATISTICS_HEIGHT = 170.0f;
constexpr std::string_view SAVE_FAILED = "保存失败，请重试";

// Null when the control has no child of that name or the child is of another type, so callers test
// the result before they set a mode.
ArmorSurface* armor_of(ui::Control& control) {
    return dynamic_cast<ArmorSurface*>(control.find("ArmorSurface", false));
}

std::string name_of(const FlightData& data, std::string_view kind, std::string_view id) {
    return json_string(data.entry(kind, id), "name", "");
}

// The readings of the statistics panel, in their order.
struct Reading {
    std::string_view label;
    bool percentage;
};
// The position in this table is the index that `reading_value` switches on and the suffix of the
// `LoadoutStat_` names, so a new or moved reading has to change in both places.
constexpr std::array<Reading, 6> READINGS = {{{"生命值", false},
                                              {"武器伤害", false},
                                              {"武器暴击", true},
                                              {"防御减伤", true},
                                              {"僚机伤害", false},
                                              {"属性攻击", true}}};

// Percentage readings come back as fractions, which `percent` multiplies by 100; the others are
// plain amounts. Any index past 4 falls to the attribute reading.
double reading_value(const LoadoutSummary& stats, std::size_t index) {
    switch (index) {
        case 0:
            return static_cast<double>(stats.hp);
        case 1:
            return static_cast<double>(stats.primary_hit);
        case 2:
            return stats.secondary_crit;
        case 3:
            return stats.defense;
        case 4:
            return static_cast<double>(stats.drone_hit);
        default:
            return stats.attribute;
    }
}

// `progress` scales the value before formatting, so the count-up passes through properly formatted
// texts and 1.0 gives the final one.
std::string reading_text(Main& host, std::size_t index, double value, double progress) {
    if (READINGS[index].percentage) return Workshop::percent(value * progress);
    return host.data().combat_label(static_cast<std::int64_t>(std::llround(value * progress)));
}

// Steps the font down as the number grows, to keep it within its 160-wide label: 1234567 has 7
// digits and gets 27, 12345678 gets 22, and from 10 characters on it is 18. A minus sign counts as
// a character.
int power_size(std::int64_t power) {
    const std::string digits = std::to_string(power);
    if (digits.size() <= 7) return 27;
    if (digits.size() <= 9) return 22;
    return 18;
}

// "+N 战力", "-N 战力" or "±0 战力".
std::string power_change_text(Main& host, std::int64_t delta) {
    GameLocale& locale = *host.services.locale;
    if (delta > 0) return locale.format_text("+%d 战力", delta);
    // The number brings its own minus sign, so this format has none, while the gain above must
    // spell out its plus.
    if (delta < 0) return locale.format_text("%d 战力", delta);
    return locale.text("±0 战力");
}

Color change_color(std::int64_t delta) {
    if (delta > 0) return UiKit::ACCENT;
    if (delta < 0) return UiKit::RED;
    return UiKit::MUTED;
}

}  // namespace

namespace Workshop {

std::string_view title(std::string_view tab) {
    for (std::size_t i = 0; i < TABS.size(); ++i)
        if (TABS[i] == tab) return TITLES[i];
    return {};
}

// Relies on every entry of `TITLES` being non-empty. An empty key is no tab, which is how
// `_show_workshop` tells a plain reopening from a request for a tab.
bool is_tab(std::string_view tab) {
    return !title(tab).empty();
}

// A frame of 640 gives a hero of 385; the floor of 300 takes over below a frame height of 555.
float hero_height(float frame_height) {
    return std::max(300.0f, frame_height - 255.0f);
}

// 273 is the sum of `SCROLL_TOP`, `SCROLL_BOTTOM_MARGIN` and `COMPACT_HEIGHT` (131 + 88 + 54). On
// a 640 frame that makes 367, just what a 421-high scroll area shows below the compact header, so
// even a short list can be scrolled up until it meets the header. Changing one of those constants
// means changing this number too.
float list_min_height(float frame_height) {
    return std::max(0.0f, frame_height - 273.0f);
}

std::string percent(double value) {
    char digits[48];
    // Rounded before printing, so the one printed decimal is already settled: 0.1234 becomes
    // 123.4, then 123, then "12.3".
    std::snprintf(digits, sizeof digits, "%.1f", std::round(value * 1000.0) / 10.0);
    std::string shown = digits;
    // 0.05 prints as "5.0" and is cut to "5".
    if (shown.size() > 2 && shown.ends_with(".0")) shown.resize(shown.size() - 2);
    // A tiny negative value such as -0.0004 rounds to minus zero, prints "-0.0" and is cut to
    // "-0"; the sign is dropped here.
    if (shown == "-0") shown = "0";
    return shown + "%";
}

// Passes an explicit offset of 0 or more and a named tab, so the rebuilt page jumps to the open
// list without a scroll animation, even if the operation was started from the overview.
void complete(Main& host, bool saved, std::string_view message, std::string_view cue) {
    const double position = host._workshop_scroll_position();
    // The offset counts from the point where the list is fully open. With that point at 339, a
    // position of 500 gives 161; anything above the open list gives 0. It has to be read before
    // the rebuild replaces the scroller.
    const int offset = std::max(0, static_cast<int>(std::lround(position)) - host._workshop_list_target());
    host.services.audio->play_cue(saved ? cue : std::string_view("UI_DENIED"));
    // A copy, because `_show_workshop` takes a view and assigns `workshop_tab` while that view is
    // in use.
    const std::string tab = host.workshop_tab;
    const std::string notice(saved ? message : SAVE_FAILED);
    host._show_workshop(tab, offset, notice, saved);
}

void render(Main& host, ui::Control& base, std::string_view notice, bool changed, bool start_open,
            bool animate_entry) {
    PilotProfile& profile = *host.services.profile;
    GameLocale& locale = *host.services.locale;
    const LoadoutSummary stats = Stats::summary(profile);
    // A negative stored power means there is nothing to compare with yet, so the first build
    // reports no change. Afterwards a move from 1200 to 1250 gives 50. The stored value is
    // replaced right after the comparison, so the same gain isn't reported again by the next
    // build.
    const std::int64_t delta = host.workshop_power >= 0 ? stats.power - host.workshop_power : 0;
    host.workshop_power = stats.power;
    // Never below the design height, even if the base reports a smaller size.
    const float frame_height = std::max(Main::SCREEN.y, base.size().y);

    host._backdrop();
    host._top(base, "整备", "");
    host._wallet(base, 95.0f, 64.0f, true);

    float top = SCROLL_TOP;
    if (!notice.empty()) {
        // The colour is chosen from the text itself: `SAVE_FAILED` must keep this prefix for a
        // failure to show in red.
        const Color tint = notice.starts_with("保存失败") ? UiKit::RED : UiKit::ACCENT;
        host._text(base, notice, Rect2(20, 120, 320, 11), 11, tint).set_name("WorkshopNotice");
        top = SCROLL_TOP_WITH_NOTICE;
    }
    const float bottom = Main::SCREEN.y - SCROLL_BOTTOM_MARGIN;
    ui::VBoxContainer& content = host._scroller(base, top, bottom - top);
    // `_scroller` hands back the inner box; the code counts on its direct parent being the scroll
    // container.
    auto* scroll = dynamic_cast<ui::ScrollContainer*>(content.parent());
    scroll->set_name("WorkshopList");
    host.workshop_scroll = scroll->weak();

    const float hero_h = hero_height(frame_height);
    auto& hero = content.add<ui::Control>();
    // `_workshop_list_target` finds the hero by this name and reads the minimum size set below, so
    // both must stay for the open list to be found.
    hero.set_name("WorkshopHero");
    hero.mouse_filter = ui::MouseFilter::pass;
    hero.set_custom_minimum_size({CONTENT_WIDTH, hero_h});
    overview(host, hero, stats, delta, changed, hero_h, animate_entry);

    auto& category = content.add<ui::VBoxContainer>();
    category.set_name("WorkshopCategory");
    category.mouse_filter = ui::MouseFilter::pass;
    category.set_separation(LIST_GAP);
    category.set_custom_minimum_size({CONTENT_WIDTH, list_min_height(frame_height)});
    // The list and the hero must remain children of the same box, since the scroll target is
    // worked out by going from this handle to its parent.
    host.workshop_category = category.weak();
    // Weapons are the fallback for a key that matches none of the other three.
    if (host.workshop_tab == "drone") {
        drone_items(host, category);
    } else if (host.workshop_tab == "gear") {
        gear_items(host, category);
    } else if (host.workshop_tab == "rescue") {
        rescue(host, category);
    } else {
        weapons(host, category, stats);
    }

    // The compact header over the top of the scroll area while the list is open.
    ui::Button& compact = host._button(base, "", Rect2(20, SCROLL_TOP, 320, COMPACT_HEIGHT),
                                       [&host] { host._workshop_scroll_to(0.0); });
    compact.set_name("WorkshopCompact");
    compact.accessible_name = locale.text("展开总览 ↓");
    const std::string aircraft = profile.aircraft_id();
    host._icon(compact, aircraft, Rect2(8, 7, 29, 39));
    host._text(compact, name_of(host.data(), "aircraft", aircraft), Rect2(44, 6, 150, 20), 14);
    host._text(compact, locale.format_text("战力 %d", stats.power), Rect2(44, 28, 110, 20), 12, UiKit::AMBER)
        .set_name("CompactPower");
    const bool compact_change = changed && delta != 0;
    // Created even without a change, then left empty, so the name can be looked up on every build.
    // Unlike the statistics panel, the header shows no text for a change of zero.
    ui::Label& compact_delta =
        host._text(compact, "", Rect2(150, 28, 60, 20), 12, delta > 0 ? UiKit::ACCENT : UiKit::RED);
    compact_delta.set_name("CompactPowerDelta");
    if (compact_change)
        compact_delta.set_text(delta > 0 ? "+" + std::to_string(delta) : std::to_string(delta));
    host._text(compact, "展开总览 ↓", Rect2(200, 17, 110, 20), 12, UiKit::ACCENT, ui::HAlign::right);
    // Visible at once when the list was open before the rebuild; otherwise
    // `_workshop_scroll_changed` reveals it when the scroll reaches the list.
    compact.set_visible(start_open);
    // The notice's line is taller than the gap between the wallet and the compact header: it
    // draws over the header's top rim rather than under it.
    if (ui::Control* line = base.find("WorkshopNotice", false))
        base.move_child(*line, base.child_count() - 1);
    host.workshop_compact = compact.weak();

    // Connected after the handles are stored, because `_workshop_scroll_changed` returns without
    // doing anything while the scroller or the header is missing.
    scroll->v_scroll_bar().value_changed.connect(
        [&host](double value) { host._workshop_scroll_changed(value); });
    scroll->gui_input_received.connect([&host](ui::UiEvent& event) { host._workshop_gesture(event); });

    if (start_open) {
        // Read as the page is built: round(hero - 10) past the top, then the restore corrects it.
        const std::string tab = host.workshop_tab;
        const double first = std::round(hero_h - 10.0f) + host.workshop_scrolls[tab];
        // Held weakly, since another page may replace this one before the end of the frame.
        const std::weak_ptr<ui::Control> handle = scroll->weak();
        host.tree.call_at_end_of_frame([&host, handle, first] {
            auto* alive = dynamic_cast<ui::ScrollContainer*>(handle.lock().get());
            if (!alive || !alive->is_inside_tree()) return;
            // The content needs its new size before the offset is set, as a scroll position is
            // limited by the height there is to scroll.
            host.tree.update_layout();
            alive->set_scroll_vertical(static_cast<float>(first));
        });
    }

    // The tab bar pinned to the frame's bottom.
    ui::Control& band = host._band(base, 1.0f);
    band.set_name("WorkshopNavigation");
    host._panel(band, Rect2(12, 560, 336, 72), UiKit::INK, UiKit::EDGE);
    // The buttons start at 20, 101, 182 and 263; the last ends at 338, inside the panel's right
    // edge at 348.
    for (std::size_t i = 0; i < TABS.size(); ++i) {
        // The button's action outlives this loop, so it captures its own copy of the key.
        const std::string key(TABS[i]);
        ui::Button& tab = host._button(
            band, TITLES[i], Rect2(20.0f + 81.0f * static_cast<float>(i), 574, 75, 44),
            [&host, key] { host._show_workshop(key); }, key == host.workshop_tab, 14);
        tab.set_name("WorkshopTab_" + key);
        tab.tooltip = locale.format_text("%s · 安装与升级", std::string(TITLES[i]));
        if (ArmorSurface* skin = armor_of(tab)) skin->mode = ArmorMode::nav_button;
    }
}

// Every label is first written with its final text; the animations at the end merely replay the
// numbers. `height` is divided from both ends: the loadout hangs from the top and the statistics
// stand on the bottom.
void overview(Main& host, ui::Control& base, const LoadoutSummary& stats, std::int64_t delta, bool changed,
              float height, bool animate_entry) {
    PilotProfile& profile = *host.services.profile;
    GameLocale& locale = *host.services.locale;
    const FlightData& data = host.data();
    const bool reduced = profile.has_reduced_effects();
    const std::string aircraft = profile.aircraft_id();

    // The loadout panel.
    const float loadout_h = height - 178.0f;
    // The cast is unchecked and depends on `_panel` creating an `ArmorSurface`.
    auto& loadout = static_cast<ArmorSurface&>(host._panel(base, Rect2(0, 0, CONTENT_WIDTH, loadout_h)));
    loadout.set_name("LoadoutOverview");
    loadout.mode = ArmorMode::section;
    host._text(loadout, "战备总览", Rect2(12, 8, 120, 18), 12, UiKit::ACCENT);
    const std::string medkit = locale.text(stats.carried ? "急救待命" : "无随身急救");
    host._text(loadout, locale.format_text("训练 Lv.%d · %s", {profile.core_level(aircraft), medkit}),
               Rect2(120, 8, 177, 18), 11, UiKit::MUTED, ui::HAlign::right);

    const float bay_top = 32.0f;
    const float bay_h = std::max(60.0f, loadout_h - bay_top - 10.0f);
    const Rect2 bay(94, bay_top, 121, bay_h);
    auto& bay_panel = static_cast<ArmorSurface&>(host._panel(loadout, bay, BAY_FILL, BAY_EDGE));
    bay_panel.mode = ArmorMode::section;
    ui::Button& plane = host._button(loadout, "", bay, [&host] { host._show_aircraft(); });
    plane.set_name("WorkshopAircraft");
    plane.accessible_name = locale.text(name_of(data, "aircraft", aircraft));
    // The button covers the bay exactly, so its own skin would hide the panel drawn behind it.
    if (ui::Control* skin = plane.find("ArmorSurface", false)) skin->hide();
    host._icon(plane, aircraft, Rect2(8, 8, bay.size.x - 16.0f, bay_h - 16.0f));

    struct Slot {
        std::string_view key;
        std::string_view kind;
        std::string_view tab;
        std::string item;
        bool left;
        bool top;
    };
    const bool drones_open = profile.drone_feature_unlocked();
    // `key` names the control and `tab` is where a tap leads, so both drone slots open the same
    // tab. An empty `item` marks an empty slot.
    const Slot slots[] = {{"weapon", "武器", "weapon", profile.default_weapon(), true, true},
                          {"drone", "僚机", "drone", profile.drone("left"), false, true},
                          {"gear", "装备", "gear", profile.gear(), true, false},
                          {"drone_right", "僚机", "drone", profile.drone("right"), false, false}};
    // Two slots share the bay's height with a gap of 8: a bay of 165 gives slots of 78.5, the
    // lower one starting at 118.5, and its bottom edge in line with the bay's.
    const float slot_h = bay_h * 0.5f - 4.0f;
    for (const Slot& slot : slots) {
        const Rect2 area(slot.left ? 8.0f : 221.0f, slot.top ? bay_top : bay_top + bay_h - slot_h, 80,
                         slot_h);
        const std::string tab(slot.tab);
        ui::Button& button = host._button(loadout, "", area, [&host, tab] { host._show_workshop(tab); });
        button.set_name("LoadoutSlot_" + std::string(slot.key));
        if (ArmorSurface* skin = armor_of(button)) {
            skin->mode = ArmorMode::slot;
            skin->active = !slot.item.empty();
        }
        host._text(button, slot.kind, Rect2(6, 4, 68, 14), 10, UiKit::MUTED).set_name("SlotKind");
        // The art grows with the slot on tall frames, up to a 64 square.
        const Rect2 art(8, 20, 64, std::clamp(slot_h - 42.0f, 10.0f, 64.0f));
        if (slot.item.empty()) {
            ui::Label& plus = host._text(button, "", art, 23, EMPTY_SLOT, ui::HAlign::center);
            plus.set_text("+");
            plus.set_name("SlotIcon");
        } else {
            // Stays empty for drones and gear; the evolved picture is looked up for the weapon
            // alone.
            TextureRef evolved;
            if (slot.key == "weapon")
                evolved = Evolution::icon_texture(host.services.platform.content, profile, slot.item);
            host._icon(button, slot.item, art, Color::white(), evolved).set_name("SlotIcon");
        }
        std::string caption;
        const bool drone_slot = slot.tab == "drone";
        // Tested before the empty case, so a locked drone slot names its unlock condition instead
        // of merely saying that nothing is installed.
        if (drone_slot && !drones_open) {
            caption = "第10关开启";
        } else if (slot.item.empty()) {
            caption = drone_slot ? "未安装" : "未搭载";
        } else if (slot.key == "weapon") {
            caption = Evolution::display_name(profile, slot.item);
        } else {
            // The item's name is taken from the weapons table if it has an entry there, otherwise
            // from the growth table.
            caption =
                name_of(data, data.entry("weapons", slot.item).is_object() ? "weapons" : "growth", slot.item);
        }
        ui::Label& title = host._text(button, caption, Rect2(4, slot_h - 18.0f, 72, 14), 10, UiKit::TEXT,
                                      ui::HAlign::center);
        title.set_name("SlotTitle");
        title.set_ellipsis(true);
    }

    // The statistics panel.
    auto& statistics = static_cast<ArmorSurface&>(
        host._panel(base, Rect2(0, height - STATISTICS_HEIGHT, CONTENT_WIDTH, STATISTICS_HEIGHT)));
    statistics.set_name("LoadoutStatistics");
    statistics.mode = ArmorMode::section;
    host._text(statistics,
               locale.format_text("%s / %s", {locale.text(name_of(data, "aircraft", aircraft)), aircraft}),
               Rect2(12, 6, 285, 20), 13);
    host._rect(statistics, Rect2(12, 29, 285, 1), UiKit::EDGE);
    host._text(statistics, "综合战力", Rect2(12, 34, 100, 18), 11, UiKit::MUTED);
    ui::Label& power = host._text(statistics, std::to_string(stats.power), Rect2(12, 50, 160, 32),
                                  power_size(stats.power), UiKit::AMBER);
    power.set_name("PowerValue");
    power.tooltip = locale.text("综合当前火力、生存和机动能力");
    // An operation that leaves the power as it was still shows "±0", and a power that moved
    // between builds without `changed` shows its difference as well.
    const bool show_change = changed || delta != 0;
    const std::string change = show_change ? power_change_text(host, delta) : std::string();
    ui::Label& change_label =
        host._text(statistics, "", Rect2(176, 56, 121, 20), 12, change_color(delta), ui::HAlign::right);
    change_label.set_name("PowerDelta");
    change_label.set_text(change);
    change_label.tooltip = change;

    std::vector<ui::Label*> values;
    for (std::size_t i = 0; i < READINGS.size(); ++i) {
        // Three columns and two rows: reading 4 lands in the second column of the second row, at x
        // 109 and y 126.
        const float x = 12.0f + 97.0f * static_cast<float>(i % 3);
        const float y = 88.0f + 38.0f * static_cast<float>(i / 3);
        host._text(statistics, READINGS[i].label, Rect2(x, y, 92, 14), 10, UiKit::MUTED);
        ui::Label& value = host._text(statistics, reading_text(host, i, reading_value(stats, i), 1.0),
                                      Rect2(x, y + 14, 92, 20), 16);
        value.set_name("LoadoutStat_" + std::to_string(i));
        values.push_back(&value);
    }

    // The labels already hold their final texts, so with reduced effects the panel is complete
    // here.
    if (reduced) return;
    const std::weak_ptr<ui::Control> power_handle = power.weak();
    if (animate_entry) {
        std::vector<std::weak_ptr<ui::Control>> handles;
        for (ui::Label* value : values) handles.push_back(value->weak());
        const std::int64_t total = stats.power;
        // The action keeps a copy of the summary and weak handles to the labels, so it still has
        // its figures after this call returns and skips a label that has gone.
        auto apply = [&host, power_handle, handles, stats, total](double p) {
            if (auto* shown = dynamic_cast<ui::Label*>(power_handle.lock().get()))
                shown->set_text(std::to_string(static_cast<std::int64_t>(std::llround(total * p))));
            for (std::size_t i = 0; i < handles.size(); ++i)
                if (auto* shown = dynamic_cast<ui::Label*>(handles[i].lock().get()))
                    shown->set_text(reading_text(host, i, reading_value(stats, i), p));
        };
        // Puts the starting texts in place at once, so the final numbers don't flash up before the
        // first step of the tween.
        apply(0.0);
        auto tween = host.tree.create_tween(&power);
        tween->property_from<double>(apply, 0.0, 1.0, COUNT_UP_SECONDS, ui::Trans::cubic, ui::Ease::out);
    } else if (changed && delta != 0) {
        const std::int64_t to = stats.power;
        const std::int64_t from = to - delta;
        auto apply = [power_handle, from, to](double p) {
            if (auto* shown = dynamic_cast<ui::Label*>(power_handle.lock().get()))
                shown->set_text(
                    std::to_string(from + static_cast<std::int64_t>(std::llround((to - from) * p))));
        };
        apply(0.0);
        auto tween = host.tree.create_tween(&power);
        tween->property_from<double>(apply, 0.0, 1.0, POWER_SECONDS, ui::Trans::cubic, ui::Ease::out);
    }
}

}  // namespace Workshop
}  // namespace tolvane
