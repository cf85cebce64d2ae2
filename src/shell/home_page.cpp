// The home page, the app's hub: the toolbar with the wallet, the settings button and the brand;
// the hero band with the aircraft showcase flanked by the eight shortcuts (six incentive routes,
// the story archive and the bag); the action band with the campaign entry, the launch button and
// the hangar and workshop keys. Beside it live the bag button family, the notice dot and the
// openers of the incentive screen and of the story archive, which other screens use too.

#include <algorithm>
#include <cmath>
#include <string>

#include "flight/flight.h"
#include "incentives/screens/incentive_entry_icon.h"
#include "incentives/screens/incentive_view.h"
#include "platform/host.h"
#include "platform/ui/containers.h"
#include "platform/ui/tween.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/reward_items.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/home_aircraft.h"
#include "shell/home_icons.h"
#include "shell/main.h"
#include "story/comic_archive.h"
#include "story/comic_backdrop.h"

namespace tolvane {

namespace {

// The route does more than open a screen: it names the button, picks the animated icon and is the
// key of the ready check. `story` and `bag` are matched by their literal text in
// `_home_incentive_entries` and built by methods of their own, so renaming either here needs the
// same change there. The title stands in when the caption key has no compact text.
struct HomeEntry {
    std::string_view route;
    std::string_view title;
    // The key of the entry's compact caption.
    std::string_view caption;
};
// The eight shortcuts in grid order: even indices on the left, odd ones on the right.
constexpr std::array<HomeEntry, 8> HOME_ENTRIES = {{
    {"boxes", "时光宝箱", "首页·时光宝箱"},
    {"story", "故事卷轴", "首页·故事卷轴"},
    {"spin", "能量转盘", "首页·能量转盘"},
    {"tasks", "任务墙", "首页·任务墙"},
    {"catalog", "图鉴", "首页·图鉴"},
    {"tactics", "飞鹰战棋", "首页·飞鹰战棋"},
    {"bag", "背包", "首页·背包"},
    {"medals", "勋章", "首页·勋章"},
}};
// With the column positions of `_home_entry_rect`, the shortcuts span 18 to 86 and 274 to 342, so
// their outer edges line up with the 324-wide buttons of the action band.
constexpr Vec2 HOME_ENTRY_SIZE{68.0f, 64.0f};
// The aircraft's name under the showcase: centred, between the shortcut columns (which end at 86
// and begin at 274) with 4 units to spare on either side.
constexpr Rect2 HOME_CAPTION_ROW{90.0f, 300.0f, 180.0f, 26.0f};
constexpr Color STORY_EDGE = Color::rgba8(0x57, 0x80, 0x98);
constexpr Color BAG_EDGE = Color::rgba8(0x88, 0x59, 0x2F);
constexpr Color BAG_COUNT = Color::rgba8(0xFF, 0xE2, 0xB3);
constexpr Color BAG_GAIN = Color::rgba8(0xFF, 0xE2, 0xA2);
constexpr Color STORY_DOT = Color::rgba8(0x55, 0xC4, 0xFF);
constexpr Color STORY_DOT_EDGE = Color::rgba8(0x17, 0x30, 0x4F);
// Serves both as the widest the settings label may become and as its width when there is no font
// to measure with.
constexpr float SETTINGS_LABEL_LIMIT = 64.0f;
constexpr float ENTRY_EDGE_SCALE = 0.57f;
// The three times overlap: the gain text rises from 0 to 0.32 s, starts fading at 0.18 s and is
// gone at 0.50 s, so the last 0.18 s of the fade happen at the top of the rise.
constexpr double GAIN_RISE_SECONDS = 0.32;
constexpr double GAIN_FADE_DELAY = 0.18;
constexpr double GAIN_FADE_SECONDS = 0.32;

// Alpha is left alone, so a darkened edge stays as opaque as the colour it came from.
Color scaled(Color color, float factor) {
    return Color(color.r * factor, color.g * factor, color.b * factor, color.a);
}

// Gives null when the button has no child of that name or the child is of another type, which is
// why the callers test the result before touching it.
ArmorSurface* armor_of(ui::Control& button) {
    return dynamic_cast<ArmorSurface*>(button.find("ArmorSurface", false));
}

// A record that is no object, a missing key and a value that is no string all end as empty text,
// so a gap in the data leaves a blank caption.
std::string string_field(const Json& record, std::string_view key) {
    if (!record.is_object()) return {};
    const auto found = record.find(std::string(key));
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// The integer division pairs two neighbouring indices into one row. Index 5 is odd and goes to x =
// 274; 5 / 2 = 2 gives y = 137 + 2 * 69 = 275. The pitch of 69 leaves 5 units between buttons 64
// high.
Rect2 Main::_home_entry_rect(int index) const {
    const float x = index % 2 == 0 ? 18.0f : 274.0f;
    const float y = 137.0f + 69.0f * static_cast<float>(index / 2);
    return Rect2(Vec2(x, y), HOME_ENTRY_SIZE);
}

// An empty result of `compact_text` means that there is no short form, and the full caption is
// translated instead.
std::string Main::_compact_or(std::string_view compact_source, std::string_view fallback) const {
    std::string shown = services.locale->compact_text(compact_source);
    return shown.empty() ? _translated(fallback) : shown;
}

// The flight is left before the new screen replaces the old one. Texts, counts and notice dots are
// read from the profile while the page is being built, so calling this again is how the page takes
// up a changed profile.
void Main::show_home() {
    flight_->leave();
    ui::Control& frame = _new_screen("home");
    _backdrop();

    // The toolbar, at the top of the frame on every screen height.
    _wallet(frame, HOME_WALLET_Y, 63.0f);
    _home_settings(frame);
    _rect(frame, Rect2(18, 52, 324, 1), EDGE).set_name("HomeToolbarDivider");
    ui::Control& brand =
        _icon(frame, "PL01", Rect2(18, 60, 30, 30), ACCENT, packaged_image("assets/brand/brand_mark.png"));
    brand.set_name("BrandMark");
    // The game's name is a brand, shown as it is in every language.
    _text(frame, services.platform.host.app_name(), Rect2(54, 58, 240, 34), 26, TEXT).set_name("AppName");

    // The hero band: the showcase between the two columns of shortcuts.
    ui::Control& hero = _band(frame, 0.42f);
    const std::string aircraft = services.profile->aircraft_id();
    const Json& record = services.flight_data->entry("aircraft", aircraft);
    auto& showcase = hero.add<HomeAircraft>();
    showcase.set_name("HomeAircraft");
    showcase.asset_id = aircraft;
    showcase.quiet = services.profile->has_reduced_effects();
    showcase.suspended = !update_foreground;
    // The hull's width, and tall enough down to the aircraft's name for the plumes below the
    // nozzles: they end 5 units above the showcase's bottom edge.
    showcase.set_rect(Rect2(Vec2(114, 150), Vec2(HomeAircraft::HULL_SIZE.x, 148.0f)));
    showcase.load(services);
    _home_incentive_entries(hero);
    // The name and its line sit between the two columns of shortcuts; a longer text shrinks.
    const std::string name = services.locale->text(string_field(record, "name"));
    _text(hero, services.locale->format_text("%s / %s", {name, aircraft}), HOME_CAPTION_ROW, 20, TEXT,
          ui::HAlign::center)
        .set_name("HomeAircraftName");
    _text(hero,
          services.locale->format_text("%s属性 · 训练 Lv.%d / 30",
                                       {services.locale->text(string_field(record, "element")),
                                        services.profile->core_level(aircraft)}),
          Rect2(HOME_CAPTION_ROW.position.x, 332, HOME_CAPTION_ROW.size.x, 20), 12, MUTED, ui::HAlign::center)
        .set_name("HomeAircraftLevel");

    // The action band, at the bottom of the frame.
    ui::Control& band = _band(frame, 1.0f);
    const std::string next = _continue_id();
    const Json& chapter = services.flight_data->entry("chapters", next);
    const std::string chapter_name = services.locale->text(string_field(chapter, "name"));
    const std::int64_t number = json_int(chapter, "index", 0);
    const Json& chapters = services.flight_data->records("chapters");
    const std::int64_t total = chapters.is_object() ? static_cast<std::int64_t>(chapters.size()) : 0;
    // Keeps the count within the chapters that exist, so the caption cannot read 13 / 12 and the
    // track fill cannot run past its track. `total` is at least 0, which keeps the bounds in the
    // order `std::clamp` requires.
    const std::int64_t cleared = std::clamp<std::int64_t>(services.profile->cleared_count(), 0, total);

    ui::Button& campaign = _button(band, "", Rect2(18, 418, 324, 78), [this] { _show_chapters(); });
    campaign.set_name("HomeEntry_chapters");
    // The button itself is created with empty text and shows its chapter through child labels, so
    // the spoken name has to be assembled here from the same number and name.
    campaign.accessible_name = services.locale->format_text("章节 · %02d %s", {number, chapter_name});
    campaign.tooltip = _translated("打开章节列表");
    _text(campaign, "继续战役", Rect2(14, 8, 180, 18), 12, ACCENT);
    _text(campaign, "章节 ›", Rect2(210, 8, 100, 18), 12, ACCENT, ui::HAlign::right);
    _text(campaign, services.locale->format_text("%02d  %s", {number, chapter_name}), Rect2(14, 28, 220, 30),
          21, TEXT)
        .set_name("ChapterTitle");
    _text(campaign, services.locale->format_text("%d / %d", {cleared, total}), Rect2(230, 34, 80, 18), 12,
          MUTED, ui::HAlign::right)
        .set_name("ChapterCount");
    _rect(campaign, Rect2(14, 65, 296, 3), EDGE).set_name("ChapterTrack");
    // Three cleared chapters of twelve fill 296 * 3 / 12 = 74 units. Without chapter records the
    // fill is 0 wide, and the division by zero is avoided.
    const float filled = total > 0 ? 296.0f * static_cast<float>(cleared) / static_cast<float>(total) : 0.0f;
    _rect(campaign, Rect2(14, 65, filled, 3), ACCENT).set_name("ChapterTrackFill");

    // `next` is captured by value, so the briefing opens for the chapter named on this page even
    // though the callback runs long after this method has returned.
    ui::Button& launch = _button(
        band, "", Rect2(18, 509, 324, 54), [this, next] { _show_briefing(next, [this] { show_home(); }); },
        true);
    launch.set_name("HomeLaunch");
    launch.accessible_name = _translated("出击");
    ui::Control& content = _home_action_content(launch, 10.0f);
    auto& icon = content.add<HomeLaunchIcon>();
    icon.set_name("LaunchButtonIcon");
    icon.set_custom_minimum_size({44.0f, 40.0f});
    // The icon sits inside the button it watches, so it holds a weak reference: it can follow the
    // pressed state without keeping its own ancestor alive.
    icon.button = launch.weak();
    icon.quiet = services.profile->has_reduced_effects();
    // The empty rectangle is deliberate: the label is a child of the centred row, which places it
    // beside the icon.
    ui::Label& launch_label = _text(content, "出击", Rect2(0, 0, 0, 0), 22, INK);
    launch_label.set_name("LaunchLabel");
    launch_label.set_v_align(ui::VAlign::center);

    _home_nav_button(band, "机库", "aircraft", Rect2(18, 575, 157, 45), [this] { _show_aircraft(); });
    _home_nav_button(band, "整备", "workshop", Rect2(185, 575, 157, 45), [this] { _show_workshop(); });
}

// The button grows leftwards from a fixed right edge at 342, so a longer translation moves the
// icon and not the margin. The width must therefore be known before the button is created, which
// is why the caption is measured first.
void Main::_home_settings(ui::Control& parent) {
    const std::string caption = _compact_or("首页·设置", "设置");
    const std::shared_ptr<Font>& face = services.flight_data->ui_font();
    // A measured width of 27.3 becomes 28 + 2 = 30 units; the 2 spare units keep rounding from
    // triggering the ellipsis. A caption measuring 80 is cut to the limit of 64 and ends in an
    // ellipsis.
    const float measured = face ? std::ceil(face->width(caption, 14)) + 2.0f : SETTINGS_LABEL_LIMIT;
    const float label_width = std::min(SETTINGS_LABEL_LIMIT, measured);
    const float width = WALLET_TEXT_X + label_width;
    ui::Button& button =
        _button(parent, "", Rect2(342.0f - width, 0, width, 44), [this] { _show_settings(); });
    button.set_name("HomeSettings");
    button.accessible_name = _translated("设置");
    button.tooltip = button.accessible_name;
    if (ArmorSurface* armor = armor_of(button)) armor->hide();
    auto& icon = button.add<HomeToolbarIcon>("settings");
    icon.set_name("ToolbarIcon");
    icon.set_rect(Rect2(0, HOME_WALLET_Y, WALLET_ICON_SIZE, WALLET_ICON_SIZE));
    ui::Label& label = _text(button, caption,
                             Rect2(WALLET_TEXT_X, HOME_WALLET_Y, label_width, WALLET_ICON_SIZE), 14, ACCENT);
    label.set_name("ToolbarLabel");
    label.set_ellipsis(true);
}

// Walks the table once and builds each shortcut in its cell. Story and bag leave the loop early,
// so they get neither the common look nor a place in `icons`, and the animation set up at the end
// runs over the six incentive icons.
void Main::_home_incentive_entries(ui::Control& hero) {
    // One copy of the incentive state serves the whole loop, so the bag's total and the notice
    // dots describe the same moment.
    const IncentiveBook preview = services.profile->incentive_status();
    std::vector<std::weak_ptr<ui::Control>> icons;
    for (int index = 0; index < static_cast<int>(HOME_ENTRIES.size()); ++index) {
        const HomeEntry& entry = HOME_ENTRIES[static_cast<std::size_t>(index)];
        const Rect2 area = _home_entry_rect(index);
        if (entry.route == "story") {
            _home_story_entry(hero, area);
            continue;
        }
        if (entry.route == "bag") {
            ui::Button& bag = _inventory_button(
                hero, area, [this] { _show_incentives("bag"); }, services.profile->inventory_total(preview),
                "HomeInventory");
            // Kept as a weak reference because the button belongs to this page and goes away with
            // it.
            backpack_entry = bag.weak();
            continue;
        }
        const std::string route(entry.route);
        ui::Button& button = _button(hero, "", area, [this, route] { _show_incentives(route); });
        button.set_name("HomeIncentive_" + route);
        button.accessible_name = _translated(entry.title);
        button.tooltip = button.accessible_name;
        if (ArmorSurface* armor = armor_of(button))
            armor->edge = scaled(IncentiveEntryIcon::color_of(route), ENTRY_EDGE_SCALE);
        auto& icon = button.add<IncentiveEntryIcon>(route);
        icon.set_name("AnimatedIcon");
        icons.push_back(icon.weak());
        ui::Label& caption = _text(button, _compact_or(entry.caption, entry.title),
                                   Rect2(0, 0, area.size.x - 12.0f, 0), 11, TEXT, ui::HAlign::center);
        caption.set_name("EntryLabel");
        _center_home_shortcut(button, icon, caption);
        if (IncentiveView::home_ready(preview, route, services.profile->highest(), &data()))
            _home_notice_dot(button, "有奖励待领取");
    }
    // The six icons play one after another for as long as the page lives; with reduced effects
    // they stay still.
    if (services.profile->has_reduced_effects() || icons.empty()) return;
    // The tween is created for the hero band, and the closure that holds this raw pointer is
    // stored in the same band's metadata, so the pointer is not used by a cycle that outlives the
    // band.
    ui::Control* owner = &hero;
    // The function restarts itself when its tween ends. It captures only a weak reference to
    // itself, because a strong one would form a cycle that is never freed.
    auto play = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> again = play;
    *play = [this, owner, icons, again] {
        auto tween = tree.create_tween(owner);
        // The steps are added without `set_parallel`, so they run in sequence and a full round
        // lasts six times `PLAY_SECONDS`. An icon that no longer exists is skipped, though its
        // time still passes.
        for (const auto& held : icons) {
            tween->property_from<double>(
                [held](double t) {
                    if (auto shown = std::dynamic_pointer_cast<IncentiveEntryIcon>(held.lock()))
                        shown->animate(t);
                },
                0.0, 1.0, IncentiveEntryIcon::PLAY_SECONDS);
        }
        tween->callback([again] {
            if (auto next = again.lock()) (*next)();
        });
    };
    // This metadata entry is the lasting owner of the function, as the local pointer ends with
    // this method. Without it the weak lock in the tween's callback would fail and the icons would
    // stop after one round.
    hero.set_meta("entry_cycle", play);
    (*play)();
}

// Follows the incentive shortcuts in layout but shows a still picture, and its dot has its own
// colours and depends on unread story pages instead of a waiting reward.
void Main::_home_story_entry(ui::Control& hero, const Rect2& area) {
    ui::Button& button = _button(hero, "", area, [this] { _show_story_archive(); });
    button.set_name("HomeEntry_story");
    button.accessible_name = _translated("故事卷轴");
    button.tooltip = button.accessible_name;
    if (ArmorSurface* armor = armor_of(button)) armor->edge = STORY_EDGE;
    auto& portraits = button.add<ui::TextureRect>();
    portraits.set_name("StoryPortraits");
    portraits.mouse_filter = ui::MouseFilter::ignore;
    portraits.set_texture(packaged_image("assets/story/portraits_icon.png"));
    portraits.set_stretch(ui::TextureRect::Stretch::keep_aspect_covered);
    // The picture is sized by `_center_home_shortcut` to 48 by 32, so its own pixel size must not
    // act as a minimum.
    portraits.set_ignore_texture_size(true);
    ui::Label& caption = _text(button, _compact_or("首页·故事卷轴", "故事卷轴"),
                               Rect2(0, 0, area.size.x - 12.0f, 0), 11, TEXT, ui::HAlign::center);
    caption.set_name("EntryLabel");
    _center_home_shortcut(button, portraits, caption, Vec2(48.0f, 32.0f));
    if (services.profile->story_archive_unread())
        _home_notice_dot(button, "有新故事漫画", STORY_DOT, STORY_DOT_EDGE);
}

// Centres icon and caption as one block with 2 units between them. The button must already have
// its size. In a 68 by 64 button, a 48 by 32 icon with a caption 16 high makes a stack of 50: the
// top is 7, the icon starts at x = 10 and the caption at y = 41.
void Main::_center_home_shortcut(ui::Control& button, ui::Control& icon, ui::Control& caption,
                                 Vec2 icon_size) {
    const float caption_width = button.size().x - 12.0f;
    // The final width is set before the minimum height is asked for, so the height belongs to the
    // width the caption will really have.
    caption.set_size({caption_width, 0.0f});
    const float caption_height = caption.combined_minimum_size().y;
    const float stack = icon_size.y + 2.0f + caption_height;
    // Rounding down keeps the block on whole units; a spare half unit goes below the stack.
    const float top = std::floor((button.size().y - stack) * 0.5f);
    icon.set_rect(Rect2(std::floor((button.size().x - icon_size.x) * 0.5f), top, icon_size.x, icon_size.y));
    caption.set_rect(Rect2(6.0f, top + icon_size.y + 2.0f, caption_width, caption_height));
}

// The returned row fills the button and centres whatever the caller adds, so icon and label stay
// together in the middle at any text length. It ignores the mouse so that presses reach the button
// underneath.
ui::Control& Main::_home_action_content(ui::Control& button, float gap) {
    auto& row = button.add<ui::HBoxContainer>();
    row.set_name("ActionContent");
    row.mouse_filter = ui::MouseFilter::ignore;
    row.set_separation(gap);
    row.set_alignment(ui::BoxAlign::center);
    row.fill_parent();
    return row;
}

// `glyph` has two uses: it selects the drawing of the icon and completes the button's name, so
// `aircraft` yields `HomeEntry_aircraft`. Changing it for a new picture also changes the name by
// which the button is found.
void Main::_home_nav_button(ui::Control& parent, std::string_view title, std::string_view glyph,
                            const Rect2& area, std::function<void()> action) {
    ui::Button& button = _button(parent, "", area, std::move(action));
    button.set_name("HomeEntry_" + std::string(glyph));
    button.accessible_name = _translated(title);
    if (ArmorSurface* armor = armor_of(button)) {
        armor->mode = ArmorMode::nav_button;
        armor->queue_redraw();
    }
    ui::Control& content = _home_action_content(button, 8.0f);
    auto& mark = content.add<ArmorSurface>();
    mark.set_name("NavIcon");
    mark.mode = ArmorMode::nav_icon;
    mark.glyph = std::string(glyph);
    mark.mouse_filter = ui::MouseFilter::ignore;
    mark.set_custom_minimum_size({34.0f, 30.0f});
    ui::Label& label = _text(content, title, Rect2(0, 0, 0, 0), 16, TEXT);
    label.set_name("ActionLabel");
    label.set_v_align(ui::VAlign::center);
}

// The accessible description carries the same notice as the dot, so it does not depend on seeing a
// colour.
void Main::_home_notice_dot(ui::Control& button, std::string_view description, Color tint, Color edge) {
    button.accessible_description = _translated(description);
    auto& dot = button.add<ui::Panel>();
    dot.set_name("ReadyDot");
    dot.mouse_filter = ui::MouseFilter::ignore;
    dot.set_style(_skin(tint, edge, 5.0f, 1.0f));
    // Six units in from the right and top edges: on a shortcut 68 wide the dot covers x = 53 to
    // 62. The button's size must be set before this call.
    dot.set_rect(Rect2(button.size().x - 6.0f - 9.0f, 6.0f, 9.0f, 9.0f));
}

// The id selects the layout as well as the name: `HomeInventory` gets the framed shortcut with
// caption and count side by side, any other id the bare header form with the count below the
// crate. The amount and arrival methods later make the same choice from the button's name, so the
// name must not be changed afterwards.
ui::Button& Main::_inventory_button(ui::Control& parent, const Rect2& area, std::function<void()> action,
                                    std::int64_t amount, std::string_view id) {
    ui::Button& button = _button(parent, "", area, std::move(action));
    button.set_name(std::string(id));
    button.accessible_name = _translated("背包");
    auto& icon = button.add<HomeToolbarIcon>("bag");
    icon.set_name("ToolbarIcon");
    ui::Label* count = nullptr;
    if (id == "HomeInventory") {
        if (ArmorSurface* armor = armor_of(button)) armor->edge = BAG_EDGE;
        auto& row = button.add<ui::HBoxContainer>();
        row.set_name("InventoryCaption");
        row.mouse_filter = ui::MouseFilter::ignore;
        row.set_separation(4.0f);
        row.set_alignment(ui::BoxAlign::center);
        ui::Label& caption = _text(row, _compact_or("首页·背包", "背包"), Rect2(0, 0, 0, 0), 11, TEXT);
        caption.set_name("ToolbarLabel");
        count = &_text(row, "", Rect2(0, 0, 0, 0), 11, BAG_COUNT);
        // The row takes the caption's place here, so both labels are added to it before it is
        // measured. The count is still empty, but just the row's height is used.
        _center_home_shortcut(button, icon, row, Vec2(44.0f, 32.0f));
    } else {
        if (ArmorSurface* armor = armor_of(button)) armor->hide();
        icon.set_rect(Rect2(0, 0, area.size.x, 26.0f));
        count = &_header_counter(button, "背包", BAG_COUNT);
    }
    count->set_name("InventoryAmount");
    // Placed directly above the button, outside its area, and kept hidden until
    // `_inventory_arrival` shows it.
    ui::Label& gain =
        _text(button, "", Rect2(0, -17.0f, area.size.x, 17.0f), 11, BAG_GAIN, ui::HAlign::center);
    gain.set_name("InventoryGain");
    gain.hide();
    // Has to come after the count label has received its name, because the label is looked up by
    // that name.
    _set_inventory_amount(button, amount);
    return button;
}

ui::Label& Main::_header_counter(ui::Control& parent, std::string_view title, Color tint) {
    ui::Label& label = _text(parent, "", Rect2(0, 28, parent.size().x, 20), 12, tint, ui::HAlign::center);
    label.accessible_name = _translated(title);
    label.set_ellipsis(true);
    return label;
}

// Fits the amount into a fixed width by shrinking the font, and puts the plain digits into the
// tooltip next to the label's accessible name, which must be set beforehand.
void Main::_set_header_amount(ui::Label& label, std::int64_t amount) {
    const std::string shown = RewardItems::count_text(*services.locale, amount);
    label.set_text(shown);
    const std::shared_ptr<Font>& face = label.font() ? label.font() : services.flight_data->ui_font();
    const float measured = face ? face->width(shown, 12) : 0.0f;
    // The width is measured at size 12 and scaled down in proportion, with 3 units kept free. In a
    // label 50 wide, a text measuring 60 gives 12 * 47 / 60 = 9.4 and so size 9; one measuring 40
    // gives 14 and is held at 12. Without a font the measure of 0 is raised to 1 and the size ends
    // at 12.
    const int size = static_cast<int>(std::floor(12.0f * (label.size().x - 3.0f) / std::max(1.0f, measured)));
    label.set_font_size(std::clamp(size, 8, 12));
    label.tooltip = label.accessible_name + " · " + std::to_string(amount);
}

void Main::_set_inventory_amount(ui::Control& button, std::int64_t amount) {
    button.set_meta("inventory_amount", amount);
    if (auto* count = button.find_as<ui::Label>("InventoryAmount")) {
        // The home count shares a row with its caption and keeps its font size; the header count
        // has a fixed width and must be fitted.
        if (button.name() == "HomeInventory") {
            count->set_text(RewardItems::count_text(*services.locale, amount));
        } else {
            _set_header_amount(*count, amount);
        }
    }
    button.tooltip = services.locale->format_text("背包 · 持有 %d", amount);
}

// Updates the total first, so the new amount stands even when the button has no gain label. Then
// the label is reset to its start and animated, rising and fading at once.
void Main::_inventory_arrival(ui::Control& button, std::int64_t amount, std::int64_t delta) {
    _set_inventory_amount(button, amount);
    // An arrival during an earlier animation must stop that tween first, or both would move and
    // fade the same label. The new tween is stored under the same key for the next arrival.
    if (auto running = button.get_meta<std::shared_ptr<ui::Tween>>("inventory_bump")) running->kill();
    auto* gain = button.find_as<ui::Label>("InventoryGain");
    if (!gain) return;
    gain->set_text(services.locale->format_text("+%d", delta));
    const float rest = button.name() == "HomeInventory" ? -15.0f : -13.0f;
    gain->set_position({0.0f, rest});
    gain->set_modulate(Color::white());
    gain->show();
    auto bump = tree.create_tween(gain);
    bump->set_parallel();
    bump->position(*gain, {0.0f, rest - 4.0f}, GAIN_RISE_SECONDS);
    // Fully opaque through the delay, then fading to transparent.
    bump->property_from<double>(
        [label = gain->weak()](double seconds) {
            // The tweened value runs from 0 to 0.5 over 0.5 s and so reads as elapsed seconds. At
            // 0.34 the faded share is (0.34 - 0.18) / 0.32 = 0.5; before 0.18 the clamp holds it
            // at 0.
            const double faded = std::clamp((seconds - GAIN_FADE_DELAY) / GAIN_FADE_SECONDS, 0.0, 1.0);
            if (auto shown = label.lock())
                shown->set_modulate(Color(1.0f, 1.0f, 1.0f, static_cast<float>(1.0 - faded)));
        },
        0.0, GAIN_FADE_DELAY + GAIN_FADE_SECONDS, GAIN_FADE_DELAY + GAIN_FADE_SECONDS);
    button.set_meta("inventory_bump", bump);
}

// The view is created on first use and then kept for later openings.
void Main::_show_incentives(std::string_view route) {
    if (!incentive_view) incentive_view = std::make_unique<IncentiveView>(*this);
    std::function<void()> back;
    // The way back is chosen from the page showing now, before `open` is called: the workshop
    // returns to itself, every other page leads home.
    if (page_ == "workshop") {
        back = [this] { _return_to_workshop(); };
    } else {
        back = [this] { show_home(); };
    }
    incentive_view->open(route, std::move(back));
}

void Main::_show_story_archive() {
    services.profile->read_story_archive();
    ui::Control& frame = _new_screen("story_archive");
    _open_story_world(frame);
    // The backdrop is looked up after `_open_story_world` has run, and the globe is moved only if
    // it is a `ComicBackdrop` that still exists.
    if (auto backdrop = std::dynamic_pointer_cast<ComicBackdrop>(comic_backdrop.lock()))
        backdrop->move_globe(1.0);
    // Each opening builds a new archive; the assignment destroys the previous one, after the new
    // screen is already in place.
    story_archive = std::make_unique<ComicArchive>(*this);
    story_archive->build(frame, story_catalog);
}

}  // namespace tolvane
