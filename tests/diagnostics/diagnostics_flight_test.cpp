// The diagnostic log reading the running flight: the battle snapshot of every sample, the details
// at every fifth sample and at wave changes, the `wave` event, the narrow-column rule, the run
// results, and a flight or main object that goes away while the log holds them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../services/diagnostics_test_support.h"
#include "diagnostics/battle_snapshot.h"
#include "diagnostics/flight_diagnostics.h"
#include "flight/flight.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"
#include "services/runtime_diagnostics.h"
#include "services/ui_kit_host.h"

namespace tolvane {
namespace {

// Drives RuntimeDiagnostics with a fake clock over a Flight whose fields the tests fill in by
// hand, then reads the written log parts back as JSON. fly() sets the wave, second() steps the
// clock and frames until one sample is due, and events() parses the part files, so the assertions
// see what was written and not what the log holds in memory. Nothing here ticks the flight, so
// enemies stay where a test puts them. Sample numbers, the wave key and a row of narrow samples
// carry over from one second() to the next within a test, which makes the order of calls matter.
constexpr std::int64_t FRAME_USEC = 16'667;

class FlightMain final : public UiKitHost {
  public:
    std::string page() const override { return "flight"; }
    std::shared_ptr<Flight> flight() const override { return flight_object; }
    std::shared_ptr<Flight> flight_object;
};

EnemyRef enemy_at(float x, float y, std::int64_t serial) {
    auto enemy = std::make_shared<EnemyRecord>();
    enemy->id = "E01";
    enemy->serial = serial;
    enemy->pos = {x, y};
    enemy->start = {x, -40.0f};
    enemy->hp = 30;
    enemy->max_hp = 40;
    enemy->definition = Json{{"motion", "dive"}};
    return enemy;
}

class DiagnosticsFlightTest : public testing_support::TempUserFolder {
  protected:
    void SetUp() override {
        TempUserFolder::SetUp();
        log_.set_stderr_enabled(false);
        // The switch is set on the host before diagnostics_ is built with it, and bind() comes
        // last, once main_ holds the flight whose results are to be logged.
        host_.override_setting("diagnostics/enabled", true);
        user_data_.emplace(root_);
        data_ = std::make_unique<FlightData>(content_, log_, quiet_);
        poses_ = std::make_unique<HullPoses>(content_, log_, quiet_, *data_);
        main_ = std::make_shared<FlightMain>();
        main_->flight_object = std::make_shared<Flight>(*data_, *poses_, host_, content_, log_);
        diagnostics_ = std::make_unique<RuntimeDiagnostics>(log_, host_, clock_, *user_data_);
        FlightDiagnostics::bind(*diagnostics_, main_);
    }

    // Looks through main_ at each call, so it gives whichever flight main_ holds then; it cannot
    // be used after a test has reset main_ or its flight_object.
    Flight& flight() { return *main_->flight_object; }

    // A chapter flight in its first wave, as the wave opening leaves it.
    void fly(std::int64_t seed, std::int64_t wave_index) {
        // Sets the wave's own fields and leaves enemies, groups and the spawn plan alone, so a
        // test that calls this again clears the enemies itself. 12 enemies less 5 kills is the
        // `remaining` of 7 in the wave event, and index 0 is logged as wave 1.
        Flight& f = flight();
        f.chapter_id = "S01";
        f.seed_value = seed;
        f.wave_index = wave_index;
        f.state = FlightState::flying;
        f.wave = Json{{"encounter", "ordinary"}};
        f.wave_total = 12;
        f.wave_kills = 5;
        f.rng.set(Stream::spawn, 77);
        f.rng.set(Stream::attack, 91);
    }

    // One second of frames at 60 a second: one sample.
    void second() {
        // 1,000,000 / 16,667 is just under 60, so the loop runs 60 times and moves the clock
        // 1,000,020 microseconds, a hair over a second. The clock moves before frame(), so the
        // last frame already sees the whole second.
        for (std::int64_t t = 0; t < 1'000'000; t += FRAME_USEC) {
            clock_.advance_usec(FRAME_USEC);
            diagnostics_->frame();
        }
    }

    // Reads the log parts afresh at each call, one JSON event a line. The result is a copy that
    // does not grow with later samples, so tests call again after second(). An empty kind keeps
    // every event that parses; a line that does not parse is passed over.
    std::vector<Json> events(std::string_view kind = "") {
        std::vector<Json> all;
        for (const auto& part : list_parts(*user_data_)) {
            const std::string text = read_file("diagnostics/" + part);
            std::size_t at = 0;
            while (at < text.size()) {
                const std::size_t end = text.find('\n', at);
                auto event = parse_json(text.substr(at, end - at));
                if (event && (kind.empty() || (*event)["event"] == kind)) all.push_back(std::move(*event));
                at = end + 1;
            }
        }
        return all;
    }

    // Members are destroyed in reverse order: diagnostics_ goes first, then main_ with its flight,
    // then the poses, the data and the content that the flight was built from. Keep that order
    // when adding a member.
    Log log_;
    Host host_;
    FakeClock clock_{1'767'225'600'000'000, 2'000'000};
    ContentFiles content_{std::string(TOLVANE_FIXTURES_DIR) + "/flight_rules"};
    RuntimeDiagnostics quiet_;  // the services under the flight report to a log that is off
    std::optional<UserData> user_data_;
    std::unique_ptr<FlightData> data_;
    std::unique_ptr<HullPoses> poses_;
    std::shared_ptr<FlightMain> main_;
    std::unique_ptr<RuntimeDiagnostics> diagnostics_;
};

TEST_F(DiagnosticsFlightTest, SamplesCarryTheBattleWithDetailsAtWaveChangesAndEveryFifthSample) {
    second();  // before the first flight: no chapter, no battle
    EXPECT_FALSE(events("sample").back()["data"].contains("battle"));
    EXPECT_TRUE(events("wave").empty());

    fly(4242, 0);
    Flight& f = flight();
    // The x positions fit bins of 22.5, a sixteenth of the 360-wide arena, rounded down: 10 gives
    // 0, 200 gives 8, 359 gives 15. The enemy at -30 is left of the arena and gives -2, where
    // cutting off the fraction would give -1.
    f.enemies = {enemy_at(10.0f, 100.0f, 1), enemy_at(200.0f, 120.0f, 2), enemy_at(359.0f, 80.0f, 3),
                 enemy_at(-30.0f, 50.0f, 4)};
    f.enemies[1]->return_pass = true;
    f.enemies[1]->group_id = "G1";
    f.enemies[1]->group_slot = 2;
    auto request = std::make_shared<SpawnRequest>();
    request->enemy = "E02";
    request->due = 300;
    request->sequence = 4;
    request->pos = {120.0f, -60.0f};
    f.spawn_plan = {request};
    auto group = std::make_shared<HostileGroup>();
    group->mode = "sweep";
    group->anchor = {180.0f, 90.0f};
    // Planned after G1's neighbour: the details keep the planning order, not the names' order.
    f.hostile_groups["G2"] = std::make_shared<HostileGroup>();
    f.hostile_groups["G1"] = group;
    f.player_area = Rect2(8.0f, 200.0f, 344.0f, 420.0f);
    f.weapon_ranks = {{"W01", 3}};

    for (int i = 0; i < 6; ++i) second();  // samples 2 .. 7
    const auto waves = events("wave");
    // Seed, chapter and wave index stay the same through samples 2 to 7, so only the first of them
    // logs a wave.
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0]["data"], (Json{{"arena", {360, 640}},
                                      {"chapter", "S01"},
                                      {"encounter", "ordinary"},
                                      {"enemies_total", 12},
                                      {"plan_count", 1},
                                      {"remaining", 7},
                                      {"seed", 4242},
                                      {"wave", 1}}));

    const auto samples = events("sample");
    ASSERT_EQ(samples.size(), 7u);
    const Json& battle = samples[1]["data"]["battle"];  // sample 2: the wave key changed
    EXPECT_EQ(samples[1]["data"]["page"], "flight");
    EXPECT_EQ(battle["chapter"], "S01");
    EXPECT_EQ(battle["wave"], 1);
    EXPECT_EQ(battle["state"], "flying");
    EXPECT_EQ(battle["player_area"], "(8, 200, 344, 420)");
    EXPECT_EQ(battle["weapons"], (Json{{"W01", 3}}));
    EXPECT_EQ(battle["rng"], (Json{{"attack", 91}, {"spawn", 77}}));
    EXPECT_EQ(battle["enemies"], 4);
    EXPECT_EQ(battle["pending"], 1);
    EXPECT_EQ(battle["groups"], 2);
    // nlohmann::json sorts the keys of its objects, so converting both sides makes the comparison
    // independent of the order in which the bins were filled.
    EXPECT_EQ(nlohmann::json(battle["x_bins"]),
              nlohmann::json(Json{{"-2", 1}, {"0", 1}, {"8", 1}, {"15", 1}}));
    EXPECT_EQ(battle["x_span"], (Json{-30.0, 359.0}));
    EXPECT_EQ(battle["returning_pass_count"], 1);
    ASSERT_TRUE(battle.contains("actors"));
    EXPECT_EQ(battle["detail_limits"], (Json{{"actors", 128}, {"groups", 128}, {"pending", 256}}));
    const Json& actor = battle["actors"][1];
    EXPECT_EQ(actor["group_id"], "G1");
    EXPECT_EQ(actor["group_slot"], 2);
    EXPECT_EQ(actor["motion"], "dive");
    EXPECT_EQ(actor["pos"], (Json{200.0, 120.0}));
    EXPECT_FALSE(battle["actors"][0].contains("group_id"));  // only the keys the record has
    EXPECT_EQ(battle["spawn_plan"][0],
              (Json{{"due", 300}, {"enemy", "E02"}, {"pos", {120.0, -60.0}}, {"sequence", 4}}));
    EXPECT_EQ(battle["group_details"][0]["id"], "G2");
    EXPECT_EQ(battle["group_details"][1]["id"], "G1");
    EXPECT_EQ(battle["group_details"][1]["mode"], "sweep");
    EXPECT_EQ(battle["group_details"][1]["anchor"], (Json{180.0, 90.0}));

    // Details again only at sample 5; sample 6 and 7 carry the counts alone.
    for (std::size_t i = 2; i < samples.size(); ++i) {
        // The index is zero-based, so 4 is sample 5. The loop starts after sample 2, which had its
        // details because of the new wave key.
        EXPECT_EQ(samples[i]["data"]["battle"].contains("actors"), i == 4) << "sample " << i + 1;
    }

    // A new wave, then a new run of the same chapter and wave with a new seed: each is a `wave`.
    f.wave_index = 1;
    second();
    fly(99, 1);
    second();
    const auto later = events("wave");
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[1]["data"]["wave"], 2);
    EXPECT_EQ(later[2]["data"]["seed"], 99);
    // This is sample 9, not a fifth one, so its details can only come from the changed wave key.
    EXPECT_TRUE(events("sample").back()["data"]["battle"].contains("actors"));
    second();  // sample 10 rewrites the journal with the last wave key
    // The key holds the zero-based index, so it ends in 1 where the wave event says 2.
    EXPECT_EQ(parse_json(read_file("diagnostics/last_session.json")).value()["last_wave"], "99:S01:1");
}

TEST_F(DiagnosticsFlightTest, SevenEnemiesInOneColumnForThirtySecondsAreReportedAtThreeTenTwentyAndThirty) {
    fly(1, 0);
    // The seven stand at 170 to 179, a span of 2.5 % of the 360-wide arena.
    for (int i = 0; i < 7; ++i) flight().enemies.push_back(enemy_at(170.0f + 1.5f * i, 100.0f, i));  // 9 wide
    for (int i = 0; i < 30; ++i) second();
    auto observed = events("narrow_column_observed");
    std::vector<std::int64_t> at;
    for (const auto& event : observed) at.push_back(event["data"]["samples"].get<std::int64_t>());
    // Comparing the whole list also proves that no other sample of the thirty logged the event.
    EXPECT_EQ(at, (std::vector<std::int64_t>{3, 10, 20, 30}));
    EXPECT_EQ(observed[0]["data"], (Json{{"arena", {360, 640}},
                                         {"chapter", "S01"},
                                         {"count", 7},
                                         {"samples", 3},
                                         {"wave", 1},
                                         {"x_span", {170.0, 179.0}}}));

    // A sample with the cards shown breaks the row; so do too few enemies and a wide span.
    struct Break {
        const char* what;
        void (*apply)(Flight&);
    };
    // Each change spoils one condition and leaves the others as they were. 21.6 units are 6 % of
    // the arena's 360, too wide for a column.
    const Break breaks[] = {
        {"upgrade cards", [](Flight& f) { f.state = FlightState::upgrade; }},
        {"five enemies", [](Flight& f) { f.enemies.resize(5); }},
        {"a span of 6 %", [](Flight& f) { f.enemies.back()->pos.x = f.enemies.front()->pos.x + 21.6f; }},
    };
    for (const auto& b : breaks) {
        fly(1, 0);
        Flight& f = flight();
        f.enemies.clear();
        for (int i = 0; i < 7; ++i) f.enemies.push_back(enemy_at(170.0f + i, 100.0f, i));
        second();
        second();  // two narrow samples in a row
        b.apply(f);
        second();
        // Undoes the change before the count goes on: fly() brings the state back from upgrade to
        // flying, and the enemies are made anew because a change may have dropped or moved some.
        fly(1, 0);
        f.enemies.clear();
        for (int i = 0; i < 7; ++i) f.enemies.push_back(enemy_at(170.0f + i, 100.0f, i));
        second();
        second();  // the count starts again: 1, 2, no event yet
        const std::size_t before = events("narrow_column_observed").size();
        second();
        // The third sample after the break must be number 3 of a new row. In the later cases, had
        // the break not ended the old row, it would be number 6, and nothing is logged between 3
        // and 10.
        EXPECT_EQ(events("narrow_column_observed").size(), before + 1) << b.what;
        // Without this the next case would begin with three narrow samples already counted.
        flight().enemies.clear();  // ends this row
        second();
    }
}

TEST_F(DiagnosticsFlightTest, EveryRunResultIsLoggedWithoutItsReceipt) {
    RunResult result;
    result.won = true;
    result.chapter = "S01";
    result.receipt = "1767225600-5-77";
    result.kills = 31;
    // No frame follows: the result is written as the signal fires, not at the next sample.
    flight().finished.emit(result);
    result.won = false;
    flight().finished.emit(result);
    const auto results = events("battle_result");
    ASSERT_EQ(results.size(), 2u);
    Json expected = result.to_json();
    // The expected JSON was taken after `won` turned false, so it matches the second event; the
    // first is checked on its own for `won` being true.
    expected.erase("receipt");
    EXPECT_EQ(nlohmann::json(results[1]["data"]), nlohmann::json(expected));
    EXPECT_EQ(results[0]["data"]["won"], true);
    EXPECT_EQ(results[0]["data"].size(), 25u);
}

TEST_F(DiagnosticsFlightTest, AFlightOrMainObjectThatGoesAwayIsNoLongerRead) {
    fly(5, 0);
    second();
    std::weak_ptr<Flight> watched = main_->flight_object;
    main_->flight_object.reset();  // the flight goes while the main object lives
    // main_ held the only owning reference, so an expired pointer shows that the log does not keep
    // the flight alive.
    EXPECT_TRUE(watched.expired());
    second();
    EXPECT_FALSE(events("sample").back()["data"].contains("battle"));
    // The page still comes through because the main object is there to answer page(); only the
    // battle depends on the flight.
    EXPECT_EQ(events("sample").back()["data"]["page"], "flight");

    // A flight that outlives the log: its results reach no one.
    auto survivor = std::make_shared<Flight>(*data_, *poses_, host_, content_, log_);
    main_->flight_object = survivor;
    // The results signal belongs to the flight, so the new flight has to be bound before the log
    // listens to it.
    FlightDiagnostics::bind(*diagnostics_, main_);
    main_.reset();
    second();
    EXPECT_FALSE(events("sample").back()["data"].contains("page"));
    diagnostics_.reset();
    // Destroying the log must take its listener off the flight's signal. Otherwise the emit below
    // would call into an object that is gone.
    EXPECT_EQ(survivor->finished.size(), 0u);
    survivor->finished.emit(RunResult{});
}

TEST(BattleSnapshot, WaveKeyIsSeedChapterAndZeroBasedIndex) {
    Log log;
    log.set_stderr_enabled(false);
    ContentFiles content(std::string(TOLVANE_FIXTURES_DIR) + "/flight_rules");
    RuntimeDiagnostics off;
    FlightData data(content, log, off);
    HullPoses poses(content, log, off, data);
    Host host;
    Flight flight(data, poses, host, content, log);
    flight.seed_value = 123;
    flight.chapter_id = "S07";
    flight.wave_index = 4;
    EXPECT_EQ(BattleSnapshot::wave_key(flight), "123:S07:4");
    // No enemies give an empty array, not a pair of zeros that would read as a real span.
    EXPECT_EQ(BattleSnapshot::snapshot(flight, false)["x_span"], Json::array());
}

}  // namespace
}  // namespace tolvane
