#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "hits_support.h"

namespace tolvane {
namespace {

using testing::HitBench;

TEST(Victory, BeginningEmptiesWhatIsHostileAndDropsOwedCards) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.pending_wave_upgrades = 2;
    f.pending_wave_origins = {0, 1};
    f.upgrade_ready_at = 5;
    f.offer_source = "wave";
    f.pulse_requested = f.blink_requested = true;
    f.spawn_plan.push_back(std::make_shared<SpawnRequest>());
    f.fire_plan.push_back(std::make_shared<FireRequest>());
    f.enemy_hazards.push_back(std::make_shared<EnemyHazard>());
    f.queued_player_shots.push_back(std::make_shared<QueuedPlayerShot>());
    f.lightning_chains.push_back(LightningChain{});
    int telemetry = 0;
    f.telemetry.connect([&](const TelemetrySnapshot&) { ++telemetry; });

    f._begin_victory();
    EXPECT_EQ(f.state, FlightState::victory);
    EXPECT_EQ(f.victory_ready_at, f.run_tick + 60);
    EXPECT_TRUE(f.wave_clear_pending);
    EXPECT_EQ(f.pending_wave_upgrades, 0);
    EXPECT_TRUE(f.pending_wave_origins.empty());
    EXPECT_EQ(f.upgrade_ready_at, -1);
    EXPECT_EQ(f.offer_source, "");
    EXPECT_TRUE(f.spawn_plan.empty());
    EXPECT_TRUE(f.fire_plan.empty());
    EXPECT_TRUE(f.enemy_hazards.empty());
    EXPECT_TRUE(f.queued_player_shots.empty());
    EXPECT_TRUE(f.lightning_chains.empty());
    EXPECT_FALSE(f.pulse_requested);
    EXPECT_FALSE(f.blink_requested);
    EXPECT_EQ(telemetry, 1);

    // A second call changes nothing.
    const std::int64_t ready = f.victory_ready_at;
    bench.wait(10);
    f._begin_victory();
    EXPECT_EQ(f.victory_ready_at, ready);
    EXPECT_EQ(telemetry, 1);
}

TEST(Victory, NoVictoryAfterADefeat) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.player_hp = 0;
    f._begin_victory();
    EXPECT_EQ(f.state, FlightState::flying);
    EXPECT_EQ(f.victory_ready_at, -1);
}

TEST(Victory, SuspensionStopsTheClock) {
    HitBench bench;
    Flight& f = *bench.flight;
    f._begin_victory();
    const std::int64_t start = f.run_tick;
    f.pause(true);
    for (int i = 0; i < 100; ++i) f.step();
    EXPECT_EQ(f.run_tick, start);
    EXPECT_EQ(f.state, FlightState::victory);
    f.pause(false);
    for (int i = 0; i < 59; ++i) f.step();
    EXPECT_EQ(f.state, FlightState::victory);
    f.step();
    EXPECT_EQ(f.state, FlightState::finished);
    EXPECT_EQ(f.run_tick, start + 60);
}

// The whole fixture chapter, every enemy killed by the test as soon as it may be hit: the chapter
// boss's fall in the final boss wave wins the run 60 run ticks later.
TEST(Victory, AChapterWhoseEnemiesAreKilledEndsWonSixtyTicksAfterTheBoss) {
    HitBench bench;
    Flight& f = *bench.flight;
    std::optional<RunResult> result;
    f.finished.connect([&](const RunResult& r) { result = r; });
    std::optional<std::int64_t> boss_fell_at;
    std::set<std::int64_t> waves_seen;
    for (int i = 0; i < 20000 && f.state != FlightState::finished; ++i) {
        f.step();
        waves_seen.insert(f.wave_index);
        if (f.state != FlightState::flying) continue;
        for (const EnemyRef& e : f.enemies) {
            if (e->hp <= 0 || f._enemy_entry_age(*e) < Flight::ENEMY_ENTRY_TICKS) continue;
            // The boss is held at 1 hp until its second phase shows; the next hits finish it.
            f._hurt_enemy(*e, e->hp + 1000, e->pos, "W01");
            if (e->boss && e->hp <= 0) boss_fell_at = f.run_tick;
            if (f.state != FlightState::flying) break;
        }
        // The collision pass takes the dead out of the field.
        f.enemies.erase(
            std::remove_if(f.enemies.begin(), f.enemies.end(), [](const EnemyRef& e) { return e->hp <= 0; }),
            f.enemies.end());
    }
    ASSERT_TRUE(boss_fell_at.has_value());
    ASSERT_EQ(f.state, FlightState::finished);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->won);
    EXPECT_EQ(f.run_tick, *boss_fell_at + 60);
    EXPECT_EQ(waves_seen, (std::set<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(result->kills, f.kills);
    EXPECT_GT(f.kill_score, 0);
    // The first two waves were cleared with every kill: a card is owed for each, then dropped
    // because no card can be drawn yet, and nothing is offered after the victory.
    EXPECT_EQ(f.completed_waves, (std::set<std::int64_t>{0, 1}));
    EXPECT_EQ(f.pending_wave_upgrades, 0);
}

TEST(Offers, AnOwedOfferWithoutCardsIsDroppedAndTheScoreKeepsItsRemainder) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.pending_wave_upgrades = 1;
    f.pending_wave_origins = {0};
    f.score_progress = 1500;
    f.last_kill_at = f.run_tick;
    EXPECT_FALSE(f._offer_level_up());
    EXPECT_EQ(f.upgrade_ready_at, f.run_tick + 60);
    bench.wait(59);
    EXPECT_FALSE(f._offer_level_up());
    EXPECT_EQ(f.pending_wave_upgrades, 1);
    bench.wait(1);
    EXPECT_FALSE(f._offer_level_up());
    EXPECT_EQ(f.pending_wave_upgrades, 0);
    EXPECT_TRUE(f.pending_wave_origins.empty());
    EXPECT_EQ(f.score_progress, 100);
    EXPECT_EQ(f.upgrade_ready_at, -1);
    EXPECT_EQ(f.state, FlightState::flying);
}

TEST(Offers, TheThresholdGrowsByLevelUpToItsCap) {
    HitBench bench;
    Flight& f = *bench.flight;
    struct Case {
        std::int64_t level;
        std::int64_t needed;
    };
    for (const Case& c : {Case{1, 700}, Case{2, 1000}, Case{12, 4000}, Case{13, 4200}, Case{40, 4200}}) {
        f.run_level = c.level;
        EXPECT_EQ(f._score_needed(), c.needed) << c.level;
    }
    // A level below the first would ask for nothing; one point is the least threshold.
    f.run_level = -5;
    EXPECT_EQ(f._score_needed(), 1);
}

}  // namespace
}  // namespace tolvane
