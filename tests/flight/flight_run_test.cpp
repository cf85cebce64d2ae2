/*
 * Exercises the life of a run from begin through ticks, pause, finish and leave, for chapters as
 * well as the prologue. The tests drive a Flight built by FlightBench and then look straight at
 * its public state, its JSON output and the signals it emits. Packaged content is used where
 * shipped values matter, the small rules table where the numbers must stay fixed. Order counts in
 * the set-up: a profile is attached before begin, because begin reads it, and a listener that
 * wants begin's own signals is connected before it. Many tests write fields by hand to reach a
 * situation without flying to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "effects/aircraft_halo.h"
#include "flight/flight.h"
#include "flight/flight_digest.h"
#include "flight_test_support.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// Keeps what the flight emits as JSON, so that a test can count the fields and see whether a key
// is present at all. The handlers hold this, so a Recorder must stay where it was built for as
// long as the flight can still emit.
struct Recorder {
    explicit Recorder(Flight& flight) {
        flight.telemetry.connect([this](const TelemetrySnapshot& s) { snapshots.push_back(s.to_json()); });
        flight.finished.connect([this](const RunResult& r) { results.push_back(r.to_json()); });
    }
    std::vector<Json> snapshots;
    std::vector<Json> results;
};

// Uses digests of the flight's state instead of single fields, so a leftover in a field that no
// test names still shows up.
TEST(FlightRun, CreatedIdleAndHiddenAndAPlainBeginLeavesNoTraceOfIt) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    // Nothing runs or draws before the first begin; a step there changes nothing.
    const std::uint64_t idle = flight_digest(flight);
    // fixed_step checks the state itself, so a host loop may call it on a flight that has not
    // begun.
    flight.fixed_step();
    EXPECT_EQ(flight_digest(flight), idle);
    EXPECT_FALSE(flight.visible);
    EXPECT_TRUE(flight.chapter_id.empty());

    // After a run and a leave the next run starts exactly as on a new flight.
    FlightBench other(FlightBench::packaged_root());
    ASSERT_TRUE(flight.begin("S01", 9, "r1"));
    // 240 ticks are four seconds at 60 ticks a second, enough for the clocks and the run's state
    // to move away from their starting values.
    for (int i = 0; i < 240; ++i) flight.fixed_step();
    flight.leave();
    // Chapter, seed and receipt are the same on both flights, so a difference can come only from
    // what the first run left behind.
    ASSERT_TRUE(flight.begin("S01", 9, "r1"));
    ASSERT_TRUE(other.flight->begin("S01", 9, "r1"));
    EXPECT_EQ(first_difference({digest_parts(flight)}, {digest_parts(*other.flight)}, 0), "");
}

TEST(FlightRun, BeginOpensTheFirstWaveWithOneTelemetryAndTheTenStreams) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    // Must be connected before begin: the one snapshot counted below is sent during that call.
    Recorder recorder(flight);
    ASSERT_TRUE(flight.begin("S01", 7, "receipt-1"));

    EXPECT_EQ(flight.state, FlightState::flying);
    EXPECT_FALSE(flight.suspended);
    EXPECT_TRUE(flight.visible);
    EXPECT_EQ(flight.chapter_id, "S01");
    EXPECT_EQ(flight.run_id, "receipt-1");
    EXPECT_EQ(flight.wave_index, 0);
    EXPECT_EQ(flight.tick, 0);
    EXPECT_EQ(flight.run_tick, 0);
    ASSERT_EQ(recorder.snapshots.size(), 1u);
    // Pins the number of fields in a snapshot. Adding or removing one means changing this count
    // along with whatever reads the snapshot.
    EXPECT_EQ(recorder.snapshots[0].size(), 29u);
    EXPECT_FALSE(recorder.snapshots[0].contains("next_wave_seconds"));
    // The snapshot counts waves from 1 while wave_index counts from 0, so index 0 is reported as
    // wave 1.
    EXPECT_EQ(recorder.snapshots[0]["wave"], 1);

    std::vector<std::string> names;
    for (const auto& stream : flight.rng.streams()) names.emplace_back(stream.name());
    // The comparison is by position, so the order of the streams is pinned together with their
    // names.
    EXPECT_EQ(names, (std::vector<std::string>{"spawn", "attack", "upgrade", "crit", "pickup", "ricochet",
                                               "element", "blink", "freeze", "drone"}));
    // Streams are seeded from the seed, the chapter index 1 and wave number 1 only; the crit
    // stream has not drawn yet.
    EXPECT_EQ(flight.rng.state(Stream::crit), seed_for(7, 1, 1, CRIT_SALT));

    EXPECT_FALSE(flight.spawn_plan.empty());
    EXPECT_EQ(flight.wave_total, static_cast<std::int64_t>(flight.spawn_plan.size()));
    // source_wave counts from 0 like wave_index, so the opening wave's requests carry 0.
    for (const SpawnRef& request : flight.spawn_plan) EXPECT_EQ(request->source_wave, 0);
    EXPECT_EQ(weapon_table_json(flight.weapon_ranks), (Json{{"W01", 1}}));
    EXPECT_GT(flight.player_max_hp, 0);
    EXPECT_EQ(flight.player_hp, flight.player_max_hp);
    EXPECT_GT(flight.player_speed, 0);
    EXPECT_FALSE(flight.player_body.empty());
    // The halo behind the hull takes the aircraft's colour.
    ASSERT_NE(flight.player_halo, nullptr);
    EXPECT_TRUE(flight.player_halo->material.halo_only);
    EXPECT_EQ(flight.player_halo->material.color,
              Color::from_hex(json_string(flight.aircraft_definition, "color", "#FFFFFF")));
    // The chance air-drop comes with every chapter run.
    ASSERT_FALSE(flight.pickups.empty());
    EXPECT_EQ(flight.pickups[0]->id, "PK_CHANCE");
}

// A begin that fails has to find out before it resets anything. The test first gives many run
// fields values that a fresh begin would not leave, so that a reset made too early is seen.
TEST(FlightRun, UnknownChapterChangesNothing) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 7, "r"));
    // Thirty ticks take the clock away from 0, so an unwanted restart would show in run_tick.
    for (int i = 0; i < 30; ++i) flight.step();
    flight.incentive_sightings["E01"] = Json{{"chapter", 1}};
    flight.kill_score = 120;
    flight.incentive_kills["E01"] = 3;
    flight.story_boss_entries.insert(4);
    flight.incentive_pulse = 2;
    // A full copy of the streams: comparing it later catches a reseed as well as a single stray
    // draw.
    const auto streams = flight.rng;
    const std::int64_t run_tick = flight.run_tick;
    const auto plan_size = flight.spawn_plan.size();

    // Connected after the successful begin, so an empty list means the refused one sent no
    // telemetry.
    Recorder recorder(flight);
    EXPECT_FALSE(flight.begin("S999", 9, "other"));
    EXPECT_TRUE(recorder.snapshots.empty());
    EXPECT_EQ(flight.chapter_id, "S01");
    EXPECT_EQ(flight.run_id, "r");
    EXPECT_EQ(flight.seed_value, 7);
    EXPECT_EQ(flight.state, FlightState::flying);
    EXPECT_EQ(flight.run_tick, run_tick);
    EXPECT_EQ(flight.kill_score, 120);
    EXPECT_EQ(flight.rng, streams);
    EXPECT_EQ(flight.spawn_plan.size(), plan_size);
    EXPECT_TRUE(flight.incentive_sightings.contains("E01"));
    EXPECT_EQ(flight.incentive_kills, (Json{{"E01", 3}}));
    EXPECT_EQ(flight.story_boss_entries, (std::set<std::int64_t>{4}));
    EXPECT_EQ(flight.incentive_pulse, 2);
    EXPECT_FALSE(flight.is_prologue());
}

// Leave drops what belongs to the wave in progress but keeps the run's own values, such as score,
// weapon ranks and clocks. The next begin is what resets those.
TEST(FlightRun, LeaveEmptiesTheWaveListsAndKeepsTheRun) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 7, "r"));
    for (int i = 0; i < 12; ++i) flight.step();
    // Fill every list that leave empties.
    auto enemy = std::make_shared<EnemyRecord>();
    flight.enemies.push_back(enemy);
    flight.bullets.push_back(std::make_shared<ProjectileRecord>());
    flight.shots.push_back(std::make_shared<ProjectileRecord>());
    flight.enemy_hazards.push_back(std::make_shared<EnemyHazard>());
    flight.queued_player_shots.push_back(std::make_shared<QueuedPlayerShot>());
    flight.lightning_chains.push_back(LightningChain{});
    flight.ice_mist.push_back(MistParticle{});
    flight.active_orbits["W10"] = std::make_shared<SawGroup>();
    flight.active_volleys["W03"] = true;
    flight.burn_hit_at[3] = 10;
    flight.fx.push_back(std::make_shared<EffectRecord>());
    flight.pulse_fields.push_back(std::make_shared<PulseField>());
    // A salvo waiting in the fire plan holds shots in reserve. sync_reservations takes the total
    // from the plan, here 4 from a single salvo, and leave has to bring that total back to 0 as
    // well as empty the plan.
    auto salvo = std::make_shared<FireRequest>();
    salvo->owner = enemy;
    salvo->reserved_shots = 4;
    flight.fire_plan.push_back(salvo);
    flight.ordinary_fire.sync_reservations(flight.fire_plan);
    ASSERT_EQ(flight.ordinary_fire.reserved_shots, 4);
    flight.offer = {"W02", "W03"};
    flight.recommended_upgrade = "W02";
    flight.kill_score = 300;
    flight.weapon_ranks["W02"] = 3;
    // These two lists were filled by begin, not by this test. Without the checks, finding them
    // empty after leave would prove nothing.
    ASSERT_FALSE(flight.pickups.empty());
    ASSERT_FALSE(flight.spawn_plan.empty());
    const std::int64_t run_tick = flight.run_tick;

    flight.leave();
    EXPECT_EQ(flight.state, FlightState::idle);
    EXPECT_FALSE(flight.visible);
    EXPECT_FALSE(flight.suspended);
    // -1 means that no victory is waiting. touch_id below uses the same value for no finger on the
    // screen.
    EXPECT_EQ(flight.victory_ready_at, -1);
    EXPECT_TRUE(flight.enemies.empty());
    EXPECT_TRUE(flight.bullets.empty());
    EXPECT_TRUE(flight.shots.empty());
    EXPECT_TRUE(flight.enemy_hazards.empty());
    EXPECT_TRUE(flight.queued_player_shots.empty());
    EXPECT_TRUE(flight.lightning_chains.empty());
    EXPECT_TRUE(flight.ice_mist.empty());
    EXPECT_TRUE(flight.active_orbits.empty());
    EXPECT_TRUE(flight.active_volleys.empty());
    EXPECT_TRUE(flight.burn_hit_at.empty());
    EXPECT_TRUE(flight.fx.empty());
    EXPECT_TRUE(flight.pulse_fields.empty());
    EXPECT_TRUE(flight.spawn_plan.empty());
    EXPECT_TRUE(flight.fire_plan.empty());
    EXPECT_EQ(flight.ordinary_fire.reserved_shots, 0);
    EXPECT_TRUE(flight.offer.empty());
    EXPECT_TRUE(flight.recommended_upgrade.empty());
    EXPECT_TRUE(flight.pickups.empty());
    EXPECT_EQ(flight.touch_id, -1);
    // The run's values stay for the next begin.
    EXPECT_EQ(flight.chapter_id, "S01");
    EXPECT_EQ(flight.run_tick, run_tick);
    // In a chapter run both clocks advance together, so the one saved value serves for both.
    EXPECT_EQ(flight.tick, run_tick);
    EXPECT_EQ(flight.kill_score, 300);
    EXPECT_EQ(flight.weapon_ranks["W02"], 3);

    // An idle flight does not tick.
    flight.fixed_step();
    EXPECT_EQ(flight.run_tick, run_tick);
}

// With a deferred opening the run counts as flying but is suspended: the clock stands still and
// the start cue is held back until release_opening lets both go.
TEST(FlightRun, DeferredOpeningHoldsTheRunUntilReleased) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    std::vector<std::string> cues;
    flight.audio_requested.connect(
        [&cues](const std::string& id, const std::string&, double) { cues.push_back(id); });
    // The last argument asks for the deferral. Left at its default, as in the other tests, begin
    // starts the run at once and sends BT_START itself.
    ASSERT_TRUE(flight.begin("S01", 3, "r", false, nullptr, true));
    EXPECT_EQ(flight.state, FlightState::flying);
    EXPECT_TRUE(flight.suspended);
    EXPECT_FALSE(flight.story_aircraft_visible);
    flight.fixed_step();
    EXPECT_EQ(flight.run_tick, 0);
    EXPECT_TRUE(cues.empty());

    flight.release_opening(false);
    EXPECT_FALSE(flight.suspended);
    // Comparing the whole list shows that the cue is sent exactly once, at the release and not
    // during begin.
    EXPECT_EQ(cues, (std::vector<std::string>{"BT_START"}));
    flight.fixed_step();
    EXPECT_EQ(flight.run_tick, 1);
    EXPECT_EQ(flight.tick, 1);
}

// A run ends inside the tick that finds the aircraft without hit points. That tick sends a last
// snapshot and then one result, and later finishes add nothing.
TEST(FlightRun, LethalTickFinishesOnceWithTheRunResult) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 11, "receipt-9"));
    for (int i = 0; i < 5; ++i) flight.step();
    // Connected after begin and the five ordinary ticks, so what it holds comes from the lethal
    // tick alone.
    Recorder recorder(flight);
    // Hit points are set directly and no hit is staged; the next step notices the 0 and ends the
    // run.
    flight.player_hp = 0;
    flight.step();
    EXPECT_EQ(flight.state, FlightState::finished);
    ASSERT_EQ(recorder.results.size(), 1u);
    ASSERT_EQ(recorder.snapshots.size(), 1u);  // the finish's own, just before the result
    const Json& result = recorder.results[0];
    // Pins the number of fields in a run result, as the snapshot test does for telemetry.
    EXPECT_EQ(result.size(), 26u);
    EXPECT_EQ(result["won"], false);
    EXPECT_EQ(result["chapter"], "S01");
    EXPECT_EQ(result["receipt"], "receipt-9");
    EXPECT_EQ(result["wave"], 1);
    EXPECT_EQ(result["final_hp"], 0);
    EXPECT_EQ(result["seed"], 11);
    EXPECT_EQ(result["ticks"], 5);  // the lethal tick does not advance the clocks
    EXPECT_EQ(result["completed_waves"], 0);
    EXPECT_EQ(result["completion"], 0.0);

    // No tick runs after the finish, and a second finish is ignored.
    flight.fixed_step();
    // Asks for a win on purpose: if a second finish were accepted, a run already reported as lost
    // would be reported again as won.
    flight._finish(true);
    EXPECT_EQ(recorder.results.size(), 1u);
    EXPECT_EQ(recorder.snapshots.size(), 1u);
    EXPECT_EQ(flight.run_tick, 5);
}

// Completion is kills over planned enemies, held at 1 at most, and a win counts the wave being
// flown as completed.
TEST(FlightRun, RunResultCountsAWinAndBoundsTheCompletion) {
    FlightBench bench(FlightBench::rules_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("T01", 1, "r"));
    EXPECT_EQ(flight.planned_run_enemies, 13);  // the waves' maximum: 9 + 3 + 1
    const std::int64_t waves = static_cast<std::int64_t>(flight.chapter["waves"].size());
    // Stops one short of the end: with three waves it inserts 0 and 1. The last wave is missing
    // from the set, and run_result(true) has to add it to reach 3.
    for (std::int64_t i = 0; i + 1 < waves; ++i) flight.completed_waves.insert(i);
    // 13 planned enemies and 53 kills would give a completion of about 4.08 without the upper
    // bound.
    flight.kills = flight.planned_run_enemies + 40;
    const RunResult won = flight.run_result(true);
    EXPECT_EQ(won.completed_waves, waves);
    EXPECT_EQ(won.completion, 1.0);
    // Integer division: 13 / 2 is 6, so a completion of 6 / 13, about 0.46, is expected. The casts
    // below keep that second division from being cut to 0.
    flight.kills = flight.planned_run_enemies / 2;
    EXPECT_NEAR(flight.run_result(false).completion,
                static_cast<double>(flight.kills) / static_cast<double>(flight.planned_run_enemies), 1e-12);
}

TEST(FlightRun, SnapshotReportsTheFirstBossAndTheClocks) {
    FlightBench bench(FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 1, "r"));
    auto grunt = std::make_shared<EnemyRecord>();
    grunt->id = "E01";
    auto boss = std::make_shared<EnemyRecord>();
    boss->id = "B01";
    boss->boss = true;
    boss->hp = 0;  // a boss at 0 hit points still in the list is still reported
    boss->max_hp = 900;
    boss->phase = 2;
    boss->definition = Json{{"name", "Warden"}};
    // The ordinary enemy stands first, so the snapshot must search for a boss and cannot simply
    // take the front of the list.
    flight.enemies = {grunt, boss};
    // Readiness is stored as a tick on the run clock and reported as the seconds left: 90 ticks
    // ahead at 60 a second gives 1.5.
    flight.blink_ready_at = flight.run_tick + 90;
    Json snapshot = flight.snapshot().to_json();
    // The name is read from the enemy's definition. The tier comes out as boss although nothing
    // set here names one.
    EXPECT_EQ(snapshot["boss"],
              (Json{{"hp", 0}, {"max", 900}, {"name", "Warden"}, {"phase", 2}, {"tier", "boss"}}));
    EXPECT_DOUBLE_EQ(snapshot["blink_cooldown_seconds"].get<double>(), 1.5);
    EXPECT_EQ(snapshot["victory_seconds"], 0.0);
    EXPECT_EQ(snapshot["victory_pending"], false);
    EXPECT_EQ(snapshot["score_next"], flight._score_needed());

    flight.state = FlightState::victory;
    // Same conversion as for the blink: 60 ticks ahead of the run clock is reported as 1.0 second,
    // now that the state is victory.
    flight.victory_ready_at = flight.run_tick + 60;
    snapshot = flight.snapshot().to_json();
    EXPECT_EQ(snapshot["victory_pending"], true);
    EXPECT_DOUBLE_EQ(snapshot["victory_seconds"].get<double>(), 1.0);
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Follows a fresh profile's values into the flight at begin. The hit points are 100 x 100 = 10000
// and the attack 10 x 100 = 1000.
TEST(FlightRun, RunStartReadsTheProfile) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    // A fresh pilot: the packaged constants give 100 hit points and 10 attack at 100 combat
    // points each, speed 420 and radius 5; PL01 has neutral factors and nothing is trained.
    bench.attach_profile();
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 4, "r"));
    EXPECT_EQ(flight.aircraft_id, "PL01");
    EXPECT_EQ(flight.player_max_hp, 10000);
    EXPECT_EQ(flight.player_hp, 10000);
    EXPECT_EQ(flight.player_attack, 1000);
    EXPECT_EQ(flight.player_speed, 420);
    // With a gain of 1 the aircraft moves as far as the finger does.
    EXPECT_DOUBLE_EQ(flight.drag_gain, 1.0);
    EXPECT_EQ(flight.fire_ticks, 8);
    EXPECT_EQ(flight.radius, 5);
    // Nothing trained reduces damage; the armour a fresh pilot wears at level 1 (a third of its
    // 0.12 cap) does.
    EXPECT_DOUBLE_EQ(flight.equipment_defense_base, 0.0);
    EXPECT_NEAR(flight.defense_bonus, 0.04, 1e-12);
    EXPECT_DOUBLE_EQ(flight.attribute_bonus, 0.01);
    // The fallback of -1 tells a fire resistance that is present and 0 apart from one that is
    // missing.
    EXPECT_DOUBLE_EQ(json_real(flight.player_resistances, "fire", -1.0), 0.0);
    EXPECT_EQ(flight.player, (Vec2{180.0f, 527.0f}));
    EXPECT_EQ(weapon_table_json(flight.weapon_ranks), (Json{{"W01", 1}}));
    // No drone: the empty slot's interval and no bonus.
    EXPECT_EQ(flight.player_wing, "");
    EXPECT_FALSE(flight.reduced_effects);

    // Leaving hands the sightings to the profile, which keeps them in its catalogue.
    flight.incentive_sightings["E01"] = Json{{"chapter", 1}, {"asset", "E01"}, {"kills", 0}};
    flight.leave();
    // The flight's own table is empty after the hand-over, so the same sightings are not handed
    // over a second time.
    EXPECT_TRUE(flight.incentive_sightings.empty());
}

// Checks the order in which drones and gear are added up at run start, with one drone that gives a
// bonus and one that gives none.
TEST(FlightRun, DronesAddTheirHitPointsAndDefenceAtRunStart) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    Json cleared = Json::array();
    // Pads numbers below 10 with a zero to match the chapter ids: S01 to S09, then S10 to S20.
    for (int i = 1; i <= 20; ++i) cleared.push_back((i < 10 ? "S0" : "S") + std::to_string(i));
    // DR01 at workshop level 11: nine steps of 4 % up to level 10 (1.36), then the advanced growth
    // of 1 % for level 11 gives 1.3736 x the hit points; ten steps of 0.2 % give 0.02 defence.
    // DR02 at level 1 adds neither.
    PilotProfile& profile = bench.attach_profile(Json{{"cleared", cleared},
                                                      {"owned", {"DR01", "DR02"}},
                                                      {"drone", "DR01"},
                                                      {"drone_right", "DR02"},
                                                      {"drone_levels", {{"DR01", 11}}}});
    // Checks that the profile took over the written save before the flight is begun. Otherwise a
    // save that was not accepted would look like a wrong calculation in the flight.
    ASSERT_EQ(profile.drone("left"), "DR01");
    ASSERT_EQ(profile.drone("right"), "DR02");
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 4, "r"));
    EXPECT_EQ(flight.player_wing, "DR01");
    EXPECT_EQ(flight.player_wing_right, "DR02");
    EXPECT_DOUBLE_EQ(flight.wing_ticks, profile.drone_stats("DR01").interval);
    EXPECT_DOUBLE_EQ(flight.wing_right_ticks, profile.drone_stats("DR02").interval);
    // The fresh pilot's 10000 hit points x 1.36 x 1.01 = 13736. The right drone at level 1 leaves
    // the figure as it is.
    EXPECT_EQ(flight.player_max_hp, 13736);
    EXPECT_EQ(flight.player_hp, 13736);
    // The drones' defence comes before the gear; the armour of level 1 adds its 0.04.
    EXPECT_NEAR(flight.equipment_defense_base, 0.02, 1e-12);
    // The two parts are added, 0.02 + 0.04 = 0.06. Applying them one after the other would give 1
    // - 0.98 x 0.96 = 0.0592, which the narrow tolerance rejects.
    EXPECT_NEAR(flight.defense_bonus, 0.06, 1e-12);
}

// The bar is placed from the aircraft's position at the time of the call, so the test moves the
// aircraft by hand and asks again without a tick in between.
TEST(FlightRun, TheHealthBarSitsUnderTheAircraftInsideTheSafeArea) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    bench.attach_profile();
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("S01", 4, "r"));
    const Rect2 bar = flight.player_health_rect();
    // At least the bar's minimum width of 28 and one text line high, below the anchor.
    EXPECT_GE(bar.size.x, 28.0f);
    EXPECT_GE(bar.size.y, 13.0f);
    EXPECT_GT(bar.position.y, flight.player.y);
    EXPECT_NEAR(bar.position.x + bar.size.x * 0.5f, flight.player.x, 1.0f);

    // Pressed against the right edge it stays inside, leaving the medkit's room when one is armed.
    flight.player.x = flight.player_area.end().x;
    const Rect2 pressed = flight.player_health_rect();
    // The bar keeps 3 units from the edge, and 18 once a medkit is armed, which leaves 15 more for
    // it. The added 0.001 allows for float rounding.
    EXPECT_LE(pressed.end().x, flight.player_area.end().x - 3.0f + 0.001f);
    flight.medical_ready = true;
    EXPECT_LE(flight.player_health_rect().end().x, flight.player_area.end().x - 18.0f + 0.001f);
    // Near the bottom it moves above the aircraft instead of leaving the screen.
    flight.player = {180.0f, flight.player_area.end().y - 2.0f};
    flight.medical_ready = false;
    EXPECT_LE(flight.player_health_rect().end().y, flight.player_area.end().y + 0.001f);
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// The prologue runs on the same Flight as a chapter but with its own driver, a fixed seed, an
// empty run id, no pickups and no rerolls. It can be entered at a later wave.
TEST(FlightRun, PrologueFliesItsFixedRun) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    bench.attach_profile();
    Flight& flight = *bench.flight;
    bench.host.set_platform(false, false, true);
    ASSERT_TRUE(flight.begin_prologue(2));
    EXPECT_TRUE(flight.is_prologue());
    EXPECT_EQ(flight.chapter_id, "prologue");
    EXPECT_EQ(flight.seed_value, Flight::PROLOGUE_SEED);
    EXPECT_EQ(flight.run_id, "");
    EXPECT_EQ(flight.wave_index, 2);
    EXPECT_EQ(flight.aircraft_id, "PL01");
    EXPECT_EQ(flight.upgrade_rerolls_left, 0);
    EXPECT_TRUE(flight.pickups.empty());
    EXPECT_EQ(flight.planned_run_enemies, 0);
    EXPECT_TRUE(flight.player_resistances.empty());
    EXPECT_DOUBLE_EQ(flight.attribute_bonus, 0.01);
    // Resumed at wave 2 it has the weapons the forced cards of waves 0 and 1 gave.
    EXPECT_EQ(weapon_table_json(flight.weapon_ranks), (Json{{"W01", 1}, {"W05", 1}, {"W12", 1}}));
    // The prologue's streams come from its chapter index 1 and the wave number.
    EXPECT_EQ(flight.rng.state(Stream::crit), seed_for(Flight::PROLOGUE_SEED, 1, 3, CRIT_SALT));

    // No pulse, no blink and no mouse steering in the prologue.
    flight.request_pulse();
    flight.request_blink();
    const Vec2 target = flight.target;
    // Mouse steering is switched on in the input, so it is the prologue that refuses the movement
    // and not a missing flag.
    flight.set_input({.mouse_steer = true});
    flight.mouse_motion({12.0f, 0.0f}, true);
    EXPECT_FALSE(flight.pulse_requested);
    EXPECT_FALSE(flight.blink_requested);
    EXPECT_EQ(flight.target, target);

    // An unknown chapter keeps the prologue's driver and chapter.
    EXPECT_FALSE(flight.begin("S999", 3, "r"));
    EXPECT_TRUE(flight.is_prologue());
    EXPECT_EQ(flight.chapter_id, "prologue");

    // Leaving drops the driver.
    flight.leave();
    EXPECT_FALSE(flight.is_prologue());
}

// The flight makes its prologue with the maker it was handed; without one it stays as it was.
TEST(FlightRun, ThePrologueNeedsTheMakerItIsHanded) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    Flight& flight = *bench.flight;
    // Collects the checkpoints the maker is called with. Comparing the whole list shows one call,
    // with the checkpoint given to begin_prologue passed on unchanged.
    std::vector<std::int64_t> asked;
    flight.use_prologue_maker([&asked](std::int64_t checkpoint) {
        asked.push_back(checkpoint);
        return std::make_shared<Prologue>(checkpoint);
    });
    ASSERT_TRUE(flight.begin_prologue(3));
    EXPECT_EQ(asked, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(flight.wave_index, 3);
    flight.leave();

    // An empty function replaces the earlier maker. begin_prologue then has to return false and
    // leave the flight idle instead of calling it.
    flight.use_prologue_maker({});
    EXPECT_FALSE(flight.begin_prologue(1));
    EXPECT_FALSE(flight.is_prologue());
    EXPECT_EQ(flight.state, FlightState::idle);
}

// Takes the conditions for a blink one at a time: in flight, not paused, cooldown over and a use
// left. Before each refusal the earlier obstacle is removed, so that just one reason can apply.
TEST(FlightRun, PulseAndBlinkRequestsOnlyInFlight) {
    testing::FlightBench bench(testing::FlightBench::rules_root());
    Flight& flight = *bench.flight;
    flight.request_pulse();
    EXPECT_FALSE(flight.pulse_requested);  // idle
    ASSERT_TRUE(flight.begin("T01", 5, "r"));
    flight.request_pulse();
    flight.request_blink();
    EXPECT_TRUE(flight.pulse_requested);
    EXPECT_TRUE(flight.blink_requested);
    flight.pause(true);  // pausing drops the blink and the drag
    EXPECT_FALSE(flight.blink_requested);
    // Clearing the request at the pause is not enough; a new one made while paused must be refused
    // too, or it would fire on resuming.
    flight.request_blink();
    EXPECT_FALSE(flight.blink_requested);
    flight.pause(false);
    flight.blink_ready_at = flight.run_tick + 1;  // not ready yet
    flight.request_blink();
    EXPECT_FALSE(flight.blink_requested);
    // Takes the cooldown away again, so that the refusal below comes from the missing uses alone.
    flight.blink_ready_at = 0;
    flight.blink_uses = 0;  // none left
    flight.request_blink();
    EXPECT_FALSE(flight.blink_requested);
}

// Covers the two kinds of sound: cues sent once through the signal, and loops that audio_loops
// works out anew from the shots and enemies present at the call.
TEST(FlightRun, WaveCueAndSoundLoops) {
    testing::FlightBench bench(testing::FlightBench::rules_root());
    Flight& flight = *bench.flight;
    std::vector<std::string> cues;
    flight.audio_requested.connect(
        [&cues](const std::string& id, const std::string&, double) { cues.push_back(id); });
    ASSERT_TRUE(flight.begin("T01", 5, "r"));
    EXPECT_EQ(cues, (std::vector<std::string>{"BT_START"}));  // the first wave has no wave cue
    // The index is set by hand and the wave opened directly, so neither wave has to be flown.
    // Index 1 adds BT_WAVE, index 2 adds nothing to the list.
    flight.wave_index = 1;
    flight._open_wave(true, true);
    flight.wave_index = 2;  // the boss wave has its own cue
    flight._open_wave(true, true);
    EXPECT_EQ(cues, (std::vector<std::string>{"BT_START", "BT_WAVE"}));
    flight._cue("");
    EXPECT_EQ(cues.size(), 2u);

    // Builds a minimal shot. The data is shared as const, so the motion has to be in place before
    // the pointer is made.
    auto shot = [](std::string owner, std::string motion) {
        auto record = std::make_shared<ProjectileRecord>();
        record->owner = std::move(owner);
        record->data = std::make_shared<const Json>(Json{{"motion", motion}});
        return record;
    };
    // Two W04 beams are in the list but their loop is expected once: a loop stands for a sound
    // that is on, not for the number of shots making it.
    flight.shots = {shot("W06", "straight"), shot("W04", "flying_beam"), shot("W04", "flying_beam"),
                    shot("W05", "beam"), shot("W12", "black_hole")};
    auto quiet = shot("W09", "fire_zone");
    quiet->active = false;
    flight.shots.push_back(quiet);
    std::vector<std::string> loops = flight.audio_loops();
    // Sorted because the order in which the loops are returned is not part of what is checked.
    std::sort(loops.begin(), loops.end());
    // A beam without segments is silent; an inactive shot gives nothing.
    EXPECT_EQ(loops, (std::vector<std::string>{"WP_W04_LOOP", "WP_W06_FLIGHT", "WP_W12_LOOP"}));

    // A saw disc spins; it grinds only while it touches a live enemy it may hit.
    auto victim = std::make_shared<EnemyRecord>();
    victim->hp = 5;
    victim->pos = {180.0f, 200.0f};
    victim->body_bounds = {-10.0f, -10.0f, 20.0f, 20.0f};
    auto disc = shot("W10", "orbit");
    disc->audio_contacts = {victim};
    flight.shots = {disc};
    // Tells whether the disc is grinding, and on each call also checks that the spin sound is
    // there, since that does not depend on contact.
    auto grinding = [&flight] {
        const std::vector<std::string> now = flight.audio_loops();
        EXPECT_NE(std::find(now.begin(), now.end(), "WP_W10_SPIN"), now.end());
        return std::find(now.begin(), now.end(), "WP_W10_CONTACT") != now.end();
    };
    // The disc still lists the enemy as a contact, but the flight's own list does not hold it, so
    // the contact is silent.
    EXPECT_FALSE(grinding());  // the enemy is no longer in the field
    flight.enemies = {victim};
    EXPECT_TRUE(grinding());
    victim->returning = true;
    EXPECT_FALSE(grinding());
}

// One table row per reason that makes an enemy a valid target or rules it out.
TEST(FlightRun, TargetableOnlyAliveEnteredAndOnScreen) {
    testing::FlightBench bench(testing::FlightBench::rules_root());
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.begin("T01", 5, "r"));
    // Puts the run clock well past 90, the longest seen_ago in the table, so that the appearance
    // ticks worked out from it stay above 0.
    for (int i = 0; i < 200; ++i) flight.step();
    struct Case {
        const char* what;
        std::int64_t hp;
        Vec2 pos;
        bool ground, returning, emerging;
        // Ticks since the enemy appeared. Without a value the record keeps its default, and the
        // wait for entering enemies does not apply to it.
        std::optional<std::int64_t> seen_ago;
        bool targetable;
    };
    // The body reaches 10 units to each side of the position. At y = -20 it ends at -10, wholly
    // above the field. The ground unit at y = -1 still reaches down to 9 and is refused all the
    // same, so ground units are judged by their position. An entering enemy becomes a target at
    // exactly 90 ticks, 1.5 seconds.
    const Case cases[] = {
        {"on screen", 5, {180, 200}, false, false, false, std::nullopt, true},
        {"dead", 0, {180, 200}, false, false, false, std::nullopt, false},
        {"returning", 5, {180, 200}, false, true, false, std::nullopt, false},
        {"still entering", 5, {180, 200}, false, false, false, 89, false},
        {"entered", 5, {180, 200}, false, false, false, 90, true},
        {"above the field", 5, {180, -20}, false, false, false, std::nullopt, false},
        {"ground unit below the top", 5, {180, 0}, true, false, false, std::nullopt, true},
        {"ground unit above the top", 5, {180, -1}, true, false, false, std::nullopt, false},
        {"ground unit emerging", 5, {180, 50}, true, false, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // A new record for each row, so no flag carries over. It is not put into the flight's
        // list, because _targetable judges the record it is given.
        EnemyRecord enemy;
        enemy.hp = c.hp;
        enemy.pos = c.pos;
        enemy.body_bounds = {-10.0f, -10.0f, 20.0f, 20.0f};
        enemy.ground = c.ground;
        enemy.returning = c.returning;
        enemy.emerging = c.emerging;
        if (c.seen_ago) enemy.appearance_at = flight.run_tick - *c.seen_ago;
        EXPECT_EQ(flight._targetable(enemy), c.targetable) << c.what;
    }
}

}  // namespace
}  // namespace tolvane
