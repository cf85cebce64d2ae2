// The chapters page and the briefing on a headless main object over the packaged content: row
// sizing, paging and focus, row states, the boss row, the briefing's rows, its enemy roster and
// medkit toggle, pictures of both pages in three languages, and the whole road from start-up
// through the chapters page and the briefing into a sortie of S01 and home again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "flight/auto_pilot.h"
#include "flight/flight.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/progression.h"
#include "shell/armor_surface.h"
#include "shell/enemy_portrait.h"
#include "shell_test_support.h"
#include "story/comic_backdrop.h"
#include "story/comic_catalog.h"
#include "story/comic_view.h"

namespace tolvane {
namespace {

// Looks a control up in the UI layer by its name. Callers count on null both for an absent name
// and for a name held by a control of another type: text_of tries Label first and then Button on
// the same name.
template <typename T = ui::Control>
T* named(Main& main, std::string_view name) {
    return main.ui_layer->find_as<T>(name);
}

// Reads the caption whether the name belongs to a label or a button. An absent control gives a
// marker text instead of a null dereference, so a failed comparison prints which name was not
// there.
std::string text_of(Main& main, std::string_view name) {
    if (auto* label = named<ui::Label>(main, name)) return label->text();
    if (auto* button = named<ui::Button>(main, name)) return button->text();
    return "<missing " + std::string(name) + ">";
}

// Sends a touch down and up at one point, the control's centre taken through its screen transform.
// The control must already be laid out, since its size and transform decide where the touch lands;
// press runs a frame first for that reason.
void tap(Main& main, const ui::Control& control) {
    const Vec2 at = control.screen_transform().apply(control.size() * 0.5f);
    main.input(touch_event(InputKind::touch_down, at));
    main.input(touch_event(InputKind::touch_up, at));
}

// Taps a named button after a frame has laid the page out.
void press(Main& main, std::string_view name) {
    main.frame(1.0 / 60.0);
    auto* button = named<ui::Button>(main, name);
    // A failing ASSERT here returns from press only, and the calling test runs on. That is why
    // tests check the page or state after a press.
    ASSERT_NE(button, nullptr) << name;
    ASSERT_FALSE(button->disabled()) << name;
    tap(main, *button);
}

// The save most tests start from: past the prologue, nothing cleared, so start-up lands on the
// home page and S01 is the next chapter.
const Json PAST_PROLOGUE = {{"prologue_wave", -1}};

// Pads to two digits, so 4 gives "S04" and 13 gives "S13"; a third digit would simply make the id
// longer. The tests walk chapters by number and rely on the content's ids running on from S01
// without gaps.
std::string chapter_id(int number) {
    char id[16];
    std::snprintf(id, sizeof id, "S%02d", number);
    return id;
}

// Tells whether the row is drawn as focused, read from the active flag of its skin. This differs
// from main.chapter_focus: on a locked page that field names S13 while no row is highlighted. An
// absent row counts as not focused.
bool focused(Main& main, const std::string& id) {
    auto* button = named<ui::Button>(main, "Chapter_" + id);
    if (!button) return false;
    auto* skin = dynamic_cast<ArmorSurface*>(button->find("ArmorSurface", false));
    return skin && skin->active;
}

// ---- row sizing

struct RowCase {
    const char* name;
    // The height available to the list; the three int fields below are what the sizing rule must
    // make of it.
    float height;
    // True when the page has a chapter that can be opened. Such a page has one focused row, which
    // is 18 taller than the others.
    bool viewable;
    int visible;
    int row_height;
    // Rows, gaps of 8 and the extra 18 of a focused row added up; it may fall short of the
    // available height but must not pass it.
    int list_height;
};

class ChapterRowSizing : public ::testing::TestWithParam<RowCase> {};

// Calls the sizing rule directly, without a game, so a failure here points at the arithmetic and
// not at the page layout.
TEST_P(ChapterRowSizing, WholeRowsFillTheList) {
    const RowCase& c = GetParam();
    const Main::ChapterRows rows = Main::_chapter_rows(c.height, c.viewable);
    EXPECT_EQ(rows.visible, c.visible);
    EXPECT_EQ(rows.row_height, c.row_height);
    EXPECT_EQ(rows.list_height, c.list_height);
}

// The first case worked through: 303 less 18 for the focused row and two gaps of 8 leaves 269, a
// third of that is 89.67, floored to 89, and 3 * 89 + 16 + 18 = 301. The locked case has no extra
// 18: 366 less three gaps is 342, a quarter is 85.5, floored to 85, and 4 * 85 + 24 = 364.
// Rounding up to 90 would give 304 and overflow the 303.
INSTANTIATE_TEST_SUITE_P(Frames, ChapterRowSizing,
                         ::testing::Values(RowCase{"ViewableAt640", 303.0f, true, 3, 89, 301},
                                           RowCase{"LockedAt640", 366.0f, false, 4, 85, 364},
                                           // A frame of 800: 160 more.
                                           RowCase{"ViewableAt800", 463.0f, true, 5, 82, 460},
                                           RowCase{"LockedAt800", 526.0f, false, 6, 81, 526},
                                           RowCase{"FractionsAreFloored", 303.9f, true, 3, 89, 301},
                                           RowCase{"TooShortStillOneRow", 40.0f, true, 1, 22, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows as the page builds them on a 640 frame and a tall one.
struct PageCase {
    const char* name;
    float screen_height;
    // Counted from zero, so 1 is the page that begins with S13.
    int page;  // -1: the next chapter's page
    bool viewable;
};

class ChapterPageSizing : public ::testing::TestWithParam<PageCase> {};

TEST_P(ChapterPageSizing, RowsAndListMatchTheRule) {
    const PageCase& c = GetParam();
    ShellBench bench;
    // The visible area is set before the game starts, so the page is built for this screen height
    // from the beginning.
    bench.window.visible = Rect2(0.0f, 0.0f, 360.0f, c.screen_height);
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    main._show_chapters(c.page);
    bench.frames(2);
    // The list heights on a 640 screen. A locked page has no boss row, and its list gets 63 more.
    // Extra screen height goes to the list in full, so a screen of 800 gives 463 and 526, the same
    // numbers as in the sizing cases above.
    const float nominal = c.viewable ? 303.0f : 366.0f;
    const Main::ChapterRows rows = Main::_chapter_rows(nominal + (c.screen_height - 640.0f), c.viewable);
    auto* list = named(main, "ChapterList");
    ASSERT_NE(list, nullptr);
    // The list's parent is the scroll container, the window through which the rows are seen. Its
    // height is what the rule sets; the list itself is as long as its rows.
    EXPECT_FLOAT_EQ(list->parent()->size().y, static_cast<float>(rows.list_height));
    // Twelve chapters make a page: page 1 starts at 1 * 12 + 1 = 13. With this save the next
    // chapter is S01, so -1 stands for page 0.
    const int first = (c.page < 0 ? 0 : c.page) * 12 + 1;
    for (int n = first; n < first + 3; ++n) {
        const std::string id = chapter_id(n);
        auto* row = named(main, "ChapterRow_" + id);
        ASSERT_NE(row, nullptr) << id;
        // On the first page at 640, S01 is 89 + 18 = 107 high and S02 and S03 are 89. On a locked
        // page no row is tall.
        const bool tall = c.viewable && focused(main, id);
        EXPECT_FLOAT_EQ(row->size().y, static_cast<float>(rows.row_height + (tall ? 18 : 0))) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ChapterPageSizing,
                         ::testing::Values(PageCase{"FirstPageAt640", 640.0f, -1, true},
                                           PageCase{"LockedPageAt640", 640.0f, 1, false},
                                           PageCase{"FirstPageTall", 800.0f, -1, true},
                                           PageCase{"LockedPageTall", 800.0f, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the roster's positions and the medkit toggle

TEST(BriefingRoster, PortraitsStandAtTheirPitch) {
    struct Case {
        int index;
        int count;
        float x;
    };
    // Portraits start at x 13 and stand 36 apart until the row would grow wider than 266. Eight
    // fit, as 7 * 36 = 252 puts the last at 265. Ten do not, so the pitch shrinks to 266 / 9 and
    // the last stands at 279. Counts of 0 and 1 must stay at 13, where dividing by count - 1 would
    // go wrong.
    const Case cases[] = {{0, 1, 13.0f},  {0, 2, 13.0f},           {1, 2, 49.0f},
                          {7, 8, 265.0f}, {9, 10, 279.0f},         {1, 10, 13.0f + 266.0f / 9.0f},
                          {0, 0, 13.0f},  {11, 12, 13.0f + 266.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Main::_roster_x(c.index, c.count), c.x) << c.index << " of " << c.count;
}

TEST(BriefingMedkit, CaptionAndEnabledFollowStockAndFlag) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    struct Case {
        std::int64_t medkits;
        bool carrying;
        const char* caption;
        bool enabled;
    };
    // The button is enabled when there is stock or when the flag is set. With no stock and the
    // flag on it stays enabled so that the player can still turn the flag off. A stock of zero or
    // below shows the out-of-stock caption whatever the flag says, and a negative number is
    // printed as it is.
    const Case cases[] = {
        {0, true, "随身急救包 0 · 库存不足 · 开局空投", true},
        {0, false, "随身急救包 0 · 库存不足 · 开局空投", false},
        {-1, false, "随身急救包 -1 · 库存不足 · 开局空投", false},
        {2, true, "随身急救包 2 · 已携带 · 开局空投", true},
        {2, false, "随身急救包 2 · 未携带 · 开局空投", true},
    };
    for (const Case& c : cases) {
        const Main::MedkitToggle toggle = main._medkit_toggle(c.medkits, c.carrying);
        EXPECT_EQ(toggle.caption, c.caption);
        EXPECT_EQ(toggle.enabled, c.enabled) << c.medkits << " " << c.carrying;
    }
}

TEST(BriefingGuard, ClassAndEncounterFollowTheBossTier) {
    struct Case {
        bool ultimate;
        const char* tier;
        const char* boss_class;
        const char* encounter;
    };
    // The two texts follow different inputs. The ultimate flag overrides the tier in the class
    // name but leaves the encounter line alone. An empty tier falls to the big boss in the class
    // name, yet only the exact tier "boss" promises a big boss fight in the encounter line.
    const Case cases[] = {
        {false, "boss", "大 Boss", "%d 场小 Boss · 1 场大 Boss"},
        {false, "miniboss", "小 Boss", "%d 场小 Boss · 逐波推进"},
        {true, "boss", "终极 Boss", "%d 场小 Boss · 1 场大 Boss"},
        {true, "miniboss", "终极 Boss", "%d 场小 Boss · 逐波推进"},
        {false, "", "大 Boss", "%d 场小 Boss · 逐波推进"},
    };
    // The encounter strings are compared with their %d still in place; the briefing fills in the
    // number of small boss fights later.
    for (const Case& c : cases) {
        EXPECT_STREQ(Main::_boss_class(c.ultimate, c.tier), c.boss_class) << c.ultimate << " " << c.tier;
        EXPECT_STREQ(Main::_encounter_pattern(c.tier), c.encounter) << c.tier;
    }
}

TEST(BriefingMedkit, AFailedSaveKeepsTheFlagAndIsDenied) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}, {"medkits", 1}, {"carry_medkit", true}});
    Main& main = bench.start_game();
    main._show_briefing("S01", [&main] { main.show_home(); });
    // Every file open fails while this hook is set, so the save cannot be written. The flag starts
    // as true and a working press would turn it to false, which makes an unchanged true proof that
    // the flip was not kept.
    bench.user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    press(main, "BriefingMedkit");
    // The hook is lifted right after the press, so that only the toggle's own save meets the
    // failure.
    bench.user_data->set_fault_hook({});
    EXPECT_TRUE(json_bool(bench.services->profile->state(), "carry_medkit", false));
    EXPECT_EQ(bench.cue_count("UI_DENIED"), 1);
    EXPECT_EQ(bench.cue_count("UI_CONFIRM"), 0);
    EXPECT_EQ(main.page(), "briefing");
    EXPECT_EQ(text_of(main, "BriefingMedkit"), "随身急救包 1 · 已携带 · 开局空投");
}

TEST(Briefing, TheLastChapterIsGuardedByTheUltimateBoss) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    // The last chapter is found by counting the content's records, so added chapters do not break
    // the test.
    const int total = static_cast<int>(bench.services->flight_data->records("chapters").size());
    const std::string last = chapter_id(total);
    // Checked first so that a change in the content shows up as such and not as a wrong caption in
    // the briefing.
    ASSERT_TRUE(json_bool(bench.services->flight_data->entry("chapters", last), "ultimate", false));
    main._show_briefing(last, [&main] { main.show_home(); });
    EXPECT_EQ(text_of(main, "BriefingBossClass"), "本章守关 · 终极 Boss");
}

TEST(BriefingMedkit, PressingSavesTheFlippedFlagAndRebuilds) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}, {"medkits", 2}, {"carry_medkit", false}});
    Main& main = bench.start_game();
    int returned = 0;
    // Counts calls of the back action. The medkit press rebuilds the page, and a rebuild that lost
    // the callback would leave the count at 0.
    main._show_briefing("S01", [&returned] { ++returned; });
    EXPECT_EQ(text_of(main, "BriefingMedkit"), "随身急救包 2 · 未携带 · 开局空投");
    press(main, "BriefingMedkit");
    EXPECT_TRUE(json_bool(bench.services->profile->state(), "carry_medkit", false));
    EXPECT_EQ(text_of(main, "BriefingMedkit"), "随身急救包 2 · 已携带 · 开局空投");
    EXPECT_EQ(bench.cue_count("UI_CONFIRM"), 1);
    // The rebuilt briefing keeps its back action.
    main._back();
    EXPECT_EQ(returned, 1);
}

// ---- the chapters page

TEST(ChaptersPage, FirstPageFocusesTheNextChapter) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    main._show_chapters();
    ASSERT_EQ(main.page(), "chapters");
    const std::int64_t total =
        static_cast<std::int64_t>(bench.services->flight_data->records("chapters").size());
    // Division by 12 rounded up: 24 chapters make 2 pages and 25 make 3.
    const std::int64_t pages = (total + 11) / 12;
    EXPECT_EQ(main.chapter_focus, "S01");
    EXPECT_TRUE(focused(main, "S01"));
    EXPECT_FALSE(named<ui::Button>(main, "Chapter_S01")->disabled());
    // With nothing cleared only S01 is open, so the other eleven rows of the page are locked.
    for (int n = 2; n <= 12; ++n) {
        auto* row = named<ui::Button>(main, "Chapter_" + chapter_id(n));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->disabled()) << n;
        EXPECT_EQ(text_of(main, "ChapterStatus_" + chapter_id(n)), "锁定");
    }
    EXPECT_EQ(named(main, "Chapter_S13"), nullptr);
    EXPECT_EQ(text_of(main, "ChapterStatus_S01"), "可出击");
    // The focused row counts the chapter's waves as the content lists them.
    const std::int64_t waves = json_int(main.services.flight_data->entry("chapters", "S01"), "wave_count", 0);
    // A missing wave count would read as 0 and could match a caption of "0 波"; this stops the test
    // before that comparison.
    ASSERT_GT(waves, 0);
    EXPECT_EQ(text_of(main, "ChapterWaves_S01"), std::to_string(waves) + " 波");
    EXPECT_NE(named<EnemyPortrait>(main, "ChapterBossArt"), nullptr);
    EXPECT_EQ(named<EnemyPortrait>(main, "ChapterBossArt")->actor.value("asset", ""), "B01");
    // Tests only the prefix: rfind with position 0 matches at the very start or not at all. The
    // boss's name after it is left to the content.
    EXPECT_EQ(text_of(main, "ChapterBossName").rfind("守关首领 · ", 0), 0u);
    EXPECT_FALSE(named<ui::Button>(main, "ChapterLaunch")->disabled());
    EXPECT_TRUE(named<ui::Button>(main, "ChapterPrevious")->disabled());
    EXPECT_FALSE(named<ui::Button>(main, "ChapterNext")->disabled());
    EXPECT_EQ(text_of(main, "ChapterPageCounter"), "1 / " + std::to_string(pages));
}

TEST(ChaptersPage, ALockedPageHasNoFocusNoBossAndNoLaunch) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    main._show_chapters();
    press(main, "ChapterNext");
    ASSERT_EQ(main.page(), "chapters");
    // Turning the page moves the stored focus to the page's first chapter even though it is
    // locked. The rows below must still show no highlight.
    EXPECT_EQ(main.chapter_focus, "S13");
    // The loop dereferences a button for S13 to S24, so the packaged content needs at least 24
    // chapters.
    for (int n = 13; n <= 24; ++n) {
        EXPECT_FALSE(focused(main, chapter_id(n))) << n;
        EXPECT_TRUE(named<ui::Button>(main, "Chapter_" + chapter_id(n))->disabled()) << n;
    }
    EXPECT_EQ(named(main, "ChapterBossArt"), nullptr);
    EXPECT_EQ(named(main, "ChapterBossName"), nullptr);
    EXPECT_EQ(named(main, "ChapterWaves_S13"), nullptr);
    EXPECT_TRUE(named<ui::Button>(main, "ChapterLaunch")->disabled());
    EXPECT_FALSE(named<ui::Button>(main, "ChapterPrevious")->disabled());
    // "定位" goes back to the next chapter's page and focus.
    press(main, "ChapterLocate");
    EXPECT_EQ(main.chapter_focus, "S01");
    EXPECT_NE(named(main, "ChapterRow_S01"), nullptr);
    EXPECT_EQ(named<ui::Button>(main, "ChapterLocate")->tooltip, "定位当前可出击关卡");
}

TEST(ChaptersPage, TheLastPageHoldsTheRest) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    const int total = static_cast<int>(bench.services->flight_data->records("chapters").size());
    const int pages = (total + 11) / 12;
    // Asks for a page that does not exist.
    main._show_chapters(pages + 3);  // clamped to the last page
    const int first = (pages - 1) * 12 + 1;
    int rows = 0;
    // Looks for all twelve possible ids and counts those that have a row, so a short last page is
    // counted without knowing its size beforehand.
    for (int n = first; n <= first + 11; ++n) rows += named(main, "ChapterRow_" + chapter_id(n)) ? 1 : 0;
    // What the full pages before it leave over: 30 chapters would make 3 pages and leave 30 - 24 =
    // 6 rows.
    EXPECT_EQ(rows, total - 12 * (pages - 1));
    EXPECT_TRUE(named<ui::Button>(main, "ChapterNext")->disabled());
    EXPECT_EQ(text_of(main, "ChapterPageCounter"), std::to_string(pages) + " / " + std::to_string(pages));
}

TEST(ChaptersPage, StatusesStarsFocusAndKicker) {
    ShellBench bench;
    // S02 has a stored rating and S01 and S03 are cleared without one, which gives both forms of a
    // cleared row: stars, or the plain cleared text. S04 becomes the next chapter and S05 is the
    // first locked one.
    bench.save({{"prologue_wave", -1},
                {"cleared", {"S01", "S02", "S03"}},
                {"chapter_ratings", {{"S02", {{"stars", 3}, {"score", 10}, {"perfect", true}}}}}});
    Main& main = bench.start_game();
    main._show_chapters();
    const int total = static_cast<int>(bench.services->flight_data->records("chapters").size());
    EXPECT_EQ(main.chapter_focus, "S04");
    EXPECT_EQ(text_of(main, "ChapterStatus_S01"), "已通关") << "cleared without a stored rating";
    EXPECT_EQ(text_of(main, "ChapterStatus_S02"), "★★★");
    EXPECT_EQ(text_of(main, "ChapterStatus_S04"), "可出击");
    EXPECT_EQ(text_of(main, "ChapterStatus_S05"), "锁定");
    // The number's colour follows the row's state: amber for the chapter ready to fly, accent for
    // a cleared one, muted for a locked one.
    EXPECT_EQ(named<ui::Label>(main, "ChapterNumber_S04")->font_color(), Main::AMBER);
    EXPECT_EQ(named<ui::Label>(main, "ChapterNumber_S01")->font_color(), Main::ACCENT);
    EXPECT_EQ(named<ui::Label>(main, "ChapterNumber_S05")->font_color(), Main::MUTED);
    char kicker[64];
    std::snprintf(kicker, sizeof kicker, "当前进度 04 · 已通关 3 / %d", total);
    // The kicker is looked up by its text among the direct children of the current page, not by a
    // name, so it must stay a direct child to be found here.
    bool found = false;
    for (const auto& child : main.current.lock()->children())
        if (auto* label = dynamic_cast<ui::Label*>(child.get())) found = found || label->text() == kicker;
    EXPECT_TRUE(found) << kicker;

    // Focusing a cleared chapter keeps the page and moves the focus; the list scrolls the focus
    // second from the top.
    press(main, "Chapter_S03");
    EXPECT_EQ(main.chapter_focus, "S03");
    EXPECT_TRUE(focused(main, "S03"));
    EXPECT_FALSE(focused(main, "S04"));
    bench.frames(3);
    auto* scroll = dynamic_cast<ui::ScrollContainer*>(named(main, "ChapterList")->parent());
    ASSERT_NE(scroll, nullptr);
    // The rule gives 89 for this list, so one row and its gap take 97. S03 is the third row, and
    // scrolling past one row puts it second from the top.
    const Main::ChapterRows rows = Main::_chapter_rows(303.0f, true);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), static_cast<float>(rows.row_height + 8));
    // The briefing opened from here returns to this page with the same focus.
    press(main, "ChapterLaunch");
    ASSERT_EQ(main.page(), "briefing");
    main._back();
    EXPECT_EQ(main.page(), "chapters");
    EXPECT_EQ(main.chapter_focus, "S03");
    EXPECT_TRUE(focused(main, "S03"));
    main._back();
    EXPECT_EQ(main.page(), "home");
}

TEST(ChaptersPage, FocusFarDownScrollsItSecondFromTheTop) {
    ShellBench bench;
    Json cleared = Json::array();
    // Clearing S01 to S07 makes S08 the next chapter.
    for (int n = 1; n <= 7; ++n) cleared.push_back(chapter_id(n));
    bench.save({{"prologue_wave", -1}, {"cleared", cleared}});
    Main& main = bench.start_game();
    main._show_chapters();
    EXPECT_EQ(main.chapter_focus, "S08");
    // The scroll position is read after a few frames, once the list has been laid out.
    bench.frames(3);
    const Main::ChapterRows rows = Main::_chapter_rows(303.0f, true);
    auto* scroll = dynamic_cast<ui::ScrollContainer*>(named(main, "ChapterList")->parent());
    ASSERT_NE(scroll, nullptr);
    // S08 is the eighth row, so six rows lie above the one that stays on top: 6 * 97 = 582. Twelve
    // rows are long enough for this offset not to be cut off at the list's end.
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 6.0f * static_cast<float>(rows.row_height + 8));
}

// ---- the briefing

const Json& chapter_of(ShellBench& bench, const std::string& id) {
    return bench.services->flight_data->entry("chapters", id);
}

// The first chapter whose roster has more than eight enemies.
std::string crowded_chapter(Main& main, ShellBench& bench) {
    // More than eight is the point where the portraits no longer fit at their full pitch of 36 and
    // must move closer. The result is empty when no chapter is that crowded; both callers assert
    // against that before using it.
    const int total = static_cast<int>(bench.services->flight_data->records("chapters").size());
    for (int n = 1; n <= total; ++n)
        if (main._chapter_roster(chapter_id(n)).size() > 8) return chapter_id(n);
    return "";
}

TEST(Briefing, S01ShowsItsGuardRosterAndReward) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    main._show_briefing("S01", [&main] { main.show_home(); });
    ASSERT_EQ(main.page(), "briefing");
    const Json& chapter = chapter_of(bench, "S01");
    const Json& boss = bench.services->flight_data->entry("enemies", json_string(chapter, "boss", ""));
    const std::string tier = json_string(boss, "tier", "");
    // The expected texts are worked out from the boss's tier in the content, so a new boss for S01
    // does not break the test.
    const std::string expected_class = tier == "miniboss" ? "小 Boss" : "大 Boss";
    EXPECT_EQ(text_of(main, "BriefingBossClass"), "本章守关 · " + expected_class);
    const std::string line = text_of(main, "BriefingEncounter");
    // S01 has no small boss fights before its guard, so the number is 0 in both forms.
    EXPECT_EQ(line, tier == "boss" ? "0 场小 Boss · 1 场大 Boss" : "0 场小 Boss · 逐波推进");
    // The story brief of the chapter.
    ASSERT_NE(named(main, "ChapterStoryBrief"), nullptr);
    EXPECT_EQ(text_of(main, "ChapterStoryBrief"),
              main.story_catalog.text(main.story_catalog.stage("S01").brief));
    // One cap applies to experience, coins and energy alike, so the line shows the same number
    // three times.
    const std::int64_t cap = Progression::reward_cap(*bench.services->flight_data, 1);
    EXPECT_EQ(
        text_of(main, "BriefingRewardAmounts"),
        "经验 " + std::to_string(cap) + " · 金币 " + std::to_string(cap) + " · 能量 " + std::to_string(cap));

    // The roster: distinct, sorted, without the boss, each portrait at its pitch.
    const std::vector<std::string> roster = main._chapter_roster("S01");
    // An empty roster would pass the checks and the loop below without testing anything.
    ASSERT_FALSE(roster.empty());
    EXPECT_TRUE(std::is_sorted(roster.begin(), roster.end()));
    // A sorted list may still hold duplicates; a set of the same size rules them out.
    EXPECT_EQ(std::set<std::string>(roster.begin(), roster.end()).size(), roster.size());
    const int count = static_cast<int>(roster.size());
    for (int i = 0; i < count; ++i) {
        auto* portrait = named(main, "BriefingEnemy_" + roster[static_cast<std::size_t>(i)]);
        ASSERT_NE(portrait, nullptr);
        EXPECT_FLOAT_EQ(portrait->position().x, Main::_roster_x(i, count));
        EXPECT_FLOAT_EQ(portrait->position().y, 31.0f);
    }
    main._back();
    EXPECT_EQ(main.page(), "home");
}

TEST(Briefing, RosterGathersPoolsEventsAndTheGuidedRoster) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    const FlightData& data = *bench.services->flight_data;
    const std::string crowded = crowded_chapter(main, bench);
    ASSERT_FALSE(crowded.empty()) << "some chapter sends more than eight enemy models";
    // S01 and a crowded chapter are both checked, a short roster and a long one.
    for (const std::string& id : {std::string("S01"), crowded}) {
        const Json& chapter = data.entry("chapters", id);
        const std::string boss = json_string(chapter, "boss", "");
        const std::vector<std::string> roster = main._chapter_roster(id);
        const std::set<std::string> held(roster.begin(), roster.end());
        // Follows the content by its keys: the chapter lists wave ids, a wave holds events, and an
        // event either names a pool of enemies or one enemy directly. The test asks that every
        // enemy met this way is in the roster; it does not ask the reverse.
        for (const Json& key : json_at(chapter, "waves")) {
            for (const Json& event : json_at(data.entry("waves", json_string(key, "")), "events")) {
                if (json_string(event, "kind", "") == "pool") {
                    for (const Json& entry : data.entry("pools", json_string(event, "pool", "")))
                        EXPECT_TRUE(held.count(json_string(entry, "enemy", ""))) << id;
                } else {
                    const std::string enemy = json_string(event, "enemy", "");
                    // Events without an enemy are passed over, and so is the chapter's boss, which
                    // has its own place in the briefing and is left out of the roster.
                    if (!enemy.empty() && enemy != boss) {
                        EXPECT_TRUE(held.count(enemy)) << id << " " << enemy;
                    }
                }
            }
        }
        for (const Json& entry : json_at(chapter, "guided_roster"))
            EXPECT_TRUE(held.count(json_string(entry, "enemy", ""))) << id;
    }
}

// ---- pictures of the pages, to look at

void save_picture(Main& main, const std::string& name) {
    // Past the page's entry slide.
    for (int i = 0; i < 90; ++i) main.frame(1.0 / 60.0);
    OffscreenCanvas offscreen(360, 640);
    ASSERT_TRUE(offscreen.valid());
    offscreen.begin(Main::INK);
    main.draw(offscreen.canvas());
    const Image picture = offscreen.finish();
    // The picture goes to the system's temporary folder, for example as tolvane_chapters_1_en.png.
    // Nothing is compared with a stored picture: the test fails only if drawing or writing fails,
    // and judging the look is left to a person.
    ASSERT_TRUE(save_png(picture, std::filesystem::temp_directory_path() / ("tolvane_" + name + ".png")));
}

class ChapterPictures : public ::testing::TestWithParam<const char*> {};

TEST_P(ChapterPictures, PagesAndBriefingsInTheLanguage) {
    const std::string language = GetParam();
    ShellBench bench;
    // The locale is set before start_game so that the game starts in this language.
    bench.host.info().locale = language;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    main._show_chapters();
    EXPECT_FALSE(named<ui::Button>(main, "Chapter_S01")->disabled());
    save_picture(main, "chapters_1_" + language);
    // The second page is locked with this save, so its picture shows the layout without focus and
    // boss row.
    main._show_chapters(1);
    EXPECT_TRUE(named<ui::Button>(main, "ChapterLaunch")->disabled());
    save_picture(main, "chapters_2_" + language);
    main._show_briefing("S01", [&main] { main._show_chapters(); });
    save_picture(main, "briefing_S01_" + language);
    const std::string crowded = crowded_chapter(main, bench);
    ASSERT_FALSE(crowded.empty());
    main._show_briefing(crowded, [&main] { main._show_chapters(); });
    save_picture(main, "briefing_crowded_" + language);
}

INSTANTIATE_TEST_SUITE_P(Languages, ChapterPictures, ::testing::Values("zh_CN", "en", "ja"));

// ---- the whole road

// S01 launched from its briefing: the opening comic plays over the raised globe while the flight
// waits, turns on taps, and then the globe sinks, the aircraft slides in from below and the
// flight flies; the save on disk holds the seen opening.
TEST(CampaignRoad, S01FromItsBriefingReadsItsOpeningComicThenFlies) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    Main& main = bench.start_game();
    main._show_briefing("S01", [&main] { main._show_chapters(); });
    main.frame(1.0 / 60.0);
    const StoryStage& story = main.story_catalog.stage("S01");
    ASSERT_FALSE(story.brief.empty());
    ASSERT_FALSE(story.opening.empty());
    EXPECT_EQ(text_of(main, "ChapterStoryBrief"), main.story_catalog.text(story.brief));

    press(main, "BriefingLaunch");
    ASSERT_EQ(main.page(), "flight");
    ASSERT_NE(main.flight(), nullptr);
    Flight& flight = *main.flight();
    // Kept as a shared pointer because the globe is still read after the comic has been tapped
    // away and the view is gone.
    auto backdrop = std::dynamic_pointer_cast<ComicBackdrop>(main.comic_backdrop.lock());
    ASSERT_TRUE(backdrop) << "the opening comic plays over the globe";
    // A plain pointer that does not keep the view alive. It is used only before read_comic, which
    // ends the comic.
    auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->context(), "opening");
    ASSERT_EQ(comic->frames().size(), story.opening.size());
    for (std::size_t i = 0; i < story.opening.size(); ++i)
        EXPECT_EQ(comic->frames()[i].title, story.opening[i].title) << "page " << i;
    EXPECT_TRUE(flight.suspended);
    EXPECT_FALSE(flight.story_aircraft_visible);
    // Two seconds of held frames neither advance the flight nor end the comic.
    const std::int64_t tick = flight.run_tick;
    comic_frames(main, 2.0);
    EXPECT_EQ(flight.run_tick, tick);
    EXPECT_TRUE(main.comic_view.lock()) << "the comic waits for taps";
    EXPECT_EQ(backdrop->ascent, 1.0) << "the globe stands raised under the comic";

    EXPECT_EQ(read_comic(main), static_cast<int>(story.opening.size())) << "one tap a page";
    // The globe sinks while the aircraft slides in from below; then the flight goes on.
    double ascent = backdrop->ascent;
    float offset = flight.story_aircraft_offset.y;
    EXPECT_TRUE(flight.story_aircraft_visible);
    EXPECT_GT(offset, 0.0f) << "the aircraft starts below its place";
    // The comparisons in the loop also hold when nothing moves at all. These two flags demand that
    // the globe and the aircraft each moved at least once.
    bool sank = false, slid = false;
    // Runs until the story is no longer busy and the globe is fully down, for two seconds at most.
    // If the motion gets stuck, the exact checks after the loop fail instead of the test hanging.
    for (double t = 0.0; t < 2.0 && (main.story_busy || backdrop->ascent > 0.0); t += COMIC_FRAME) {
        main.frame(COMIC_FRAME);
        EXPECT_LE(backdrop->ascent, ascent) << "the globe only sinks";
        EXPECT_LE(flight.story_aircraft_offset.y, offset) << "the aircraft only rises";
        sank = sank || backdrop->ascent < ascent;
        slid = slid || flight.story_aircraft_offset.y < offset;
        ascent = backdrop->ascent;
        offset = flight.story_aircraft_offset.y;
    }
    EXPECT_TRUE(sank);
    EXPECT_TRUE(slid);
    EXPECT_EQ(backdrop->ascent, 0.0);
    EXPECT_EQ(flight.story_aircraft_offset, Vec2{});
    ASSERT_FALSE(main.story_busy);
    EXPECT_FALSE(flight.suspended);
    comic_frames(main, 0.5);
    // The local pointer above still owns the globe, so an empty result here means that main has
    // let go of its own handle, not merely that the object was destroyed.
    EXPECT_FALSE(main.comic_backdrop.lock()) << "the backdrop leaves with the comic";

    // The opening cards come first; a taken card sends the aircraft flying.
    for (int i = 0; i < 240 && main.page() == "upgrade"; ++i) {
        if (!main.upgrade_transition && !flight.offer.empty()) {
            auto* card = named<ui::Button>(main, "UpgradeChoice_" + flight.offer.front());
            if (card && !card->disabled()) tap(main, *card);
        }
        main.frame(1.0 / 30.0);
    }
    ASSERT_EQ(main.page(), "flight");
    EXPECT_EQ(flight.state, FlightState::flying);
    EXPECT_EQ(flight.chapter_id, "S01");
    const std::int64_t flying_from = flight.run_tick;
    // Only ticks are run here, no frames, so the growth of run_tick comes from the simulation
    // itself.
    for (int i = 0; i < 30; ++i) main.step();
    EXPECT_GT(flight.run_tick, flying_from);

    // Reads the file back instead of asking the profile, which would also know a scene that was
    // never written out.
    const auto text = bench.user_data->read_text(SAVE_FILE);
    ASSERT_TRUE(text);
    const Json saved = parse_json(*text).value_or(Json());
    EXPECT_EQ(json_at(json_at(saved, "story_scenes"), "S01/opening"), Json(true))
        << "the save on disk holds the seen opening";
}

// The flight flies S01 to its results (at most eight minutes of ticks) in the default build. Under
// the address sanitizer every tick costs some ten times as much, and the whole chapter alone would
// take minutes: that build flies the first minute (the cards and the first waves) and stops there;
// the default build keeps the rest of the road covered.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ROAD_FLIES_TO_THE_END = false;
// One minute at 60 ticks a second.
constexpr int ROAD_TICKS = 60 * 60;
#else
constexpr bool ROAD_FLIES_TO_THE_END = true;
// Eight minutes, 28800 ticks. This is an upper bound: the loop leaves as soon as the results page
// is up.
constexpr int ROAD_TICKS = 60 * 60 * 8;
#endif

TEST(CampaignRoad, FromStartUpThroughTheBriefingToS01AndHome) {
    ShellBench bench;
    bench.save(PAST_PROLOGUE);
    AutoPilot pilot(1);
    // The window reads from the pilot, so the pilot is declared first and outlives it.
    PilotWindow window(pilot);
    // Builds fresh services over the bench's one user data folder, so a second call starts from
    // what the first run saved. The old game must be gone before services is replaced, because
    // Main keeps a reference to it.
    auto start = [&] {
        bench.services = std::make_unique<Services>(PlatformContext{
            bench.log, bench.host, bench.clock, bench.random, bench.content, *bench.user_data});
        return Main::create(*bench.services, window);
    };
    std::shared_ptr<Main> made = start();
    Main& main = *made;
    ASSERT_EQ(main.page(), "home");
    // Noted before the flight, so that the reward can later be shown as a rise whatever the save
    // began with.
    const std::int64_t coins_before = bench.services->profile->balance("coins");

    press(main, "HomeEntry_chapters");
    ASSERT_EQ(main.page(), "chapters");
    press(main, "Chapter_S01");
    press(main, "ChapterLaunch");
    ASSERT_EQ(main.page(), "briefing");
    // The briefing shows the chapter's story brief.
    const StoryStage& story = main.story_catalog.stage("S01");
    ASSERT_FALSE(story.brief.empty());
    ASSERT_FALSE(story.opening.empty());
    EXPECT_EQ(text_of(main, "ChapterStoryBrief"), main.story_catalog.text(story.brief));
    // The launch plays the chapter's opening comic over the held flight, then opens the cards.
    press(main, "BriefingLaunch");
    ASSERT_EQ(main.page(), "flight");
    auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->frames().size(), story.opening.size());
    EXPECT_EQ(comic->frames().front().title, story.opening.front().title);
    EXPECT_EQ(comic->context(), "opening");
    EXPECT_EQ(comic->label(), main.story_catalog.chapter_name("S01"));
    EXPECT_TRUE(main.flight()->suspended);
    EXPECT_EQ(read_comic(main), static_cast<int>(story.opening.size())) << "one tap a page";
    // Waits up to four seconds for the globe to sink and the card page to open.
    for (int i = 0; i < 120 && main.page() != "upgrade"; ++i) main.frame(1.0 / 30.0);
    ASSERT_EQ(main.page(), "upgrade") << "the comic's end opens the opening cards over the flight";
    EXPECT_TRUE(bench.services->profile->has_story_scene("S01/opening"));
    // A copy of the run's id, kept to find this very flight among the receipts after it has been
    // settled.
    const std::string receipt = main.run_id;
    ASSERT_FALSE(receipt.empty());
    // Every offer of cards, the opening one first, is answered by tapping the first card of the
    // overlay; the flight goes on once the card's fold has played.
    int offers = 0;
    // Counts offers answered, not taps. The ASSERT at its end leaves only this lambda, so a stuck
    // overlay is reported while the calling loop goes on to its tick limit.
    auto take_first_card = [&main, &offers] {
        Flight& flight = *main.flight();
        ++offers;
        for (int i = 0; i < 240 && main.page() == "upgrade"; ++i) {
            if (!main.upgrade_transition && !flight.offer.empty()) {
                auto* card = named<ui::Button>(main, "UpgradeChoice_" + flight.offer.front());
                if (card && !card->disabled()) tap(main, *card);
            }
            main.frame(1.0 / 30.0);
        }
        ASSERT_EQ(main.page(), "flight") << "a tapped card closes the overlay";
    };
    take_first_card();
    EXPECT_EQ(main.flight()->state, FlightState::flying);
    EXPECT_EQ(main.flight()->chapter_id, "S01");

    // Order within a turn matters: cards and comics are cleared away first, then the pilot decides
    // on the state the next tick will use, then the tick runs. The counter also grows while the
    // flight is held, so the loop ends even if a page never closes.
    for (int tick = 0; tick < ROAD_TICKS && main.page() != "results"; ++tick) {
        Flight& flight = *main.flight();
        if (main.page() == "upgrade") take_first_card();
        // The boss comic is read by taps; the flight waits under it.
        if (main.comic_view.lock()) read_comic(main);
        if (main.page() == "flight") pilot.before_tick(flight);
        main.step();
        // Six ticks at 60 a second are a tenth of a second, so one frame of that length keeps the
        // interface's time level with the flight's while drawing far fewer frames.
        if (tick % 6 == 0) main.frame(1.0 / 10.0);
    }
    // An ordinary if on a constant, not a preprocessor branch, so the rest of the road is compiled
    // in both builds.
    if (!ROAD_FLIES_TO_THE_END) {
        // The sanitizer build's prefix: the chapter flies on (or offers its next cards), every
        // offer so far answered.
        EXPECT_TRUE(main.page() == "flight" || main.page() == "upgrade") << main.page();
        EXPECT_TRUE(main.flight()->state == FlightState::flying ||
                    main.flight()->state == FlightState::upgrade)
            << to_text(main.flight()->state);
        EXPECT_GT(offers, 0);
        return;
    }
    ASSERT_EQ(main.page(), "results");
    EXPECT_EQ(main.flight()->state, FlightState::finished);
    ASSERT_TRUE(main.last_result.has_value());
    EXPECT_TRUE(main.last_result->won);
    EXPECT_GT(offers, 0);
    // Twenty seconds of frames on the results page before its home button is pressed.
    for (int i = 0; i < 600; ++i) main.frame(1.0 / 30.0);
    press(main, "ResultHome");
    ASSERT_EQ(main.page(), "home");

    PilotProfile& profile = *bench.services->profile;
    EXPECT_GT(profile.balance("coins"), coins_before) << "the wallet holds the reward";
    // Takes the game as a parameter because it is used on both start-ups. The amount is searched
    // inside the coins cell, and a missing cell or label gives a text that no balance can equal.
    auto wallet_coins = [](Main& shown) {
        ui::Control* cell = shown.ui_layer->find("Wallet_coins");
        auto* amount = cell ? cell->find_as<ui::Label>("WalletAmount") : nullptr;
        return amount ? amount->text() : std::string("<no wallet>");
    };
    EXPECT_EQ(wallet_coins(main), std::to_string(profile.balance("coins")));
    EXPECT_EQ(main._continue_id(), "S02");
    const Json& receipts = json_at(profile.state(), "receipts");
    // Exactly one: 0 would mean the flight was not settled, 2 that it was settled twice. The
    // cleared list below is held to the same rule.
    EXPECT_EQ(std::count(receipts.begin(), receipts.end(), Json(receipt)), 1);
    const Json& cleared = json_at(profile.state(), "cleared");
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), Json("S01")), 1);
    // A copy, not a reference. The profile and the references taken from it end with the services
    // below, and this is what the second start-up is compared with.
    const Json saved = profile.state();

    // A second start-up from the same folder shows the same home.
    made.reset();
    bench.services.reset();
    made = start();
    EXPECT_EQ(made->page(), "home");
    EXPECT_EQ(made->_continue_id(), "S02");
    // The save holds the scenes of the first clear: the opening seen and the victory settled.
    EXPECT_TRUE(bench.services->profile->has_story_scene("S01/opening"));
    EXPECT_TRUE(bench.services->profile->has_story_scene("S01/victory"));
    // The default of -1 makes a missing coins entry fail the comparison, where 0 could pass for an
    // empty wallet.
    EXPECT_EQ(bench.services->profile->balance("coins"), json_int(saved, "coins", -1));
    EXPECT_EQ(wallet_coins(*made), std::to_string(json_int(saved, "coins", -1)));
    // The same order at the end: first the game, then its services, while the pilot and the window
    // still exist.
    made.reset();
    bench.services.reset();
}

}  // namespace
}  // namespace tolvane
