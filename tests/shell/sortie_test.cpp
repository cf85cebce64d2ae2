// The sortie on the main object: the launch from the home page, the HUD refreshed from the
// flight's telemetry, the pause overlay and the keys of a desktop flight, the flight's picture
// under the HUD, and the results with their one settlement per receipt.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "flight/auto_pilot.h"
#include "flight/flight.h"
#include "incentives/screens/open_glow.h"
#include "platform/canvas.h"
#include "platform/canvas_picture.h"
#include "platform/ui/controls.h"
#include "services/audio_director.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"
#include "shell/results_view.h"
#include "shell_test_support.h"
#include "story/comic_catalog.h"

namespace tolvane {
namespace {

// Looks a control up by name under the whole UI layer, not just the current page as find_on_page
// does, so the same call reaches the HUD and the pause, card and results overlays above it. Null
// means no such control, and many tests below assert exactly that.
template <typename T = ui::Control>
T* named(Main& main, std::string_view name) {
    return main.ui_layer->find_as<T>(name);
}

// Tries a label first and then a button, so a test can read either kind without knowing which it
// is. A missing control gives a marker with its name in it, so a text comparison fails with a
// readable message instead of dereferencing null.
std::string label_text(Main& main, std::string_view name) {
    if (auto* label = named<ui::Label>(main, name)) return label->text();
    if (auto* button = named<ui::Button>(main, name)) return button->text();
    return "<missing " + std::string(name) + ">";
}

// Builds only the press. The pause key acts on the event itself, whereas steering reads held keys
// through the window's KeyState, so this event is not the way to move the aircraft.
InputEvent key_event(int code) {
    InputEvent e;
    e.kind = InputKind::key_down;
    e.scancode = code;
    return e;
}

// Presses a control with a finger, as a player would.
void tap(Main& main, const ui::Control& control) {
    // Takes the control's centre in its own coordinates and carries it to the screen, so the tap
    // follows the layout wherever the control ends up. It goes through the main object's input
    // like a real touch, which means that something lying over the control can take the tap
    // instead.
    const Vec2 at = control.screen_transform().apply(control.size() * 0.5f);
    main.input(touch_event(InputKind::touch_down, at));
    main.input(touch_event(InputKind::touch_up, at));
}

std::int64_t receipt_count(const PilotProfile& profile, const std::string& receipt) {
    const Json& receipts = json_at(profile.state(), "receipts");
    // A profile without a receipts array counts as zero. Otherwise equal entries are all counted,
    // so a receipt stored twice shows as 2 and does not pass for one settlement.
    if (!receipts.is_array()) return 0;
    return std::count(receipts.begin(), receipts.end(), Json(receipt));
}

// The sortie's own rules, flown without the story's comics (the story over a sortie has tests of
// its own, and the road from the home button below plays them), from a save past the prologue
// unless the test wrote a save of its own.
Main& start_flying(ShellBench& bench, bool past_prologue = true) {
    // The save has to be on disk before start_game builds the services that read it. A test that
    // wrote a save file of its own passes false, because this call would write over it.
    if (past_prologue) bench.save({{"prologue_wave", -1}});
    Main& main = bench.start_game();
    // With an empty catalogue no chapter has a comic, so a launch goes straight to the opening
    // cards. It must be replaced before the first _launch.
    main.story_catalog = ComicCatalog();
    return main;
}

// The launch offers the opening cards over the flight page: the first card is tapped once the
// reveal hands the cards over, and the frames run until the fold commits it and the overlay closes.
void take_opening_card(Main& main) {
    // The fatal assertions need this helper to return void, and they leave only the helper: the
    // calling test runs on after a failure here. A test that depends on the flight being under way
    // may want to check the state again itself.
    Flight& flight = *main.flight();
    ASSERT_EQ(main.page(), "upgrade") << "the launch opens the opening cards";
    // At 1/30 s a frame, 120 frames give the reveal and the fold four seconds. The bound turns an
    // overlay that never closes into a failed page check below instead of an endless loop.
    for (int i = 0; i < 120 && main.page() == "upgrade"; ++i) {
        // During a transition the cards cannot be taken yet, and the offer may be empty, so
        // front() is read only after both checks. The button's name is built from the id of the
        // offered card.
        if (!main.upgrade_transition && !flight.offer.empty()) {
            auto* card = named<ui::Button>(main, "UpgradeChoice_" + flight.offer.front());
            if (card && !card->disabled()) tap(main, *card);
        }
        main.frame(1.0 / 30.0);
    }
    ASSERT_EQ(main.page(), "flight");
    ASSERT_EQ(flight.state, FlightState::flying);
}

// A win in S01 with 80 of 100 health left: good enough to be saved and paid, but not a perfect
// clear. Tests change single fields from here, for example final_hp = max_hp for the perfect badge
// or won = false for a loss.
RunResult won_run(std::string receipt, std::string chapter = "S01") {
    RunResult result;
    result.won = true;
    result.chapter = std::move(chapter);
    result.receipt = std::move(receipt);
    result.kills = 12;
    result.score = 3400;
    result.final_hp = 80;
    result.max_hp = 100;
    result.completion = 1.0;
    return result;
}

// ---- the HUD from a snapshot

struct HudCase {
    const char* name;
    // A plain function pointer, so the setups in the table must be lambdas without captures. Each
    // one changes just the fields its case is about.
    void (*setup)(TelemetrySnapshot&);
    const char* wave;
    const char* progress;
    const char* combo;
    const char* pulse;
    bool pulse_disabled;
    // Widths here are in layout units, not shares: a full pulse bar is 138 wide.
    float pulse_bar;
    const char* blink;
    bool blink_disabled;
    // The blink bar's share of its full width; negative: read the cooldown from the data.
    double blink_share;
    // When this is false the label and bar below are not compared, so the cases without a boss
    // leave them empty and zero.
    bool boss_shown;
    const char* boss_label;
    float boss_bar;
};

class HudRefresh : public ::testing::TestWithParam<HudCase> {};

TEST_P(HudRefresh, EveryElementFollowsTheSnapshot) {
    const HudCase& c = GetParam();
    ShellBench bench;
    Main& main = start_flying(bench);
    // The launch builds the HUD that the refresh writes to, and the opening card has to be taken
    // so that the test looks at the plain flight page.
    main._launch("S01");
    take_opening_card(main);
    TelemetrySnapshot snapshot;
    // The common ground of the cases: first wave, two blinks in hand. The setup runs after these
    // lines, so a case can override them, as the one with wave 3 does. The snapshot is then handed
    // to the refresh directly, without going through the flight's own telemetry.
    snapshot.wave = 1;
    snapshot.blink_uses = 2;
    c.setup(snapshot);
    main._refresh_hud(snapshot);

    EXPECT_EQ(label_text(main, "WaveText"), c.wave);
    EXPECT_EQ(label_text(main, "ScoreNumber"), std::to_string(snapshot.score));
    // The HUD parts are held by weak pointers. A progress label that is gone reads as an empty
    // text here, and since no case expects an empty progress text, its loss still fails the test.
    EXPECT_EQ(main.hud_progress.lock() ? static_cast<ui::Label*>(main.hud_progress.lock().get())->text() : "",
              c.progress);
    EXPECT_EQ(label_text(main, "ComboLine"), c.combo);
    auto* pulse = named<ui::Button>(main, "PulseAction");
    auto* blink = named<ui::Button>(main, "BlinkAction");
    ASSERT_TRUE(pulse && blink);
    EXPECT_EQ(pulse->text(), c.pulse);
    EXPECT_EQ(pulse->disabled(), c.pulse_disabled);
    EXPECT_FLOAT_EQ(main.hud_charge.lock()->width(), c.pulse_bar);
    EXPECT_EQ(blink->text(), c.blink);
    EXPECT_EQ(blink->disabled(), c.blink_disabled);
    double share = c.blink_share;
    // Works out the expected share from the game's data, so tuning the cooldown does not break the
    // test. With the fallback of 600 ticks the cooldown is 10 s, and 2.5 s left gives 1 - 2.5 / 10
    // = 0.75 of the width. The floor of one second keeps the division from blowing up on a tiny
    // constant.
    if (share < 0.0) {
        const double seconds =
            std::max(1.0, bench.services->flight_data->constant("blink_cooldown_ticks", 600.0) / 60.0);
        share = std::clamp(1.0 - snapshot.blink_cooldown_seconds / seconds, 0.0, 1.0);
    }
    EXPECT_NEAR(main.hud_blink_charge.lock()->width(), Main::CHARGE_WIDTH * share, 1e-3);
    EXPECT_EQ(main.hud_boss.lock()->visible(), c.boss_shown);
    if (c.boss_shown) {
        EXPECT_EQ(static_cast<ui::Label*>(main.hud_boss_label.lock().get())->text(), c.boss_label);
        EXPECT_FLOAT_EQ(main.hud_boss_bar.lock()->width(), c.boss_bar);
    }
}

// Boss data in the shape the telemetry carries. Name and phase are fixed, which is why the
// expected labels end in the same name and "/ 2"; the tier picks the prefix, small boss for
// "miniboss" and big boss for "boss".
Json boss(const char* tier, std::int64_t hp, std::int64_t max) {
    return Json{{"hp", hp}, {"max", max}, {"name", "铁砧号"}, {"phase", 2}, {"tier", tier}};
}

// The cases sit on the edges of the HUD's rules: just under and over a full charge, combos of 1, 2
// and 3, a half percent to round, and a boss with a maximum of zero, whose bar must come out as 0
// wide rather than as the result of dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, HudRefresh,
    ::testing::Values(HudCase{"AlmostCharged",
                              [](TelemetrySnapshot& s) {
                                  // One point short of full: the button stays disabled and the bar
                                  // is 138 * 0.99 = 136.62 wide. A combo of 1 gives no combo line;
                                  // the line starts at 2, as the MiniBoss case shows.
                                  s.energy = 99;
                                  s.remaining = 5;
                                  s.combo = 1;
                              },
                              "第 01 波", "待击落 5 架", "", "脉冲 · 99%", true, 138.0f * 0.99f, "瞬移 · 2",
                              false, 1.0, false, "", 0.0f},
                      HudCase{"ChargedWithComboAndBonus",
                              [](TelemetrySnapshot& s) {
                                  s.wave = 3;
                                  // Exactly 100 is ready: the percentage gives way to the ready
                                  // text and the button is enabled. Ground targets change both the
                                  // verb and the counter word of the progress line.
                                  s.energy = 100;
                                  s.score = 1234;
                                  s.ground_targets = true;
                                  s.remaining = 4;
                                  s.combo = 3;
                                  s.fire_rate_bonus = 0.15;
                              },
                              "第 03 波", "待清除 4 个", "3 连击 · 射速 +15%", "脉冲 · 就绪", false, 138.0f,
                              "瞬移 · 2", false, 1.0, false, "", 0.0f},
                      HudCase{"VictoryPending",
                              [](TelemetrySnapshot& s) {
                                  // The text may pass 100% but the bar stops at its full 138. The
                                  // charge is ample, yet both buttons are disabled because the
                                  // fight is over. The boss bar is hidden by the pending victory,
                                  // not by the zero health: BossWithoutMaximum also has zero
                                  // health and is shown.
                                  s.energy = 150;
                                  s.victory_pending = true;
                                  s.between_waves = true;
                                  s.boss = boss("boss", 0, 500);
                              },
                              "第 01 波", "首领已击落", "", "脉冲 · 150%", true, 138.0f, "瞬移 · 2", true,
                              1.0, false, "", 0.0f},
                      HudCase{"NoBlinksLeft",
                              [](TelemetrySnapshot& s) {
                                  // With no uses left the blink bar is empty even though no
                                  // cooldown is running, so the bar does not follow the cooldown
                                  // alone.
                                  s.blink_uses = 0;
                                  s.between_waves = true;
                              },
                              "第 01 波", "波次完成", "", "脉冲 · 0%", true, 0.0f, "瞬移 · 0", true, 0.0,
                              false, "", 0.0f},
                      HudCase{"BlinkCoolingDown",
                              [](TelemetrySnapshot& s) {
                                  s.blink_uses = 1;
                                  s.blink_cooldown_seconds = 2.5;
                                  s.between_waves = true;
                                  // Both the pause between waves and the arriving ground force are
                                  // set; the ground force's message wins over the one for a
                                  // finished wave.
                                  s.ground_arriving = true;
                              },
                              "第 01 波", "地面部队接近中", "", "脉冲 · 0%", true, 0.0f, "瞬移 2.5s · 1",
                              true, -1.0, false, "", 0.0f},
                      HudCase{"BlinkBlockedAndHalfPercentBonus",
                              [](TelemetrySnapshot& s) {
                                  // A blocked blink changes only the button's text: it stays
                                  // enabled and its bar stays full, since uses and cooldown are
                                  // untouched.
                                  s.blink_blocked = true;
                                  // 12.5% is shown as 13%. There is no combo in this case, so the
                                  // bonus stands alone, without the separating dot.
                                  s.fire_rate_bonus = 0.125;
                              },
                              "第 01 波", "待击落 0 架", "射速 +13%", "脉冲 · 0%", true, 0.0f, "无安全位置",
                              false, 1.0, false, "", 0.0f},
                      HudCase{"MiniBoss",
                              [](TelemetrySnapshot& s) {
                                  s.combo = 2;
                                  // A quarter of the boss's health, 50 of 200, gives a bar 53
                                  // wide, so the full boss bar is 212.
                                  s.boss = boss("miniboss", 50, 200);
                              },
                              "第 01 波", "待击落 0 架", "2 连击", "脉冲 · 0%", true, 0.0f, "瞬移 · 2", false,
                              1.0, true, "小 Boss · 铁砧号 / 2", 53.0f},
                      HudCase{"BossWithoutMaximum", [](TelemetrySnapshot& s) { s.boss = boss("boss", 0, 0); },
                              "第 01 波", "待击落 0 架", "", "脉冲 · 0%", true, 0.0f, "瞬移 · 2", false, 1.0,
                              true, "大 Boss · 铁砧号 / 2", 0.0f}),
    [](const ::testing::TestParamInfo<HudCase>& info) { return std::string(info.param.name); });

// Before a launch there is no HUD, and the weak pointers to its parts are empty. The refresh must
// cope with that and must not build a HUD of its own on the home page.
TEST(Hud, RefreshWithoutAHudChangesNothing) {
    ShellBench bench;
    Main& main = start_flying(bench);
    TelemetrySnapshot snapshot;
    snapshot.wave = 4;
    main._refresh_hud(snapshot);
    EXPECT_EQ(named(main, "WaveText"), nullptr);
}

// The HUD already stands under the opening cards, so no card has to be taken first. The focus mode
// matters on a desktop: a focused ability button could receive keys that are meant for the flight.
// The pause button is checked for its armour only.
TEST(Hud, AbilityButtonsTakeNoFocusAndWearNoArmour) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._launch("S01");
    for (const char* name : {"PulseAction", "BlinkAction", "PauseButton"}) {
        auto* button = named<ui::Button>(main, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->find("ArmorSurface", false), nullptr) << name;
    }
    for (const char* name : {"PulseAction", "BlinkAction"}) {
        auto* button = named<ui::Button>(main, name);
        EXPECT_EQ(button->focus_mode(), ui::FocusMode::none) << name;
        EXPECT_NE(button->find("AbilityIcon", false), nullptr) << name << " shows its icon";
    }
}

TEST(Hud, TheBuiltHealthBarSitsUnderTheAircraftAndHidesWhileTheStoryMovesIt) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._launch("S01");
    take_opening_card(main);
    Flight& flight = *main.flight();
    // Half health should give a half filled bar. The integer division loses half a point when the
    // maximum is odd, which the tolerance of 0.5 on the fill's width below leaves room for.
    flight.player_hp = flight.player_max_hp / 2;
    // The step moves the flight on and the frame brings the HUD up to date with it. The flight's
    // rectangle is read after both, so the two places compared belong to the same tick.
    main.step();
    bench.frames(1);
    auto* track = named(main, "PlayerHealthTrack");
    ASSERT_NE(track, nullptr);
    const Rect2 bar = flight.player_health_rect();
    EXPECT_NEAR(track->position().x, bar.position.x, 1e-3f);
    EXPECT_NEAR(track->position().y, bar.position.y, 1e-3f);
    EXPECT_NEAR(track->width(), bar.size.x, 1e-3f);
    EXPECT_TRUE(track->visible());
    EXPECT_EQ(label_text(main, "PlayerHealthValue"),
              bench.services->flight_data->combat_label(flight.player_hp));
    EXPECT_NEAR(main.hud_health_fill.lock()->width(), bar.size.x * 0.5f, 0.5f);
    // The bar follows two conditions, aircraft shown and aircraft not offset, and these calls
    // break one at a time. Only frames run in between, so the visibility must be refreshed by the
    // UI frame and not wait for a flight tick.
    flight.present_aircraft(true, -40.0);
    bench.frames(1);
    EXPECT_FALSE(track->visible()) << "offset by the story";
    flight.present_aircraft(false);
    bench.frames(1);
    EXPECT_FALSE(track->visible()) << "hidden by the story";
    flight.present_aircraft(true);
    bench.frames(1);
    EXPECT_TRUE(track->visible());
}

// ---- launch

TEST(Launch, EachLaunchDrawsANewReceiptAndSeed) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._launch("S01");
    const std::string first = main.run_id;
    const std::int64_t first_seed = main.flight()->seed_value;
    // A receipt is three runs of digits joined by dashes. The results tests below use made-up
    // receipts of the same form, such as "100-1-7".
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d+-\d+-\d+)"))) << first;
    EXPECT_EQ(main.flight()->run_id, first);
    EXPECT_GE(first_seed, 1);
    EXPECT_LE(first_seed, 2147483645);
    // The second launch comes without leaving the first run. A repeated receipt would make the
    // second run's settlement count as already paid, so a fresh one per launch is what allows both
    // to be rewarded.
    main._launch("S01");
    EXPECT_NE(main.run_id, first);
    EXPECT_NE(main.flight()->seed_value, first_seed);
}

TEST(Launch, AChapterWithoutARecordLaunchesNothing) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._launch("S999");
    EXPECT_EQ(main.page(), "home");
    // The empty receipt shows that the unknown chapter was turned down without leaving a half
    // started run behind: page, receipt and flight are all as before the launch.
    EXPECT_TRUE(main.run_id.empty());
    EXPECT_EQ(main.flight()->state, FlightState::idle);
}

TEST(Launch, AFailedIncentivePreparationOpensTheHangarWithItsNotice) {
    ShellBench bench;
    Main& main = start_flying(bench);
    // A copy of the state, not a reference, so that the comparison at the end can notice a change
    // made in memory even though nothing reached the disk.
    const Json before = bench.services->profile->state();
    // Fails the write step of every file operation from here on and lets the other steps through.
    // It is set after the start, so the services have loaded normally and the launch is the first
    // to meet it.
    bench.user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::write; });
    main._launch("S01");
    EXPECT_EQ(main.page(), "aircraft");
    EXPECT_TRUE(main.hangar_failed);
    auto* notice = named<ui::Label>(main, "HangarNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "存档迁移保存失败，请重试");
    EXPECT_EQ(notice->font_color(), Main::RED);
    EXPECT_EQ(main.flight()->state, FlightState::idle);
    EXPECT_EQ(bench.services->profile->state(), before);
    // Back on the hangar goes home.
    main._back();
    EXPECT_EQ(main.page(), "home");
}

// ---- pause

TEST(Pause, EscapeSuspendsOnlyTheFlightAndEscapeResumesIt) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._launch("S01");
    take_opening_card(main);
    ASSERT_EQ(main.flight()->state, FlightState::flying);
    main.step();
    main.input(key_event(scancode::escape));
    ASSERT_EQ(main.page(), "pause");
    EXPECT_TRUE(main.flight()->suspended);
    EXPECT_EQ(label_text(main, "PauseResume"), "继续");
    EXPECT_NE(named(main, "PauseRestart"), nullptr);
    EXPECT_NE(named(main, "PauseQuit"), nullptr);
    // Ticks and frames both go on while the pause is open, half a second of each, and the run's
    // tick must not move. After the resume a single step adds exactly one tick: the time spent
    // paused is not caught up.
    const std::int64_t tick = main.flight()->run_tick;
    for (int i = 0; i < 30; ++i) main.step();
    bench.frames(30);
    EXPECT_EQ(main.flight()->run_tick, tick);
    main.input(key_event(scancode::escape));
    EXPECT_EQ(main.page(), "flight");
    EXPECT_FALSE(main.flight()->suspended);
    EXPECT_EQ(main.overlay_page.lock(), nullptr);
    main.step();
    EXPECT_EQ(main.flight()->run_tick, tick + 1);
}

TEST(Pause, RestartFliesTheChapterAgainUnderANewReceiptAndQuitGoesHome) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._launch("S01");
    const std::string abandoned = main.run_id;
    take_opening_card(main);
    main._open_pause();
    // The button's signal is emitted directly, without a tap, so this test does not depend on the
    // overlay's layout.
    named<ui::Button>(main, "PauseRestart")->pressed.emit();
    EXPECT_EQ(main.page(), "upgrade") << "the new run opens with its opening cards";
    EXPECT_NE(main.run_id, abandoned);
    EXPECT_EQ(main.flight()->chapter_id, "S01");
    // The pause left the flight suspended, so a restart has to lift that as well; otherwise the
    // new run would stand still after its opening card.
    EXPECT_FALSE(main.flight()->suspended);
    take_opening_card(main);
    main._open_pause();
    named<ui::Button>(main, "PauseQuit")->pressed.emit();
    EXPECT_EQ(main.page(), "home");
    EXPECT_EQ(main.flight()->state, FlightState::idle);
    // Neither a restart nor a quit settles a run: the abandoned receipt never reaches the profile.
    EXPECT_EQ(receipt_count(*bench.services->profile, abandoned), 0);
}

TEST(Pause, RefusedOffTheFlightPageAndOnceTheFlightFinished) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._open_pause();
    EXPECT_EQ(main.page(), "home");
    main._launch("S01");
    take_opening_card(main);
    // Sets the state by hand to stand for the moment when the flight has ended but the results are
    // not up yet. A pause opened then must be refused, and the flight must not be left suspended.
    main.flight()->state = FlightState::finished;
    main._open_pause();
    EXPECT_EQ(main.page(), "flight");
    EXPECT_FALSE(main.flight()->suspended);
}

// ---- desktop keys and the mouse

// A window whose held keys the test sets.
class HeldKeys final : public KeyState {
  public:
    // Holds scancodes. The set is read at each query, so a key inserted in the middle of a test
    // counts as held from the next step on.
    std::set<int> down;
    bool is_down(int code) const override { return down.count(code) != 0; }
};

class KeyWindow final : public MainWindow {
  public:
    // Public, so that the test can press keys after the main object has been made. The keys are
    // handed out by reference, and the window must outlive the main object that asks for them.
    HeldKeys keys_held;
    Rect2 visible_rect() const override { return {0.0f, 0.0f, 360.0f, 640.0f}; }
    float pixel_scale() const override { return 1.0f; }
    const KeyState& keys() override { return keys_held; }
    void set_merge_touch_motion(bool) override {}
};

struct SteerCase {
    const char* name;
    int key;
    // A unit vector in screen coordinates, where y grows downwards: up is {0, -1}.
    Vec2 direction;
};

class SteeringKeys : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SteeringKeys, MoveTheAircraftThroughTheShellsKeyState) {
    const SteerCase& c = GetParam();
    ShellBench bench;
    KeyWindow window;
    // The bench's start_game always uses the bench's own window, whose keys are never down, so the
    // services and the main object are put together here around the window with settable keys.
    bench.services = std::make_unique<Services>(
        PlatformContext{bench.log, bench.host, bench.clock, bench.random, bench.content, *bench.user_data});
    std::shared_ptr<Main> made = Main::create(*bench.services, window);
    made->story_catalog = ComicCatalog();
    made->_launch("S01");
    take_opening_card(*made);
    Flight& flight = *made->flight();
    // Away from the edges first, so every direction has room.
    flight.player = {180.0f, 400.0f};
    const Vec2 start = flight.player;
    window.keys_held.down.insert(c.key);
    for (int i = 0; i < 20; ++i) made->step();
    const Vec2 moved = flight.player - start;
    // The dot product with the wanted direction is the way covered along it, the cross product
    // below it the sideways drift. A move of {-12, 0} under the left key gives 12 and 0 and
    // passes; the same move under the up key gives 0 and 12 and fails both.
    EXPECT_GT(moved.x * c.direction.x + moved.y * c.direction.y, 5.0f) << c.name;
    EXPECT_LT(std::abs(moved.x * c.direction.y - moved.y * c.direction.x), 1.0f)
        << c.name << " moves straight";
    // The main object goes first, while the services and the window it was built on still exist;
    // only then are the services let go.
    made.reset();
    bench.services.reset();
}

INSTANTIATE_TEST_SUITE_P(
    ArrowsAndWasd, SteeringKeys,
    ::testing::Values(SteerCase{"Left", scancode::left, {-1, 0}}, SteerCase{"Right", scancode::right, {1, 0}},
                      SteerCase{"Up", scancode::up, {0, -1}}, SteerCase{"Down", scancode::down, {0, 1}},
                      SteerCase{"A", scancode::a, {-1, 0}}, SteerCase{"D", scancode::d, {1, 0}},
                      SteerCase{"W", scancode::w, {0, -1}}, SteerCase{"S", scancode::s, {0, 1}}),
    [](const ::testing::TestParamInfo<SteerCase>& info) { return std::string(info.param.name); });

TEST(DesktopFlight, TouchEmulationIsOffAndTheHudTakesMouseClicks) {
    ShellBench bench;
    Main& main = start_flying(bench);
    // The settings page turns on touch emulation, so the launch is seen to switch it off and not
    // merely to find it off already.
    main._new_screen("settings");
    ASSERT_TRUE(main.tree.emulate_touch_from_mouse());
    main._launch("S01");
    take_opening_card(main);
    EXPECT_FALSE(main.tree.emulate_touch_from_mouse());
    bench.frames(1);
    auto* blink = named<ui::Button>(main, "BlinkAction");
    ASSERT_NE(blink, nullptr);
    ASSERT_FALSE(blink->disabled());
    const Vec2 at = blink->screen_transform().apply(blink->size() * 0.5f);
    InputEvent press;
    press.kind = InputKind::mouse_down;
    press.button = MouseButton::left;
    press.position = at;
    // Copied from the press, so button and position agree and the pair makes one click on one
    // control.
    InputEvent release = press;
    release.kind = InputKind::mouse_up;
    main.input(press);
    main.input(release);
    // The request is only a flag on the flight. No step runs after the click, so it is still there
    // to be read.
    EXPECT_TRUE(main.flight()->blink_requested);
    // The pause button too.
    auto* pause = named<ui::Button>(main, "PauseButton");
    press.position = release.position = pause->screen_transform().apply(pause->size() * 0.5f);
    main.input(press);
    main.input(release);
    EXPECT_EQ(main.page(), "pause");
}

// Mouse motion with a button held reaches the flight through the shell; only a Windows host
// steers with it.
TEST(DesktopFlight, TheMouseSteersOnlyOnWindows) {
    for (const bool windows : {false, true}) {
        ShellBench bench;
        // Each round has a bench of its own, and the platform is set before the main object is
        // made. Only the last flag differs between the rounds.
        bench.host.set_platform(false, false, windows);
        Main& main = start_flying(bench);
        main._launch("S01");
        take_opening_card(main);
        Flight& flight = *main.flight();
        const Vec2 before = flight.target;
        InputEvent motion;
        motion.kind = InputKind::mouse_move;
        motion.position = {200, 300};
        motion.relative = {-30, -40};
        motion.pressed = true;
        main.input(motion);
        // One comparison serves both rounds: the target must have changed on Windows and must be
        // untouched elsewhere.
        EXPECT_EQ(flight.target != before, windows) << (windows ? "Windows" : "Linux");
    }
}

// ---- the flight's picture

TEST(FlightPicture, KeepsItsTrianglesUntilClearedAndReplaysThemUnderTheTarget) {
    PictureCanvas picture;
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Color red[] = {Color(1, 0, 0, 1)};
    picture.draw_polygon(square, red);
    EXPECT_FALSE(picture.empty());
    RecordingCanvas target;
    // The square spans 0 to 10, so under this shift its points land at about 100 to 110. Replayed
    // without the target's transform they would start near 0 and fail the bound of 99, which
    // leaves one unit of slack at the edge.
    target.push_transform(Transform2D::translation({100, 0}));
    picture.replay(target);
    picture.replay(target);
    // One polygon is kept as one batch, and two replays give two. A replay that used up the
    // picture would give only one.
    ASSERT_EQ(target.count(RecordingCanvas::Kind::triangles), 2u);
    // Replayed under the target's own transform.
    float lowest_x = 1e9f;
    for (const Vec2 point : target.commands().front().points) lowest_x = std::min(lowest_x, point.x);
    EXPECT_GE(lowest_x, 99.0f);
    picture.clear();
    EXPECT_TRUE(picture.empty());
}

TEST(FlightPicture, TheFlightShowsUnderTheHudOnlyOnItsPages) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._launch("S01");
    main.step();
    bench.frames(1);
    RecordingCanvas canvas;
    main.draw(canvas);
    const auto& drawn = canvas.commands();
    // The commands are recorded in painting order, so the first triangles must come before the
    // first text holding the word for a wave, which is the HUD's. The reverse order would mean the
    // flight was painted over the HUD.
    const auto first_triangles = std::find_if(drawn.begin(), drawn.end(), [](const auto& command) {
        return command.kind == RecordingCanvas::Kind::triangles;
    });
    const auto hud_text = std::find_if(drawn.begin(), drawn.end(), [](const auto& command) {
        return command.kind == RecordingCanvas::Kind::text && command.text.find("波") != std::string::npos;
    });
    ASSERT_NE(first_triangles, drawn.end()) << "the flight was drawn";
    ASSERT_NE(hud_text, drawn.end()) << "the HUD was drawn";
    EXPECT_LT(first_triangles - drawn.begin(), hud_text - drawn.begin());
    // A frame without a change draws the kept picture again.
    const std::size_t flight_batches = canvas.count(RecordingCanvas::Kind::triangles);
    bench.frames(1);
    RecordingCanvas again;
    main.draw(again);
    EXPECT_EQ(again.count(RecordingCanvas::Kind::triangles), flight_batches);
    // Home shows no flight.
    main.show_home();
    bench.frames(1);
    ASSERT_NE(main.ui_layer->find("Page"), nullptr);
    // The view is looked up from the tree's root. It still exists on the home page and is only
    // hidden, so the check is on its visibility and not on its absence.
    auto* view = main.tree.root().find("FlightView", false);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->visible());
}

// The hull atlases and white masks a sortie drew are let go when the player is home, and the
// next launch loads again what it shows.
TEST(FlightPicture, TheSortiesHullPicturesGoWhenThePlayerIsHome) {
    ShellBench bench;
    Main& main = start_flying(bench);
    HullPoses& poses = *bench.services->hull_poses;
    auto drawn_hulls = [&main] {
        RecordingCanvas canvas;
        main.draw(canvas);
        // Weak pointers, because the test must not keep alive the textures whose release it
        // checks. The recorded commands do hold them, but they go with the local canvas when the
        // lambda returns.
        std::vector<std::weak_ptr<Texture>> hulls;
        for (const auto& command : canvas.commands())
            if (command.texture && command.texture->name().starts_with("assets/poses/"))
                hulls.push_back(command.texture);
        return hulls;
    };
    main._launch("S01");
    take_opening_card(main);
    // The first enemies come on screen; one of them is hit, so its white mask shows.
    std::vector<std::weak_ptr<Texture>> hulls;
    // Up to 20 seconds of flight at 60 ticks each, stopped by the first white mask. Each step is
    // followed by a frame so that the picture is drawn anew, and the hulls are gathered on every
    // tick; the same texture listed many times does no harm.
    for (int tick = 0; tick < 60 * 20 && poses.cached_white_masks() == 0; ++tick) {
        main.step();
        bench.frames(1);
        for (auto& hull : drawn_hulls()) hulls.push_back(std::move(hull));
    }
    ASSERT_GT(poses.cached_atlases(), 0u);
    ASSERT_GT(poses.cached_white_masks(), 0u) << "a hit hull flashed";
    // Without this the loop over the gathered hulls further down would pass with nothing to check.
    ASSERT_FALSE(hulls.empty());

    main.show_home();
    bench.frames(1);
    EXPECT_TRUE(drawn_hulls().empty()) << "home draws no hull atlas";
    EXPECT_EQ(poses.cached_atlases(), 0u);
    EXPECT_EQ(poses.cached_white_masks(), 0u);
    // The empty caches alone would not prove the release, since a kept picture or a control could
    // still own a texture. An expired pointer shows that the last owner has let go.
    for (const auto& hull : hulls) EXPECT_TRUE(hull.expired()) << "a sortie's hull picture outlived it";

    main._launch("S01");
    take_opening_card(main);
    main.step();
    bench.frames(1);
    EXPECT_FALSE(drawn_hulls().empty()) << "the next sortie draws its hulls again";
}

// ---- results

TEST(Results, AFailedWriteOffersOnlyTheRetryAndTheRetryPaysOnce) {
    ShellBench bench;
    Main& main = start_flying(bench);
    PilotProfile& profile = *bench.services->profile;
    // Read before any settlement, so the amounts below are differences and do not depend on what a
    // new profile starts with.
    const std::int64_t coins = profile.balance("coins");
    bench.user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::write; });
    main._show_result(won_run("100-1-7"));
    ASSERT_EQ(main.page(), "results");
    EXPECT_NE(named(main, "RetrySettlement"), nullptr);
    for (const char* other : {"ResultHome", "ResultNext", "ResultRetry", "ResultTraining"})
        EXPECT_EQ(named(main, other), nullptr) << other;
    EXPECT_EQ(label_text(main, "PerformanceBadge"), "保存失败，奖励尚未到账");
    for (const char* cell : {"Reward_training_xp", "Reward_coins", "Reward_energy_gems"})
        EXPECT_EQ(label_text(main, cell), "待保存") << cell;
    EXPECT_EQ(named(main, "IncentiveReserved"), nullptr);
    EXPECT_EQ(profile.balance("coins"), coins);

    // An empty hook lets writes through again, so the retry meets a working disk and settles the
    // same receipt that failed before.
    bench.user_data->set_fault_hook({});
    named<ui::Button>(main, "RetrySettlement")->pressed.emit();
    EXPECT_EQ(receipt_count(profile, "100-1-7"), 1);
    const std::int64_t paid = profile.balance("coins") - coins;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(label_text(main, "Reward_coins"), "+" + std::to_string(paid));
    EXPECT_EQ(named(main, "RetrySettlement"), nullptr);
    auto* next = named<ui::Button>(main, "ResultNext");
    ASSERT_NE(next, nullptr);
    // The saved win's next button carries the gold glow over its armour.
    auto* glow = next->find_as<OpenGlow>("NextStageGlow", false);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->size(), next->size());
    EXPECT_NE(glow->armor.lock(), nullptr);
    EXPECT_FALSE(glow->reduced);
    // Showing the results again grants nothing new.
    main._show_results_again();
    EXPECT_EQ(profile.balance("coins") - coins, paid);
    EXPECT_EQ(label_text(main, "Reward_coins"), "+" + std::to_string(paid));
    EXPECT_EQ(receipt_count(profile, "100-1-7"), 1);
}

TEST(Results, AFailedMigrationWriteKeepsTheRetryToo) {
    ShellBench bench;
    {
        // A save of the first schema: the profile migrates it with its next write.
        auto file = bench.user_data->open(SAVE_FILE);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write(R"({"schema":1,"cleared":[],"owned":[],"receipts":[]})"));
        ASSERT_TRUE(file->close());
    }
    // Set before the services exist, so the migration cannot be written at the start either. The
    // profile therefore still reports schema 1 when the result arrives.
    bench.user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::write; });
    Main& main = start_flying(bench, false);
    PilotProfile& profile = *bench.services->profile;
    ASSERT_EQ(json_int(profile.state(), "schema", 0), 1);
    main._show_result(won_run("100-11-7"));
    ASSERT_NE(named(main, "RetrySettlement"), nullptr);
    EXPECT_EQ(named(main, "ResultHome"), nullptr);
    bench.user_data->set_fault_hook({});
    named<ui::Button>(main, "RetrySettlement")->pressed.emit();
    // The one retry has to carry both changes: the move to schema 2 that could not be written
    // earlier and the settlement with its receipt.
    EXPECT_EQ(json_int(profile.state(), "schema", 0), 2);
    EXPECT_EQ(receipt_count(profile, "100-11-7"), 1);
    EXPECT_NE(named(main, "ResultNext"), nullptr);
}

TEST(Results, BackAfterAFailedWriteSettlesAgainWithoutTheResultSound) {
    ShellBench bench;
    Main& main = start_flying(bench);
    int writes = 0;
    // Counts the attempts as well as failing them. The count is how the test sees that going back
    // tried to save again, because the screen looks the same after the second failure.
    bench.user_data->set_fault_hook([&writes](FileStep step, std::string_view) {
        if (step == FileStep::write) ++writes;
        return step == FileStep::write;
    });
    main._show_result(won_run("100-2-7"));
    EXPECT_TRUE(bench.services->audio->result_running());
    // The result's jingle, music and reward run out.
    bench.frames(400);
    ASSERT_FALSE(bench.services->audio->result_running());
    const int attempts = writes;
    main._back();
    EXPECT_EQ(main.page(), "results");
    EXPECT_GT(writes, attempts) << "settled again";
    EXPECT_FALSE(bench.services->audio->result_running()) << "no result sound the second time";
    EXPECT_NE(named(main, "RetrySettlement"), nullptr);
}

TEST(Results, BackAfterASavedSettlementGoesHomeWithTheBackCue) {
    ShellBench bench;
    Main& main = start_flying(bench);
    main._show_result(won_run("100-3-7"));
    ASSERT_NE(named(main, "ResultNext"), nullptr);
    // Counted before and compared by difference, as voices may already have played this cue.
    const int cues = bench.cue_count("UI_BACK");
    main._back();
    EXPECT_EQ(main.page(), "home");
    EXPECT_EQ(bench.cue_count("UI_BACK"), cues + 1);
}

TEST(Results, TheSameResultTwiceIsShownOnce) {
    ShellBench bench;
    Main& main = start_flying(bench);
    PilotProfile& profile = *bench.services->profile;
    main._show_result(won_run("100-4-7"));
    // Holding the old overlay keeps its address in use, so equal pointers really mean the same
    // page and not a new one built in the same place.
    const auto overlay = main.overlay_page.lock();
    main._show_result(won_run("100-4-7"));
    EXPECT_EQ(main.overlay_page.lock(), overlay);
    EXPECT_EQ(receipt_count(profile, "100-4-7"), 1);
}

// Results the profile refuses for good: no retry can ever save them.
struct RefusedCase {
    const char* name;
    const char* receipt;
    const char* chapter;
};

class RefusedResults : public ::testing::TestWithParam<RefusedCase> {};

// No write fault is set here: the profile itself turns these results down, for an empty receipt,
// an unknown chapter or one not yet open. Trying again could not change that, so the home button
// takes the place of the retry, and going back leaves instead of settling again as it does after a
// failed write.
TEST_P(RefusedResults, ShowTheUnsavedScreenWithAWayHome) {
    const RefusedCase& c = GetParam();
    ShellBench bench;
    Main& main = start_flying(bench);
    main._show_result(won_run(c.receipt, c.chapter));
    ASSERT_EQ(main.page(), "results");
    EXPECT_EQ(named(main, "RetrySettlement"), nullptr);
    auto* home = named<ui::Button>(main, "ResultHome");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(label_text(main, "PerformanceBadge"), "保存失败，奖励尚未到账");
    EXPECT_EQ(label_text(main, "Reward_coins"), "待保存");
    const int cues = bench.cue_count("UI_BACK");
    main._back();
    EXPECT_EQ(main.page(), "home");
    EXPECT_EQ(bench.cue_count("UI_BACK"), cues + 1);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedResults,
                         ::testing::Values(RefusedCase{"EmptyReceipt", "", "S01"},
                                           RefusedCase{"NoChapterRecord", "100-5-7", "S999"},
                                           RefusedCase{"ChapterNotYetOpen", "100-6-7", "S05"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Results, ALossOffersHomeTrainingAndRetry) {
    ShellBench bench;
    Main& main = start_flying(bench);
    RunResult lost = won_run("100-8-7");
    lost.won = false;
    // 45.6% is shown rounded, as 46%, not cut to 45%.
    lost.completion = 0.456;
    main._show_result(lost);
    EXPECT_EQ(label_text(main, "ResultTitle"), "战斗中断");
    EXPECT_EQ(label_text(main, "ClearQualityScore").empty(), false);
    EXPECT_EQ(label_text(main, "PerformanceBadge"), "完成进度 46%");
    for (const char* button : {"ResultHome", "ResultTraining", "ResultRetry"})
        EXPECT_NE(named(main, button), nullptr) << button;
    auto* stars = named<ResultsView::Effects>(main, "ResultStars");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->stars, 0);
    named<ui::Button>(main, "ResultRetry")->pressed.emit();
    EXPECT_EQ(main.page(), "upgrade") << "the retried run opens with its opening cards";
    EXPECT_EQ(main.flight()->chapter_id, "S01");
}

TEST(Results, APerfectWinCountsUpFadesItsBadgeInAndTheSkipShowsAllAtOnce) {
    ShellBench bench;
    Main& main = start_flying(bench);
    RunResult perfect = won_run("100-9-7");
    perfect.final_hp = perfect.max_hp;
    main._show_result(perfect);
    auto* badge = named<ui::Label>(main, "PerfectClearBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "完美通关 · 结算血量 100%");
    EXPECT_EQ(label_text(main, "ClearQualityScore"), "0");
    EXPECT_FLOAT_EQ(badge->modulate().a, 0.0f);
    EXPECT_NE(named(main, "VictoryConfetti"), nullptr);
    // The frames add up over the test: 42 make 0.7 s, 33 more make 75 or 1.25 s, and the last 9
    // make 84 or 1.4 s. Changing one count shifts the later checks too.
    bench.frames(42);  // 0.7 s: the count-up is done, the badge still waits
    EXPECT_EQ(label_text(main, "ClearQualityScore"), "10000");
    EXPECT_FLOAT_EQ(badge->modulate().a, 0.0f);
    bench.frames(33);  // 1.25 s: half way in
    EXPECT_NEAR(badge->modulate().a, 0.5f, 0.01f);
    bench.frames(9);  // 1.4 s
    EXPECT_FLOAT_EQ(badge->modulate().a, 1.0f);

    // A second result, skipped at once.
    RunResult other = won_run("100-10-7");
    other.final_hp = other.max_hp;
    // Leaves the first result's page, so the second starts its own animation from nothing. The
    // star check before the skip confirms that it has not run yet.
    main.show_home();
    main._show_result(other);
    auto* stars = named<ResultsView::Effects>(main, "ResultStars");
    ASSERT_NE(stars, nullptr);
    EXPECT_FALSE(stars->star_lit(0));
    named<ui::Button>(main, "SkipResultAnimation")->pressed.emit();
    EXPECT_EQ(label_text(main, "ClearQualityScore"), "10000");
    EXPECT_FLOAT_EQ(named<ui::Label>(main, "PerfectClearBadge")->modulate().a, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(stars->star_lit(i)) << i;
}

struct StarCase {
    std::int64_t stars;
    double elapsed;
    bool quiet;
    std::array<bool, 3> lit;
};

// Pins down the moments on both sides of the first star: dark at 0.64 s, lit at 0.65 s. The second
// is lit by 0.86 s and the third by 1.05 s. A rating of 2 never lights the third star however late
// it is, and the quiet form lights its share at 0 s.
TEST(ResultStars, LightOneAfterAnotherOrAtOnceWhenQuiet) {
    const StarCase cases[] = {
        {3, 0.64, false, {false, false, false}}, {3, 0.65, false, {true, false, false}},
        {3, 0.86, false, {true, true, false}},   {3, 1.05, false, {true, true, true}},
        {2, 3.0, false, {true, true, false}},    {1, 0.0, true, {true, false, false}},
        {0, 3.0, false, {false, false, false}},
    };
    for (const StarCase& c : cases) {
        ResultsView::Effects effects(c.stars, false, c.quiet);
        // The time is set directly, with no frames run, so the limits are met exactly and without
        // summed rounding.
        effects.elapsed = c.elapsed;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(effects.star_lit(i), c.lit[static_cast<std::size_t>(i)])
                << c.stars << " stars at " << c.elapsed << " s, star " << i;
    }
}

// ---- one whole sortie

TEST(Sortie, S01FromTheHomeButtonToItsSettlement) {
    ShellBench bench;
    bench.save({{"prologue_wave", -1}});
    AutoPilot pilot(1);
    // The window reports the pilot's wishes as held keys, so the aircraft is flown through the
    // same key path as a player's. Pilot and window are declared before the main object and
    // outlive it.
    PilotWindow window(pilot);
    bench.services = std::make_unique<Services>(
        PlatformContext{bench.log, bench.host, bench.clock, bench.random, bench.content, *bench.user_data});
    std::shared_ptr<Main> made = Main::create(*bench.services, window);
    Main& main = *made;
    ASSERT_EQ(main.page(), "home");
    // Frames before the first tap, so the home page has had its layout when the button's place on
    // the screen is worked out.
    main.frame(1.0 / 60.0);
    main.frame(1.0 / 60.0);
    auto* sortie = named<ui::Button>(main, "HomeLaunch");
    ASSERT_NE(sortie, nullptr);
    tap(main, *sortie);
    ASSERT_EQ(main.page(), "briefing") << "the home's launch key opens the next chapter's briefing";
    auto* launch = named<ui::Button>(main, "BriefingLaunch");
    ASSERT_NE(launch, nullptr);
    tap(main, *launch);
    // The chapter's opening comic plays over the held flight; its end opens the opening cards.
    ASSERT_FALSE(main.story_catalog.stage("S01").opening.empty());
    ASSERT_EQ(main.page(), "flight");
    EXPECT_TRUE(main.comic_view.lock());
    EXPECT_GT(read_comic(main), 0) << "the comic turns on taps";
    for (int i = 0; i < 120 && main.page() != "upgrade"; ++i) main.frame(1.0 / 30.0);
    ASSERT_EQ(main.page(), "upgrade") << "the sortie opens with its opening cards over the flight";
    EXPECT_EQ(label_text(main, "WaveText"), "第 01 波");
    EXPECT_EQ(label_text(main, "PulseAction"), "脉冲 · 0%");
    const std::string receipt = main.run_id;
    // The opening offer came with the launch.
    int offers = 1;
    // Connected after the launch, so the opening offer is not heard here and the count has to
    // start at one.
    main.flight()->upgrade_offered.connect([&offers](const std::vector<std::string>&) { ++offers; });

    PilotProfile& profile = *bench.services->profile;
    bool paused_once = false;
    // Every offer opens the card overlay over the live sortie; the player taps the first offered
    // card once the reveal hands the cards over, and the flight flies on with it.
    int overlays = 0;
    int chosen = 0;
    // A taken card sounds its cue, once per card.
    std::int64_t taken = 0;
    main.flight()->audio_requested.connect([&taken](const std::string& cue, const std::string&, double) {
        if (cue == "UI_UPGRADE" || cue == "UI_ADVANCE" || cue == "UI_WEAPON_NEW") ++taken;
    });
    // The count of cues just before a tap. Comparing it after the overlay closes shows that one
    // tap took exactly one card.
    std::int64_t taken_before = 0;
    // Stays true from the tap until the page is no longer the cards', so the frames of the fold do
    // not tap a second time.
    bool tapped = false;
    // At most 28800 rounds, eight minutes if all were flight ticks. Rounds spent on the cards
    // count too, so a sortie that hangs on any page ends in the results check below.
    for (int tick = 0; tick < 60 * 60 * 8 && main.page() != "results"; ++tick) {
        Flight& flight = *main.flight();
        if (main.page() == "upgrade") {
            if (!tapped) {
                ASSERT_FALSE(flight.offer.empty());
                auto* card = named<ui::Button>(main, "UpgradeChoice_" + flight.offer.front());
                ASSERT_NE(card, nullptr) << "the offer opened the card overlay";
                if (!main.upgrade_transition && !card->disabled()) {
                    ++overlays;
                    taken_before = taken;
                    tap(main, *card);
                    tapped = true;
                }
            }
            // While the cards are up only UI frames run and the flight gets no step; the pilot is
            // not asked either.
            main.frame(1.0 / 30.0);
            continue;
        }
        // Reached on the first round after the overlay closed, which is when the choice can be
        // judged and counted.
        if (tapped) {
            EXPECT_EQ(main.page(), "flight") << "the chosen card closed the overlay";
            EXPECT_EQ(taken, taken_before + 1) << "the tapped card was taken once";
            ++chosen;
            tapped = false;
        }
        // Tick 300 is five seconds into the run. The flag is needed because the tick can still
        // read 300 on a later round, and a second escape would then open the pause again.
        if (!paused_once && flight.run_tick == 300) {
            main.input(key_event(scancode::escape));
            ASSERT_EQ(main.page(), "pause");
            main.step();
            EXPECT_EQ(flight.run_tick, 300);
            main.input(key_event(scancode::escape));
            ASSERT_EQ(main.page(), "flight");
            paused_once = true;
        }
        // The boss comic is read by taps; the flight waits under it.
        if (main.comic_view.lock()) read_comic(main);
        // The pilot decides before the step, so that the keys it holds apply to the very tick it
        // looked at.
        if (main.page() == "flight") pilot.before_tick(flight);
        main.step();
        // One frame of 0.1 s for every six ticks of 1/60 s keeps the UI's time level with the
        // flight's, at a sixth of the frames.
        if (tick % 6 == 0) main.frame(1.0 / 10.0);
    }
    ASSERT_TRUE(paused_once);
    ASSERT_EQ(main.page(), "results");
    EXPECT_GT(offers, 1) << "cards were offered on the way, not only at the opening";
    // Three counts kept apart must agree: offers announced by the flight, overlays tapped and
    // cards seen through to the end. A skipped offer or a tap that did not take would part them.
    EXPECT_EQ(overlays, offers) << "every offer opened the overlay";
    EXPECT_EQ(chosen, offers) << "every offer was settled by a tapped card";
    EXPECT_NE(named(main, "ResultHome"), nullptr) << "the settlement was saved";
    EXPECT_EQ(receipt_count(profile, receipt), 1);
    // A copy of the whole state, so the comparison covers every balance and the receipts, not just
    // the coins.
    const Json saved = profile.state();
    main._show_results_again();
    EXPECT_EQ(profile.state(), saved) << "the settlement of a receipt pays once";
    made.reset();
    bench.services.reset();
}

}  // namespace
}  // namespace tolvane
