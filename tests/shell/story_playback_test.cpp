// The story over flights with a catalogue of the test's own, in which the first chapter has an
// opening, a boss comic in wave 5 and a victory comic: the opening holds the flight until the
// comic, the globe and the fly-in are over; a boss comic suspends it; a won chapter is settled
// before its victory comic. And the prologue's start, checkpoints and dialogs, driven by the
// events the test sends in the flight's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flight/flight.h"
#include "platform/files.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "shell_test_support.h"
#include "story/comic_backdrop.h"
#include "story/comic_catalog.h"
#include "story/comic_view.h"
#include "story/prologue.h"
#include "story/prologue_view.h"

namespace tolvane {
namespace {

// The story tests' bench: it saves a profile, starts the game on it, swaps in the catalogue and
// begins flights, then moves time by hand. Nothing advances unless a test calls frame, step,
// seconds or read_comic, so each test can look at the moment between two stages of a story.
struct StoryBench : ShellBench {
    // Keys in `changes` replace the defaults, so {"prologue_wave", 2} wins over the -1. The
    // profile is saved before start() because start() already picks the first page from it; the
    // catalogue can be swapped only once there is a main to hold it.
    RecordingMain& begin(const Json& changes = Json::object()) {
        Json saved = {{"prologue_wave", -1}};
        saved.update(changes);
        save(saved);
        RecordingMain& main = start();
        const ContentFiles fixture(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "story");
        main.story_catalog = ComicCatalog(fixture, services->flight_data.get(), services->locale.get());
        return main;
    }
    // A flight of the first chapter on page `flight`, held for its opening when asked.
    void fly(bool held, bool offer = false) {
        // Page and HUD come before the flight, since the stories place their globe and hide their
        // controls around an existing HUD. A failed ASSERT here returns from fly() only; the
        // calling test carries on.
        main->_new_screen("flight");
        main->_build_hud();
        ASSERT_TRUE(main->flight()->begin("S01", 99, "20260101-1-7", offer, nullptr, held));
    }
    Flight& flight() { return *main->flight(); }
    PilotProfile& profile() { return *services->profile; }
    // Sends `total` seconds as frames of `step`: seconds(0.05) is five frames. The 1e-9 margin
    // keeps a sum that rounds to just below `total` from adding one frame too many, which matters
    // to tests that look shortly before and after an ending.
    void seconds(double total, double step = 0.01) {
        for (double t = 0.0; t < total - 1e-9; t += step) main->frame(step);
    }
    // The qualifier is needed: inside the struct the plain name finds this member, not the support
    // function.
    void read_comic(double limit = 10.0) { tolvane::read_comic(*main, limit); }
    // Counts equal entries instead of asking whether one exists, so a run settled twice would show
    // as 2. A profile without a receipts array counts as 0.
    std::int64_t receipts_holding(const std::string& receipt) {
        const Json& receipts = json_at(profile().state(), "receipts");
        return receipts.is_array() ? std::count(receipts.begin(), receipts.end(), Json(receipt)) : 0;
    }
    void fail_writes() {
        // Only the open step faults, whatever the path, so a save fails before it has written
        // anything. The fault lasts until allow_writes() puts an empty hook in its place.
        user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    }
    void allow_writes() { user_data->set_fault_hook({}); }
};

TEST(StoryCatalogue, ReadsTheChapterComicsAndNamesTheScenes) {
    StoryBench bench;
    RecordingMain& main = bench.begin();
    const ComicCatalog& catalog = main.story_catalog;
    EXPECT_EQ(catalog.stage("S01").opening.size(), 1u);
    EXPECT_EQ(catalog.stage("S01").victory.size(), 1u);
    EXPECT_TRUE(catalog.stage("S09").empty());
    // Chapter, wave and enemy must all match: the two lookups after this one change one of them
    // each and find nothing.
    EXPECT_EQ(catalog.boss_frames("S01", 5, "B01").size(), 1u);
    EXPECT_TRUE(catalog.boss_frames("S01", 5, "B02").empty());
    EXPECT_TRUE(catalog.boss_frames("S01", 4, "B01").empty());
    EXPECT_EQ(catalog.prologue("carrier").size(), 1u);
    EXPECT_TRUE(catalog.prologue("drag").empty());
    // These keys are the strings the profile stores for scenes seen, so the other tests look
    // scenes up by the same spelling, such as "S01/boss/5".
    EXPECT_EQ(ComicCatalog::scene_key("S02", "boss", 5), "S02/boss/5");
    EXPECT_EQ(ComicCatalog::scene_key("prologue", "carrier"), "prologue/carrier");
    EXPECT_EQ(catalog.chapter_name("S01"), "第 1 关 · 近地轨道 · 破晓 1");
    // The packaged story has the first chapter's comics and the prologue's.
    const ComicCatalog packaged(bench.services->platform.content);
    EXPECT_FALSE(packaged.stage("S01").opening.empty());
    EXPECT_FALSE(packaged.prologue("opening").empty());
}

TEST(OpeningStory, HoldsTheFlightUntilTheComicTheGlobeAndTheFlyInAreOver) {
    StoryBench bench;
    RecordingMain& main = bench.begin();
    bench.fly(true, true);
    Flight& flight = bench.flight();
    // The flag agrees with the offer given to fly(): true here, where the release must end on the
    // upgrade page, and false in the tests that begin without an offer.
    main._show_opening_story(main.story_catalog.stage("S01").opening, true);

    EXPECT_TRUE(main.story_busy);
    EXPECT_TRUE(flight.suspended);
    EXPECT_FALSE(flight.story_aircraft_visible);
    ASSERT_TRUE(main.comic_view.lock());
    ASSERT_TRUE(main.hud_speed.lock());
    EXPECT_FALSE(main.hud_speed.lock()->visible()) << "the combo line hides with the story controls";
    auto backdrop = std::dynamic_pointer_cast<ComicBackdrop>(main.comic_backdrop.lock());
    ASSERT_TRUE(backdrop);
    // The globe stands directly below the HUD.
    EXPECT_EQ(backdrop->index_in_parent() + 1, main.flight_hud.lock()->index_in_parent());
    // The scene is recorded as the comic opens, before a page has been read.
    EXPECT_TRUE(bench.profile().has_story_scene("S01/opening"));
    // Ten steps with the comic up must neither advance the run nor deal its cards; a held flight
    // that still ticked would start the player partway in.
    const std::int64_t tick = flight.run_tick;
    for (int i = 0; i < 10; ++i) main.step();
    EXPECT_EQ(flight.run_tick, tick);
    EXPECT_TRUE(flight.offer.empty());

    // The comic ends after its last page; the globe goes down and the aircraft flies in from below.
    bench.read_comic();
    EXPECT_FALSE(main.comic_view.lock());
    EXPECT_TRUE(flight.story_aircraft_visible);
    EXPECT_GT(flight.story_aircraft_offset.y, 0.0f);
    // The fly-in ends between 0.45 and 0.5 seconds after the comic. At 0.45 the flight is still
    // suspended and the page unchanged, so the cards cannot cover the arriving aircraft.
    bench.seconds(0.45);
    EXPECT_TRUE(main.story_busy);
    EXPECT_TRUE(flight.suspended);
    EXPECT_EQ(main.page(), "flight");
    bench.seconds(0.05);
    EXPECT_FALSE(main.story_busy);
    EXPECT_FALSE(flight.suspended);
    EXPECT_EQ(flight.story_aircraft_offset, Vec2{});
    EXPECT_TRUE(main.hud_speed.lock()->visible());
    // Released once, with its opening cards.
    EXPECT_EQ(flight.state, FlightState::upgrade);
    EXPECT_EQ(main.page(), "upgrade");
    // The globe may outlast the release by a moment; its weak handle must be empty a tenth of a
    // second later.
    bench.seconds(0.1);
    EXPECT_FALSE(main.comic_backdrop.lock());
    EXPECT_EQ(bench.cue_count("BT_START"), 1);
}

TEST(OpeningStory, TheAppGoingAwayHoldsTheAircraftsFlyIn) {
    StoryBench bench;
    RecordingMain& main = bench.begin();
    bench.fly(true);
    Flight& flight = bench.flight();
    main._show_opening_story(main.story_catalog.stage("S01").opening, false);
    bench.read_comic();
    // Stops partway through the fly-in, so the offset is above zero and there is movement left to
    // hold.
    bench.seconds(0.2);
    const float flying_in = flight.story_aircraft_offset.y;
    ASSERT_GT(flying_in, 0.0f);
    main.calls.clear();
    main.notice(AppNotice::paused);
    // No pause overlay over a comic.
    EXPECT_TRUE(main.calls.empty());
    // A full second is about twice the whole fly-in, so an aircraft that still moved would have
    // arrived. The offset is compared exactly because a held one is not touched at all.
    bench.seconds(1.0);
    EXPECT_EQ(flight.story_aircraft_offset.y, flying_in);
    EXPECT_TRUE(flight.suspended);
    main.notice(AppNotice::resumed);
    // Together with the 0.2 seconds before the pause this passes the end of the fly-in. A fly-in
    // begun anew would still be running after 0.4, so the test also shows that it goes on from
    // where it stopped.
    bench.seconds(0.4);
    EXPECT_EQ(flight.story_aircraft_offset.y, 0.0f);
    EXPECT_FALSE(flight.suspended);
}

TEST(OpeningStory, AClearedChapterRecordsNoScene) {
    StoryBench bench;
    // With S01 already cleared the opening can still be shown, but it leaves no mark in the
    // profile.
    RecordingMain& main = bench.begin({{"cleared", Json::array({"S01"})}, {"highest", 1}});
    bench.fly(true);
    main._show_opening_story(main.story_catalog.stage("S01").opening, false);
    EXPECT_FALSE(bench.profile().has_story_scene("S01/opening"));
}

// One entry of a boss. For "enemy" and "wave" the mismatch lies in the fields themselves and `why`
// is only a label; "comic", "page" and "state" make the test change the game before the boss
// enters.
struct BossCase {
    const char* enemy;
    std::int64_t wave;
    const char* why;  // "" plays the comic; else what drops it
};

class BossStory : public ::testing::TestWithParam<BossCase> {};

TEST_P(BossStory, ABossComicSuspendsTheFlightOnlyWhenItMayPlay) {
    const BossCase& c = GetParam();
    StoryBench bench;
    RecordingMain& main = bench.begin();
    bench.fly(false);
    Flight& flight = bench.flight();
    const std::string why = c.why;
    // Setting the flag by hand stands for a story already running, without having to play one.
    if (why == "comic") main.story_busy = true;
    if (why == "page") main._overlay();
    if (why == "page") main._new_screen("home");
    if (why == "state") flight.state = FlightState::victory;

    // The signal is sent directly, so no wave has to be flown. Its effects are checked at once,
    // with no frame between.
    flight.story_boss_entered.emit(c.enemy, c.wave);

    const bool plays = why.empty();
    EXPECT_EQ(flight.suspended, plays);
    EXPECT_EQ(static_cast<bool>(main.comic_view.lock()), plays);
    EXPECT_EQ(bench.profile().has_story_scene("S01/boss/5"), plays);
    if (!plays) return;
    EXPECT_TRUE(main.story_busy);
    const std::int64_t tick = flight.run_tick;
    main.step();
    EXPECT_EQ(flight.run_tick, tick);
    bench.read_comic();
    EXPECT_FALSE(main.story_busy);
    EXPECT_FALSE(flight.suspended);
    // Exactly one tick: the time spent reading is not made up afterwards.
    main.step();
    EXPECT_EQ(flight.run_tick, tick + 1);
}

// The first case plays. Each of the others differs from it in one condition, so a failure points
// at the check that was lost.
INSTANTIATE_TEST_SUITE_P(Entries, BossStory,
                         ::testing::Values(BossCase{"B01", 5, ""}, BossCase{"B02", 5, "enemy"},
                                           BossCase{"B01", 4, "wave"}, BossCase{"B01", 5, "comic"},
                                           BossCase{"B01", 5, "page"}, BossCase{"B01", 5, "state"}));

// `comic` is the expected answer of _show_victory_story, and with it whether the run is settled
// there.
struct VictoryCase {
    bool won;
    const char* chapter;
    bool comic;
};

class VictoryStory : public ::testing::TestWithParam<VictoryCase> {};

TEST_P(VictoryStory, AWonChapterIsSettledBeforeItsVictoryComic) {
    const VictoryCase& c = GetParam();
    StoryBench bench;
    RecordingMain& main = bench.begin();
    bench.fly(false);
    Flight& flight = bench.flight();
    // The result comes from the flight in progress, then takes the case's chapter, so a won S02
    // can be tried without flying it.
    RunResult result = flight.run_result(c.won);
    result.chapter = c.chapter;
    const std::int64_t coins = bench.profile().balance("coins");

    // False means that no story took over: nothing has been settled, no receipt exists and the
    // game is not busy, so the caller still has the whole ending to do.
    ASSERT_EQ(main._show_victory_story(result), c.comic);
    if (!c.comic) {
        EXPECT_EQ(bench.receipts_holding(result.receipt), 0);
        EXPECT_FALSE(main.story_busy);
        return;
    }
    // Settled first, with the victory scene.
    EXPECT_EQ(bench.receipts_holding(result.receipt), 1);
    EXPECT_TRUE(bench.profile().has_story_scene("S01/victory"));
    // The balance after the first settlement is kept to compare with the one on the results page,
    // where a second payment would show.
    const std::int64_t paid = bench.profile().balance("coins");
    EXPECT_GT(paid, coins);
    EXPECT_TRUE(main.story_busy);
    // Back must not leave the flight while the story runs, though the award is already paid.
    main._back();
    EXPECT_EQ(main.page(), "flight");

    // The aircraft flies off the top, then the comic plays over the globe.
    bench.seconds(0.3);
    EXPECT_LT(flight.story_aircraft_offset.y, 0.0f);
    EXPECT_FALSE(main.comic_view.lock());
    bench.seconds(0.2);
    EXPECT_FALSE(flight.story_aircraft_visible);
    EXPECT_TRUE(main.comic_backdrop.lock());
    bench.read_comic();
    bench.seconds(0.02);
    EXPECT_FALSE(main.story_busy);
    EXPECT_EQ(main.page(), "results");
    // The results show the award of the first settlement: nothing is paid twice.
    EXPECT_EQ(bench.receipts_holding(result.receipt), 1);
    EXPECT_EQ(bench.profile().balance("coins"), paid);
}

INSTANTIATE_TEST_SUITE_P(Results, VictoryStory,
                         ::testing::Values(VictoryCase{true, "S01", true}, VictoryCase{false, "S01", false},
                                           VictoryCase{true, "S02", false}));

// `first_wave` and `opening` are checked only when the start is accepted; in the refused cases
// they are fillers.
struct PrologueStartCase {
    std::int64_t checkpoint;
    bool replay;
    bool starts;
    std::int64_t first_wave;
    bool opening;
};

class PrologueStart : public ::testing::TestWithParam<PrologueStartCase> {};

TEST_P(PrologueStart, APrologueStartsWhereItsCheckpointSays) {
    const PrologueStartCase& c = GetParam();
    StoryBench bench;
    RecordingMain& main = bench.begin({{"prologue_wave", c.checkpoint}});
    // An unfinished prologue is the first page; a finished one leaves the game on home.
    const bool unfinished = c.checkpoint != PilotProfile::PROLOGUE_COMPLETE;
    const std::string first_page = unfinished ? "flight" : "home";
    EXPECT_EQ(main.page(), first_page);
    EXPECT_EQ(bench.flight().is_prologue(), unfinished);
    // With an unfinished checkpoint the game is already in a prologue here, so this start comes on
    // top of a running one.
    main._start_prologue(c.replay);
    if (!c.starts) {
        // A refused start changes nothing.
        EXPECT_EQ(main.page(), first_page);
        EXPECT_EQ(bench.flight().is_prologue(), unfinished);
        EXPECT_FALSE(main.prologue_replay);
        return;
    }
    EXPECT_EQ(main.page(), "flight");
    ASSERT_TRUE(bench.flight().is_prologue());
    EXPECT_EQ(main.prologue_replay, c.replay);
    EXPECT_EQ(bench.flight().wave_index, c.first_wave);
    EXPECT_EQ(main.story_busy, c.opening);
    EXPECT_EQ(bench.flight().suspended, c.opening);
    EXPECT_TRUE(main.tree.emulate_touch_from_mouse());
    // A replay saves no checkpoint.
    bench.flight().prologue_checkpoint.emit(c.first_wave + 1);
    EXPECT_EQ(bench.profile().prologue_checkpoint(), c.replay ? c.checkpoint : c.first_wave + 1);
}

// Checkpoint and replay must fit each other: -1 starts only as a replay and 2 only as a first
// flight. Wave 0 brings the opening comic, while a start at wave 2 goes straight into the flight.
INSTANTIATE_TEST_SUITE_P(Checkpoints, PrologueStart,
                         ::testing::Values(PrologueStartCase{0, false, true, 0, true},
                                           PrologueStartCase{2, false, true, 2, false},
                                           PrologueStartCase{-1, true, true, 0, true},
                                           PrologueStartCase{-1, false, false, 0, false},
                                           PrologueStartCase{2, true, false, 0, false}));

TEST(PrologueDialogs, TheDialogsGuideThePrologueToItsSavedEnd) {
    StoryBench bench;
    RecordingMain& main = bench.begin({{"prologue_wave", 1}});
    main._start_prologue(false);
    Flight& flight = bench.flight();
    ASSERT_TRUE(flight.is_prologue());
    auto* prologue = dynamic_cast<Prologue*>(flight.prologue.get());
    ASSERT_NE(prologue, nullptr);

    // The HUD tour: the prologue suspends its flight and asks.
    flight.pause(true);
    prologue->phase = Prologue::Phase::HUD;
    flight.prologue_message.emit("hud");
    EXPECT_EQ(main.page(), "prologue_prompt");
    ASSERT_TRUE(main.prologue_dialog.lock());
    auto* shade = dynamic_cast<ui::ColorRect*>(main.overlay_shade.lock().get());
    ASSERT_NE(shade, nullptr);
    // A clear shade leaves the HUD in view while the tour speaks of it.
    EXPECT_EQ(shade->color().a, 0.0f);
    // Back does not close the dialog; the button is the way on.
    main._back();
    EXPECT_EQ(main.page(), "prologue_prompt");
    auto* go_on = main.ui_layer->find_as<ui::Button>("PrologueConfirm");
    ASSERT_NE(go_on, nullptr);
    go_on->pressed.emit();
    EXPECT_EQ(main.page(), "flight");
    EXPECT_EQ(prologue->phase, Prologue::Phase::POSITIONING);
    EXPECT_FALSE(flight.suspended);

    // The drag guide lives in the HUD frame while the drag is taught.
    flight.prologue_message.emit("drag");
    // The handle is weak and the HUD owns the guide, so an empty handle after "drag_done" means
    // that the guide is really gone.
    ASSERT_TRUE(main.drag_guide.lock());
    EXPECT_EQ(main.drag_guide.lock()->name(), "PrologueDragGuide");
    EXPECT_EQ(main.drag_guide.lock()->parent(), main.flight_hud.lock().get());
    flight.prologue_message.emit("drag_done");
    EXPECT_FALSE(main.drag_guide.lock());

    // The carrier's comic, recorded as its own scene, then its notice.
    flight.pause(true);
    prologue->phase = Prologue::Phase::CARRIER_NOTICE;
    flight.prologue_message.emit("carrier");
    EXPECT_TRUE(main.story_busy);
    EXPECT_TRUE(bench.profile().has_story_scene("prologue/carrier"));
    // The page stays "flight" while the comic plays; the prompt appears only after its last page.
    EXPECT_EQ(main.page(), "flight");
    bench.read_comic();
    EXPECT_FALSE(main.story_busy);
    EXPECT_EQ(main.page(), "prologue_prompt");
    main.ui_layer->find_as<ui::Button>("PrologueConfirm")->pressed.emit();
    EXPECT_EQ(prologue->phase, Prologue::Phase::FLIGHT);
    EXPECT_FALSE(flight.suspended);

    // The end: its comic, then the return dialog over a darker shade. A failed save keeps the
    // player there with the error, and the next press saves and goes home.
    flight.prologue_message.emit("return");
    bench.read_comic();
    EXPECT_EQ(main.page(), "prologue_prompt");
    // Fetched again because the earlier pointer belonged to the HUD tour's overlay, which has
    // closed since.
    shade = dynamic_cast<ui::ColorRect*>(main.overlay_shade.lock().get());
    ASSERT_NE(shade, nullptr);
    EXPECT_FLOAT_EQ(shade->color().a, 0.58f);
    bench.fail_writes();
    main.ui_layer->find_as<ui::Button>("PrologueReturn")->pressed.emit();
    EXPECT_EQ(main.page(), "prologue_prompt");
    auto* error = main.ui_layer->find_as<ui::Label>("PrologueSaveError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "存档保存失败，请重试");
    // A failed save must leave the checkpoint at 1 in the running profile too, or the game would
    // take the prologue for finished while the disk says otherwise.
    EXPECT_EQ(bench.profile().prologue_checkpoint(), 1);
    bench.allow_writes();
    // The button is looked up anew instead of keeping a pointer across the failed press.
    main.ui_layer->find_as<ui::Button>("PrologueReturn")->pressed.emit();
    EXPECT_EQ(main.page(), "home");
    EXPECT_EQ(bench.profile().prologue_checkpoint(), PilotProfile::PROLOGUE_COMPLETE);
    EXPECT_FALSE(flight.is_prologue());
}

TEST(PrologueDialogs, AReplayEndsWithoutSavingAndLeavesThroughTheSettings) {
    StoryBench bench;
    RecordingMain& main = bench.begin();
    main._start_prologue(true);
    ASSERT_TRUE(bench.flight().is_prologue());
    // The HUD's buttons: in the prologue the pulse and blink never show, even after its comic.
    ui::Control& hud = *main.flight_hud.lock();
    // The test adds its own buttons to the HUD and points main's handles at them, so the story's
    // showing and hiding has something to act on. The HUD owns them; main holds weak handles.
    main.hud_pause = hud.add<ui::Button>().weak();
    main.hud_pulse = hud.add<ui::Button>().weak();
    main.hud_blink = hud.add<ui::Button>().weak();
    bench.read_comic();
    // Longer than the fly-in, so the controls are checked after the story has given them back.
    bench.seconds(0.7);
    EXPECT_FALSE(main.story_busy);
    EXPECT_TRUE(main.hud_pause.lock()->visible());
    EXPECT_FALSE(main.hud_pulse.lock()->visible());
    EXPECT_FALSE(main.hud_blink.lock()->visible());
    // With writes failing, one press still goes home, where a first flight would stay on the
    // dialog with the error: ending a replay does not depend on a save.
    bench.fail_writes();
    bench.flight().prologue_message.emit("return");
    bench.read_comic();
    main.ui_layer->find_as<ui::Button>("PrologueReturn")->pressed.emit();
    EXPECT_EQ(main.page(), "home");
    EXPECT_FALSE(main.prologue_replay);

    bench.allow_writes();
    main._start_prologue(true);
    // Cleared so that the list holds only what leaving the replay calls.
    main.calls.clear();
    main._exit_prologue_replay();
    EXPECT_FALSE(main.prologue_replay);
    EXPECT_EQ(main.calls, std::vector<std::string>{"_show_settings"});
}

TEST(PrologueStory, OneClickTurnsAComicPageWhileTheFlightMakesTouchesFromTheMouse) {
    StoryBench bench;
    RecordingMain& main = bench.begin();
    main._start_prologue(true);
    ASSERT_TRUE(main.tree.emulate_touch_from_mouse());
    auto* comic = dynamic_cast<ComicView*>(main.comic_view.lock().get());
    ASSERT_NE(comic, nullptr);
    // Waits up to a second, in frames of 0.01, for the page to take input; a click sent earlier
    // would not test the turn.
    for (int i = 0; i < 100 && !comic->available(); ++i) bench.seconds(0.01);
    ASSERT_TRUE(comic->available());
    InputEvent click;
    click.kind = InputKind::mouse_down;
    click.button = MouseButton::left;
    click.position = {180.0f, 320.0f};
    click.pressed = true;
    // With touches made from the mouse, one click can reach the comic twice. The mouse press must
    // be the one that holds the page, and its release turns it.
    main.input(click);
    EXPECT_EQ(comic->pressed_by(), "mouse") << "the click itself, not the touch made from it";
    click.kind = InputKind::mouse_up;
    click.pressed = false;
    main.input(click);
    EXPECT_FALSE(comic->available()) << "the one page turns";
    bench.seconds(0.3);
    EXPECT_FALSE(main.comic_view.lock());
}

// The pause over a prologue: the first flight only resumes; a replay also offers one way out,
// which leaves the replay without restarting anything.
struct ProloguePauseCase {
    const char* name;
    std::int64_t checkpoint;
    bool replay;
};

class ProloguePause : public ::testing::TestWithParam<ProloguePauseCase> {};

TEST_P(ProloguePause, OffersTheWayOutOnlyToAReplay) {
    const ProloguePauseCase& c = GetParam();
    StoryBench bench;
    RecordingMain& main = bench.begin({{"prologue_wave", c.checkpoint}});
    main._start_prologue(c.replay);
    ASSERT_TRUE(bench.flight().is_prologue());
    // The replay opens with a comic and a fly-in; the first flight from wave 2 has no opening, so
    // for it this only lets time pass.
    bench.read_comic();
    bench.seconds(0.7);
    ASSERT_FALSE(main.story_busy);
    ASSERT_EQ(bench.flight().state, FlightState::flying);
    // The recording host only notes the pause; the menu is the game's own.
    main.Main::_open_pause();
    // Naming the base class skips the recording override, so the real menu is built.
    ASSERT_EQ(main.page(), "pause");
    EXPECT_NE(main.ui_layer->find("PauseResume"), nullptr);
    EXPECT_EQ(main.ui_layer->find("PauseRestart"), nullptr) << "a prologue is never restarted";
    auto* quit = main.ui_layer->find_as<ui::Button>("PauseQuit");
    // The quit button must exist for the replay and be absent for the first flight; one comparison
    // covers both cases.
    ASSERT_EQ(quit != nullptr, c.replay);
    if (!quit) return;
    main.calls.clear();
    quit->pressed.emit();
    EXPECT_FALSE(main.prologue_replay);
    // The settings are the one recorded call, so the way out goes through nothing else the host
    // notes.
    EXPECT_EQ(main.calls, std::vector<std::string>{"_show_settings"});
}

INSTANTIATE_TEST_SUITE_P(Flights, ProloguePause,
                         ::testing::Values(ProloguePauseCase{"FirstFlight", 2, false},
                                           ProloguePauseCase{"Replay", -1, true}),
                         [](const ::testing::TestParamInfo<ProloguePauseCase>& info) {
                             // Gives the cases readable names in place of numbers. googletest
                             // accepts only letters, digits and underscores here, and each name
                             // must be unique.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tolvane
