/*
 * Exercises what one tick does to the aircraft: steering by drag, keys, target or mouse, then
 * lean, recoil, and the clocks with their telemetry. Each flight test starts a run on the small
 * rules table, sets an input or a field and steps, so the expected values can be worked out by
 * hand from a speed of 300 a second, or 5 a tick. The sources of movement have an order: a pending
 * drag wins over keys, and keys win over a target. The recoil curve is also checked as a plain
 * function, without a flight.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flight/flight.h"
#include "flight_test_support.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// A T01 run that has just begun, with no profile attached, so the aircraft's values come from the
// table alone. The constructor uses EXPECT because GoogleTest's fatal checks return from the
// function and cannot be used in a constructor.
struct TickBench : FlightBench {
    TickBench() : FlightBench(rules_root()) { EXPECT_TRUE(flight->begin("T01", 5, "r")); }
};

TEST(FlightTick, RunStartReadsTheAircraftAndTheConstants) {
    TickBench bench;
    const Flight& flight = *bench.flight;
    // Base 100 x 100 points, hp factor 1.2; attack 10 x 100, factor 0.9; speed 300 x 1.0.
    EXPECT_EQ(flight.player_max_hp, 12000);
    EXPECT_EQ(flight.player_hp, 12000);
    EXPECT_EQ(flight.player_attack, 900);
    EXPECT_EQ(flight.player_speed, 300);
    EXPECT_DOUBLE_EQ(flight.drag_gain, 1.0);
    EXPECT_EQ(flight.radius, 6);
    EXPECT_EQ(flight.fire_ticks, 8);
    EXPECT_EQ(flight.player, (Vec2{180.0f, 527.0f}));
    // Target and aircraft start at the same point; otherwise the aircraft would set off by itself
    // at the first tick.
    EXPECT_EQ(flight.target, flight.player);
    EXPECT_EQ(flight.equipment_attack_base, 900);
    EXPECT_FALSE(flight.player_nominal_body.empty());
    EXPECT_GT(flight.player_reference_width, 0.0);
}

// Left and top limits are the radius of 6, and the right limit of 354 is 6 short of 360. The
// bottom limit of 620 comes from its own margin. A point already inside comes back unchanged.
TEST(FlightTick, ClampUsesTheRadiusAndTheBottomMargin) {
    TickBench bench;
    const Flight& flight = *bench.flight;
    EXPECT_EQ(flight._clamp_player({-50.0f, -50.0f}), (Vec2{6.0f, 6.0f}));
    EXPECT_EQ(flight._clamp_player({999.0f, 999.0f}), (Vec2{354.0f, 620.0f}));
    EXPECT_EQ(flight._clamp_player({100.0f, 300.0f}), (Vec2{100.0f, 300.0f}));
}

// A drag is relative: the finger's movement is added to the aircraft's position, which does not
// jump to the finger. The finger goes from (200, 600) to (100, 300), so the aircraft goes from
// (180, 527) to (80, 227).
TEST(FlightTick, ADragMovesInOneTick) {
    TickBench bench;
    Flight& flight = *bench.flight;
    const Vec2 start = flight.player;
    ASSERT_TRUE(flight.begin_drag(0, {200.0f, 600.0f}));
    EXPECT_FALSE(flight.begin_drag(1, {10.0f, 10.0f}));  // a second touch is ignored
    flight.drag_to({100.0f, 300.0f});
    EXPECT_TRUE(flight.drag_pending);
    const Vec2 goal = flight._clamp_player(start + Vec2{-100.0f, -300.0f});
    EXPECT_EQ(flight.target, goal);
    // Keys held at the same time lose to the pending drag for this tick.
    flight.set_input({.steer_x = 1});
    flight.step();
    EXPECT_EQ(flight.player, goal);
    // The tick covers more than 300 units at once, far beyond the 5 of normal flight. The starting
    // point is therefore kept and the move marked as swept, so the path between the two ends is
    // not lost.
    EXPECT_EQ(flight.player_before_drag, start);
    EXPECT_TRUE(flight.swept_drag);
    EXPECT_FALSE(flight.drag_pending);

    // After the release the last movement still applies at the next tick.
    flight.set_input({});
    flight.drag_to({110.0f, 300.0f});
    // Release frees the touch but must not drop the movement still waiting. The finger went from x
    // = 100 over 110 to 120, and the next step applies the whole 20.
    flight.end_drag({120.0f, 300.0f});
    EXPECT_EQ(flight.touch_id, -1);
    flight.step();
    EXPECT_EQ(flight.player, (goal + Vec2{20.0f, 0.0f}));
}

TEST(FlightTick, KeysMoveAtTheAircraftSpeed) {
    TickBench bench;
    Flight& flight = *bench.flight;
    // Away from the edges, so the clamp cannot shorten a move.
    flight.player = flight.target = {180.0f, 300.0f};
    const float step = 300.0f / 60.0f;
    struct Case {
        TickInput input;
        Vec2 direction;
    };
    for (const Case& c : {Case{{.steer_x = -1}, {-1, 0}}, Case{{.steer_x = 1}, {1, 0}},
                          Case{{.steer_y = -1}, {0, -1}}, Case{{.steer_y = 1}, {0, 1}}}) {
        flight.set_input(c.input);
        const Vec2 before = flight.player;
        flight.target = {0.0f, 0.0f};  // a stale target loses to the keys
        flight.step();
        EXPECT_NEAR((flight.player - before).x, c.direction.x * step, 1e-4);
        EXPECT_NEAR((flight.player - before).y, c.direction.y * step, 1e-4);
        // The target is pulled along with the aircraft. If it stayed behind, letting go of the
        // keys would send the aircraft back to it.
        EXPECT_EQ(flight.target, flight.player);
    }
    // Diagonals are as fast as straight moves; opposite keys cancel.
    flight.set_input({.steer_x = 1, .steer_y = -1});
    Vec2 before = flight.player;
    flight.step();
    // Without scaling, a diagonal would cover 5 on both axes, about 7.07 in all; the length has to
    // stay 5.
    EXPECT_NEAR((flight.player - before).length(), step, 1e-4);
    // The input carries the net direction, so two opposite keys arrive as 0.
    flight.set_input({.steer_x = 0});  // left and right held
    before = flight.player;
    flight.step();
    EXPECT_EQ(flight.player, before);
    EXPECT_FALSE(flight.swept_drag);
}

// The distance is 12 at 5 a tick: y goes 300, 295, 290, 288. The last step is cut to 2 so that the
// aircraft does not overshoot and swing around the target.
TEST(FlightTick, ATargetIsApproachedAtTheAircraftSpeed) {
    TickBench bench;
    Flight& flight = *bench.flight;
    flight.player = {100.0f, 300.0f};
    flight.target = {100.0f, 288.0f};
    flight.step();
    EXPECT_EQ(flight.player, (Vec2{100.0f, 295.0f}));
    flight.step();
    flight.step();
    EXPECT_EQ(flight.player, (Vec2{100.0f, 288.0f}));  // stops on the target
}

TEST(FlightTick, MouseSteersOnlyWhenItsInputSaysSoInAChapterFlight) {
    TickBench bench;
    Flight& flight = *bench.flight;
    const Vec2 start = flight.target;
    // Even on a Windows host the flight steers by its input alone (the shell sets the flag).
    bench.host.set_platform(false, false, true);
    flight.mouse_motion({10.0f, -10.0f}, true);
    EXPECT_EQ(flight.target, start);

    flight.set_input({.mouse_steer = true});
    flight.mouse_motion({10.0f, -10.0f}, false);
    EXPECT_EQ(flight.target, start);  // no button held
    flight.mouse_motion({10.0f, -10.0f}, true);
    EXPECT_EQ(flight.target, (start + Vec2{10.0f, -10.0f}));
    EXPECT_FALSE(flight.drag_pending);  // it flies there at its own speed
    flight.pause(true);
    flight.mouse_motion({10.0f, 0.0f}, true);
    // Before the pause the target was 10 units off on both axes. Pausing sets it back to the
    // aircraft, and the movement made during the pause is ignored, so resuming does not start an
    // old move.
    EXPECT_EQ(flight.target, flight.player);
}

TEST(FlightTick, LeanFollowsMovementAndRelaxes) {
    TickBench bench;
    Flight& flight = *bench.flight;
    flight.player = flight.target = {180.0f, 300.0f};
    flight.set_input({.steer_x = 1});
    flight.step();
    // The lean eases towards the full value of 1 and covers 1 - exp(-0.2), about 0.181, of the way
    // in the first tick. Roll and bank are fixed shares of it, 36 and 3 degrees in radians at full
    // lean.
    EXPECT_NEAR(flight.player_lean.x, 0.18126924692201818, 1e-6);
    EXPECT_NEAR(flight.player_roll, 0.6283185307179586 * flight.player_lean.x, 1e-6);
    EXPECT_NEAR(flight.player_bank, 0.05235987755982989 * flight.player_lean.x, 1e-6);
    EXPECT_EQ(flight.player_pitch, 0.0);
    EXPECT_FALSE(flight.player_collision_body.empty());
    flight.set_input({});
    for (int i = 0; i < 200; ++i) flight.step();
    // Easing alone would only come closer and closer to 0, so exact equality requires that a tiny
    // remainder is set to 0.
    EXPECT_EQ(flight.player_lean, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(flight.player_roll, 0.0);

    // Reduced effects keep the hull level.
    flight.reduced_effects = true;
    flight.set_input({.steer_x = 1});
    flight.step();
    EXPECT_EQ(flight.player_lean, (Vec2{0.0f, 0.0f}));
}

TEST(FlightTick, PlayerBodyTurnsWithTheBankWithoutPoses) {
    TickBench bench;
    Flight& flight = *bench.flight;
    const BodyShapes level = flight.player_nominal_body;
    ASSERT_FALSE(level.empty());
    flight.player = flight.target = {180.0f, 300.0f};
    flight.set_input({.steer_x = 1});
    for (int i = 0; i < 10; ++i) flight.step();
    // Fatal, because the first point of the first shape is read from both bodies below.
    ASSERT_EQ(flight.player_body.size(), level.size());
    const double bank = flight.player_bank;
    ASSERT_GT(bank, 0.0);
    const auto& point = level[0][0];
    const auto& turned = flight.player_body[0][0];
    // The usual rotation by the bank angle about the aircraft's own centre; the body is kept
    // relative to that centre, so the flight to the right does not enter into it.
    EXPECT_NEAR(turned.x, point.x * std::cos(bank) - point.y * std::sin(bank), 1e-4);
    EXPECT_NEAR(turned.y, point.x * std::sin(bank) + point.y * std::cos(bank), 1e-4);
}

TEST(FlightTick, RecoilStrengthTable) {
    // The push rises to 1 over two ticks, then falls over six along 1 - (3t^2 - 2t^3) with t =
    // (age - 2) / 6. At age 3, t is 1/6 and the value 0.925926; at age 8 it is 0.
    const double from_rest[] = {0.0, 0.5, 1.0, 0.925926, 0.740741, 0.5, 0.259259, 0.074074, 0.0};
    for (int age = 0; age <= 8; ++age) EXPECT_NEAR(PlayerRecoil::strength(age), from_rest[age], 1e-6) << age;
    EXPECT_EQ(PlayerRecoil::strength(-1), 0.0);
    EXPECT_EQ(PlayerRecoil::strength(20, 0.7), 0.0);
    // A kick from a push already under way starts from it.
    EXPECT_NEAR(PlayerRecoil::strength(0, 0.6), 0.6, 1e-12);
    // Halfway through the rise, the push is halfway from its start to 1: 0.6 + 0.4 / 2 = 0.8. A
    // start above 1 is held at 1, as the next line shows.
    EXPECT_NEAR(PlayerRecoil::strength(1, 0.6), 0.8, 1e-12);
    EXPECT_NEAR(PlayerRecoil::strength(0, 3.0), 1.0, 1e-12);

    const Vec2 size{45.333336f, 45.333336f};
    // Age 2 is the peak, so this is the full pose: pushed back by 0.045 of the size, 45.3333 x
    // 0.045 = 2.04, a little wider and a little shorter.
    const PlayerRecoil::Pose full = PlayerRecoil::pose(2, 0.0, size, 0.0, false);
    EXPECT_NEAR(full.offset.x, 0.0, 1e-6);
    EXPECT_NEAR(full.offset.y, 2.04, 1e-4);
    EXPECT_NEAR(full.scale.x, 1.018, 1e-6);
    EXPECT_NEAR(full.scale.y, 0.965, 1e-6);
    const PlayerRecoil::Pose quiet = PlayerRecoil::pose(2, 0.0, size, 0.0, true);
    EXPECT_EQ(quiet.offset, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(quiet.scale, (Vec2{1.0f, 1.0f}));
}

TEST(FlightTick, RecoilKickStartsFromThePresentPush) {
    TickBench bench;
    Flight& flight = *bench.flight;
    flight._kick_player_recoil();
    EXPECT_EQ(flight.player_recoil_at, 0);
    EXPECT_EQ(flight.player_recoil_initial, 0.0);  // from rest
    flight.step();
    flight._kick_player_recoil();
    EXPECT_EQ(flight.player_recoil_at, 1);
    // One tick after the first kick the push stands at 0.5. The second kick starts there, so the
    // hull does not snap back to rest between quick shots.
    EXPECT_NEAR(flight.player_recoil_initial, 0.5, 1e-12);
    // No kick while suspended or with reduced effects.
    flight.pause(true);
    flight._kick_player_recoil();
    EXPECT_EQ(flight.player_recoil_at, 1);
}

TEST(FlightTick, SizesAndPorts) {
    TickBench bench;
    Flight& flight = *bench.flight;
    EXPECT_NEAR(flight.player_sprite_size().x, 45.3333, 1e-3);
    EXPECT_NEAR(flight.player_display_size().y, 49.8667, 1e-3);
    // Without poses the port is the offset at two thirds, about the aircraft.
    const Vec2 port = flight._player_port(Flight::PRIMARY_PORT);
    EXPECT_NEAR(port.x, flight.player.x, 1e-4);
    EXPECT_NEAR(port.y, flight.player.y - 8.0f, 1e-4);
    EnemyRecord ordinary;
    EXPECT_DOUBLE_EQ(flight._enemy_display_scale(ordinary), 1.2);
    EnemyRecord boss;
    boss.boss = true;
    EXPECT_DOUBLE_EQ(flight._enemy_display_scale(boss), 1.0);
}

// One second of flight is 60 ticks, and a snapshot every sixth tick makes 10. The counter is
// connected after begin, so the opening snapshot is not among them.
TEST(FlightTick, ChapterClocksRunTogetherAndTelemetryEverySixthTick) {
    TickBench bench;
    Flight& flight = *bench.flight;
    int snapshots = 0;
    flight.telemetry.connect([&snapshots](const TelemetrySnapshot&) { ++snapshots; });
    for (int i = 0; i < 60; ++i) flight.fixed_step();
    EXPECT_EQ(flight.tick, 60);
    EXPECT_EQ(flight.run_tick, 60);
    EXPECT_EQ(snapshots, 10);
    EXPECT_TRUE(flight.render_dirty);
    flight.pause(true);
    flight.fixed_step();
    EXPECT_EQ(flight.run_tick, 60);
}

}  // namespace
}  // namespace tolvane
