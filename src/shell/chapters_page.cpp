// The chapters page and the briefing. The chapters page lists the campaign twelve chapters at a
// time with each chapter's number, name and state, lets the player focus any open chapter, shows
// the focused chapter's boss and leads to its briefing. The briefing shows one chapter before a
// sortie: its story brief, its boss and how the boss is met, every enemy the chapter can send,
// the reward of a perfect win, the medkit toggle and the start button.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "services/services.h"
#include "shell/armor_surface.h"
#include "shell/enemy_portrait.h"
#include "shell/main.h"

namespace tolvane {
namespace {

constexpr float CHAPTER_ROW_WIDTH = 309.0f;
constexpr float CHAPTER_LIST_Y = 139.0f;
// The list is shorter when the focused chapter is open, because the boss portrait and name then
// stand at y 454: 139 + 303 = 442. With a locked focus they are not drawn and the list may run
// down to 139 + 366 = 505, just above the launch button at 513. Changing one of these positions
// means checking the others.
constexpr float CHAPTER_LIST_VIEWABLE = 303.0f;
constexpr float CHAPTER_LIST_LOCKED = 366.0f;
constexpr float BRIEFING_LIST_Y = 120.0f;
constexpr float BRIEFING_LIST_HEIGHT = 412.0f;
// Distance from the left edge of the first portrait to that of the last one when the row is
// crowded; ROSTER_PITCH is the widest step between neighbours.
constexpr float ROSTER_SPAN = 266.0f;
constexpr float ROSTER_PITCH = 36.0f;

// Builds the record key of a chapter from its number, padded to at least two digits: 7 gives "S07"
// and 123 gives "S123". The page relies on chapter keys following this pattern without gaps, since
// it walks numbers and not records.
std::string chapter_id_of(std::int64_t number) {
    char id[24];  // room for any 64-bit number
    std::snprintf(id, sizeof id, "S%02lld", static_cast<long long>(number));
    return id;
}

// Chapters may be stored as an object or an array. Anything else counts as 0, which still yields
// one page, with no rows on it.
std::int64_t chapter_count(const FlightData& data) {
    const Json& chapters = data.records("chapters");
    return chapters.is_object() || chapters.is_array() ? static_cast<std::int64_t>(chapters.size()) : 0;
}

// Entries that are not strings are passed over, and a list that is missing or of another type
// contains nothing, so a profile without cleared chapters shows them all as not cleared.
bool listed(const Json& list, std::string_view id) {
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v == id; });
}

// Lights the amber border through the button's skin. A button without such a child is left as it
// is.
void mark_active(ui::Button& button) {
    if (auto* skin = dynamic_cast<ArmorSurface*>(button.find("ArmorSurface", false))) skin->active = true;
}

}  // namespace

// Divides the height into whole rows, with one row taller by the focus extra if the focus is open.
// As an illustration, with a nominal row of 50, a gap of 5 and no extra, 303 holds (303 + 5) / 55
// = 5 rows, each stretched to (303 - 20) / 5 = 56, and the list becomes 300 high. The caller takes
// the 3 pixels left over off the scroller.
Main::ChapterRows Main::_chapter_rows(float list_height, bool viewable) {
    const int space = static_cast<int>(std::floor(list_height));
    const int extra = viewable ? CHAPTER_FOCUS_EXTRA : 0;
    const int pitch = CHAPTER_NOMINAL_ROW + CHAPTER_ROW_GAP;
    ChapterRows rows;
    // The last row has no gap below it, so one gap is added to the space before dividing. At least
    // one row is kept, which also protects the division on the next line from zero.
    rows.visible = std::max(1, (space + CHAPTER_ROW_GAP - extra) / pitch);
    rows.row_height = (space - CHAPTER_ROW_GAP * (rows.visible - 1) - extra) / rows.visible;
    rows.list_height = rows.visible * rows.row_height + CHAPTER_ROW_GAP * (rows.visible - 1) + extra;
    return rows;
}

// Up to 8 portraits stand 36 apart (7 steps make 252, within 266). From 9 on they move closer: 266
// / 8 = 33.25. The last then starts at 13 + 266 = 279 and, 28 wide, ends at 307 inside the 309
// row. A single portrait would divide by zero without the lower bound of 1.
float Main::_roster_x(int index, int count) {
    const float pitch = std::min(ROSTER_PITCH, ROSTER_SPAN / static_cast<float>(std::max(1, count - 1)));
    return 13.0f + static_cast<float>(index) * pitch;
}

// Collects enemy ids from the chapter's waves and its guided roster. The set removes repeats and
// sorts by id, so the portraits come in id order and not in order of appearance.
std::vector<std::string> Main::_chapter_roster(std::string_view chapter_id) const {
    const FlightData& data = *services.flight_data;
    const Json& chapter = data.entry("chapters", chapter_id);
    const std::string boss = json_string(chapter, "boss", "");
    std::set<std::string> ids;
    auto add = [&](const Json& entry) {
        const std::string id = json_string(entry, "enemy", "");
        if (!id.empty()) ids.insert(id);
    };
    const Json& waves = json_at(chapter, "waves");
    if (waves.is_array()) {
        for (const Json& key : waves) {
            const Json& events = json_at(data.entry("waves", json_string(key, "")), "events");
            if (!events.is_array()) continue;
            for (const Json& event : events) {
                // A pool event names a pool instead of an enemy, so all the pool's entries are
                // listed as possible opponents.
                if (json_string(event, "kind", "") == "pool") {
                    const Json& pool = data.entry("pools", json_string(event, "pool", ""));
                    if (pool.is_array())
                        for (const Json& entry : pool) add(entry);
                } else if (json_string(event, "enemy", "") != boss) {
                    add(event);
                }
            }
        }
    }
    const Json& guided = json_at(chapter, "guided_roster");
    if (guided.is_array())
        for (const Json& entry : guided) add(entry);
    return {ids.begin(), ids.end()};
}

// The ultimate flag is tested before the tier and overrides it. The result is a catalogue key,
// which the caller still has to translate.
const char* Main::_boss_class(bool ultimate, std::string_view boss_tier) {
    if (ultimate) return "终极 Boss";
    return boss_tier == "miniboss" ? "小 Boss" : "大 Boss";
}

// Both patterns must keep exactly one %d, because the briefing passes the miniboss count as the
// one argument.
const char* Main::_encounter_pattern(std::string_view boss_tier) {
    // A great boss ends the chapter after its minibosses; any other guard is met wave by wave.
    return boss_tier == "boss" ? "%d 场小 Boss · 1 场大 Boss" : "%d 场小 Boss · 逐波推进";
}

// Empty stock is tested before the carried flag: 0 medkits while carrying reads 库存不足 but leaves
// the button enabled, while 0 and not carrying disables it. With 2 in stock and carrying, the
// caption reads 已携带.
Main::MedkitToggle Main::_medkit_toggle(std::int64_t medkits, bool carrying) const {
    const GameLocale& locale = *services.locale;
    const std::string status = locale.text(medkits <= 0 ? "库存不足" : carrying ? "已携带" : "未携带");
    MedkitToggle toggle;
    toggle.caption = locale.format_text("随身急救包 %d · %s · 开局空投", {medkits, status});
    // With none in stock a carried flag can still be turned off.
    toggle.enabled = medkits > 0 || carrying;
    return toggle;
}

// Pages count from 0; a negative number means that no page was asked for and opens the one holding
// the next chapter to fly. Paging, locating and focusing a row all come back here and build the
// screen anew.
void Main::_show_chapters(int page_number) {
    const FlightData& data = *services.flight_data;
    const PilotProfile& profile = *services.profile;
    const GameLocale& locale = *services.locale;

    const std::int64_t total = chapter_count(data);
    // Rounds up, so 25 chapters at 12 a page need (25 + 11) / 12 = 3 pages.
    const std::int64_t pages = std::max<std::int64_t>(1, (total + CHAPTERS_PER_PAGE - 1) / CHAPTERS_PER_PAGE);
    // One chapter beyond the profile's highest is open: with a highest of 4, chapters 1 to 5 can
    // be focused.
    const std::int64_t open_through = profile.highest() + 1;
    const std::string next = _continue_id();
    const std::int64_t next_number = json_int(data.entry("chapters", next), "index", 1);
    const bool requested = page_number >= 0;
    // Chapter numbers start at 1, hence the subtraction: chapter 12 gives 11 / 12 = 0, chapter 13
    // gives page 1. The clamp also catches a requested page past the end.
    const std::int64_t page = std::clamp<std::int64_t>(
        requested ? page_number : (next_number - 1) / CHAPTERS_PER_PAGE, 0, pages - 1);
    const std::int64_t first = page * CHAPTERS_PER_PAGE + 1;
    const std::int64_t last = std::min(total, first + CHAPTERS_PER_PAGE - 1);

    const std::int64_t focus_number = json_int(data.entry("chapters", chapter_focus), "index", -1);
    // The focus survives a rebuild only while it lies on the requested page; otherwise the page's
    // first chapter takes it. A focus whose record has no index reads as -1 and is replaced too.
    // Without a requested page the focus jumps to the next chapter.
    if (!requested || chapter_focus.empty() || focus_number < first || focus_number > last) {
        chapter_focus = !requested ? next : chapter_id_of(first);
    }
    // Read after the focus has been settled above, since the boss, the row heights and the launch
    // button depend on it.
    const Json& focused = data.entry("chapters", chapter_focus);
    const std::int64_t focus = json_int(focused, "index", first);
    const bool viewable = focus <= open_through;

    ui::Control& frame = _new_screen("chapters");
    _backdrop();
    _top(frame, "章节",
         locale.format_text("当前进度 %02d · 已通关 %d / %d", {next_number, profile.cleared_count(), total}),
         [this] { show_home(); });

    ui::Button& locate = _button(
        frame, "定位", Rect2(284, 87, 58, 44), [this] { _show_chapters(); }, false, 12);
    locate.set_name("ChapterLocate");
    locate.tooltip = _translated("定位当前可出击关卡");

    // The list grows with a taller frame; whole rows fill it exactly.
    const float nominal = viewable ? CHAPTER_LIST_VIEWABLE : CHAPTER_LIST_LOCKED;
    const float frame_extra = std::max(0.0f, frame.size().y - SCREEN.y);
    const ChapterRows rows = _chapter_rows(nominal + frame_extra, viewable);
    // Pixels lost to rounding the rows down. The scroller is given the nominal height less this
    // amount, so that no part of a further row shows at its lower edge.
    const float shortened = std::floor(nominal + frame_extra) - static_cast<float>(rows.list_height);
    ui::VBoxContainer& list = _scroller(frame, CHAPTER_LIST_Y, nominal - shortened);
    list.set_name("ChapterList");

    const Json& cleared = json_at(profile.state(), "cleared");
    const Json& ratings = json_at(profile.state(), "chapter_ratings");
    for (std::int64_t number = first; number <= last; ++number) {
        const std::string id = chapter_id_of(number);
        const Json& chapter = data.entry("chapters", id);
        // A focus on a chapter not yet open is not shown: no row stands out.
        const bool is_focus = number == focus && viewable;
        const bool tall = is_focus;
        const bool locked = number > open_through;
        const bool done = listed(cleared, id);
        // Must add the same extra that _chapter_rows reserved, and to one row alone, or the rows
        // no longer fill the list exactly.
        const float height = static_cast<float>(rows.row_height + (tall ? CHAPTER_FOCUS_EXTRA : 0));

        ui::Control& row = _list_row(list, height);
        row.set_name("ChapterRow_" + id);
        // The button covers the whole row. Its handler holds copies of the id and page, which
        // outlive this pass of the loop.
        ui::Button& press = _button(row, "", Rect2(0, 0, CHAPTER_ROW_WIDTH, height), [this, id, page] {
            chapter_focus = id;
            _show_chapters(static_cast<int>(page));
        });
        press.set_name("Chapter_" + id);
        press.set_disabled(locked);
        if (is_focus) mark_active(press);

        char digits[24];
        std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(number));
        const Color number_color = is_focus ? AMBER : done ? ACCENT : MUTED;
        _text(row, digits, Rect2(16, 12, 44, 32), 22, number_color).set_name("ChapterNumber_" + id);
        _text(row, json_string(chapter, "name", id), Rect2(64, 12, 232, 28), 17)
            .set_name("ChapterName_" + id);

        std::string status;
        if (done) {
            const std::int64_t stars = json_int(json_at(ratings, id), "stars", 0);
            // A cleared chapter without a rating, or with 0 stars, falls back to the plain word
            // for cleared, so its status is never blank.
            if (json_has(ratings, id) && stars > 0) {
                for (std::int64_t i = 0; i < stars; ++i) status += "★";
            } else {
                status = _translated("已通关");
            }
        } else {
            status = _translated(locked ? "锁定" : "可出击");
        }
        const bool gate = json_bool(chapter, "gate", false);
        // Placed from the row's lower edge, so it moves down with the tall row. Gate chapters keep
        // the amber colour even without the focus.
        _text(row, status, Rect2(150, height - 29, 145, 20), 12, is_focus || gate ? AMBER : MUTED,
              ui::HAlign::right)
            .set_name("ChapterStatus_" + id);
        if (tall) {
            _text(row, locale.format_text("%d 波", json_int(chapter, "wave_count", 0)),
                  Rect2(64, 42, 160, 20), 13, MUTED)
                .set_name("ChapterWaves_" + id);
        }
    }

    // After layout the focused row stands second from the top where it can.
    const std::int64_t on_page = last - first + 1;
    // For focus 6 on a page of 1 to 12 this gives 6 - 1 - 1 = 4 rows scrolled past, leaving 5 on
    // top and 6 below it. With 5 rows visible, focus 12 gives 10, held to 12 - 5 = 7 so the list
    // ends at its last row.
    const std::int64_t first_visible =
        std::clamp<std::int64_t>(focus - first - 1, 0, std::max<std::int64_t>(0, on_page - rows.visible));
    // The tall row is never among the rows scrolled past, so the plain row height is enough here.
    const float scroll_to = static_cast<float>(first_visible * (rows.row_height + CHAPTER_ROW_GAP));
    if (auto* scroll = dynamic_cast<ui::ScrollContainer*>(list.parent())) {
        // The screen may be replaced before the frame ends. The weak handle then fails to lock and
        // the scroll is skipped.
        const std::weak_ptr<ui::Control> held = scroll->weak();
        tree.call_at_end_of_frame([held, scroll_to] {
            if (auto shown = held.lock())
                static_cast<ui::ScrollContainer&>(*shown).set_scroll_vertical(scroll_to);
        });
    }

    ui::Control& band = _band(frame, 1.0f);
    if (viewable) {
        const std::string boss = json_string(focused, "boss", "");
        EnemyPortrait::place(services, band, Rect2(23, 454, 46, 46), boss).set_name("ChapterBossArt");
        const std::string name =
            locale.enemy_name(boss, json_string(data.entry("enemies", boss), "name", boss));
        _text(band, locale.format_text("守关首领 · %s", name), Rect2(80, 454, 262, 46), 16)
            .set_name("ChapterBossName");
    }
    const std::string target = chapter_focus;
    ui::Button& launch = _button(
        band, "查看关卡", Rect2(18, 513, 324, 52),
        [this, target, page] {
            // Going back passes the page explicitly, which keeps the focus on the chapter just
            // viewed.
            _show_briefing(target, [this, page] { _show_chapters(static_cast<int>(page)); });
        },
        true);
    launch.set_name("ChapterLaunch");
    launch.set_disabled(!viewable);

    ui::Button& previous = _button(band, "上一页", Rect2(18, 581, 94, 44),
                                   [this, page] { _show_chapters(static_cast<int>(page - 1)); });
    previous.set_name("ChapterPrevious");
    // On page 0 the handler would pass -1, which means no page requested and would jump to the
    // next chapter instead.
    previous.set_disabled(page <= 0);
    // Two 64-bit numbers of up to 20 characters, the separator and the terminator take 44 at most.
    char counter[48];
    std::snprintf(counter, sizeof counter, "%lld / %lld", static_cast<long long>(page + 1),
                  static_cast<long long>(pages));
    _text(band, counter, Rect2(112, 581, 136, 44), 14, MUTED, ui::HAlign::center)
        .set_name("ChapterPageCounter");
    ui::Button& following = _button(band, "下一页", Rect2(248, 581, 94, 44),
                                    [this, page] { _show_chapters(static_cast<int>(page + 1)); });
    following.set_name("ChapterNext");
    following.set_disabled(page >= pages - 1);
}

// Builds the screen from the profile as it stands. The medkit button calls it again to refresh
// itself, handing over the stored return action so the back button still leads to where the player
// came from.
void Main::_show_briefing(std::string_view chapter_id, std::function<void()> back) {
    const FlightData& data = *services.flight_data;
    const PilotProfile& profile = *services.profile;
    const GameLocale& locale = *services.locale;
    // The view does not own its text, so it is copied before the old screen is replaced; the
    // handlers below keep copies of their own.
    const std::string id(chapter_id);
    const Json& chapter = data.entry("chapters", id);
    const std::int64_t number = json_int(chapter, "index", 0);
    const std::string boss = json_string(chapter, "boss", "");
    const Json& boss_record = data.entry("enemies", boss);
    const std::string boss_tier = json_string(boss_record, "tier", "");

    briefing_return = back;
    ui::Control& frame = _new_screen("briefing");
    _backdrop();
    char digits[24];
    std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(number));
    const std::string name = locale.text(json_string(chapter, "name", id));
    _top(frame, std::string(digits) + "  " + name,
         locale.format_text("%s · %d 波", {locale.text(json_string(chapter, "region", "")),
                                           json_int(chapter, "wave_count", 0)}),
         [this] {
             if (briefing_return) {
                 // Runs a copy, because the action may open another screen and assign
                 // briefing_return while it is still executing.
                 const std::function<void()> action = briefing_return;
                 action();
             }
         });

    ui::VBoxContainer& list = _scroller(frame, BRIEFING_LIST_Y, BRIEFING_LIST_HEIGHT);
    list.set_name("BriefingList");

    // The story brief, when the story catalogue has one for the chapter.
    const std::string brief = story_catalog.text(story_catalog.stage(id).brief);
    if (!brief.empty()) {
        ui::Control& holder = list.add<ui::Control>();
        holder.mouse_filter = ui::MouseFilter::ignore;
        // The height starts at 0 because it depends on how the text wraps; it is set below, once
        // the label can be measured.
        ui::Control& panel = _panel(holder, Rect2(0, 0, CHAPTER_ROW_WIDTH, 0), CARD, EDGE, 8.0f);
        panel.set_name("ChapterStoryBriefPanel");
        ui::Label& text =
            _text(panel, brief, Rect2(12, 12, CHAPTER_ROW_WIDTH - 24, 0), 14, TEXT, ui::HAlign::left, true);
        text.set_max_lines_visible(0);
        text.set_name("ChapterStoryBrief");
        // Adds 12 above and 12 below the text, with a floor of 20 for short texts: a text 57 high
        // gives a panel of 81, a text of 16 gives 44.
        const float height = std::max(20.0f, text.minimum_size().y) + 24.0f;
        text.set_size({CHAPTER_ROW_WIDTH - 24.0f, height - 24.0f});
        panel.set_size({CHAPTER_ROW_WIDTH, height});
        holder.set_custom_minimum_size({CHAPTER_ROW_WIDTH, height});
    }

    // The guard: the boss, its class and how the chapter meets it.
    ui::Control& guard = _list_row(list, 120);
    guard.set_name("BriefingGuard");
    const char* boss_class = _boss_class(json_bool(chapter, "ultimate", false), boss_tier);
    _text(guard, locale.format_text("本章守关 · %s", locale.text(boss_class)), Rect2(14, 12, 185, 18), 12,
          ACCENT)
        .set_name("BriefingBossClass");
    _text(guard, locale.enemy_name(boss, json_string(boss_record, "name", boss)), Rect2(14, 36, 185, 36), 24)
        .set_name("BriefingBossName");
    const std::int64_t minibosses = json_int(chapter, "miniboss_count", 0);
    _text(guard, locale.format_text(_encounter_pattern(boss_tier), minibosses), Rect2(14, 82, 185, 20), 12,
          MUTED)
        .set_name("BriefingEncounter");
    EnemyPortrait::place(services, guard, Rect2(203, 13, 91, 94), boss).set_name("BriefingBossArt");

    // Every enemy model the chapter can send.
    ui::Control& preview = _list_row(list, 72);
    preview.set_name("BriefingRoster");
    _text(preview, "敌机预览", Rect2(13, 6, 200, 20), 12, ACCENT);
    const std::vector<std::string> roster = _chapter_roster(id);
    const int count = static_cast<int>(roster.size());
    for (int i = 0; i < count; ++i) {
        EnemyPortrait::place(services, preview, Rect2(_roster_x(i, count), 31, 28, 33),
                             roster[static_cast<std::size_t>(i)])
            .set_name("BriefingEnemy_" + roster[static_cast<std::size_t>(i)]);
    }

    // A perfect win is settled at exactly the chapter's cap of each reward.
    ui::Control& reward = _list_row(list, 64);
    reward.set_name("BriefingReward");
    _text(reward, "满血通关奖励 · 3 星", Rect2(14, 8, 281, 20), 12, ACCENT);
    const std::int64_t cap = Progression::reward_cap(data, number);
    _text(reward, locale.format_text("经验 %d · 金币 %d · 能量 %d", {cap, cap, cap}),
          Rect2(0, 32, CHAPTER_ROW_WIDTH, 22), 13, AMBER, ui::HAlign::center)
        .set_name("BriefingRewardAmounts");

    const std::int64_t medkits = profile.balance("medkits");
    const bool carrying = json_bool(profile.state(), "carry_medkit", false);
    const MedkitToggle toggle = _medkit_toggle(medkits, carrying);
    ui::Button& medkit = _button(
        list, toggle.caption, Rect2(0, 0, CHAPTER_ROW_WIDTH, 44),
        [this, id, carrying] {
            // The result chooses the sound only. The page is rebuilt either way, so the caption
            // shows what the profile really holds, and the new handler captures the new flag.
            const bool saved = services.profile->set_carry_medkit(!carrying);
            services.audio->play_cue(saved ? "UI_CONFIRM" : "UI_DENIED");
            _show_briefing(id, briefing_return);
        },
        false, 13);
    medkit.set_custom_minimum_size({CHAPTER_ROW_WIDTH, 44});
    medkit.set_name("BriefingMedkit");
    medkit.set_disabled(!toggle.enabled);

    ui::Control& band = _band(frame, 1.0f);
    _button(
        band, "开始战斗", Rect2(20, 542, 320, 56), [this, id] { _launch(id); }, true, 18)
        .set_name("BriefingLaunch");
}

}  // namespace tolvane
