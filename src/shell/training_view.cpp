// The hangar's aircraft training page.

#include "shell/training_view.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/loadout_summary.h"
#include "shell/main.h"

namespace tolvane {
namespace TrainingView {
namespace {

// The notice texts reach the page through host.hangar_notice, and _text looks up their translation
// when it draws them.
constexpr std::string_view TRAINED = "升级成功，新增3个属性点";
constexpr std::string_view RESET_DONE = "属性点已收回，可重新分配";
constexpr std::string_view STAT_RAISED = "%s已提升";
constexpr std::string_view NOT_SAVED = "保存失败，未扣除资源";
constexpr std::string_view MIGRATED = "旧版成长已折算经验，属性点待分配";

// The tier limit of a stat across every level.
int global_limit(std::string_view key) {
    // This ceiling is only displayed; the limit that holds at the current level comes from
    // Progression::rank_limit. A key not named here gets 10.
    if (key == "hp" || key == "attack") return 30;
    if (key == "armor") return 20;
    return 10;
}

// A percentage at one decimal with a trailing ".0" cut.
std::string one_decimal(double value) {
    // 12.34 becomes round(123.4) / 10 = 12.3, and 12.04 becomes 12.0, which is shown as 12.
    return GameLocale::trimmed_number(std::round(value * 10.0) / 10.0, 1);
}

// Null when the page's list is gone; refresh then falls back to offset 0.
ui::ScrollContainer* scroll_of(const Main& host) {
    return dynamic_cast<ui::ScrollContainer*>(host.aircraft_scroll.lock().get());
}

void hero_row(Main& host, ui::Control& list, std::string_view id, const Json& record, std::int64_t level,
              Color tint) {
    const GameLocale& locale = *host.services.locale;
    const FlightData& data = *host.services.flight_data;
    ui::Control& row = host._list_row(list, 142);
    row.set_name("AircraftHero");
    host._icon(row, id, Rect2(10, 17, 92, 108));
    const std::string name = json_string(record, "name", std::string(id));
    host._text(row, locale.format_text("%s / %s", {name, std::string(id)}), Rect2(112, 16, 190, 32), 21)
        .set_name("AircraftName");
    host._text(row,
               locale.format_text("%s属性 · 训练 Lv.%d / 30", {json_string(record, "element", ""), level}),
               Rect2(112, 50, 190, 22), 12, tint)
        .set_name("AircraftLevel");
    // These figures come from the profile and not from `record`, so each rebuild of the page shows
    // the effect of the last upgrade or allocation.
    const LoadoutSummary figures = Stats::summary(*host.services.profile);
    host._text(row,
               locale.format_text("生命 %s   攻击 %s",
                                  {data.combat_label(figures.hp), data.combat_label(figures.attack)}),
               Rect2(112, 76, 190, 20), 11, UiKit::TEXT)
        .set_name("AircraftFigures");
    // The defense figure is a fraction: 0.125 is shown as 12.5%.
    host._text(row, locale.format_text("装甲减伤 %s%%", one_decimal(figures.defense * 100.0)),
               Rect2(112, 98, 190, 20), 11, UiKit::MUTED)
        .set_name("AircraftDefense");
}

void aircraft_strip(Main& host, ui::Control& list, std::string_view selected) {
    ui::Control& strip = list.add<ui::Control>();
    strip.set_name("AircraftStrip");
    // Buttons are 49 wide at steps of 52, so six of them fill the strip exactly: 5 × 52 + 49 =
    // 309.
    strip.set_custom_minimum_size({309.0f, 78.0f});
    strip.mouse_filter = ui::MouseFilter::ignore;
    int position = 0;
    for (const auto& [id, record] : host.services.flight_data->records("aircraft").items()) {
        // The press handler runs long after this loop, so it captures its own copy of the id.
        const std::string key = id;
        ui::Button& button = host._button(strip, "", Rect2(52.0f * position, 0, 49, 77), [&host, key] {
            const bool saved = host.services.profile->select_aircraft(key);
            host.hangar_notice.clear();
            host.hangar_failed = !saved;
            // A newly chosen aircraft starts at the top of the page, whereas refresh keeps the
            // list's offset.
            host._show_aircraft(0.0f);
        });
        button.set_name("Aircraft_" + key);
        button.accessible_name = host.services.locale->text(json_string(record, "name", key));
        // The chosen aircraft cannot be chosen again; its button is disabled and its armour skin
        // marked active. The lookup is checked because _button adds no skin on the flight page.
        if (key == selected) {
            button.set_disabled(true);
            if (auto* armor = button.find_as<ArmorSurface>("ArmorSurface", false)) armor->active = true;
        }
        const Color tint = Color::from_hex(json_string(record, "color", ""), UiKit::ACCENT);
        host._icon(button, key, Rect2(4, 6, 41, 43));
        host._text(button, json_string(record, "element", ""), Rect2(0, 51, 49, 20), 13, tint,
                   ui::HAlign::center);
        ++position;
    }
}

// An empty `refusal` means that the aircraft can be trained; otherwise the text disables the
// upgrade button and becomes its tooltip.
void training_row(Main& host, ui::Control& list, std::string_view id, std::int64_t level,
                  const std::string& refusal) {
    const GameLocale& locale = *host.services.locale;
    PilotProfile& profile = *host.services.profile;
    const bool top = level >= MAX_LEVEL;
    // At the top level the price line is left out, which shortens the row and raises the buttons
    // by the same 30 px: 174 to 144 here, 106 to 76 below. Change these numbers together.
    ui::Control& row = host._list_row(list, top ? 144 : 174);
    row.set_name("TrainingRow");
    host._text(row, locale.format_text("训练经验 %d", profile.balance("training_xp")), Rect2(14, 10, 281, 28),
               18, UiKit::AMBER)
        .set_name("TrainingXp");
    const std::int64_t unspent = profile.training_points(id);
    host._text(row, locale.format_text("可分配 %d 点 · 升1级获得3点", unspent), Rect2(14, 42, 281, 20), 12,
               UiKit::ACCENT)
        .set_name("TrainingPoints");
    if (!top) {
        // Prices are looked up by the level to be reached, so an aircraft at level 4 shows the
        // price of level 5. A level without a price shows 0.
        const auto price = Progression::training_cost(*host.services.flight_data, level + 1);
        host._text(row,
                   locale.format_text("下级需要 %d 经验 · 当前上限 Lv.%d",
                                      {price ? price->xp : 0, profile.progression_caps().fighter}),
                   Rect2(14, 68, 281, 20), 11, UiKit::MUTED)
            .set_name("TrainingPrice");
    }
    const float buttons_y = top ? 76.0f : 106.0f;
    // `id` is only a view, so the handlers capture this owned copy, which lives as long as they
    // do.
    const std::string aircraft(id);
    ui::Button& train = host._button(
        row, top ? "训练已满级" : "训练升级", Rect2(14, buttons_y, 170, 44),
        [&host, aircraft] { refresh(host, host.services.profile->upgrade_aircraft(aircraft), TRAINED); },
        true);
    train.set_name("AircraftCoreUpgrade");
    train.set_disabled(!refusal.empty());
    train.tooltip = refusal;
    ui::Button& reset = host._button(row, "重置分配", Rect2(194, buttons_y, 101, 44), [&host, aircraft] {
        refresh(host, host.services.profile->reset_training(aircraft), RESET_DONE);
    });
    reset.set_name("ResetTraining");
    // At level 5 the full budget is 4 × 3 = 12 points; with all 12 unspent there is nothing to
    // take back. At level 1 both sides are 0, so the button is disabled there too.
    reset.set_disabled(unspent == (level - 1) * POINTS_PER_LEVEL);
}

void stat_row(Main& host, ui::Control& list, std::string_view id, const Progression::StatName& stat,
              const Json& ranks, std::int64_t level, std::int64_t cleared) {
    const GameLocale& locale = *host.services.locale;
    const FlightData& data = *host.services.flight_data;
    const std::string key(stat.key);
    const std::int64_t rank = json_int(ranks, key, 0);
    // Unlike global_limit, this limit moves with the training level and with the progress in
    // `cleared`. A stat missing from `ranks` counts as rank 0.
    const std::int64_t limit = Progression::rank_limit(key, level, cleared);
    ui::Control& row = host._list_row(list, 118);
    row.set_name("Stat_" + key);
    host._text(row, stat.name, Rect2(14, 10, 120, 28), 18);
    host._text(row,
               locale.format_text("%d / %d 档 · 当前上限 %d", {rank, std::int64_t{global_limit(key)}, limit}),
               Rect2(134, 12, 161, 24), 11, UiKit::ACCENT, ui::HAlign::right)
        .set_name("StatRank");
    std::string detail;
    // Growth of these two stats is read from the flight data, so the current and the next factor
    // are both shown instead of one fixed step.
    if (key == "hp" || key == "attack") {
        detail = locale.format_text(
            "当前 %.2f倍 · 下档 %.2f倍",
            {Progression::stat_factor(data, rank, key), Progression::stat_factor(data, rank + 1, key)});
    } else if (key == "armor") {
        // One tier is one percent, so the rank is itself the percentage.
        detail = locale.format_text("当前 %d%% · 每档 +%d%%", {rank, std::int64_t{1}});
    } else {
        // Each remaining stat gains two percent a tier: rank 7 shows 14%. The figures are computed
        // here for display, so they must follow the rule that applies the stat.
        detail = locale.format_text("当前 %d%% · 每档 +%d%%", {rank * 2, std::int64_t{2}});
    }
    host._text(row, detail, Rect2(14, 42, 281, 20), 11, UiKit::MUTED).set_name("StatDetail");
    // One text serves both ends: when it is not empty it is printed beside the button and disables
    // it.
    const std::string refusal = host.services.profile->stat_reason(id, key);
    if (!refusal.empty())
        host._text(row, refusal, Rect2(14, 66, 150, 40), 10, UiKit::MUTED, ui::HAlign::left, true)
            .set_name("StatRefusal");
    const std::string aircraft(id);
    // Formatted while the page is built, so the handler carries the finished message and needs
    // nothing from `stat` later.
    const std::string raised = locale.format_text(STAT_RAISED, std::string(stat.name));
    ui::Button& add = host._button(
        row, "+1档 · 1点", Rect2(173, 64, 122, 44),
        [&host, aircraft, key, raised] {
            refresh(host, host.services.profile->allocate_stat(aircraft, key), raised);
        },
        true);
    add.set_name("TrainStat_" + key);
    add.set_disabled(!refusal.empty());
}

}  // namespace

void render(Main& host, ui::Control& root, float scroll_offset) {
    PilotProfile& profile = *host.services.profile;
    const FlightData& data = *host.services.flight_data;
    host._backdrop();
    // The way back is chosen when the button is pressed, by the flag's value at that moment, not
    // when the page is built.
    host._top(root, "战机训练", "", [&host] {
        if (host.aircraft_workshop_return) {
            host._return_to_workshop();
        } else {
            host.show_home();
        }
    });
    host._wallet(root, 95);

    ui::VBoxContainer& list = host._scroller(root, 131, 493);
    // _scroller returns the inner list; the scroll container that holds the offset is its parent.
    ui::Control* scroll = list.parent();
    scroll->set_name("AircraftScroll");
    host.aircraft_scroll = scroll->weak();
    const std::weak_ptr<ui::Control> handle = scroll->weak();
    // The list is still empty here, so the offset is applied at the end of the frame, when the
    // rows below exist. The weak handle covers a page replaced before then.
    host.tree.call_at_end_of_frame([handle, scroll_offset] {
        if (auto* shown = dynamic_cast<ui::ScrollContainer*>(handle.lock().get()))
            shown->set_scroll_vertical(scroll_offset);
    });

    const std::string id = profile.aircraft_id();
    const std::int64_t level = profile.core_level(id);
    const std::int64_t cleared = profile.highest();
    const Json& record = json_at(data.records("aircraft"), id);
    const Color tint = Color::from_hex(json_string(record, "color", ""), UiKit::ACCENT);

    // The list stacks its children in the order they are added, so the order of these calls is the
    // order on the page.
    hero_row(host, list, id, record, level, tint);
    aircraft_strip(host, list, id);
    const std::string refusal = profile.train_reason(id);
    training_row(host, list, id, level, refusal);

    // An action's own notice goes first. This one is stored on the host, so it stays through later
    // builds until an action replaces or clears it.
    if (json_bool(profile.state(), "migration_notice", false) && host.hangar_notice.empty())
        host.hangar_notice = MIGRATED;

    // Below the top level the next level's refusal stands in for an empty notice, and for any
    // notice while its chapter requirement is unmet; a failure always shows as it is.
    std::string notice = host.hangar_notice;
    if (level < MAX_LEVEL && !host.hangar_failed) {
        const auto price = Progression::training_cost(data, level + 1);
        // If the price asks for 12 cleared and the profile has 8, even a success notice gives way
        // to the refusal. If training is possible the refusal is empty, so an empty notice stays
        // empty and no line is added.
        const bool chapter_unmet = price && cleared < price->cleared;
        if (notice.empty() || chapter_unmet) notice = refusal;
    }
    if (!notice.empty()) {
        ui::Control& line = list.add<ui::Control>();
        line.set_custom_minimum_size({309.0f, 30.0f});
        line.mouse_filter = ui::MouseFilter::ignore;
        host._text(line, notice, Rect2(0, 0, 309, 30), 11, host.hangar_failed ? UiKit::RED : UiKit::ACCENT,
                   ui::HAlign::center)
            .set_name("HangarNotice");
    }

    const Json ranks = profile.training_ranks(id);
    for (const Progression::StatName& stat : Progression::STAT_NAMES)
        stat_row(host, list, id, stat, ranks, level, cleared);
}

// The offset is read first, because _show_aircraft builds a new list and the old one's position is
// lost with it.
void refresh(Main& host, bool saved, std::string_view success_message) {
    const ui::ScrollContainer* scroll = scroll_of(host);
    const float offset = scroll ? scroll->scroll_vertical() : 0.0f;
    host.hangar_failed = !saved;
    // Copied into the host before the rebuild: for a stat, `success_message` is a view into the
    // handler of the very button that the rebuild replaces.
    host.hangar_notice = saved ? std::string(success_message) : std::string(NOT_SAVED);
    host.services.audio->play_cue(saved ? "UI_UPGRADE" : "UI_DENIED");
    host._show_aircraft(offset);
}

}  // namespace TrainingView
}  // namespace tolvane
