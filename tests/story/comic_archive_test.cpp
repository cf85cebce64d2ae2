// The story archive over a catalogue of the test's own: what each chapter shows for how far the
// story went, the reader's place kept while bodies above are measured, only the bodies near the
// window built, the page turn (from the running target, never past the end, a jump when quiet),
// the footer at the end, taps and Page Down, the drawer and back.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "story/comic_backdrop.h"
#include "story_archive_support.h"

namespace tolvane {
namespace {

// Counts the control itself and then its whole subtree by recursion, so a result of 0 proves that
// the name occurs at no depth below the starting control.
int count_named(const ui::Control& control, std::string_view name) {
    int count = control.name() == name ? 1 : 0;
    for (int i = 0; i < control.child_count(); ++i) count += count_named(*control.child(i), name);
    return count;
}

// Searches by id and throws on an unknown one, so a mistyped chapter stops the test instead of
// comparing against nothing. The reference points into the archive's own list: it shows later
// changes and must not outlive the archive.
const ComicArchive::ChapterSection& section_of(const ComicArchive& archive, std::string_view id) {
    for (const auto& section : archive.chapters())
        if (section.id == id) return section;
    throw std::runtime_error("no chapter " + std::string(id));
}

// Dereferences the lookup without a check, so the archive must be open before this is called.
// Emitting the button's signal directly goes round pointer input, which the tap tests cover
// separately.
ui::Button& footer(ArchiveBench& bench) {
    return *bench.frame->find_as<ui::Button>("TurnStoryDown");
}

// Only mouse presses and releases get the left button; moves and touches keep what touch_event
// gave them.
InputEvent pointer(InputKind kind, Vec2 at, int index = 0) {
    InputEvent event = touch_event(kind, at, index);
    if (kind == InputKind::mouse_down || kind == InputKind::mouse_up) event.button = MouseButton::left;
    return event;
}

// Builds a press only, never a release. With repeat set it stands for the events that a held key
// keeps sending.
InputEvent key(int code, bool repeat = false) {
    InputEvent event;
    event.kind = InputKind::key_down;
    event.scancode = code;
    event.repeat = repeat;
    return event;
}

// The save has no chapter cleared but one scene seen. That separates the two rules: availability
// comes from the cleared count, while a scene inside an available chapter shows its pages only
// once it was seen.
TEST(StoryArchive, WithNothingClearedOnlyTheFirstChapterShowsItsSeenScenes) {
    ArchiveBench bench;
    bench.begin(6, cleared_save(0, {"S01/opening"}));
    ComicArchive& archive = bench.open();
    // Six chapters plus the prologue at index 0, so chapter S02 sits at index 2, which the jump
    // below relies on.
    ASSERT_EQ(archive.chapters().size(), 7u);
    EXPECT_EQ(archive.chapters()[0].id, "prologue");

    const auto& first = section_of(archive, "S01");
    EXPECT_TRUE(first.available);
    EXPECT_EQ(first.display_title, bench.catalog->chapter_name("S01", false));
    // Sections hold their controls weakly. The lock comes back empty when the body is not built,
    // so each use has to check it first.
    auto body = first.body.lock();
    ASSERT_TRUE(body) << "the first chapter lies in the window";
    EXPECT_EQ(count_named(*body, "ArchiveBrief"), 1);
    // The seen opening shows its two pages; both boss comics and the victory are locked.
    EXPECT_EQ(count_named(*body, "ArchiveComic0"), 1);
    EXPECT_EQ(count_named(*body, "ArchiveComic1"), 1);
    EXPECT_EQ(count_named(*body, "ArchiveComic2"), 0);
    EXPECT_EQ(count_named(*body, "LockedStoryPanel"), 3);

    for (const char* id : {"S02", "S03", "S06"}) {
        SCOPED_TRACE(id);
        const auto& later = section_of(archive, id);
        EXPECT_FALSE(later.available);
        // A locked chapter gives away only its number, where the available one above shows its
        // full name.
        EXPECT_EQ(later.display_title, bench.catalog->chapter_number(id));
        auto control = later.control.lock();
        ASSERT_TRUE(control);
        auto* heading = control->find_as<ui::Label>("StorySectionTitle");
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->font_color(), UiKit::MUTED);
        EXPECT_EQ(heading->text(), later.display_title);
        EXPECT_EQ(later.body_height, ComicArchive::LOCKED_HEIGHT);
        // Whether a later body exists here depends on how far the window reaches, so its content
        // is checked only if it was built. The jump to S02 after the loop makes the same check
        // certain for one chapter.
        if (auto later_body = later.body.lock()) {
            EXPECT_EQ(count_named(*later_body, "LockedStoryPanel"), 1);
            EXPECT_EQ(count_named(*later_body, "ArchiveBrief"), 0);
        }
    }
    archive._jump_to(2);
    bench.frames(3);
    auto second = section_of(archive, "S02").body.lock();
    ASSERT_TRUE(second);
    EXPECT_EQ(count_named(*second, "LockedStoryPanel"), 1);
}

// The cases pin down the parts of the estimate: 86 for the brief, 27 for a scene with frames, 123
// for a frame of text and 265 for one with art. Without scenes the result is 116 even with a
// brief, and a scene with no frames gives 128. The last case adds up to 27 + 265 + 123 = 415.
TEST(StoryArchive, EstimatesABodyFromItsFrames) {
    StoryFrame text_frame;
    text_frame.title = "t";
    StoryFrame art_frame = text_frame;
    art_frame.art = "earth.png";
    struct Case {
        const char* name;
        bool brief;
        std::vector<ArchiveScene> scenes;
        float expected;
    };
    const std::vector<Case> cases = {
        {"no scenes", true, {}, 116.0f},
        {"a locked scene", false, {{"S01/opening", "", {}}}, 116.0f + 12.0f},
        {"brief, text frame", true, {{"S01/opening", "出航前", {text_frame}}}, 86.0f + 27.0f + 123.0f},
        {"art and text", false, {{"S01/victory", "战后", {art_frame, text_frame}}}, 27.0f + 265.0f + 123.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works because these sums are small whole numbers, which a float holds
        // without rounding.
        EXPECT_EQ(ComicArchive::estimate_body_height(c.brief, c.scenes), c.expected);
    }
}

// Jumps to the start, the middle and the last chapter, so the building rule is tried with
// neighbours on one side and on both.
TEST(StoryArchive, OnlyTheBodiesNearTheWindowExistAmongAHundredAndTenChapters) {
    ArchiveBench bench;
    bench.begin(109, cleared_save(108));
    ComicArchive& archive = bench.open();
    ASSERT_EQ(archive.chapters().size(), 110u);
    for (const int target : {0, 60, 109}) {
        SCOPED_TRACE(target);
        archive._jump_to(target);
        bench.frames(4);
        // Read after the frames have run, because measuring new bodies may shift the scroll from
        // where the jump first put it.
        const float top = archive.scroll_position();
        const float h = bench.scroll().height();
        int built = 0;
        for (const auto& section : archive.chapters()) {
            const float bottom = section.y + ComicArchive::TITLE_HEIGHT + section.body_height;
            // The band reaches 0.6 heights above the window's top and 1.7 below it. With a height
            // of 500 and a top at 1000, a section counts as near if it ends at 700 or later and
            // begins at 1850 or earlier.
            const bool near = bottom >= top - 0.6f * h && section.y <= top + 1.7f * h;
            // Compares in both directions: a near body must exist, and a far one must have been
            // let go again after the previous jump.
            EXPECT_EQ(static_cast<bool>(section.body.lock()), near) << section.id;
            built += near ? 1 : 0;
        }
        EXPECT_GT(built, 0);
        EXPECT_LT(built, 12);
        EXPECT_EQ(archive.chapter_index(), target);
    }
}

TEST(StoryArchive, MergesLayoutsAndRefreshesToOneEachPerFrame) {
    ArchiveBench bench;
    bench.begin(20, cleared_save(19));
    ComicArchive& archive = bench.open();
    // Lets the opening's own layouts and refreshes run out, so the counts taken next grow only
    // through the scrolling below.
    bench.frames(10);
    const int layouts = archive.layouts();
    const int refreshes = archive.refreshes();
    // Many scroll movements in one frame ask for many refreshes.
    for (int i = 1; i <= 5; ++i) bench.scroll().set_scroll_vertical(static_cast<float>(i * 7));
    bench.frames(1);
    // Five movements, to 7, 14 and on to 35, end in one refresh. The layout count stays put
    // because this scrolling changes no body's height.
    EXPECT_EQ(archive.refreshes(), refreshes + 1);
    EXPECT_EQ(archive.layouts(), layouts);
}

TEST(StoryArchive, ABodyMeasuringTallerAboveTheReaderDoesNotMoveWhatIsRead) {
    ArchiveBench bench;
    bench.begin(12, cleared_save(11));
    ComicArchive& archive = bench.open();
    archive._jump_to(6);
    bench.frames(4);
    // References, not copies: the height of the chapter above is read again through them after it
    // has grown.
    const auto& read = archive.chapters()[6];
    const auto& above = archive.chapters()[5];
    auto above_body = above.body.lock();
    ASSERT_TRUE(above_body) << "the chapter above is within 0.6 scroll heights";
    const float read_on_screen = read.control.lock()->screen_rect().position.y;
    const float position = archive.scroll_position();
    const float before = above.body_height;

    // Each child added to the body costs its own height plus 12, so 300 becomes 312 here and 200
    // becomes 212 further down. The scroll must move by the same amount for the chapter being read
    // to stay at its place on the screen.
    above_body->add<ui::Control>().set_custom_minimum_size({10.0f, 300.0f});
    bench.frames(3);
    EXPECT_EQ(above.body_height, before + 300.0f + 12.0f);
    EXPECT_FLOAT_EQ(archive.scroll_position(), position + 312.0f);
    EXPECT_FLOAT_EQ(read.control.lock()->screen_rect().position.y, read_on_screen);

    // During a page turn the turn's start and target move with the scroll.
    const float target = archive.scroll_position() + std::floor(0.82f * bench.scroll().height());
    // A target past the end would be cut short, and the sum checked at the end of the test would
    // no longer hold.
    ASSERT_LT(target, archive.scroll_end());
    archive._turn_down();
    bench.frames(2);
    ASSERT_TRUE(archive.turning());
    // The body grows while the turn is still under way. Had the turn kept its old target, it would
    // finish 212 short of the place the reader was heading for.
    above_body->add<ui::Control>().set_custom_minimum_size({10.0f, 200.0f});
    bench.frames(60);
    EXPECT_FALSE(archive.turning());
    EXPECT_FLOAT_EQ(archive.scroll_position(), target + 212.0f);
}

TEST(StoryArchive, TurnsContinueFromTheRunningTargetAndStopAtTheEnd) {
    ArchiveBench bench;
    bench.begin(8, cleared_save(7));
    ComicArchive& archive = bench.open();
    const float step = std::floor(0.82f * bench.scroll().height());
    // Leaves room for two full steps, so that neither press is cut short by the end.
    ASSERT_GT(archive.scroll_end(), 3.0f * step);

    footer(bench).pressed.emit();
    bench.frames(6);
    EXPECT_TRUE(archive.turning());
    EXPECT_GT(archive.scroll_position(), 0.0f);
    EXPECT_LT(archive.scroll_position(), step);
    // The second press comes in mid-turn and adds a step to the target, not to the current
    // position. With a step of 414 and the scroll at 150, it ends at 828 and not at 564.
    footer(bench).pressed.emit();
    bench.frames(40);
    EXPECT_FALSE(archive.turning());
    EXPECT_FLOAT_EQ(archive.scroll_position(), 2.0f * step);

    // Near the end a turn stops at the end; the footer says so and the bottom line hides. The
    // bodies there are measured first, which may move the end.
    bench.scroll().set_scroll_vertical(archive.scroll_end());
    bench.frames(4);
    const float end = archive.scroll_end();
    bench.scroll().set_scroll_vertical(end - 10.0f);
    bench.frames(2);
    // Guards the setup: if the end had moved again, the scroll would no longer stand 10 before it
    // and the clipped turn would prove nothing.
    ASSERT_EQ(archive.scroll_end(), end);
    EXPECT_FALSE(footer(bench).disabled());
    EXPECT_TRUE(bench.frame->find("StoryBottomLine")->visible());
    footer(bench).pressed.emit();
    bench.frames(2);
    // Pressed again while the first turn is already heading for the end, so a target that simply
    // added steps would overshoot.
    footer(bench).pressed.emit();
    bench.frames(40);
    EXPECT_FLOAT_EQ(archive.scroll_position(), end);
    EXPECT_TRUE(footer(bench).disabled());
    EXPECT_EQ(footer(bench).text(), bench.services->locale->text("已到卷轴末尾"));
    EXPECT_EQ(footer(bench).accessible_name, footer(bench).text());
    EXPECT_FALSE(bench.frame->find("StoryBottomLine")->visible());
    // Nothing more happens at the end.
    archive._turn_down();
    EXPECT_FALSE(archive.turning());

    bench.scroll().set_scroll_vertical(0.0f);
    bench.frames(2);
    EXPECT_FALSE(footer(bench).disabled());
    EXPECT_EQ(footer(bench).text(), bench.services->locale->text("下翻") + "  ↓");
}

TEST(StoryArchive, UnderReducedEffectsATurnJumps) {
    ArchiveBench bench;
    // The third argument of the save switches on reduced effects.
    bench.begin(8, cleared_save(7, {}, true));
    ComicArchive& archive = bench.open();
    archive._turn_down();
    // No frame runs between the turn and these checks, so the jump has to be complete when the
    // call returns.
    EXPECT_FALSE(archive.turning());
    EXPECT_FLOAT_EQ(archive.scroll_position(), std::floor(0.82f * bench.scroll().height()));
}

// One press and release with the expected outcome. The emulated flag goes on every event of the
// gesture, the cancelled flag only on the release.
struct TapCase {
    const char* name;
    InputKind down, up;
    Vec2 press, release;
    bool emulated, cancelled;
    bool turns;
};

// GoogleTest finds this by argument lookup and prints the name for a failing case; without it the
// parameter would appear as raw bytes.
void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

// Lies inside the scroll and left of its bar; the last two cases leave that area to the right and
// upwards.
const Vec2 INSIDE{150.0f, 300.0f};
// A press may wander 12 and still be a tap, but not 13. Emulated events are refused in both
// directions, so one physical press that arrives as touch and as mouse turns a single page.
const TapCase TAPS[] = {
    {"a still tap", InputKind::touch_down, InputKind::touch_up, INSIDE, INSIDE, false, false, true},
    {"moved 12", InputKind::touch_down, InputKind::touch_up, INSIDE, INSIDE + Vec2{12.0f, 0.0f}, false, false,
     true},
    {"moved 13", InputKind::touch_down, InputKind::touch_up, INSIDE, INSIDE + Vec2{0.0f, 13.0f}, false, false,
     false},
    {"a mouse click", InputKind::mouse_down, InputKind::mouse_up, INSIDE, INSIDE, false, false, true},
    {"a touch made from the mouse", InputKind::touch_down, InputKind::touch_up, INSIDE, INSIDE, true, false,
     false},
    {"a click made from a touch", InputKind::mouse_down, InputKind::mouse_up, INSIDE, INSIDE, true, false,
     false},
    {"a cancelled release", InputKind::touch_down, InputKind::touch_up, INSIDE, INSIDE, false, true, false},
    {"on the bar strip",
     InputKind::touch_down,
     InputKind::touch_up,
     {337.0f, 300.0f},
     {337.0f, 300.0f},
     false,
     false,
     false},
    {"above the scroll",
     InputKind::touch_down,
     InputKind::touch_up,
     {150.0f, 120.0f},
     {150.0f, 120.0f},
     false,
     false,
     false},
};

// One press a test, so that the benches spread over the test runners.
class StoryArchiveTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(StoryArchiveTap, TapsOnTheReadingAreaTurnThePage) {
    const TapCase& c = GetParam();
    ArchiveBench bench;
    bench.begin(8, cleared_save(7));
    ComicArchive& archive = bench.open();
    // Without a visible bar, the case on its strip would not test what its name says.
    ASSERT_TRUE(bench.scroll().v_scroll_bar().is_visible_in_tree());
    InputEvent down = pointer(c.down, c.press);
    down.emulated = c.emulated;
    bench.input(down);
    // A still press sends no move at all; the others report the drag before the release, as a real
    // pointer does.
    if (c.release != c.press) {
        InputEvent move = pointer(
            c.down == InputKind::touch_down ? InputKind::touch_move : InputKind::mouse_move, c.release);
        move.emulated = c.emulated;
        move.pressed = true;
        bench.input(move);
    }
    InputEvent up = pointer(c.up, c.release);
    up.emulated = c.emulated;
    up.cancelled = c.cancelled;
    bench.input(up);
    // One frame is too short for a turn to finish, so a turn that the tap began is still running
    // when it is checked.
    bench.frames(1);
    EXPECT_EQ(archive.turning(), c.turns);
}

INSTANTIATE_TEST_SUITE_P(Presses, StoryArchiveTap, ::testing::ValuesIn(TAPS));

// Reduced effects make a turn jump, so the position alone tells whether a key press was acted on.
TEST(StoryArchive, PageDownTurnsUnlessTheDrawerIsOpen) {
    ArchiveBench bench;
    bench.begin(8, cleared_save(7, {}, true));
    ComicArchive& archive = bench.open();
    archive._toggle_navigation();
    bench.frames(2);
    ASSERT_TRUE(archive.drawer_open());
    bench.input(key(scancode::page_down));
    bench.frames(2);
    EXPECT_EQ(archive.scroll_position(), 0.0f);

    archive._toggle_navigation();
    bench.frames(1);
    // Sent with the drawer closed again, so only the repeat flag can be what holds the turn back.
    bench.input(key(scancode::page_down, true));
    bench.frames(2);
    EXPECT_EQ(archive.scroll_position(), 0.0f) << "a held key's repeats turn nothing";
    bench.input(key(scancode::page_down));
    bench.frames(2);
    EXPECT_GT(archive.scroll_position(), 0.0f);
}

TEST(StoryArchive, TheDrawerListsTheChaptersAndJumps) {
    ArchiveBench bench;
    bench.begin(6, cleared_save(2));
    ComicArchive& archive = bench.open();
    auto& toggle = *bench.frame->find_as<ui::Button>("StoryNavToggle");
    // Kept to show that the toggle's label changes while the drawer is open and returns once a
    // link has closed it.
    const std::string closed = toggle.text();
    EXPECT_EQ(toggle.accessible_name, bench.services->locale->text("章节目录"));
    toggle.pressed.emit();
    bench.frames(2);
    ui::Control* drawer = bench.frame->find("StoryChapterDrawer");
    ASSERT_TRUE(drawer);
    EXPECT_NE(toggle.text(), closed);
    for (const auto& section : archive.chapters()) {
        SCOPED_TRACE(section.id);
        auto* link = drawer->find_as<ui::Button>("StoryChapter_" + section.id);
        ASSERT_TRUE(link);
        if (section.available) {
            EXPECT_EQ(link->text(), bench.catalog->chapter_name(section.id, true));
            if (section.id != "prologue") {
                // The number prefix takes 6 bytes in UTF-8, as the middle dot needs two. A longer
                // text must therefore carry a name after it. The prologue has no such number and
                // is left out.
                EXPECT_GT(link->text().size(), std::string("01 · ").size())
                    << "the compact label names the chapter";
            }
            EXPECT_EQ(link->accessible_name, section.display_title);
        } else {
            // A locked chapter's link shows only its number, and the spoken name adds that it is
            // still to be opened.
            EXPECT_EQ(link->text(), section.display_title);
            EXPECT_EQ(link->accessible_name,
                      section.display_title + " · " + bench.services->locale->text("待开启的漫画"));
        }
    }
    drawer->find_as<ui::Button>("StoryChapter_S03")->pressed.emit();
    bench.frames(3);
    EXPECT_FALSE(archive.drawer_open());
    EXPECT_EQ(toggle.text(), closed);
    // The jump puts the chapter's own top at the top of the scroll, and the current-chapter label
    // follows it.
    EXPECT_FLOAT_EQ(archive.scroll_position(), section_of(archive, "S03").y);
    auto* current = bench.frame->find_as<ui::Label>("CurrentStoryChapter");
    EXPECT_EQ(current->text(), section_of(archive, "S03").display_title);
}

TEST(StoryArchive, BackClosesTheDrawerFirstThenGoesHome) {
    ArchiveBench bench;
    bench.begin(4, cleared_save(1));
    ComicArchive& archive = bench.open();
    archive._toggle_navigation();
    bench.frames(1);
    archive.back();
    EXPECT_FALSE(archive.drawer_open());
    EXPECT_EQ(bench.main->page(), "story_archive");
    archive.back();
    EXPECT_EQ(bench.main->page(), "home");
}

// The press goes down before the notice and comes up after it at the same point, which would
// otherwise count as a still tap.
TEST(StoryArchive, GoingToTheBackgroundOrLosingFocusForgetsThePressAndStopsTheTurn) {
    for (const AppNotice away : {AppNotice::paused, AppNotice::focus_lost}) {
        SCOPED_TRACE(away == AppNotice::paused ? "background" : "focus lost");
        ArchiveBench bench;
        bench.begin(8, cleared_save(7));
        ComicArchive& archive = bench.open();
        archive._turn_down();
        bench.frames(2);
        ASSERT_TRUE(archive.turning());
        bench.input(pointer(InputKind::touch_down, {150.0f, 300.0f}));
        bench.main->notice(away);
        EXPECT_FALSE(archive.turning());
        // Only the paused case needs a resume before input and frames go on.
        if (away == AppNotice::paused) bench.main->notice(AppNotice::resumed);
        // Taken after the turn was stopped, so any later movement could come only from the
        // release.
        const float position = archive.scroll_position();
        bench.input(pointer(InputKind::touch_up, {150.0f, 300.0f}));
        bench.frames(2);
        EXPECT_EQ(archive.scroll_position(), position) << "the release of a forgotten press turns nothing";
    }
}

// Goes through the main screen's own way of opening the archive, since the backdrop and the unread
// mark are handled along that path.
TEST(StoryArchive, OpeningItRaisesTheGlobeBehindThePageAndClearsTheUnreadMark) {
    ArchiveBench bench;
    RecordingMain& main = bench.begin(4, cleared_save(1));
    main.story_catalog = *bench.catalog;
    // Unlocking a scene sets the unread mark; the check that follows makes sure there is something
    // to clear.
    bench.services->profile->unlock_story_scene("S02/opening");
    ASSERT_TRUE(bench.services->profile->story_archive_unread());
    main._show_story_archive();
    // Sixty frames give the globe time to finish rising, so the ascent can be compared exactly
    // with 1.0.
    bench.frames(60);
    EXPECT_EQ(main.page(), "story_archive");
    EXPECT_FALSE(bench.services->profile->story_archive_unread());
    auto backdrop = std::dynamic_pointer_cast<ComicBackdrop>(main.comic_backdrop.lock());
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->ascent, 1.0);
    auto page = main.current.lock();
    ASSERT_TRUE(page);
    // Adjacent siblings with the backdrop first: nothing else lies between it and the page.
    EXPECT_EQ(backdrop->index_in_parent() + 1, page->index_in_parent())
        << "the backdrop lies right behind the page";
    ASSERT_TRUE(main.story_archive);
    EXPECT_EQ(main.story_archive->chapters().size(), 5u);
    EXPECT_TRUE(page->find("StoryPagesScroll"));
}

}  // namespace
}  // namespace tolvane
