// Two flights set up alike with black holes, a saw group and drone shots fly alike, tick by tick.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "arms_support.h"
#include "flight/drone_system.h"
#include "flight/flight_digest.h"
#include "flight/saw_lasso.h"

namespace tolvane {
namespace {

using testing::ArmsBench;

// The same field in every bench: enemies in reach of every arm, an evolved and a hunting hole, a
// saw group and guided drone shots of two elements.
ProjectileRef arm(ArmsBench& bench) {
    // Runs once per bench and must do the same work in the same order each time, since the test
    // compares the two flights from the first digest on. The flying state and the ship's place are
    // set by hand.
    Flight& flight = *bench.flight;
    flight.state = FlightState::flying;
    flight.player = {180.0f, 520.0f};
    // Six enemies, x from 60 to 300 in steps of 48 and y cycling through 180, 210 and 240: i = 4
    // stands at (252, 210), next to the hunting hole at (250, 220).
    for (int i = 0; i < 6; ++i) bench.enemy({60.0f + 48.0f * i, 180.0f + 30.0f * (i % 3)}, 40000);
    const ProjectileRef evolved = bench.hole({120.0f, 200.0f}, {{"evolved", true}, {"capture_ticks", 90}});
    bench.hole({250.0f, 220.0f}, {{"hunt", true}, {"speed", 90.0}});
    // A copy of the record, so setting evolved here leaves the flight's own PP12 record as it was.
    Json spec = *flight._projectile_record("PP12");
    spec["evolved"] = true;
    EXPECT_TRUE(SawLasso::launch(flight, std::make_shared<const Json>(spec), 300, {0.0, 90.0, 180.0, 270.0}));
    for (const char* element : {"fire", "thunder"}) {
        auto stats = std::make_shared<DroneStats>();
        stats->id = element;
        stats->element = element;
        stats->stage = 2;
        stats->crit_chance = 0.3;
        stats->chain_targets = 3;
        stats->chain_range_ratio = 0.42;
        ProjectileRef shot = bench.shot("PP_DRONE", {180.0f, 500.0f}, Json::object(), 400, 2);
        shot->drone_id = shot->owner = element;
        shot->drone_stats = stats;
        shot->drone_guidance = {{"start_ticks", 0},
                                {"active_ticks", 90},
                                {"range", 400.0},
                                {"cone_degrees", 70.0},
                                {"turn_degrees_per_second", 300.0},
                                {"max_deflection_degrees", 60.0}};
    }
    return evolved;
}

TEST(SpecialArms, TwoFlightsSetUpAlikeGiveTheSameDigestAtEveryTick) {
    ArmsBench first, second;
    const ProjectileRef hole = arm(first);
    arm(second);
    std::uint64_t start = flight_digest(*first.flight);
    ASSERT_EQ(start, flight_digest(*second.flight));
    // Equal digests alone would also pass if nothing in them ever moved, so this notes whether
    // some tick differed from the start.
    bool changed = false;
    for (int tick = 0; tick < 400; ++tick) {
        first.flight->step();
        second.flight->step();
        const std::uint64_t a = flight_digest(*first.flight);
        // Stops at the first tick that differs, so the message shows where the flights part and
        // not a later consequence.
        ASSERT_EQ(a, flight_digest(*second.flight))
            << "tick " << tick << ": "
            << first_difference({digest_parts(*first.flight)}, {digest_parts(*second.flight)}, 0);
        changed = changed || a != start;
    }
    EXPECT_TRUE(changed);
    EXPECT_FALSE(hole->captured.empty()) << "the hole caught";
    EXPECT_GE(first.flight->active_orbits["W10"]->round, 1) << "the discs flew out";
    // Damage on enemies still in the list; adding kills lets a fallen enemy count even when its
    // record is gone.
    std::int64_t lost = 0;
    for (const EnemyRef& enemy : first.flight->enemies) lost += enemy->max_hp - enemy->hp;
    EXPECT_GT(lost + first.flight->kills, 0) << "the arms reached the enemies";
}

}  // namespace
}  // namespace tolvane
