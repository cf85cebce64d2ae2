// Carriers: when their sortie cycle runs, how many fighters they may have out, how the bays open,
// fan and launch, and the doors and hull details drawn over the hull in flight and in portraits.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_carrier.h"
#include "enemies/fleet_details.h"
#include "flight/flight_digest.h"
#include "flight/headless_run.h"
#include "platform/canvas.h"
#include "platform/scratch_folder.h"
#include "services/flight_data.h"
#include "services/headless_game.h"

namespace tolvane {
namespace {

namespace Carrier = EnemyCarrier;
using testing::EmptiedFlightBench;
using testing::FlightBench;

// The emptied S01 flight, flying an ordinary wave.
struct CarrierBench : EmptiedFlightBench {
    CarrierBench() {
        Flight& f = *flight;
        f.state = FlightState::flying;
        f.player_hp = 100;
        f.wave_clear_pending = false;
        // Carriers stand still in a boss wave, so without an ordinary encounter the phases would
        // not move and run_to would give up.
        f.wave["encounter"] = "ordinary";
    }

    // A carrier of hull `id` at (180, 200) whose definition is the packaged one with `changes`.
    EnemyRecord& carrier(const std::string& id = "E13", const Json& changes = Json::object()) {
        EnemyRef e = add_hull(id, {180.0f, 200.0f});
        // A launched fighter takes its source wave from the carrier and is counted in that wave's
        // total.
        e->source_wave = flight->wave_index;
        e->definition = data->entry("enemies", id);
        for (const auto& [key, value] : changes.items()) {
            // A null in `changes` removes the key, which is how a case gets a hull with hangars
            // but no sortie_ticks; any other value replaces or adds it.
            if (value.is_null())
                e->definition.erase(key);
            else
                e->definition[key] = value;
        }
        // The box reaches 30 to every side of the position, which sets how near an edge a carrier
        // may come before it counts as partly off the screen.
        e->body_bounds = Rect2{{-30.0f, -30.0f}, {60.0f, 60.0f}};
        return *e;
    }

    // A live fighter of the carrier already out.
    void fighter_out(const EnemyRecord& carrier) {
        // The record goes straight into the enemy list without a launch, so it has a
        // carrier_serial, which makes it count towards that carrier's limit, but no launch_lane.
        // That missing lane tells it from a fighter the bays sent out.
        auto e = std::make_shared<EnemyRecord>();
        e->id = "E19";
        e->serial = ++flight->serial;
        e->pos = {40.0f, 400.0f};
        e->hp = e->max_hp = 10;
        e->carrier_serial = carrier.serial;
        flight->enemies.push_back(e);
    }

    // The fighters of the carrier that entered after `before` enemies.
    std::vector<EnemyRef> launched(const EnemyRecord& carrier, std::size_t before) const {
        // This relies on new enemies being appended and none removed since `before` was taken.
        // Fighters put out by hand after that point are found too.
        std::vector<EnemyRef> found;
        for (std::size_t i = before; i < flight->enemies.size(); ++i) {
            if (flight->enemies[i]->carrier_serial == carrier.serial) found.push_back(flight->enemies[i]);
        }
        return found;
    }

    // Runs the carrier step until the carrier's phase reaches `phase`.
    void run_to(EnemyRecord& carrier, std::int64_t phase) {
        // The loop tests the phase before it steps, so a carrier already there does not move. A
        // step deals with the current phase and then raises it: what happens in phase 18 shows
        // once the carrier stands at 19. The guard ends the loop for a carrier whose phase is
        // held.
        for (int guard = 0; carrier.carrier_phase != phase && guard < 1000; ++guard) {
            ++flight->run_tick;
            Carrier::advance(*flight);
        }
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_EQ(carrier.carrier_phase, phase);
    }

    static Json batch(std::int64_t bays, std::int64_t sortie_ticks = 60) {
        Json hangars = Json::array();
        // Bays are placed as fractions from left to right, at x of -0.3, -0.1, 0.1 and so on.
        for (std::int64_t i = 0; i < bays; ++i) hangars.push_back(Json::array({-0.3 + 0.2 * i, 0.3}));
        return Json{{"hangars", hangars}, {"sortie_ticks", sortie_ticks}};
    }
};

TEST(Carriers, OnlyTheCarrierHullAndHullsWithHangarsAreCarriers) {
    CarrierBench b;
    // E13 is a carrier by its hull and E22 by the hangars in its definition; E24 has neither.
    EXPECT_TRUE(Carrier::is_carrier(b.carrier("E13")));
    EXPECT_TRUE(Carrier::is_carrier(b.carrier("E22")));
    EXPECT_FALSE(Carrier::is_carrier(b.carrier("E24")));
}

TEST(Carriers, ACarrierOutOfPlayKeepsItsPhase) {
    struct Case {
        const char* name;
        float y;  // carrier position
        bool frozen;
        bool returning;
        bool ordinary;  // the wave's encounter
        std::int64_t phase_after;
    };
    // The first case is the control, the only one whose phase moves. At y = 10 the box reaches
    // from -20 to 40, and 12 short of the bottom it runs 18 past the edge, so partly visible
    // carriers wait.
    const std::vector<Case> cases = {
        {"wholly on screen", 200.0f, false, false, true, 6},
        {"half over the top edge", 10.0f, false, false, true, 5},
        {"half over the bottom edge", Flight::ARENA.y - 12.0f, false, false, true, 5},
        {"frozen", 200.0f, true, false, true, 5},
        {"returning", 200.0f, false, true, true, 5},
        {"in a boss wave", 200.0f, false, false, false, 5},
    };
    for (const Case& c : cases) {
        CarrierBench b;
        EnemyRecord& e = b.carrier();
        // No bay is checked or launched in phase 5, so a single step changes nothing but the
        // phase.
        e.carrier_phase = 5;
        e.pos.y = c.y;
        if (c.frozen) e.frozen_until = b.flight->run_tick + 100;
        e.returning = c.returning;
        if (!c.ordinary) b.flight->wave["encounter"] = "boss";
        Carrier::advance(*b.flight);
        EXPECT_EQ(e.carrier_phase, c.phase_after) << c.name;
    }
}

TEST(Carriers, AStaggeredCarrierLaunchesBayZeroAt18AndBayOneAt34) {
    struct Case {
        const char* name;
        std::string id;
        Json changes;
    };
    // A carrier with hangars but no positive cycle length runs the staggered cycle.
    const std::vector<Case> cases = {
        {"the carrier hull", "E13", Json::object()},
        {"hangars marked staggered", "E22", Json{{"staggered_hangars", true}}},
        {"hangars without sortie_ticks", "E22", Json{{"sortie_ticks", nullptr}}},
        {"hangars with sortie_ticks 0", "E22", Json{{"sortie_ticks", 0}}},
    };
    for (const Case& c : cases) {
        CarrierBench b;
        EnemyRecord& e = b.carrier(c.id, c.changes);
        // All four must fall back to the staggered cycle: a batch needs hangars, a positive
        // sortie_ticks and no staggered mark.
        ASSERT_FALSE(Carrier::_batch_sortie(e)) << c.name;
        const std::size_t before = b.flight->enemies.size();
        // At 18 the launch phase has been reached but not yet handled; one more step sends out bay
        // 0. The same pair of checks at 34 and 35 pins bay 1, 16 ticks later.
        b.run_to(e, 18);
        EXPECT_TRUE(b.launched(e, before).empty()) << c.name;
        b.run_to(e, 19);
        std::vector<EnemyRef> out = b.launched(e, before);
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0]->id, "E19");
        EXPECT_EQ(out[0]->launch_lane, 0);
        // The two bays turn their fighters to opposite sides, and the models alternate with the
        // lane.
        EXPECT_EQ(out[0]->launch_turn, 0.3);
        b.run_to(e, 34);
        EXPECT_EQ(b.launched(e, before).size(), 1u) << c.name;
        b.run_to(e, 35);
        out = b.launched(e, before);
        ASSERT_EQ(out.size(), 2u) << c.name;
        EXPECT_EQ(out[1]->id, "E20");
        EXPECT_EQ(out[1]->launch_lane, 1);
        EXPECT_EQ(out[1]->launch_turn, -0.3);
        // The cycle is 132 ticks long.
        b.run_to(e, 131);
        // From 131 a single step wraps to 0. The count below shows that the wrap itself launches
        // nothing.
        b.run_to(e, 0);
        EXPECT_EQ(b.launched(e, before).size(), 2u) << c.name;
    }
}

TEST(Carriers, NoMoreThanSixFightersOfOneCarrierAreOutOrQueued) {
    struct Case {
        const char* name;
        Json changes;  // E13 when null, else E22 with these keys
        int alive;
        int queued;
        std::size_t launched;
    };
    // A launch is allowed while fighters out, fighters queued and new ones come to 6 or fewer. A
    // staggered bay asks for one, a batch for all its bays at once: with 5 out, 5 + 2 = 7 refuses
    // the whole batch rather than sending one.
    const std::vector<Case> cases = {
        {"staggered, 5 out: one more", nullptr, 5, 0, 1},
        {"staggered, 6 out: none", nullptr, 6, 0, 0},
        {"staggered, 5 out and 1 queued to come back: none", nullptr, 5, 1, 0},
        {"batch of 2, 4 out: both", CarrierBench::batch(2), 4, 0, 2},
        {"batch of 2, 5 out: none", CarrierBench::batch(2), 5, 0, 0},
        {"batch of 2, 4 out and 1 queued: none", CarrierBench::batch(2), 4, 1, 0},
    };
    for (const Case& c : cases) {
        CarrierBench b;
        EnemyRecord& e = c.changes.is_null() ? b.carrier("E13") : b.carrier("E22", c.changes);
        for (int i = 0; i < c.alive; ++i) b.fighter_out(e);
        for (int i = 0; i < c.queued; ++i) {
            auto request = std::make_shared<SpawnRequest>();
            request->enemy = "E19";
            // The due tick lies far ahead, so the request stays in the queue and counts there
            // through its carrier_serial.
            request->due = 100000;
            request->serial = 900 + i;
            request->carrier_serial = e.serial;
            b.flight->spawn_plan.push_back(request);
        }
        // Taken after the fighters above were added, so that they are not mistaken for launches.
        const std::size_t before = b.flight->enemies.size();
        b.run_to(e, 19);
        EXPECT_EQ(b.launched(e, before).size(), c.launched) << c.name;
        // A bay blocked at its check stays shut for the cycle.
        EXPECT_EQ(e.carrier_blocked != 0, c.launched == 0) << c.name;
    }
}

TEST(Carriers, NoFighterGoesWithoutAFreeAircraftSlot) {
    CarrierBench b;
    EnemyRecord& e = b.carrier();
    EXPECT_TRUE(Carrier::_can_deploy(*b.flight, e.serial, 1));
    while (b.flight->_new_aircraft_slots() > 0) b.fighter_out(b.carrier("E24"));
    // The loop gave each filler to a new E24 hull, so this carrier still has no fighter of its own
    // and its limit of six is untouched. The refusal can come only from the aircraft slots.
    EXPECT_FALSE(Carrier::_can_deploy(*b.flight, e.serial, 1));
}

TEST(Carriers, ABatchLaunchFansItsFightersFromPlusToMinus034) {
    struct Case {
        std::int64_t bays;
        std::vector<double> yaws;
    };
    // The yaws are spread evenly from 0.34 down to -0.34, so three bays are 0.34 apart and two are
    // 0.68. A single bay has no spread to divide and takes the first value, not the middle.
    for (const Case& c : {Case{3, {0.34, 0.0, -0.34}}, Case{2, {0.34, -0.34}}, Case{1, {0.34}}}) {
        CarrierBench b;
        EnemyRecord& e = b.carrier("E22", CarrierBench::batch(c.bays));
        // A yaw other than 0 shows that the fan is added to the carrier's own: three bays give
        // 0.44, 0.10 and -0.24.
        e.pose_yaw = 0.1;
        ASSERT_TRUE(Carrier::_batch_sortie(e));
        const std::size_t before = b.flight->enemies.size();
        b.run_to(e, 18);
        EXPECT_TRUE(b.launched(e, before).empty());
        b.run_to(e, 19);
        const std::vector<EnemyRef> out = b.launched(e, before);
        ASSERT_EQ(out.size(), c.yaws.size()) << c.bays;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(*out[i]->launch_yaw, 0.1 + c.yaws[i], 1e-9) << c.bays << " bay " << i;
            // Batch fighters get their direction from launch_yaw alone, where staggered ones carry
            // a turn of 0.3 or -0.3.
            EXPECT_EQ(out[i]->launch_turn, 0.0);
            EXPECT_EQ(out[i]->id, i % 2 == 0 ? "E19" : "E20");
            EXPECT_EQ(out[i]->experience_weight, 0.25);
        }
        // The cycle wraps at the definition's sortie_ticks.
        b.run_to(e, 59);
        b.run_to(e, 0);
    }
}

TEST(Carriers, ALaunchCountsTheFighterInTheWaveAndTheRun) {
    CarrierBench b;
    EnemyRecord& e = b.carrier();
    // The three totals are read before the launch because a fighter from a bay was not in them;
    // each must grow by exactly one, or the wave and run counts would disagree with the enemies
    // that appeared.
    const std::int64_t wave_total = b.flight->wave_total;
    const std::int64_t wave_count = b.flight->wave_totals[e.source_wave];
    const std::int64_t planned = b.flight->planned_run_enemies;
    std::vector<std::string> cues;
    // The gain is cut to a whole number to make a plain text for comparison. The group must be the
    // new fighter's serial, and the list must hold this one cue.
    b.flight->audio_requested.connect([&](const std::string& id, const std::string& group, double gain) {
        cues.push_back(id + "/" + group + "/" + std::to_string(static_cast<int>(gain)));
    });
    const std::size_t before = b.flight->enemies.size();
    b.run_to(e, 19);
    const std::vector<EnemyRef> out = b.launched(e, before);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(b.flight->wave_total, wave_total + 1);
    EXPECT_EQ(b.flight->wave_totals[e.source_wave], wave_count + 1);
    EXPECT_EQ(b.flight->planned_run_enemies, planned + 1);
    EXPECT_TRUE(out[0]->appearance_at.has_value());
    EXPECT_EQ(out[0]->source_wave, e.source_wave);
    EXPECT_EQ(cues, std::vector<std::string>{"BT_ENEMY_FIRE/" + std::to_string(out[0]->serial) + "/-12"});
    // The fighter leaves from its bay.
    const Vec2 size =
        b.data->sprite_size("E13", {60.0f, 60.0f}) *
        static_cast<float>(Flight::ENTITY_DRAW_SCALE * e.visual_scale * b.flight->_enemy_display_scale(e));
    // The expected point is worked out from the carrier's drawn size, since bays are fractions of
    // the sprite: sprite size times the draw scale, the hull's own scale and its display scale.
    // Bay 0 lies to the left of the centre and below it, as y grows downwards.
    const Vec2 bay = Carrier::_port(*b.poses, e, 0, e.pos, size, 0.0, 0.0);
    EXPECT_NEAR(out[0]->start.x, bay.x, 1e-3);
    EXPECT_LT(bay.x, e.pos.x);
    EXPECT_GT(bay.y, e.pos.y);
}

// The opacity of the glow of bay `bay` drawn at the carrier's phase.
float bay_glow(CarrierBench& b, const EnemyRecord& e, std::size_t bay) {
    RecordingCanvas canvas;
    Carrier::draw_hangars(canvas, *b.poses, e, e.pos, {100.0f, 100.0f});
    std::vector<const RecordingCanvas::Command*> glows;
    for (const auto& command : canvas.commands()) {
        // The glows are the circles among the recorded commands, one per bay in bay order.
        if (command.kind == RecordingCanvas::Kind::circle) glows.push_back(&command);
    }
    EXPECT_EQ(glows.size(), 2u);
    // The -1 stands for a missing glow. It lies outside the range of an opacity, so the callers'
    // checks fail on it instead of reading past the list.
    return glows.size() > bay ? glows[bay]->colors.at(0).a : -1.0f;
}

TEST(Carriers, BayOneOpensFromPhase16IsOpenAt34AndShutAt58) {
    struct Case {
        std::int64_t phase;
        double open;  // of bay 1
    };
    // Bay 1 opens over the 18 ticks from 16 to 34 and shuts over the 24 from 34 to 58, so it is
    // half open at 25 and at 46. The glow is 0.18 times the opening: 0.09 at half, 0.18 when fully
    // open.
    const std::vector<Case> cases = {{0, 0.0},  {16, 0.0}, {25, 0.5}, {34, 1.0},
                                     {46, 0.5}, {58, 0.0}, {90, 0.0}};
    for (const Case& c : cases) {
        CarrierBench b;
        EnemyRecord& e = b.carrier();
        e.carrier_phase = c.phase;
        EXPECT_NEAR(bay_glow(b, e, 1), 0.18 * c.open, 1e-6) << c.phase;
    }
    // Just after its check the bay has begun to open.
    CarrierBench b;
    EnemyRecord& e = b.carrier();
    e.carrier_phase = 17;
    EXPECT_GT(bay_glow(b, e, 1), 0.0f);
    // A blocked bay stays shut.
    e.carrier_phase = 34;
    // Each bay has a bit in carrier_blocked: 2 is bit 1, so bay 1 is held shut. Bay 0 is
    // unaffected and at 34 has not finished closing.
    e.carrier_blocked = 2;
    EXPECT_EQ(bay_glow(b, e, 1), 0.0f);
    EXPECT_GT(bay_glow(b, e, 0), 0.0f);
}

TEST(Carriers, ASlotFilledBetweenCheckAndLaunchOpensTheBayEmpty) {
    CarrierBench b;
    EnemyRecord& e = b.carrier();
    // With 4 out both checks pass, since each sees 4 + 1 = 5: bay 0 has not launched when bay 1 is
    // checked at 16.
    for (int i = 0; i < 4; ++i) b.fighter_out(e);
    const std::size_t before = b.flight->enemies.size();
    b.run_to(e, 17);  // bay 0 checked at 0, bay 1 at 16: both clear
    EXPECT_EQ(e.carrier_blocked, 0);
    // These two bring the carrier to its limit of 6 after both checks but before the first launch
    // at 18. The launch must test the limit again, or 8 would be out.
    b.fighter_out(e);
    b.fighter_out(e);
    b.run_to(e, 35);
    EXPECT_TRUE(b.launched(e, before).size() == 2u);  // the two fighters put out by hand
    for (const EnemyRef& f : b.launched(e, before)) EXPECT_FALSE(f->launch_lane.has_value());
    // The doors still open and close, empty.
    e.carrier_phase = 34;
    EXPECT_NEAR(bay_glow(b, e, 1), 0.18, 1e-6);
}

TEST(Carriers, APortraitShowsClosedBaysAndSteadyLamps) {
    for (const std::string id : {"E13", "E22"}) {
        CarrierBench b;
        // The record is not part of any flight and keeps its default phase, as a hull shown in a
        // portrait does.
        auto hull = std::make_shared<EnemyRecord>();
        hull->id = hull->asset = id;
        hull->definition = b.data->entry("enemies", id);
        RecordingCanvas canvas;
        Carrier::draw_hangars(canvas, *b.poses, *hull, {50.0f, 50.0f}, {100.0f, 100.0f});
        int strokes = 0;
        for (const auto& command : canvas.commands()) {
            // The glows are still drawn when the bays are shut, with an opacity of 0, so this
            // checks their colour and not their absence.
            if (command.kind == RecordingCanvas::Kind::circle) {
                EXPECT_EQ(command.colors.at(0).a, 0.0f) << id;
            }
            // The width of 1.8 picks out the bay strokes among the other lines; each bay has two.
            if (command.kind == RecordingCanvas::Kind::line && command.width == 1.8f) {
                EXPECT_NEAR(command.colors.at(0).a, 0.3f, 1e-6) << id;
                ++strokes;
            }
        }
        EXPECT_EQ(strokes, 2 * static_cast<int>(Carrier::_bays(*hull).size())) << id;

        canvas.clear();
        FleetDetails::draw(canvas, *b.poses, *b.data, *hull, {50.0f, 50.0f}, {100.0f, 100.0f}, 0, true);
        const std::size_t lamps = FleetDetails::lamps_of(id).size();
        std::size_t cores = 0;
        for (const auto& command : canvas.commands()) {
            if (command.kind != RecordingCanvas::Kind::circle) continue;
            const float a = command.colors.at(0).a;
            // A lamp is two circles, a core and a halo at a fifth of its opacity. When quiet the
            // core holds 0.38 and the halo 0.076; counting the cores shows that every lamp is
            // there.
            EXPECT_TRUE(std::fabs(a - 0.38f) < 1e-6 || std::fabs(a - 0.2f * 0.38f) < 1e-6) << id << " " << a;
            if (std::fabs(a - 0.38f) < 1e-6) ++cores;
        }
        EXPECT_EQ(cores, lamps) << id;
    }
}

TEST(FleetDetails, LampsFlashAtTheStartOfEachCycleOutOfStepPerHull) {
    struct Case {
        std::int64_t tick;
        std::int64_t serial;
        double pulse;  // of lamp 0
    };
    // stamp = tick + (serial mod 9) x 9; the cycle is 72 ticks, the flash fades from 7.2 to 18.72.
    const std::vector<Case> cases = {
        {0, 0, 1.0},  {7, 0, 1.0},  {19, 0, 0.28}, {71, 0, 0.28},
        {72, 0, 1.0}, {63, 1, 1.0}, {10, 1, 0.28}, {54, 2, 1.0},
    };
    // The serial shifts a hull within the cycle, so hulls of neighbouring serials flash 9 ticks
    // apart. Tick 63 with serial 1 gives stamp 72, the start of a new cycle at full brightness;
    // tick 10 gives 19, just past the fade, where the lamp rests at 0.28.
    for (const Case& c : cases) {
        CarrierBench b;
        auto hull = std::make_shared<EnemyRecord>();
        hull->id = hull->asset = "E17";
        hull->serial = c.serial;
        RecordingCanvas canvas;
        FleetDetails::draw(canvas, *b.poses, *b.data, *hull, {50.0f, 50.0f}, {60.0f, 60.0f}, c.tick, false);
        ASSERT_GE(canvas.commands().size(), 2u);
        // The halo is drawn first and the core over it, so command 1 is the core of lamp 0 and
        // command 0 its halo.
        EXPECT_NEAR(canvas.commands()[1].colors.at(0).a, c.pulse, 1e-6) << c.tick << " " << c.serial;
        EXPECT_NEAR(canvas.commands()[0].colors.at(0).a, 0.2 * c.pulse, 1e-6);
        EXPECT_NEAR(canvas.commands()[1].radius, 0.75f, 1e-6);  // 0.012 x 60 clamped up
    }
    // A hull without details draws none.
    CarrierBench b;
    auto plain = std::make_shared<EnemyRecord>();
    plain->id = plain->asset = "E01";
    RecordingCanvas canvas;
    FleetDetails::draw(canvas, *b.poses, *b.data, *plain, {50.0f, 50.0f}, {60.0f, 60.0f}, 0, false);
    EXPECT_TRUE(canvas.commands().empty());
}

TEST(FleetDetails, TheBombRacksOpenWithTheWarningAndCloseAfterTheDrop) {
    struct Case {
        const char* name;
        bool warning;
        std::optional<std::int64_t> dropped;
        std::int64_t tick;
        double opening;
    };
    // The racks open over 14 ticks from the warning's begin at 100, so 107 is half way. After a
    // drop they stay open for 8 ticks and close over 17 on the curve 3x² - 2x³: 16 ticks after it
    // x is 8 / 17, which leaves about 0.544, and at 25 they are shut.
    const std::vector<Case> cases = {
        {"no bombs", false, std::nullopt, 500, 0.0},
        {"warning shows", true, std::nullopt, 100, 0.0},
        {"warning half way", true, std::nullopt, 107, 0.5},
        {"warning 14 in", true, std::nullopt, 114, 1.0},
        {"8 after the drop", false, 200, 208, 1.0},
        {"16 after the drop", false, 200, 216, 1.0 - (3.0 * 64 / 289 - 2.0 * 512 / 4913)},
        {"25 after the drop", false, 200, 225, 0.0},
    };
    for (const Case& c : cases) {
        EnemyRecord hull;
        hull.id = hull.asset = "E25";
        if (c.warning) {
            hull.special_warning = SpecialWarning{};
            hull.special_warning->mode = "bomb";
            hull.special_warning->begins = 100;
        }
        hull.bomb_dropped_at = c.dropped;
        EXPECT_NEAR(FleetDetails::rack_opening(hull, c.tick), c.opening, 1e-6) << c.name;
    }
    // Open racks show their lamps; shut ones none.
    CarrierBench b;
    auto hull = std::make_shared<EnemyRecord>();
    hull->id = hull->asset = "E25";
    hull->bomb_dropped_at = 200;
    const auto lit = [&](std::int64_t tick) {
        RecordingCanvas canvas;
        FleetDetails::_bomb_racks(canvas, *b.poses, *hull, {50.0f, 50.0f}, {100.0f, 100.0f},
                                  FleetDetails::rack_opening(*hull, tick));
        return canvas.count(RecordingCanvas::Kind::circle);
    };
    // At 205 the drop is 5 ticks old and the racks are still fully open; at 230 it is 30 ticks
    // old, beyond the 25 they need to shut.
    EXPECT_EQ(lit(205), 2u);
    EXPECT_EQ(lit(230), 0u);
}

TEST(FleetDetails, RotorsTurnInFlightAndStandStillWhenQuiet) {
    struct Case {
        const char* asset;
        int blades;
    };
    for (const Case& c : {Case{"E24", 3}, Case{"E26", 4}}) {
        CarrierBench b;
        auto hull = std::make_shared<EnemyRecord>();
        hull->id = hull->asset = c.asset;
        const auto blades_at = [&](std::int64_t tick, bool quiet) {
            RecordingCanvas canvas;
            FleetDetails::draw(canvas, *b.poses, *b.data, *hull, {50.0f, 50.0f}, {100.0f, 100.0f}, tick,
                               quiet);
            std::vector<Vec2> first;
            for (const auto& command : canvas.commands()) {
                // Each blade is one polygon. Keeping the first alone means that even a turn by a
                // whole blade spacing would show, though the rotor as a whole would look the same.
                if (command.kind == RecordingCanvas::Kind::polygon && first.empty()) first = command.points;
            }
            EXPECT_EQ(canvas.count(RecordingCanvas::Kind::polygon), static_cast<std::size_t>(c.blades));
            return first;
        };
        // When quiet the tick has no effect on the blades, so two ticks give identical points; in
        // flight the same two ticks must differ.
        EXPECT_EQ(blades_at(0, true), blades_at(40, true)) << c.asset;
        EXPECT_NE(blades_at(0, false), blades_at(40, false)) << c.asset;
    }
}

TEST(FleetDetails, NoRotorShowsOnAHullBankedPastAbout79Point6Degrees) {
    // A content folder of our own whose E24 frames bank up to 82 degrees: the pose chosen for a
    // roll, not the roll itself, decides how far the hull's upright axis has turned away.
    ScratchFolder folder("rotor-poses");
    // An output stream does not create folders, so the data folder has to exist before the two
    // files are opened.
    std::filesystem::create_directories(folder.path() / "data");
    Json poses = Json::array();
    for (int slot = 0; slot < 13; ++slot) {
        // Slots 1 to 10 run from -30 to 24 degrees in steps of 6. The last two and the first are
        // set far steeper than their place in the row suggests, so a roll of 30 degrees picks a
        // frame that shows 78.
        const double degrees = slot == 12 ? 82.0 : slot == 11 ? 78.0 : slot == 0 ? -82.0 : (slot - 6) * 6.0;
        poses.push_back(Json{{"roll", degrees}, {"pitch", 0.0}});
    }
    // Each stream is a temporary that is destroyed at the end of its statement, which closes the
    // file. The content is therefore complete before the bench below is built on it.
    std::ofstream(folder.path() / "data" / "hull_poses.json") << Json{{"E24", {{"poses", poses}}}}.dump();
    std::ofstream(folder.path() / "data" / "flight.json")
        << Json{{"assets", {{"E24", {{"color", "#FF7AD0"}}}}}}.dump();
    FlightBench b(folder.path().string());
    struct Case {
        double roll_degrees;  // of the hull
        bool drawn;
    };
    // 30 picks the 78-degree frame (cos 0.208), 36 the 82-degree one (cos 0.139).
    for (const Case c : {Case{0.0, true}, Case{30.0, true}, Case{36.0, false}, Case{-36.0, false}}) {
        EnemyRecord hull;
        hull.id = hull.asset = "E24";
        hull.pose_roll = c.roll_degrees * std::numbers::pi / 180.0;
        RecordingCanvas canvas;
        FleetDetails::_rotor(canvas, *b.poses, hull, Color::white(), {50.0f, 50.0f}, {100.0f, 100.0f}, 0.0,
                             0.126, 3);
        // The limit lies where the cosine of the frame's roll is about 0.18. A roll of 36 degrees
        // would pass if measured itself, but its frame at 82 degrees does not, and -36 checks the
        // other side.
        EXPECT_EQ(canvas.count(RecordingCanvas::Kind::polygon), c.drawn ? 3u : 0u) << c.roll_degrees;
    }
}

TEST(Carriers, TheCampaignsCarriersLaunchTheirFightersInFlight) {
    // S22 fields the fortress carrier in its second wave and the deck carrier, all bays at once,
    // in its sixth. The launches are told apart by the ticks their fighters first appear on.
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    HeadlessRun run(game.services(), 7);
    ASSERT_TRUE(run.begin("S22"));
    std::map<std::int64_t, std::string> carriers;                  // serial -> hull
    std::map<std::int64_t, std::map<std::int64_t, int>> launches;  // carrier -> run tick -> fighters
    std::set<std::int64_t> seen;
    int flown = 0;
    for (int tick = 0; tick < 36000 && !run.result(); ++tick, ++flown) {
        // The run is stepped first and the enemies are read afterwards, so a fighter is found on
        // the very tick it entered.
        run.step();
        // The pilot is kept alive so the run reaches the carriers' waves.
        run.flight().player_hp = run.flight().player_max_hp;
        const Flight& f = run.flight();
        for (const EnemyRef& e : f.enemies) {
            // The hull is kept by serial, so a launch can still be matched to its carrier's model
            // after the carrier has left the list.
            if (Carrier::is_carrier(*e)) carriers.emplace(e->serial, e->id);
            // The order matters: a serial is put into `seen` only for an enemy with a carrier that
            // is not on a return pass. Each fighter is thus counted once, and one coming back does
            // not pass for a launch.
            if (!e->carrier_serial || e->return_pass || !seen.insert(e->serial).second) continue;
            ++launches[*e->carrier_serial][f.run_tick];
        }
        // The flight may end early once two carriers have launched and four fighters of an E22
        // shared a tick; otherwise it goes on to the tick limit or the run's result.
        if (launches.size() >= 2 && carriers.size() >= 2) {
            bool batch = false;
            for (const auto& [carrier, ticks] : launches)
                for (const auto& [at, count] : ticks)
                    batch = batch || (carriers[carrier] == "E22" && count == 4);
            if (batch) break;
        }
    }
    bool staggered = false, batch = false;
    for (const auto& [carrier, ticks] : launches) {
        for (const auto& [at, count] : ticks) {
            // E13's bays launch 16 ticks apart, so its fighters appear singly, while a batch puts
            // four under one tick.
            if (carriers[carrier] == "E13") staggered = staggered || count == 1;
            if (carriers[carrier] == "E22") batch = batch || count == 4;
        }
    }
    const std::string flight = "flown " + std::to_string(flown) + " ticks to wave " +
                               std::to_string(run.flight().wave_index) + ", " +
                               std::to_string(carriers.size()) + " carriers seen";
    EXPECT_TRUE(staggered) << flight;
    EXPECT_TRUE(batch) << flight;
}

// S22 flown with the pilot kept alive into its seventh wave, where the deck carrier launches all
// its bays at once: the digests every 600 ticks, and how many fighters left a fourth bay.
std::pair<std::vector<std::uint64_t>, int> fly_deck_carrier_wave() {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    HeadlessGame game(options);
    HeadlessRun run(game.services(), 7);
    EXPECT_TRUE(run.begin("S22"));
    std::vector<std::uint64_t> digests;
    std::set<std::int64_t> fourth_bay;
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers (some twenty times slower) the flights open the seventh wave afresh
    // and stop a while after the batch launch; the normal build flies the run from its start.
    constexpr bool stop_after_launch = true;
    // The index counts from 0, so 6 is the seventh wave. It is set before the wave is opened.
    run.flight().wave_index = 6;
    run.flight()._open_wave(false, false);
#else
    constexpr bool stop_after_launch = false;
#endif
    // -1 means that no fourth bay has launched yet.
    int launched_at = -1;
    for (int tick = 0; tick < 24000 && !run.result(); ++tick) {
        // The digest is taken before the step, so the first one covers the state at the start, and
        // a full flight of 24000 ticks gives 40.
        if (tick % 600 == 0) digests.push_back(flight_digest(run.flight()));
        // This comes after the digest so that the last multiple of 600 is still recorded. A launch
        // at tick 700 allows a stop from 1900 on, which means at 2400, with five digests.
        if (stop_after_launch && launched_at >= 0 && tick >= launched_at + 1200 && tick % 600 == 0) break;
        run.step();
        run.flight().player_hp = run.flight().player_max_hp;
        for (const EnemyRef& e : run.flight().enemies)
            if (e->launch_lane == 3) fourth_bay.insert(e->serial);
        // Only the first launch sets the tick; later ones must not push the stop further away.
        if (launched_at < 0 && !fourth_bay.empty()) launched_at = tick;
    }
    return {digests, static_cast<int>(fourth_bay.size())};
}

TEST(Carriers, TwoFlightsThroughABatchLaunchAreAlike) {
    const auto first = fly_deck_carrier_wave();
    const auto second = fly_deck_carrier_wave();
    // Without a launch from the fourth bay two equal flights would prove nothing about batches, so
    // the count must be above 0.
    EXPECT_GT(first.second, 0);
    EXPECT_EQ(first.second, second.second);
    // The sizes are asserted before the loop indexes both lists. The first unequal digest narrows
    // a difference down to the 600 ticks before it.
    ASSERT_EQ(first.first.size(), second.first.size());
    for (std::size_t i = 0; i < first.first.size(); ++i)
        EXPECT_EQ(first.first[i], second.first[i]) << "at tick " << 600 * i;
}

TEST(Carriers, TheDataCheckFlagsCarriersWhoseBatchCycleCannotRun) {
    struct Case {
        const char* name;
        Json definition;
        bool flagged;
    };
    const Json bays = Json::array({Json::array({-0.2, 0.3}), Json::array({0.2, 0.3})});
    // A batch launches in phase 18, and a cycle of n ticks has the phases 0 to n - 1. With 18 the
    // last phase is 17 and no fighter would ever leave; 19 is the shortest cycle that works. A
    // staggered hull has its own fixed cycle and needs no sortie_ticks.
    const std::vector<Case> cases = {
        {"no hangars", Json{{"hp", 10}}, false},
        {"hangars, no sortie_ticks", Json{{"hangars", bays}}, true},
        {"hangars, sortie_ticks 0", Json{{"hangars", bays}, {"sortie_ticks", 0}}, true},
        {"hangars, sortie_ticks as text", Json{{"hangars", bays}, {"sortie_ticks", "long"}}, true},
        {"hangars, sortie_ticks 18", Json{{"hangars", bays}, {"sortie_ticks", 18}}, true},
        {"hangars, sortie_ticks 19", Json{{"hangars", bays}, {"sortie_ticks", 19}}, false},
        {"hangars marked staggered", Json{{"hangars", bays}, {"staggered_hangars", true}}, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> faults = Carrier::sortie_faults(Json{{"EX", c.definition}});
        EXPECT_EQ(!faults.empty(), c.flagged) << c.name;
        if (!faults.empty()) {
            // Finding the text at position 0 means that the message starts with the id of the
            // definition it is about.
            EXPECT_EQ(faults[0].rfind("EX: ", 0), 0u) << c.name;
        }
    }
    // The packaged carriers all run as written.
    CarrierBench b;
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the messages themselves.
    EXPECT_EQ(Carrier::sortie_faults(b.data->records("enemies")), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvane
