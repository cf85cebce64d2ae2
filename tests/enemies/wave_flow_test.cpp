/*
 * Pins down when the next wave may start, what survives a change of waves and how ordinary enemy
 * fire is limited. The wave tests build a flight with an empty spawn plan, write its state by hand
 * and call WaveFlow on it. The gates only answer yes or no, whereas pacing and restoring change
 * the flight, so those tests look at the plan or the groups afterwards. Capture fills a carryover
 * and restore merges one into the new wave; the two are tested apart.
 */
#include <gtest/gtest.h>

#include "../flight/flight_test_support.h"
#include "enemies/ordinary_enemy_fire.h"
#include "enemies/wave_flow.h"
#include "flight/flight.h"

namespace tolvane {
namespace {

using testing::FlightBench;

EnemyRef enemy_of(std::int64_t serial, std::int64_t source_wave, std::int64_t hp = 5) {
    auto enemy = std::make_shared<EnemyRecord>();
    enemy->serial = serial;
    enemy->source_wave = source_wave;
    enemy->hp = hp;
    return enemy;
}

// A serial marks the return of an enemy that has flown before; without one the request is a fresh
// arrival.
SpawnRef request_of(std::int64_t due, std::optional<std::int64_t> serial,
                    std::optional<std::int64_t> source_wave) {
    auto request = std::make_shared<SpawnRequest>();
    request->due = due;
    request->serial = serial;
    request->source_wave = source_wave;
    return request;
}

struct FlowBench : FlightBench {
    FlowBench() : FlightBench(rules_root()) {
        EXPECT_TRUE(flight->begin("T01", 5, "r"));
        // Whatever begin planned goes, so that tail counts and pacing see just what a test puts
        // in.
        flight->spawn_plan.clear();
    }
};

TEST(WaveFlow, NextWaveEntersOrdinaryAtOnceAndABossOnlyOnAnEmptyField) {
    FlowBench bench;
    Flight& flight = *bench.flight;
    EXPECT_FALSE(WaveFlow::can_enter(flight));  // no clear pending
    flight.wave_clear_pending = true;
    flight.enemies = {enemy_of(1, 0)};
    EXPECT_TRUE(WaveFlow::can_enter(flight));  // the next wave is ordinary

    flight.wave_index = 1;  // the next is the boss wave
    EXPECT_FALSE(WaveFlow::can_enter(flight));
    flight.enemies.clear();
    EXPECT_TRUE(WaveFlow::can_enter(flight));
    flight.pending_wave_upgrades = 1;  // a wave card is owed
    EXPECT_FALSE(WaveFlow::can_enter(flight));
    flight.pending_wave_upgrades = 0;
    // Progress equal to the need already blocks, so the boundary itself belongs to the card.
    flight.score_progress = flight._score_needed();  // a level-up card is due
    EXPECT_FALSE(WaveFlow::can_enter(flight));
    flight.score_progress = 0;
    // The field is empty here, but serial 4 of wave 0 is still to return while wave 1 is current,
    // and that alone holds the boss back.
    flight.spawn_plan = {request_of(10, 4, 0)};  // a queued return of an earlier wave
    EXPECT_FALSE(WaveFlow::can_enter(flight));

    flight.wave_index = 2;  // no wave after the last
    flight.spawn_plan.clear();
    EXPECT_FALSE(WaveFlow::can_enter(flight));
}

TEST(WaveFlow, OverlapOnlyAfterEverySpawnAndWithFewLeft) {
    FlowBench bench;
    Flight& flight = *bench.flight;
    flight.wave_total = 12;
    flight.spawned_wave = 11;
    // Left are wave_total minus wave_kills, 12 - 6 = 6, yet the one unspawned enemy refuses the
    // overlap.
    flight.wave_kills = 6;
    EXPECT_FALSE(WaveFlow::can_overlap(flight));  // not every enemy spawned
    flight.spawned_wave = 12;
    EXPECT_TRUE(WaveFlow::can_overlap(flight));  // 6 remain
    flight.wave_kills = 4;
    EXPECT_TRUE(WaveFlow::can_overlap(flight));  // 8 remain: still few enough
    flight.wave_kills = 3;
    EXPECT_FALSE(WaveFlow::can_overlap(flight));       // 9 remain
    EXPECT_TRUE(WaveFlow::can_overlap(flight, true));  // the airfield emptied, 9 below the cap of 48
    // Source wave -1 lies before the current wave 0, so these 39 distinct serials all count as
    // tail: 9 + 39 = 48.
    for (std::int64_t serial = 1; serial <= 39; ++serial) flight.enemies.push_back(enemy_of(serial, -1));
    EXPECT_FALSE(WaveFlow::can_overlap(flight, true));  // 9 + a tail of 39 reaches the cap
    flight.enemies.pop_back();
    EXPECT_TRUE(WaveFlow::can_overlap(flight, true));  // 9 + 38 stays below it
    flight.enemies.clear();
    // Back to 8 left, which passed above, so the next two refusals come from the pending clear and
    // the boss wave alone.
    flight.wave_kills = 4;
    flight.wave_clear_pending = true;
    EXPECT_FALSE(WaveFlow::can_overlap(flight));
    flight.wave_clear_pending = false;
    flight.wave_index = 1;  // the next wave is the boss wave
    EXPECT_FALSE(WaveFlow::can_overlap(flight));
    flight.wave_index = 0;
    flight.wave_total = 0;
    // 0 of 0 spawned would pass for a fully spawned wave, so the empty one needs its own refusal.
    flight.spawned_wave = 0;
    EXPECT_FALSE(WaveFlow::can_overlap(flight));  // an empty wave never overlaps
}

TEST(WaveFlow, TailCountsDistinctSerialsOfEarlierWaves) {
    FlowBench bench;
    Flight& flight = *bench.flight;
    flight.wave_index = 2;
    flight.enemies = {enemy_of(1, 1), enemy_of(2, 2), enemy_of(3, 0)};
    // Serial 9 names no source wave, so it can't be placed in an earlier one and stays out.
    flight.spawn_plan = {request_of(5, 1, 1), request_of(6, 7, 1), request_of(7, std::nullopt, 1),
                         request_of(8, 9, std::nullopt)};
    // Serials 1 (enemy and its return), 3 and 7; fresh requests and the current wave don't count.
    EXPECT_EQ(WaveFlow::tail_count(flight), 3);
}

TEST(WaveFlow, PacingMovesFreshArrivalsOnly) {
    FlowBench bench;
    Flight& flight = *bench.flight;
    flight.tick = 100;
    const SpawnRef back = request_of(40, 5, 0);
    const SpawnRef first = request_of(300, std::nullopt, 0);
    const SpawnRef second = request_of(300, std::nullopt, 0);
    second->sequence = 1;
    const SpawnRef later = request_of(360, std::nullopt, 0);
    flight.spawn_plan = {back, first, second, later};
    WaveFlow::pace_empty_airfield(flight);
    EXPECT_EQ(back->due, 40);
    EXPECT_FALSE(back->paced_entry);
    // The earliest fresh due, 300, moves to 129, which is 29 after tick 100. The other fresh
    // requests shift by the same 171, so 360 becomes 189 and the gaps inside the wave survive.
    EXPECT_EQ(first->due, 129);
    EXPECT_EQ(second->due, 129);
    EXPECT_EQ(later->due, 189);
    // The mark goes to those at the new earliest due, not to the later one that merely moved
    // along.
    EXPECT_TRUE(first->paced_entry);
    EXPECT_TRUE(second->paced_entry);
    EXPECT_FALSE(later->paced_entry);
    EXPECT_EQ(flight.spawn_plan.front(), back);
    EXPECT_TRUE(WaveFlow::uses_airfield_pacing(flight));
}

TEST(WaveFlow, CaptureKeepsTheLiveAndTheGroupsStillNamed) {
    FlowBench bench;
    Flight& flight = *bench.flight;
    flight.tick = 77;
    const EnemyRef live = enemy_of(1, 0);
    live->group_id = "g1";
    // No hit points left, so neither this enemy nor g2, which nothing else names, is carried; g4
    // is named by nobody at all.
    const EnemyRef dead = enemy_of(2, 0, 0);
    dead->group_id = "g2";
    flight.enemies = {live, dead};
    const SpawnRef pending = request_of(90, std::nullopt, 0);
    pending->group_id = "g3";
    flight.spawn_plan = {pending};
    for (const char* id : {"g1", "g2", "g3", "g4"})
        flight.hostile_groups[id] = std::make_shared<HostileGroup>();
    const WaveCarryover carry = WaveFlow::capture(flight);
    EXPECT_EQ(carry.tick, 77);
    // The elements are shared pointers, so this asks for the same enemy object, not an equal copy.
    EXPECT_EQ(carry.enemies, (std::vector<EnemyRef>{live}));
    EXPECT_EQ(carry.spawns, (std::vector<SpawnRef>{pending}));
    ASSERT_EQ(carry.groups.size(), 2u);
    EXPECT_TRUE(carry.groups.contains("g1") && carry.groups.contains("g3"));
    EXPECT_EQ(flight.enemies.size(), 2u);  // capture changes nothing
}

TEST(WaveFlow, RestoreKeepsTheNewWavesGroupsInTheirOrder) {
    FlowBench bench;
    Flight& flight = *bench.flight;
    // The groups of the new wave, planned in this order; the carried wave named "b" too.
    flight.hostile_groups.clear();
    const GroupRef fresh_b = std::make_shared<HostileGroup>();
    flight.hostile_groups["z"] = std::make_shared<HostileGroup>();
    flight.hostile_groups["b"] = fresh_b;
    WaveCarryover carry;
    carry.groups.insert("b", std::make_shared<HostileGroup>());
    carry.groups.insert("a", std::make_shared<HostileGroup>());
    WaveFlow::restore(flight, carry);

    EXPECT_EQ(flight.hostile_groups.get("b"), fresh_b);
    std::vector<std::string> order;
    for (const auto& [id, group] : flight.hostile_groups) order.push_back(id);
    // This order is not alphabetical, so the container must keep insertion order; the carried "a"
    // goes to the end and "b" keeps its place.
    EXPECT_EQ(order, (std::vector<std::string>{"z", "b", "a"}));
}

TEST(OrdinaryEnemyFire, BeginSetsTheSalvoLimitAndTheBand) {
    FlightBench bench(FlightBench::rules_root());
    OrdinaryEnemyFire fire;
    struct Case {
        std::int64_t index, limit, shots;  // shots 0: no band
    };
    // The indices stand on both sides of each step: the band starts at 1 and changes at 12, the
    // salvo limit rises at 28 and 80.
    for (const Case& c : {Case{0, 2, 0}, Case{1, 2, 6}, Case{11, 2, 6}, Case{12, 2, 8}, Case{27, 2, 8},
                          Case{28, 3, 8}, Case{79, 3, 8}, Case{80, 4, 8}}) {
        // A leftover count that begin must clear, or old reservations would go on counting.
        fire.reserved_shots = 9;
        fire.begin(c.index, *bench.data);
        EXPECT_EQ(fire.salvo_limit(), c.limit) << c.index;
        EXPECT_EQ(fire.has_band(), c.shots != 0) << c.index;
        if (c.shots != 0) {
            EXPECT_EQ(json_int(fire.band(), "shots_per_second", 0), c.shots) << c.index;
        }
        EXPECT_EQ(fire.reserved_shots, 0);
    }
    std::vector<FireRef> plan;
    fire.sync_reservations(plan);
    EXPECT_EQ(fire.reserved_shots, 0);
    for (std::int64_t shots : {2, 0, 5}) {
        auto request = std::make_shared<FireRequest>();
        request->reserved_shots = shots;
        plan.push_back(request);
    }
    fire.sync_reservations(plan);
    EXPECT_EQ(fire.reserved_shots, 7);
}

}  // namespace
}  // namespace tolvane
