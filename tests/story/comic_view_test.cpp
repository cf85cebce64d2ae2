// The comic player and its card on synthetic input and a stepped frame clock: which presses turn
// a page, that the comic completes once, where pages sit on short and tall screens, the speakers'
// colours, missing art, and the hint's hand animation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/scratch_folder.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_tree.h"
#include "services/game_locale.h"
#include "services/runtime_diagnostics.h"
#include "story/comic_catalog.h"
#include "story/comic_panel.h"
#include "story/comic_view.h"

namespace tolvane {
namespace {

// One step of the stepped clock. Stage::run rounds a wait up to whole steps of this length, so a
// wait of 0.07 s takes five steps, about 0.083 s.
constexpr double FRAME = 1.0 / 60.0;

// Keeps the reported events in arrival order, so a test can check both how many there were and
// what the fields of one of them held.
class RecordedDiagnostics final : public RuntimeDiagnostics {
  public:
    void write_event(std::string_view kind, const Json& fields) override {
        // The kind arrives as a view, so it is copied into a string that stays valid after the
        // call returns.
        events.push_back({std::string(kind), fields});
    }
    std::vector<std::pair<std::string, Json>> events;
};

// A content folder of its own: a catalogue with the hand data asked for, a card image, and the
// hint's sheet with a different colour in every tile.
class ComicContent {
  public:
    // The folder is filled before the reader and the catalogue are built on it, so both find
    // complete files. The hand data is a parameter because the animation tests need different
    // durations and row lengths.
    explicit ComicContent(const Json& hand) : folder_("comic_view") {
        const auto root = folder_.path();
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "assets/story/cards");
        Json catalog = Json::object();
        catalog["hand"] = hand;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the catalogue below can read it.
        std::ofstream(root / "data/story_catalog.json") << catalog.dump();
        // The two cards differ in proportion: at an inner width of 275 the wide one needs 275 *
        // 400 / 640 = 171.875 in height, the tall one 550. The art test relies on that difference.
        save_png(Image(640, 400), root / "assets/story/cards/wide.png");
        save_png(Image(200, 400), root / "assets/story/cards/tall.png");
        // The sheet holds four columns and two rows of tiles of 128 by 96, the tile size that
        // hand_data declares.
        Image sheet(512, 192);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 512; ++x)
                sheet.set_pixel(x, y,
                                {static_cast<std::uint8_t>(x / 128 * 60),
                                 static_cast<std::uint8_t>(y / 96 * 120), 200, 255});
        // Integer division gives a tile one flat colour: x from 128 to 255 has red 60, and y from
        // 96 up has green 120. A pixel at (130, 100) is therefore {60, 120, 200}, which tells a
        // test the tile it came from.
        save_png(sheet, root / "assets/story/hand.png");
        // The reader and the catalogue sit behind pointers so that they can be made here, after
        // the files are written, rather than in the initializer list.
        files_ = std::make_unique<ContentFiles>(root);
        catalog_ = std::make_unique<ComicCatalog>(*files_);
    }
    const ContentFiles& files() const { return *files_; }
    const ComicCatalog& catalog() const { return *catalog_; }

  private:
    // Members are destroyed in reverse order, so the catalogue goes before the reader it was built
    // from, and the folder goes last. Keep this order.
    ScratchFolder folder_;
    std::unique_ptr<ContentFiles> files_;
    std::unique_ptr<ComicCatalog> catalog_;
};

// Both regions are relative to a tile's top left corner and lie inside its 128 by 96. The
// durations give the number of tiles and the length of the loop; columns says how many tiles make
// a row, which need not match the width of the sheet.
Json hand_data(std::vector<int> durations, int columns) {
    Json hand = Json::object();
    hand["hand_region"] = {8, 12, 58, 72};
    hand["arrows_region"] = {80, 38, 38, 38};
    hand["durations_ms"] = durations;
    hand["size"] = {128, 96};
    hand["columns"] = columns;
    return hand;
}

// The font is loaded on the first call and shared by later stages. The reader is a static declared
// ahead of it, because the load needs it and it has to exist first.
std::shared_ptr<Font> game_font() {
    static const ContentFiles packaged(TOLVANE_CONTENT_DIR);
    static const std::shared_ptr<Font> font = Font::load(packaged, "assets/fonts/GameFont");
    return font;
}

// The defaults make a left page with a title alone, which is enough for the tests that turn pages.
// An empty art name means a page without a picture, as opposed to one whose picture is missing.
StoryFrame page(std::string title, std::string art = {}, PageSide side = PageSide::left,
                std::vector<StoryLine> dialogue = {}, std::string narration = {}) {
    StoryFrame frame;
    frame.title = std::move(title);
    frame.art = std::move(art);
    frame.side = side;
    frame.dialogue = std::move(dialogue);
    frame.narration = std::move(narration);
    return frame;
}

// A player on a screen of its own, driven frame by frame.
struct Stage {
    // The desk is filled in before the view is made from it. The desk and the callbacks keep
    // pointers into this object, so a Stage has to stay where it was constructed.
    explicit Stage(Vec2 screen = {360.0f, 640.0f}, const Json& hand = hand_data({120, 90, 80, 120}, 4))
        : content(hand), tree(screen) {
        desk.content = &content.files();
        desk.diagnostics = &diagnostics;
        desk.font = game_font();
        log.set_stderr_enabled(false);
        // Warnings are copied out of the message view and kept, so that a test can count how often
        // a given text was logged.
        log.set_capture([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::warning) warnings.emplace_back(message);
        });
        desk.log = &log;
        view = std::make_shared<ComicView>(desk);
        tree.root().add_child(view);
        view->set_rect({{0.0f, 0.0f}, screen});
        // A counter rather than a flag, so that a second completion would show.
        view->completed.connect([this] { ++completions; });
    }
    // The layout is brought up to date at once, so a test can read positions before the first
    // frame has run. The fade test uses this to see where a page starts.
    void play(StoryFrames frames, std::string context = "boss", bool quiet = false) {
        view->play(std::move(frames), content.catalog(), "第 1 关 · 近地轨道", std::move(context), quiet);
        tree.update_layout();
    }
    // Lays out after every frame, so sizes and positions are current when it returns. The small
    // tolerance absorbs the rounding error of the repeated sum: run(0.1) is exactly six frames,
    // and without it a seventh could slip in.
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += FRAME) {
            tree.frame(FRAME);
            tree.update_layout();
        }
    }
    // Runs until the page may be turned (at most a second).
    void until_offered() {
        // Availability is checked before a frame is run, so the wait ends on the first frame that
        // offers the page. The bound of 60 frames ends the loop if no page is ever offered; the
        // caller's checks then fail instead of hanging.
        for (int i = 0; i < 60 && !view->available(); ++i) run(FRAME);
    }
    // Hands the event straight to the view, so these tests do not depend on how the tree routes
    // input.
    void send(const InputEvent& event) { view->receive(event); }

    // The order of members matters: content, diagnostics and log come before the tree and the
    // view, so what the desk points to is still alive while those are destroyed.
    ComicContent content;
    RecordedDiagnostics diagnostics;
    Log log;
    std::vector<std::string> warnings;
    ComicDesk desk;
    ui::UiTree tree;
    std::shared_ptr<ComicView> view;
    int completions = 0;
};

// The emulated flag marks a touch produced from another device's input, and cancelled one that was
// withdrawn; both default to a plain finger event.
InputEvent touch(InputKind kind, int finger, Vec2 at, bool emulated = false, bool cancelled = false) {
    InputEvent e;
    e.kind = kind;
    e.index = finger;
    e.position = at;
    e.emulated = emulated;
    e.cancelled = cancelled;
    return e;
}

InputEvent mouse(InputKind kind, Vec2 at, bool emulated = false) {
    InputEvent e;
    e.kind = kind;
    // A move carries no button, while a press and a release carry the left one.
    e.button = kind == InputKind::mouse_move ? MouseButton::none : MouseButton::left;
    e.position = at;
    // True for a move as well as a press, so the moves built here are drags with the button held.
    e.pressed = kind != InputKind::mouse_up;
    e.emulated = emulated;
    return e;
}

// The repeat flag marks the key events that come while a key is held down, which are not to count
// as presses.
InputEvent key(InputKind kind, int code, bool repeat = false) {
    InputEvent e;
    e.kind = kind;
    e.scancode = code;
    e.repeat = repeat;
    return e;
}

// ---- which presses turn the page

struct Step {
    // The helpers below fill exactly one of the two members. Holding input and app notices in one
    // list lets a case fix their order, such as focus lost between a press and its release.
    std::optional<InputEvent> event;
    std::optional<AppNotice> notice;
};
Step in(InputEvent e) {
    return {e, std::nullopt};
}
Step told(AppNotice n) {
    return {std::nullopt, n};
}

// One sequence sent to a freshly offered first page, with turns saying whether the page must leave
// by the end of it.
struct TapCase {
    const char* name;
    std::vector<Step> steps;
    bool turns;
};

// A point well inside the screen, so the offsets of up to 20 used below stay on it.
const Vec2 AT{180.0f, 300.0f};
constexpr auto TD = InputKind::touch_down, TU = InputKind::touch_up, TM = InputKind::touch_move;
constexpr auto MD = InputKind::mouse_down, MU = InputKind::mouse_up, MM = InputKind::mouse_move;
constexpr auto KD = InputKind::key_down, KU = InputKind::key_up;

TEST(ComicView, OnlyATapReleasedNearItsPressBySameHandTurnsThePage) {
    // The slack is 12 pixels, inclusive, and 13 is too far. It is measured on moves and on the
    // release itself, and a pointer that strayed spoils its press even if it comes back. One
    // source holds the press at a time: a second finger or key neither takes it over nor ends it,
    // and the first still turns the page when released. Emulated events count for nothing, so a
    // tap with its emulated twin turns one page, not two.
    const std::vector<TapCase> cases = {
        {"finger tap", {in(touch(TD, 0, AT)), in(touch(TU, 0, AT))}, true},
        {"finger moved 12 turns",
         {in(touch(TD, 0, AT)), in(touch(TM, 0, AT + Vec2{12, 0})), in(touch(TU, 0, AT + Vec2{12, 0}))},
         true},
        {"finger moved 13 does not",
         {in(touch(TD, 0, AT)), in(touch(TM, 0, AT + Vec2{13, 0})), in(touch(TU, 0, AT + Vec2{13, 0}))},
         false},
        {"finger wandered away and back",
         {in(touch(TD, 0, AT)), in(touch(TM, 0, AT + Vec2{0, 20})), in(touch(TU, 0, AT))},
         false},
        {"release 13 away without motion", {in(touch(TD, 0, AT)), in(touch(TU, 0, AT + Vec2{0, 13}))}, false},
        {"mouse moved 12 turns",
         {in(mouse(MD, AT)), in(mouse(MM, AT + Vec2{0, 12})), in(mouse(MU, AT + Vec2{0, 12}))},
         true},
        {"mouse moved 13 does not",
         {in(mouse(MD, AT)), in(mouse(MM, AT + Vec2{0, 13})), in(mouse(MU, AT + Vec2{0, 13}))},
         false},
        {"a second finger is ignored",
         {in(touch(TD, 0, AT)), in(touch(TD, 1, AT)), in(touch(TU, 1, AT))},
         false},
        {"the first finger still turns",
         {in(touch(TD, 0, AT)), in(touch(TD, 1, AT)), in(touch(TU, 1, AT)), in(touch(TU, 0, AT))},
         true},
        {"Enter held, Space pressed",
         {in(key(KD, scancode::enter)), in(key(KD, scancode::space)), in(key(KU, scancode::space))},
         false},
        {"Enter released after Space",
         {in(key(KD, scancode::enter)), in(key(KD, scancode::space)), in(key(KU, scancode::space)),
          in(key(KU, scancode::enter))},
         true},
        {"keypad Enter", {in(key(KD, scancode::keypad_enter)), in(key(KU, scancode::keypad_enter))}, true},
        {"Space", {in(key(KD, scancode::space)), in(key(KU, scancode::space))}, true},
        {"a repeat is no press", {in(key(KD, scancode::enter, true)), in(key(KU, scancode::enter))}, false},
        {"another key", {in(key(KD, scancode::page_down)), in(key(KU, scancode::page_down))}, false},
        {"touch emulated from the mouse", {in(touch(TD, 0, AT, true)), in(touch(TU, 0, AT, true))}, false},
        {"click emulated from a touch", {in(mouse(MD, AT, true)), in(mouse(MU, AT, true))}, false},
        {"one physical tap with its emulated twin",
         {in(touch(TD, 0, AT)), in(mouse(MD, AT, true)), in(touch(TU, 0, AT)), in(mouse(MU, AT, true))},
         true},
        {"a cancelled release", {in(touch(TD, 0, AT)), in(touch(TU, 0, AT, false, true))}, false},
        {"a cancelled press", {in(touch(TD, 0, AT, false, true)), in(touch(TU, 0, AT))}, false},
        {"focus lost while held",
         {in(touch(TD, 0, AT)), told(AppNotice::focus_lost), in(touch(TU, 0, AT))},
         false},
        {"focus lost, then a new tap",
         {in(touch(TD, 0, AT)), told(AppNotice::focus_lost), in(touch(TD, 0, AT)), in(touch(TU, 0, AT))},
         true},
        {"taps in the background are ignored",
         {told(AppNotice::paused), in(touch(TD, 0, AT)), in(touch(TU, 0, AT))},
         false},
        {"back from the background",
         {told(AppNotice::paused), in(touch(TD, 0, AT)), told(AppNotice::resumed), in(touch(TU, 0, AT)),
          in(touch(TD, 0, AT)), in(touch(TU, 0, AT))},
         true},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage for every case, so a press left held by one sequence cannot leak into the
        // next.
        Stage stage;
        stage.play({page("一"), page("二")});
        stage.until_offered();
        ASSERT_TRUE(stage.view->available());
        for (const Step& step : c.steps) {
            if (step.event) stage.send(*step.event);
            if (step.notice) stage.view->notice(*step.notice);
        }
        // An accepted tap withdraws the offer at once, before any frame runs. The index changes
        // later, which is why it is read after the wait below.
        EXPECT_EQ(stage.view->available(), !c.turns);
        // Half a second is long enough for the old page to fade out and the index to move. For a
        // case that turns nothing, it shows that no late turn follows.
        stage.run(0.5);
        EXPECT_EQ(stage.view->index(), c.turns ? 1 : 0);
    }
}

TEST(ComicView, TapsDuringTheFadeInAreIgnored) {
    Stage stage;
    stage.play({page("一"), page("二")});
    // Six frames, well inside the fade-in of about a quarter of a second.
    stage.run(0.1);
    ASSERT_FALSE(stage.view->available());
    stage.send(touch(TD, 0, AT));
    EXPECT_TRUE(stage.view->pressed_by().empty());
    // The finger stays down while the page becomes available, so the release that follows arrives
    // at a moment when a full tap would count.
    stage.until_offered();
    // The release of a press taken before the page was offered turns nothing.
    stage.send(touch(TU, 0, AT));
    stage.run(0.5);
    EXPECT_EQ(stage.view->index(), 0);
}

TEST(ComicView, APressNamesItsPointerAndTintsTheHint) {
    Stage stage;
    stage.play({page("一")});
    stage.until_offered();
    // The row is looked up once and the pointer reused, so it has to stay the same control through
    // all the presses below.
    const auto* row = stage.view->hint()->find("ContinueRow");
    ASSERT_NE(row, nullptr);
    // The identifier joins the kind of device with its number: the finger's index, or the scancode
    // for a key. This keeps Enter and keypad Enter apart, so releasing one does not end a press
    // held by the other.
    const std::vector<std::pair<InputEvent, std::string>> presses = {
        {touch(TD, 3, AT), "finger:3"},
        {mouse(MD, AT), "mouse"},
        {key(KD, scancode::enter), "keyboard:40"},
        {key(KD, scancode::keypad_enter), "keyboard:88"}};
    for (const auto& [press, id] : presses) {
        SCOPED_TRACE(id);
        stage.send(press);
        EXPECT_EQ(stage.view->pressed_by(), id);
        EXPECT_NE(row->modulate(), Color::white());
        // Losing focus drops the press without a release. It frees the hint for the next entry,
        // which would otherwise be ignored as a second source, and it must also take the tint
        // away.
        stage.view->notice(AppNotice::focus_lost);
        EXPECT_TRUE(stage.view->pressed_by().empty());
        EXPECT_EQ(row->modulate(), Color::white());
    }
    // After a key press the hint must hold the keyboard focus.
    stage.send(key(KD, scancode::space));
    EXPECT_TRUE(stage.view->hint()->has_focus());
}

TEST(ComicView, CompletesOnceAfterTheLastPageFadedOut) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "full effects");
        Stage stage;
        stage.play({page("一"), page("二")}, "opening", quiet);
        // On the second round until_offered has more to do: it runs the first page's fade-out and
        // the second page's fade-in before the tap is sent.
        for (int turn = 0; turn < 2; ++turn) {
            stage.until_offered();
            stage.send(touch(TD, 0, AT));
            stage.send(touch(TU, 0, AT));
            // Taps while the page leaves change nothing.
            stage.send(touch(TD, 0, AT));
            stage.send(touch(TU, 0, AT));
        }
        // No frame has run since the last tap, so the last page is still leaving and completion
        // must not have been signalled yet.
        EXPECT_EQ(stage.completions, 0) << "not before the last page has faded out";
        // The quiet wait comes to five frames, about 0.083 s, and the full one to twelve, 0.2 s. A
        // fade-out that took longer would leave the counter at zero.
        stage.run(quiet ? 0.07 : 0.2);
        EXPECT_EQ(stage.completions, 1);
        stage.send(key(KD, scancode::enter));
        stage.send(key(KU, scancode::enter));
        stage.run(0.5);
        EXPECT_EQ(stage.completions, 1);
        // After completion the index stands one past the last page, here 2 for two pages, and
        // further presses leave it there.
        EXPECT_EQ(stage.view->index(), 2);
    }
}

TEST(ComicView, FadesTakeTheirTimesAndTheQuietOnesAreShort) {
    struct FadeCase {
        bool quiet;
        double not_yet;  // seconds after which the page is still fading in
        double offered;  // ... and after which it is offered
    };
    for (const FadeCase& c : {FadeCase{false, 0.23, 0.27}, FadeCase{true, 0.04, 0.08}}) {
        SCOPED_TRACE(c.quiet);
        Stage stage;
        stage.play({page("一")}, "boss", c.quiet);
        // Waits are rounded up to frames: 0.23 s becomes 14 frames, about 0.233 s, and the quiet
        // 0.04 s becomes 3 frames, 0.05 s. The page must still be fading at those times.
        stage.run(c.not_yet);
        EXPECT_FALSE(stage.view->available());
        EXPECT_LT(stage.view->page()->modulate().a, 1.0f);
        // The remainder is rounded up on its own, to 3 more frames. The page is therefore checked
        // after 17 frames, about 0.283 s, with full effects and after 6 frames, 0.1 s, when quiet.
        stage.run(c.offered - c.not_yet);
        EXPECT_TRUE(stage.view->available());
        // Whatever offset the page started with has to be gone by the time it is offered.
        EXPECT_EQ(stage.view->page()->position().y, 0.0f);
        EXPECT_TRUE(stage.view->hint()->visible());
    }
    // A quiet page does not move while it fades.
    Stage quiet;
    quiet.play({page("一")}, "boss", true);
    // Read before any frame has run, so this is the starting position. The quiet page is already
    // in place, while the moving one below starts lower and rises.
    EXPECT_EQ(quiet.view->page()->position().y, 0.0f);
    Stage moving;
    moving.play({page("一")}, "boss", false);
    EXPECT_GT(moving.view->page()->position().y, 0.0f);
}

// ---- layout

StoryLine said(std::string speaker, std::string text, std::string channel = {}) {
    // The arguments are reordered here: StoryLine takes the channel before the text, whereas this
    // helper puts it last so that it can be left out.
    return {std::move(speaker), std::move(channel), std::move(text)};
}

TEST(ComicView, PagesSitWhereTheLayoutPutsThemOnShortAndTallScreens) {
    // Nine bubbles make a card too tall to stay at its reference top on a 640 high screen, which
    // is what the two lifted cases need.
    const std::vector<StoryLine> many(9, said("苏岚", "收到，跑道已清空，准备弹射起飞，注意右舷的残骸区。"));
    struct LayoutCase {
        const char* name;
        Vec2 screen;
        StoryFrame frame;
        std::string context;
        bool lifted;  // the card rises above its reference top to keep the hint in
    };
    const std::vector<LayoutCase> cases = {
        {"left, short screen",
         {360, 640},
         page("一", "wide.png", PageSide::left, {said("林澈", "出发。")}),
         "boss",
         false},
        {"left, tall screen",
         {360, 800},
         page("一", "wide.png", PageSide::left, {said("林澈", "出发。")}),
         "opening",
         false},
        {"right, short screen",
         {360, 640},
         page("一", "", PageSide::right, {said("林澈", "出发。")}),
         "boss",
         false},
        {"right, tall screen",
         {360, 800},
         page("一", "", PageSide::right, {said("林澈", "出发。")}),
         "victory",
         false},
        {"right, lifted by its hint", {360, 640}, page("一", "", PageSide::right, many), "boss", true},
        {"long left page, short screen", {360, 640}, page("一", "", PageSide::left, many), "opening", true},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.screen);
        stage.play({c.frame}, c.context);
        stage.until_offered();
        const float W = c.screen.x, H = c.screen.y;
        const Rect2 card = stage.view->card()->rect();
        // The card takes 77% of the width, rounded down: 277 on these 360 wide screens. The limit
        // of 316 would take effect from a width of about 411.
        const float w = std::min(std::floor(0.77f * W), 316.0f);
        // The bottom limit for card and hint together depends on the context. On a 640 high screen
        // it is 502.4 for the opening and 515.2 for a boss page.
        const float b = (c.context == "opening" || c.context == "victory" ? 0.785f : 0.805f) * H;
        EXPECT_EQ(card.size.x, w);
        EXPECT_GE(card.position.y, 78.0f);
        // The lowest top the card can have while the gap and the hint below it still end above the
        // bottom limit. It moves up as the card grows.
        const float latest = b - card.size.y - ComicView::HINT_HEIGHT - ComicView::HINT_GAP;
        const bool right = c.frame.side == PageSide::right;
        // The reference top: on a 640 high screen 352 for a right page and 137.6 for a left one.
        const float wanted = right ? 0.55f * H : 0.215f * H;
        // The higher of the reference top and the latest top is taken, but nothing goes above 78,
        // even if the hint then passes the bottom limit. Rounding down comes last, so 137.6 gives
        // 137.
        EXPECT_EQ(card.position.y, std::floor(std::max(78.0f, std::min(latest, wanted))));
        // Ties the table to the computed limits. If a change of font or padding made a long card
        // fit, this would fail instead of letting the case stop testing the lift.
        EXPECT_EQ(latest < wanted, c.lifted);
        if (latest >= wanted) {
            EXPECT_EQ(card.position.y, std::floor(wanted)) << "at its reference top";
        } else {
            EXPECT_LT(card.position.y, std::floor(wanted))
                << "lifted so the hint stays above the bottom limit";
        }
        // A right page keeps a margin of 16, or 5% of the width on narrow screens. Here 5% is 18,
        // so 16 holds and the card starts at 360 - 277 - 16 = 67.
        EXPECT_EQ(card.position.x, right ? W - w - std::floor(std::min(16.0f, 0.05f * W)) : 16.0f);
        // The hint sits under the card at its right edge, and never below the bottom limit
        // unless the card could rise no further.
        const Rect2 hint = stage.view->hint()->rect();
        EXPECT_EQ(hint.position.y, card.position.y + card.size.y + ComicView::HINT_GAP);
        EXPECT_EQ(hint.position.x + hint.size.x, card.position.x + card.size.x);
        EXPECT_EQ(hint.size.y, ComicView::HINT_HEIGHT);
        EXPECT_GE(hint.size.x, 98.0f);
        // A card held at 78 may push its hint past the limit, so the bound applies to cards that
        // sit lower.
        if (card.position.y > 78.0f) {
            // One pixel of slack leaves room for rounding.
            EXPECT_LE(hint.position.y + hint.size.y, b + 1.0f);
        }
        // The chapter tag stands above the card.
        const Rect2 tag = stage.view->chapter_tag()->rect();
        EXPECT_EQ(tag.position.y + tag.size.y + ComicView::TAG_GAP, card.position.y);
        EXPECT_EQ(tag.position.x, card.position.x);
        // A long chapter title must not make the tag wider than the card beneath it.
        EXPECT_LE(tag.size.x, w);
    }
}

TEST(ComicView, APageTooLongForTheScreenStopsAtTheTopLimit) {
    // Fourteen bubbles are too many for this screen even with the art at its smallest, on either
    // side.
    const std::vector<StoryLine> lines(14,
                                       said("苏岚", "收到，跑道已清空，准备弹射起飞，注意右舷的残骸区。"));
    for (const PageSide side : {PageSide::left, PageSide::right}) {
        Stage stage;
        stage.play({page("一", "wide.png", side, lines)});
        stage.until_offered();
        const Rect2 card = stage.view->card()->rect();
        // Checks the premise first: the top that would make room for the hint lies above 78, so it
        // is the top limit that decides the position.
        ASSERT_LT(0.805f * 640.0f - card.size.y - ComicView::HINT_HEIGHT - ComicView::HINT_GAP, 78.0f);
        EXPECT_EQ(card.position.y, 78.0f);
        // The art gave up what it could: it keeps only its least height.
        EXPECT_EQ(stage.view->card()->artwork()->combined_minimum_size().y, 62.0f);
    }
}

TEST(ComicView, ArtFillsItsBoxWhenItKeepsMostOfItsHeightElseItIsFittedWhole) {
    const std::vector<StoryLine> many(8, said("苏岚", "收到，跑道已清空，准备弹射起飞，注意右舷的残骸区。"));
    struct ArtCase {
        const char* name;
        StoryFrame frame;
        bool covered;
    };
    const std::vector<ArtCase> cases = {
        {"a wide card with a line", page("一", "wide.png", PageSide::left, {said("林澈", "出发。")}), true},
        {"a tall card is cut to the screen's share", page("一", "tall.png", PageSide::left, {}), false},
        {"a wide card above a long talk", page("一", "wide.png", PageSide::left, many), false},
    };
    for (const ArtCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.play({c.frame});
        stage.until_offered();
        ui::TextureRect* art = stage.view->card()->artwork();
        ASSERT_NE(art, nullptr);
        const Vec2 image = art->texture().size();
        // The height the picture would need to fill the card's inner width, which is two less than
        // the card's: 171.875 for the wide image and 550 for the tall one.
        const float f = (std::min(std::floor(0.77f * 360.0f), 316.0f) - 2.0f) * image.y / image.x;
        const float height = art->combined_minimum_size().y;
        // The art may take no more than 30% of the screen height, here 192. The wide image stays
        // under that at 171; the tall one is cut to 192 at most.
        EXPECT_LE(height, std::floor(std::min(f, 0.3f * 640.0f)));
        EXPECT_GE(height, 62.0f);
        // The picture is cropped to fill its box when the box keeps at least 90% of the full
        // height. The wide one needs about 154.7 and has it above a short line, but not above
        // eight bubbles. The tall one would need 495 and gets at most 192, so it is shown whole.
        EXPECT_EQ(height >= 0.9f * f, c.covered);
        EXPECT_EQ(art->stretch(), c.covered ? ui::TextureRect::Stretch::keep_aspect_covered
                                            : ui::TextureRect::Stretch::keep_aspect_centered);
    }
}

// ---- the card

TEST(ComicPanel, NarrationColoursNamesAndTheEarlierEntryWinsAtOnePosition) {
    const Color a = Color::rgba8(1, 2, 3), b = Color::rgba8(4, 5, 6), plain = ComicPanel::TEXT;
    struct RunCase {
        const char* name;
        std::vector<std::pair<std::string, Color>> names;
        std::string text;
        std::vector<std::pair<std::string, Color>> runs;
    };
    // The search takes the name that occurs earliest in the text, then goes on after it. When two
    // names start at the same position the table's order decides, not their length, so with White
    // listed first the rest of White Raven stays plain. Text between names becomes a run of its
    // own in the plain colour.
    const std::vector<RunCase> cases = {
        {"the shorter name first in the table",
         {{"White", a}, {"White Raven", b}},
         "White Raven dives.",
         {{"White", a}, {" Raven dives.", plain}}},
        {"the longer name first in the table",
         {{"White Raven", b}, {"White", a}},
         "White Raven dives.",
         {{"White Raven", b}, {" dives.", plain}}},
        {"the earliest name comes next",
         {{"苏岚", a}, {"林澈", b}},
         "林澈呼叫苏岚。",
         {{"林澈", b}, {"呼叫", plain}, {"苏岚", a}, {"。", plain}}},
        {"no name", {{"林澈", a}}, "航母离港。", {{"航母离港。", plain}}},
        {"a name twice",
         {{"零号", a}},
         "零号，零号。",
         {{"零号", a}, {"，", plain}, {"零号", a}, {"。", plain}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = ComicPanel::narration_runs(c.text, c.names, plain);
        // Stops here on a different count, so the loop does not index past the expected runs.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first);
            EXPECT_EQ(runs[i].color, c.runs[i].second);
        }
    }
}

TEST(ComicPanel, SpeakersTakeTheirTableColoursAndAnyoneElseTheDefault) {
    // The cast's Chinese names in the story's order, as the story's source lists them.
    std::vector<std::string> cast;
    // The names are read from the story tools by running Python on them, so the test needs python3
    // on the path and the source folder in place.
    const std::string command =
        std::string("python3 -c \"import sys; sys.path.insert(0, '") + TOLVANE_SOURCE_DIR +
        "/tools'); from story.cast import SPEAKERS; print('\\n'.join(s.zh for s in SPEAKERS))\"";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[128];
        // Reads at most 127 bytes at a time and strips the line ending below, which is ample for
        // one short name per line.
        while (std::fgets(line, sizeof line, pipe)) {
            std::string name = line;
            while (!name.empty() && name.back() == '\n') name.pop_back();
            if (!name.empty()) cast.push_back(name);
        }
        pclose(pipe);
    }
    // If the command cannot run or prints nothing, the list is empty and the test stops here. The
    // order is compared as well, because it settles ties in the narration and the tests pick
    // speakers by index.
    ASSERT_EQ(ComicPanel::SPEAKERS.size(), cast.size());
    for (std::size_t i = 0; i < cast.size(); ++i) EXPECT_EQ(ComicPanel::SPEAKERS[i].name, cast[i]);

    Stage stage;
    // The card stands directly under the root, beside a view that has played nothing, so what is
    // found below comes from this card alone.
    ComicPanel& card = stage.tree.root().add<ComicPanel>(stage.desk);
    // The first speaker is in the table and has a channel; the second is in neither the table nor
    // the narration and must fall back to the default look.
    card.render(page("一", "", PageSide::left, {said("苏岚", "收到。", "舰桥频道"), said("路人", "……")},
                     "苏岚看着林澈。"),
                stage.content.catalog());
    // 277 is the width the player gives a card on a 360 wide screen.
    card.set_size({277.0f, 0.0f});
    stage.tree.update_layout();
    std::vector<ui::Label*> speakers;
    std::vector<ui::PanelContainer*> badges;
    // A walk with an explicit stack: taking from the back visits later children first, and
    // inserting at the front of the result turns that order round again.
    std::vector<ui::Control*> stack = {&card};
    while (!stack.empty()) {
        ui::Control* at = stack.back();
        stack.pop_back();
        if (at->name() == "Speaker") speakers.insert(speakers.begin(), dynamic_cast<ui::Label*>(at));
        if (at->name() == "SpeakerBadge")
            badges.insert(badges.begin(), dynamic_cast<ui::PanelContainer*>(at));
        for (const auto& child : at->children()) stack.push_back(child.get());
    }
    ASSERT_EQ(speakers.size(), 2u);
    ASSERT_EQ(badges.size(), 2u);
    // Children are searched last-first; put them back in bubble order.
    if (speakers[0]->text() != "苏岚  ·  舰桥频道") std::swap(speakers[0], speakers[1]);
    // The badges are told apart by their fill, the known speaker's marking the first bubble.
    if (badges[0]->style().fill != ComicPanel::SPEAKERS[1].badge_fill) std::swap(badges[0], badges[1]);
    EXPECT_EQ(speakers[0]->text(), "苏岚  ·  舰桥频道");
    EXPECT_EQ(speakers[0]->font_color(), ComicPanel::SPEAKERS[1].name_color);
    EXPECT_EQ(badges[0]->style().fill, ComicPanel::SPEAKERS[1].badge_fill);
    // Without a channel the label is the name alone, with no separator after it.
    EXPECT_EQ(speakers[1]->text(), "路人");
    EXPECT_EQ(speakers[1]->font_color(), ComicPanel::OTHER_SPEAKER.name_color);
    EXPECT_EQ(badges[1]->style().fill, ComicPanel::OTHER_SPEAKER.badge_fill);
    // Only known names are coloured in the narration.
    auto* narration = card.find_as<ui::RichLabel>("ComicNarration");
    ASSERT_NE(narration, nullptr);
    // The sentence splits into name, plain text, name and full stop, so the two coloured runs are
    // at 0 and 2.
    ASSERT_EQ(narration->runs().size(), 4u);
    EXPECT_EQ(narration->runs()[0].color, ComicPanel::SPEAKERS[1].name_color);
    EXPECT_EQ(narration->runs()[2].color, ComicPanel::SPEAKERS[0].name_color);
    // A card with no art shows its title first; a card with art shows none.
    ASSERT_NE(card.find_as<ui::Label>("ComicTitle"), nullptr);
    EXPECT_EQ(card.find_as<ui::Label>("ComicTitle")->text(), "一");
    // Rendering again replaces the earlier content, so the title and the body of the first page
    // must be gone.
    card.render(page("二", "wide.png"), stage.content.catalog());
    EXPECT_NE(card.artwork(), nullptr);
    EXPECT_EQ(card.find("ComicTitle"), nullptr);
    EXPECT_EQ(card.find("ComicBody"), nullptr) << "art alone needs no body";
    // The title is not drawn on a card with art, but it still names the card for assistive
    // technology.
    EXPECT_EQ(card.accessible_name, "二");
}

// In another language the card shows the cast in their translations from the story's pack, and
// still colours them by who they are: the badge by the speaker, the narration by the translated
// names.
TEST(ComicPanel, ATranslatedCardColoursTheCastByTheirTranslatedNames) {
    ScratchFolder folder("comic_panel_english");
    const auto root = folder.path();
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "locales");
    std::ofstream(root / "data/story_catalog.json") << "{}";
    // The pack is keyed by the source text itself. The speaker, the channel, the line and the
    // narration are looked up as separate entries.
    const Json pack = {{"苏岚", "Su Lan"},
                       {"林澈", "Lin Che"},
                       {"舰桥频道", "Bridge channel"},
                       {"收到。", "Copy."},
                       {"苏岚看着林澈。", "Su Lan watches Lin Che."}};
    std::ofstream(root / "locales/story_en.json") << pack.dump();
    // Two content roots are in use: the packaged one supplies the English locale, and the scratch
    // folder supplies the story's own pack.
    const ContentFiles packaged(TOLVANE_CONTENT_DIR);
    Log log;
    log.set_stderr_enabled(false);
    const GameLocale english(packaged, log, nullptr, "en");
    // Without this check a locale that fell back to another language would show up as confusing
    // mismatches further down.
    ASSERT_EQ(english.active(), "en");
    const ContentFiles story(root);
    const ComicCatalog catalog(story, nullptr, &english);

    Stage stage;
    // A copy of the stage's desk with the locale added, so the font and diagnostics are those of
    // the stage.
    ComicDesk desk = stage.desk;
    desk.locale = &english;
    ComicPanel& card = stage.tree.root().add<ComicPanel>(desk);
    card.render(page("一", "", PageSide::left, {said("苏岚", "收到。", "舰桥频道")}, "苏岚看着林澈。"),
                catalog);
    card.set_size({277.0f, 0.0f});
    stage.tree.update_layout();

    const SpeakerLook& su = ComicPanel::SPEAKERS[1];
    const SpeakerLook& lin = ComicPanel::SPEAKERS[0];
    // The looks are fetched by index, so the names are checked first; a reordered table fails here
    // and not in the colour checks.
    ASSERT_EQ(su.name, "苏岚");
    ASSERT_EQ(lin.name, "林澈");
    auto* speaker = card.find_as<ui::Label>("Speaker");
    ASSERT_NE(speaker, nullptr);
    // The name and the channel are translated separately and then joined with the usual separator.
    EXPECT_EQ(speaker->text(), "Su Lan  ·  Bridge channel");
    EXPECT_EQ(speaker->font_color(), su.name_color);
    auto* badge = card.find_as<ui::PanelContainer>("SpeakerBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->style().fill, su.badge_fill);
    auto* dialogue = card.find_as<ui::Label>("Dialogue");
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->text(), "Copy.");
    auto* narration = card.find_as<ui::RichLabel>("ComicNarration");
    ASSERT_NE(narration, nullptr);
    // An entry without a colour stands for plain text. It is checked by not being either speaker's
    // colour, so the test does not fix the plain colour itself.
    const std::vector<std::pair<std::string, std::optional<Color>>> runs = {{"Su Lan", su.name_color},
                                                                            {" watches ", std::nullopt},
                                                                            {"Lin Che", lin.name_color},
                                                                            {".", std::nullopt}};
    ASSERT_EQ(narration->runs().size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].first);
        EXPECT_EQ(narration->runs()[i].text, runs[i].first);
        if (runs[i].second) {
            EXPECT_EQ(narration->runs()[i].color, *runs[i].second);
        } else {
            EXPECT_NE(narration->runs()[i].color, su.name_color);
            EXPECT_NE(narration->runs()[i].color, lin.name_color);
        }
    }
}

TEST(ComicPanel, AMissingCardIsReportedOnceWithItsPathAndShowsTheTitle) {
    Stage stage;
    stage.play({page("失落的画", "nowhere.png"), page("二")});
    stage.until_offered();
    // The second page names no art, so loading it ahead cannot add an event; the one found here
    // belongs to the first page.
    ASSERT_EQ(stage.diagnostics.events.size(), 1u);
    EXPECT_EQ(stage.diagnostics.events[0].first, "story_asset_missing");
    // The reported path is relative to the content root and includes the cards folder, although
    // the page gives just the file name.
    EXPECT_EQ(stage.diagnostics.events[0].second.value("path", ""), "assets/story/cards/nowhere.png");
    EXPECT_EQ(stage.view->card()->artwork(), nullptr);
    auto* title = stage.view->card()->find_as<ui::Label>("ComicTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "失落的画");
}

TEST(ComicView, TheNextPagesArtIsLoadedAheadAndUsed) {
    Stage stage;
    stage.play({page("一"), page("二", "wide.png"), page("三", "missing.png")});
    // A single frame is enough for the next page's picture to be loaded, while the first page is
    // still fading in.
    stage.run(FRAME);
    ASSERT_NE(stage.view->prefetched_art(), nullptr);
    // A plain pointer, used for comparing and not for access, because the view may let go of its
    // prefetched art once the page turns.
    const Texture* loaded = stage.view->prefetched_art().get();
    stage.until_offered();
    stage.send(touch(TD, 0, AT));
    stage.send(touch(TU, 0, AT));
    stage.run(0.3);
    ASSERT_EQ(stage.view->index(), 1);
    ASSERT_NE(stage.view->card()->artwork(), nullptr);
    // The same texture object, not merely an equal picture, shows that the card took the
    // prefetched one instead of loading the file again.
    EXPECT_EQ(stage.view->card()->artwork()->texture().texture.get(), loaded);
    // The third page's missing art is reported once, when it is loaded ahead.
    stage.run(FRAME);
    // With the second page up, the third page's picture is requested and found missing. The second
    // page's picture exists and adds no event, so the total is one.
    EXPECT_EQ(stage.diagnostics.events.size(), 1u);
}

// ---- the hand

TEST(ComicView, TheHandMovesThroughItsTilesByTheClock) {
    // Tiles of 100, 200 and 300 ms, two to a row: the loop is 600 ms.
    struct HandCase {
        double clock;
        Vec2 origin;
    };
    // The clock is taken modulo the loop, and the tile is the one whose span contains the result.
    // 0.35 s falls in the third tile, from 300 to 600 ms; with two to a row, index 2 is row 1,
    // column 0, so the origin is (0, 96). 0.72 s wraps to 120 ms, the second tile. The times keep
    // clear of the tile borders by more than one frame.
    const std::vector<HandCase> cases = {
        {0.05, {0, 0}},  {0.15, {128, 0}}, {0.25, {128, 0}}, {0.35, {0, 96}},
        {0.55, {0, 96}}, {0.65, {0, 0}},   {0.72, {128, 0}},
    };
    Stage stage({360, 640}, hand_data({100, 200, 300}, 2));
    stage.play({page("一")});
    stage.until_offered();
    const double start = stage.view->hand_clock();
    // The clock must have barely begun when the page is offered, so the fade-in does not use up
    // part of the loop.
    ASSERT_LT(start, 0.02);
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.clock);
        while (stage.view->hand_clock() < c.clock - 1e-9) stage.run(FRAME);
        // One frame is about 0.017 s, so the loop above may overshoot by less than 0.02. A larger
        // jump would mean the clock runs faster than the frames.
        ASSERT_LT(stage.view->hand_clock() - c.clock, 0.02) << "the clock follows the frame time";
        EXPECT_EQ(stage.view->hand_region().position, (Vec2{8, 12} + c.origin));
        EXPECT_EQ(stage.view->arrows_region().position, (Vec2{80, 38} + c.origin));
        EXPECT_EQ(stage.view->hand_region().size, (Vec2{58, 72}));
    }
}

TEST(ComicView, AHandWithoutALoopOrRowsStandsStillAndTheQuietHandNeverMoves) {
    struct StillCase {
        const char* name;
        Json hand;
        bool quiet;
    };
    // A loop of zero length has nothing to take the clock modulo, and zero tiles per row gives no
    // row to divide by. In those cases, and with no durations at all, the first tile must stay up.
    // The last entry has valid data, so there it is the quiet setting that holds the hand still.
    const std::vector<StillCase> cases = {
        {"durations summing to zero", hand_data({0, 0, 0}, 4), false},
        {"no durations", hand_data({}, 4), false},
        {"no tiles per row", hand_data({100, 100}, 0), false},
        {"reduced effects", hand_data({100, 100}, 2), true},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage({360, 640}, c.hand);
        stage.play({page("一")}, "boss", c.quiet);
        stage.until_offered();
        // Twenty waits of three frames cover one second. That is five loops of the valid 200 ms
        // animation, so a moving hand would be caught away from its first tile.
        for (int i = 0; i < 20; ++i) {
            stage.run(0.05);
            EXPECT_EQ(stage.view->hand_region().position, (Vec2{8, 12}));
        }
        // With quiet effects the clock itself stays at zero; for the broken data just the tile is
        // checked.
        if (c.quiet) {
            EXPECT_EQ(stage.view->hand_clock(), 0.0);
        }
    }
}

TEST(ComicView, TheHintShowsTilesOfTheSheetWithoutTheirNeighbours) {
    Stage stage({360, 640}, hand_data({100, 200, 300}, 2));
    stage.play({page("一")});
    stage.until_offered();
    while (stage.view->hand_clock() < 0.15) stage.run(FRAME);
    auto* hand = stage.view->hint()->find_as<ui::TextureRect>("ContinueHand");
    ASSERT_NE(hand, nullptr);
    const TextureRegion& shown = hand->texture();
    ASSERT_TRUE(shown.valid());
    // The second tile alone: every pixel has that tile's colour, nothing of the first tile's.
    const Image& pixels = shown.texture->image();
    EXPECT_EQ(pixels.width(), 58);
    EXPECT_EQ(pixels.height(), 72);
    // Three corners are sampled, offset by the region's own position. Red 60 belongs to the second
    // column, x from 128 to 255; a pixel of the first tile would give 0.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{57, 71}, std::pair{0, 71}})
        EXPECT_EQ(pixels.pixel(shown.region.x + x, shown.region.y + y).r, 60);
    // The hint's texts.
    EXPECT_EQ(stage.view->hint()->accessible_name, "继续");
    EXPECT_EQ(stage.view->hint()->accessible_description, "点按任意位置翻页");
}

TEST(ComicView, AMissingSheetLeavesTheIconsEmpty) {
    Stage stage;
    // The stage has already written the sheet and built the view, so removing it here works
    // because the sheet is not read until after that.
    std::filesystem::remove(stage.content.files().root() / "assets/story/hand.png");
    stage.play({page("一")});
    stage.until_offered();
    auto* hand = stage.view->hint()->find_as<ui::TextureRect>("ContinueHand");
    ASSERT_NE(hand, nullptr);
    // The control for the hand is still in the hint; its texture alone is empty, and the page was
    // offered all the same.
    EXPECT_FALSE(hand->texture().valid());
}

// A sheet that is there but does not decode is told once, naming it; a readable one is not.
TEST(ComicView, ADamagedSheetIsToldOnce) {
    // The expected warning is the fixed message followed directly by the sheet's path, and it is
    // compared as a whole.
    const std::string told = std::string(ComicView::HAND_UNREADABLE) + std::string(ComicView::HAND_PATH);
    for (const bool damaged : {false, true}) {
        Stage stage;
        // Opening the stream truncates the valid image, so the file exists but holds no readable
        // picture.
        if (damaged) std::ofstream(stage.content.files().root() / ComicView::HAND_PATH) << "PNG, cut short";
        stage.play({page("一"), page("二")});
        stage.until_offered();
        stage.send(touch(InputKind::touch_down, 0, {180, 320}));
        stage.send(touch(InputKind::touch_up, 0, {180, 320}));
        // Turning the page gives the view a second page with a hint, so a warning repeated per
        // page would be counted twice.
        stage.run(1.0);
        stage.until_offered();
        // An exact count covers both runs: one for the damaged sheet however many pages were
        // shown, and none for the readable one.
        EXPECT_EQ(std::count(stage.warnings.begin(), stage.warnings.end(), told), damaged ? 1 : 0)
            << ::testing::PrintToString(stage.warnings);
        auto* hand = stage.view->hint()->find_as<ui::TextureRect>("ContinueHand");
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->texture().valid(), !damaged);
    }
}

}  // namespace
}  // namespace tolvane
