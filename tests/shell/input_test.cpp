// Input during a flight: a press on a HUD button never starts a drag, any other press drags the
// aircraft, keys no control took pulse and blink, and the HUD's health bar follows the aircraft.

#include <gtest/gtest.h>

#include <cmath>

#include "flight/flight.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// The pointers own nothing: the flight is borrowed from main and the buttons from the HUD under
// it, so they are good only as long as bench, which comes first and outlives them.
struct FlightBench {
    ShellBench bench;
    RecordingMain* main = nullptr;
    Flight* flight = nullptr;
    ui::Control* pause = nullptr;
    ui::Control* blink = nullptr;
    ui::Button* pulse = nullptr;

    FlightBench() {
        bench.save({{"prologue_checkpoint", -1}});
        main = &bench.start();
        flight = main->flight().get();
        // EXPECT rather than ASSERT, since a constructor cannot hold the return that ASSERT makes.
        // A failed begin() therefore runs on into the test.
        EXPECT_TRUE(flight->begin("S01", 7, "1-2-3"));
        ui::Control& page = main->_new_screen("flight");
        (void)page;
        // A HUD as the sortie screens build it: its buttons at the top and bottom.
        ui::Control& hud = main->_root(*main->ui_layer);
        main->flight_hud = hud.weak();
        // The handlers are empty, so whatever a press sets off in these tests comes from main's
        // input hook. The HUD handles below tell the hook which control is which.
        pause = &main->_button(hud, "", Rect2(300, 20, 44, 44), [] {});
        blink = &main->_button(hud, "", Rect2(20, 560, 60, 60), [] {});
        pulse = &main->_button(hud, "", Rect2(280, 560, 60, 60), [] {});
        main->hud_pause = pause->weak();
        main->hud_blink = blink->weak();
        main->hud_pulse = pulse->weak();
        main->tree.update_layout();
        // Drops what the start-up and the building of the page recorded, so that a test can
        // compare the whole list with its own calls.
        main->calls.clear();
    }
};

TEST(FlightInput, APressOnAHudButtonNeverStartsADrag) {
    FlightBench fb;
    ASSERT_EQ(fb.flight->state, FlightState::flying);
    // {320, 40} lies in the pause button, which spans x 300 to 344 and y 20 to 64. A touch_id of
    // -1 means that no finger drags.
    fb.main->input(touch_event(InputKind::touch_down, {320, 40}));
    EXPECT_EQ(fb.main->calls, std::vector<std::string>{"_open_pause"});
    EXPECT_EQ(fb.flight->touch_id, -1);
    fb.main->input(touch_event(InputKind::touch_up, {320, 40}));

    fb.main->input(touch_event(InputKind::touch_down, {50, 590}, 1));
    EXPECT_TRUE(fb.flight->blink_requested);
    EXPECT_EQ(fb.flight->touch_id, -1);

    // A disabled pulse button asks for nothing, and still starts no drag.
    fb.pulse->set_disabled(true);
    // Fingers 1 and 2 are never lifted here, so each press comes under an id of its own.
    fb.main->input(touch_event(InputKind::touch_down, {310, 590}, 2));
    EXPECT_FALSE(fb.flight->pulse_requested);
    EXPECT_EQ(fb.flight->touch_id, -1);
    fb.pulse->set_disabled(false);
    fb.main->input(touch_event(InputKind::touch_down, {310, 590}, 3));
    EXPECT_TRUE(fb.flight->pulse_requested);
}

TEST(FlightInput, AnyOtherPressDragsTheAircraftUntilItsTouchLifts) {
    FlightBench fb;
    // {180, 400} is clear of all three buttons, so finger 4 takes the drag and touch_id holds its
    // id until that same finger lifts.
    fb.main->input(touch_event(InputKind::touch_down, {180, 400}, 4));
    EXPECT_EQ(fb.flight->touch_id, 4);
    fb.main->input(touch_event(InputKind::touch_move, {200, 380}, 5));
    fb.main->input(touch_event(InputKind::touch_up, {200, 380}, 5));
    EXPECT_EQ(fb.flight->touch_id, 4) << "another finger changes nothing";
    fb.main->input(touch_event(InputKind::touch_move, {200, 380}, 4));
    fb.main->input(touch_event(InputKind::touch_up, {200, 380}, 4));
    EXPECT_EQ(fb.flight->touch_id, -1);
    EXPECT_TRUE(fb.main->calls.empty());
}

TEST(FlightInput, OutsideAFlyingFlightTheControlsTakeTheInput) {
    FlightBench fb;
    // Set directly, so the HUD and its handles stay in place and only the state can make the hook
    // pass the input on.
    fb.flight->state = FlightState::upgrade;
    fb.main->input(touch_event(InputKind::touch_down, {180, 400}, 4));
    EXPECT_EQ(fb.flight->touch_id, -1);
    fb.main->input(touch_event(InputKind::touch_up, {180, 400}, 4));
    fb.main->input(touch_event(InputKind::touch_down, {320, 40}));
    EXPECT_TRUE(fb.main->calls.empty()) << "the hook opens no pause";
}

TEST(FlightInput, SpaceAndShiftPulseAndBlinkOnANewPress) {
    FlightBench fb;
    InputEvent key;
    key.kind = InputKind::key_down;
    key.scancode = scancode::space;
    // The repeat has to come first: once a new press has set pulse_requested, an ignored repeat
    // would look the same as an accepted one.
    key.repeat = true;
    fb.main->input(key);
    EXPECT_FALSE(fb.flight->pulse_requested) << "a repeat asks for nothing";
    key.repeat = false;
    fb.main->input(key);
    EXPECT_TRUE(fb.flight->pulse_requested);
    key.scancode = scancode::left_shift;
    fb.main->input(key);
    EXPECT_TRUE(fb.flight->blink_requested);
}

TEST(FlightInput, HitsAButtonThroughTheFramesScale) {
    FlightBench fb;
    fb.bench.window.visible = {0, 0, 180, 320};
    fb.main->resized({180, 320});
    fb.main->tree.update_layout();
    ASSERT_NEAR(fb.main->interface_scale, 0.5, 1e-9);
    // The pause button at (300, 20) 44 x 44 in the frame sits at (150, 10) 22 x 22 on screen.
    EXPECT_TRUE(fb.main->_hits_button(fb.pause, {160, 20}));
    // Inside the button by frame coordinates, but on screen the button ends at x 172. The hit
    // above works because {160, 20} divided by the scale of 0.5 is {320, 40}.
    EXPECT_FALSE(fb.main->_hits_button(fb.pause, {320, 40}));
    fb.pause->hide();
    EXPECT_FALSE(fb.main->_hits_button(fb.pause, {160, 20}));
    EXPECT_FALSE(fb.main->_hits_button(nullptr, {160, 20}));
}

TEST(FlightInput, TheHealthBarFollowsTheAircraft) {
    FlightBench fb;
    auto hud = fb.main->flight_hud.lock();
    auto& track = hud->add<ui::Control>();
    // Fill and medkit are children of the track, so their positions count from its corner and not
    // from the frame's.
    auto& fill = track.add<ui::ColorRect>();
    auto& medkit = track.add<ui::Control>();
    fb.main->hud_health_track = track.weak();
    fb.main->hud_health_fill = fill.weak();
    fb.main->hud_medkit = medkit.weak();
    fb.flight->player_hp = fb.flight->player_max_hp / 4;
    fb.flight->medical_ready = true;
    fb.bench.frames(1);
    // Read after the frame, so that it is the rectangle the HUD has just followed, even if the
    // frame moved the aircraft.
    const Rect2 bar = fb.flight->player_health_rect();
    auto near = [](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
    EXPECT_TRUE(near(track.position(), bar.position));
    EXPECT_TRUE(near(track.size(), bar.size));
    EXPECT_NEAR(fill.width(), bar.size.x * 0.25f, 0.5f);
    EXPECT_TRUE(track.visible());
    // The medkit sits 3 px past the bar's end, centred on it for a height of 12: a bar 6 px high
    // would put it at y -3.
    EXPECT_TRUE(near(medkit.position(), Vec2(bar.size.x + 3.0f, (bar.size.y - 12.0f) * 0.5f)));
    EXPECT_TRUE(medkit.visible());
    fb.flight->story_aircraft_offset = {0, 30};
    fb.bench.frames(1);
    EXPECT_FALSE(track.visible()) << "hidden while the story moves the aircraft";
}

}  // namespace
}  // namespace tolvane
