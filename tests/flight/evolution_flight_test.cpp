// The evolved weapons in flight: the evolved volley spec, the splitting orb, the scalpel dash and
// the carried fire.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "arms_support.h"
#include "flight/evolution.h"

namespace tolvane {
namespace {

using testing::ArmsBench;

// Each case lists only the keys that should change. The loop adds the evolved flag and the
// untouched keys of the input, then compares the whole spec.
TEST(EvolutionInFlight, TheEvolvedSpecChangesOnlyWhatItsWeaponEvolves) {
    struct Case {
        const char* weapon;
        Json spec;
        Json expected;
    };
    // A missing visual_scale counts as 1, so W01 ends at 1.5, while a given 2 becomes 3. W05
    // raises one ray link to two but leaves three alone. W06 and W12 gain nothing here except the
    // flag.
    const std::vector<Case> cases = {
        {"W01", {{"radius", 4.0}}, {{"radius", 6.0}, {"visual_scale", 1.5}}},
        {"W01", {{"radius", 4.0}, {"visual_scale", 2.0}}, {{"radius", 6.0}, {"visual_scale", 3.0}}},
        {"W03", {{"explosion_radius", 34.0}}, {{"explosion_radius", 51.0}}},
        {"W05", {{"ray_links", 1}}, {{"ray_links", 2}}},
        {"W05", {{"ray_links", 3}}, {{"ray_links", 3}}},
        {"W08", Json::object(), {{"chain_count", 2}}},
        {"W09",
         {{"carry_burn_ticks", 72}, {"carry_burn_factor", 0.5}},
         {{"carry_burn_ticks", 300}, {"carry_burn_factor", 0.5}}},
        {"W06", {{"radius", 7.0}}, {{"radius", 7.0}}},
        {"W12", {{"radius", 40.0}}, {{"radius", 40.0}}},
    };
    for (const Case& c : cases) {
        Json spec = c.spec;
        Evolution::apply_projectile(c.weapon, spec);
        Json expected = c.expected;
        expected["evolved"] = true;
        for (const auto& [key, value] : c.spec.items())
            if (!expected.contains(key)) expected[key] = value;
        // The loop below looks only at expected keys, so the size check is what catches an extra
        // one.
        EXPECT_EQ(spec.size(), expected.size()) << c.weapon << " " << spec.dump();
        for (const auto& [key, value] : expected.items()) {
            ASSERT_TRUE(spec.contains(key)) << c.weapon << " " << key;
            // Numbers are compared as doubles, so an integer 2 and a 2.0 count as equal.
            if (value.is_boolean()) {
                EXPECT_EQ(spec[key], value) << c.weapon << " " << key;
            } else {
                EXPECT_DOUBLE_EQ(spec[key].get<double>(), value.get<double>()) << c.weapon << " " << key;
            }
        }
    }
}

// An orb flying straight up with three hits left. Its base attack of 200 under a factor of 1500
// comes to 300, the factor counting in thousandths. The growth of 1.5 carries over into the size
// of its children.
ProjectileRef evolved_orb(ArmsBench& bench, Vec2 at) {
    ProjectileRef orb = bench.shot("PP06", at, {{"evolved", true}, {"factor", 1500}}, 200, 3);
    orb->owner = "W06";
    orb->dir = Vec2{0.0f, -1.0f};
    orb->growth_scale = 1.5;
    return orb;
}

TEST(EvolutionInFlight, AnEvolvedOrbSplitsOnHalfTheDrawsIntoTwoChildrenThatKeepItsAttack) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& hit = bench.enemy({180.0f, 300.0f});
    int splits = 0, refusals = 0;
    // Runs until both outcomes have been seen, for at most 40 orbs. The stream is not reset
    // between passes, so each pass draws from where the last one stopped.
    for (int i = 0; i < 40 && (splits == 0 || refusals == 0); ++i) {
        flight.shots.clear();
        const ProjectileRef orb = evolved_orb(bench, {180.0f, 320.0f});
        ASSERT_EQ(orb->attack, 300);
        flight._ensure_stream(Stream::orb_split, Evolution::ORB_SPLIT_SALT);
        // The probe is a copy, so drawing from it foretells the split without moving the flight's
        // own stream. The stream has to exist before the copy is made.
        SeededStreams probe = flight.rng;
        const bool due = probe.draw(Stream::orb_split, 2) == 0;
        ASSERT_EQ(Evolution::split_orb(flight, *orb, hit), due);
        if (!due) {
            ++refusals;
            EXPECT_EQ(flight.shots.size(), 1u);
            continue;
        }
        ++splits;
        // The parent is still in the list beside its two children; split_orb does not take it out.
        ASSERT_EQ(flight.shots.size(), 3u);
        const double pp06_bounces = json_real(*flight._projectile_record("PP06"), "max_bounces", -1);
        for (int side = 0; side < 2; ++side) {
            const ProjectileRecord& child = *flight.shots[1 + side];
            EXPECT_EQ(child.attack, 300) << "the factor is not applied again";
            EXPECT_EQ(child.owner, "W06");
            EXPECT_TRUE(child.evolution_child);
            EXPECT_EQ(child.hits_left, 3);
            EXPECT_EQ(child.pos, orb->pos);
            // The children count the enemy that was just struck as hit on this very tick.
            EXPECT_EQ(child.hit_at.find(hit.serial)->second, flight.run_tick);
            // Two thirds of the grown radius: 7 × 1.5 = 10.5, and two thirds of that is 7.
            EXPECT_DOUBLE_EQ(child.motion.radius, 7.0 * 1.5 * 2.0 / 3.0);
            EXPECT_DOUBLE_EQ(static_cast<double>(child.motion.max_bounces), pp06_bounces);
            // Measures the angle from straight up, with y growing downwards: (0, -1) gives 0 and a
            // positive angle leans right. The children therefore fan out 34 degrees to either side
            // of the parent's path.
            const double degrees = std::atan2(child.dir.x, -child.dir.y) * 180.0 / std::numbers::pi;
            EXPECT_NEAR(degrees, side == 0 ? -34.0 : 34.0, 1e-3);
        }
        // A child never splits, and draws nothing.
        const std::int64_t state = flight.rng.state(Stream::orb_split);
        EXPECT_FALSE(Evolution::split_orb(flight, *flight.shots[1], hit));
        EXPECT_EQ(flight.rng.state(Stream::orb_split), state);
    }
    EXPECT_GT(splits, 0);
    EXPECT_GT(refusals, 0);
}

// The refusal has to come before the draw. A draw spent on a split that can't happen would shift
// every later result of the stream.
TEST(EvolutionInFlight, AnOrbWithoutRoomUnderTheShotCapNeverSplitsAndDrawsNothing) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& hit = bench.enemy({180.0f, 300.0f});
    const auto cap = static_cast<std::size_t>(flight.data().constant("player_bullet_cap", 0.0));
    ASSERT_GT(cap, 2u);
    const ProjectileRef orb = evolved_orb(bench, {180.0f, 320.0f});
    // Queued shots count towards the cap as well, so filling the queue leaves no room although one
    // orb is in flight.
    while (flight.shots.size() + flight.queued_player_shots.size() < cap)
        flight.queued_player_shots.push_back(std::make_shared<QueuedPlayerShot>());
    flight._ensure_stream(Stream::orb_split, Evolution::ORB_SPLIT_SALT);
    const std::int64_t state = flight.rng.state(Stream::orb_split);
    EXPECT_FALSE(Evolution::split_orb(flight, *orb, hit));
    EXPECT_EQ(flight.rng.state(Stream::orb_split), state);
}

TEST(EvolutionInFlight, TheCollisionPassSplitsAnOrbOnlyOnAHitThatLoweredHitPoints) {
    struct Case {
        const char* name;
        bool evolved;
        bool harmless;
        bool splits;
    };
    const std::vector<Case> cases = {
        {"evolved, damaging", true, false, true},
        {"evolved, hit points unchanged", true, true, false},
        {"plain", false, false, false},
    };
    for (const Case& c : cases) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        EnemyRecord& target = bench.enemy({180.0f, 300.0f});
        // The orb sits on the enemy's own position, so the collision pass finds a hit at once.
        const ProjectileRef orb = evolved_orb(bench, {180.0f, 300.0f});
        // The plain record carries no evolved flag, while owner and position stay the same.
        if (!c.evolved) replace_spec(*orb, flight._projectile_record("PP06"));
        // With no attack the orb still touches the enemy but takes no hit points.
        if (c.harmless) orb->attack = 0;
        // A stream state whose next draw splits.
        flight._ensure_stream(Stream::orb_split, Evolution::ORB_SPLIT_SALT);
        // Tries states from 1 upwards until a copy of the streams draws 0, which leaves the
        // flight's stream just before that draw. A case that does not split is then refused for
        // its own reason and not by chance.
        for (std::int64_t state = 1;; ++state) {
            flight.rng.set(Stream::orb_split, state);
            SeededStreams probe = flight.rng;
            if (probe.draw(Stream::orb_split, 2) == 0) break;
        }
        const std::int64_t hp = target.hp;
        flight._collisions();
        EXPECT_EQ(target.hp < hp, !c.harmless) << c.name;
        // A child in first place shows that the parent has left the list.
        const bool split = flight.shots.size() == 2u && flight.shots[0]->evolution_child;
        EXPECT_EQ(split, c.splits) << c.name;
        EXPECT_EQ(flight.shots.size(), c.splits ? 2u : 1u) << c.name << ": the parent goes when it splits";
    }
}

TEST(EvolutionInFlight, ABladeDashesToAnotherEnemyWithinItsReachOnlyOnce) {
    struct Case {
        const char* name;
        float distance;
        bool dashes;
    };
    // The reach includes its end: 155 units still dashes and 156 does not.
    const std::vector<Case> cases = {{"at the reach", 155.0f, true}, {"beyond it", 156.0f, false}};
    for (const Case& c : cases) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        EnemyRecord& hit = bench.enemy({100.0f, 300.0f});
        EnemyRecord& other = bench.enemy({100.0f + c.distance, 300.0f});
        ProjectileRef blade = bench.shot("PP07", {100.0f, 300.0f}, {{"evolved", true}});
        // Marks the first enemy as struck on this tick, which rules it out as the target although
        // it is nearest.
        blade->hit_at[hit.serial] = flight.run_tick;
        EXPECT_EQ(Evolution::send_scalpel(flight, *blade), c.dashes) << c.name;
        if (!c.dashes) continue;
        EXPECT_EQ(blade->scalpel_target, other.serial) << c.name << ": never the enemy just hit";
        EXPECT_EQ(blade->scalpel_until, flight.run_tick + Evolution::SCALPEL_CHASE_TICKS);
        // With the target cleared, the second refusal can't be put down to a dash still under way.
        blade->scalpel_target.reset();
        EXPECT_FALSE(Evolution::send_scalpel(flight, *blade)) << c.name << ": one dash";
    }
}

TEST(EvolutionInFlight, ADashingBladeHeadsForItsTargetStrikesWithItsTipAndLosesATargetThatDied) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& target = bench.enemy({200.0f, 200.0f});
    ProjectileRef blade = bench.shot("PP07", {100.0f, 200.0f}, {{"evolved", true}});
    blade->owner = "W07";
    blade->scalpel_target = target.serial;
    blade->scalpel_until = flight.run_tick + 60;
    // The last argument is the heading to keep when there is no target. The enemy lies level with
    // the blade to its right, so the result is (1, 0) instead.
    const Vec2 heading = Evolution::scalpel_heading(flight, *blade, {0.0f, -1.0f});
    EXPECT_NEAR(heading.x, 1.0f, 1e-6f);
    EXPECT_NEAR(heading.y, 0.0f, 1e-6f);

    // Far from the hull, no strike; the tip's path across the hull's edge strikes.
    blade->dir = {1.0f, 0.0f};
    EXPECT_FALSE(Evolution::strike_scalpel(flight, *blade));
    // The tip runs ahead of the blade's centre along its direction, and the strike is measured
    // there.
    const double tip = blade->motion.radius * Evolution::SCALPEL_TIP_RATIO;
    // The hull's near edge is at 200 - 10 = 190. The tip moves from 187 to 191 in this step and so
    // crosses it.
    blade->prior = {static_cast<float>(200.0 - 10.0 - tip - 3.0), 200.0f};
    blade->pos = {static_cast<float>(200.0 - 10.0 - tip + 1.0), 200.0f};
    const std::int64_t hp = target.hp;
    EXPECT_TRUE(Evolution::strike_scalpel(flight, *blade));
    EXPECT_LT(target.hp, hp);
    // A strike ends the dash by clearing the target.
    EXPECT_FALSE(blade->scalpel_target.has_value());
    EXPECT_EQ(blade->hit_at.find(target.serial)->second, flight.run_tick);

    // The strike cleared the target, so it is set again to show what happens when it dies during a
    // dash.
    blade->scalpel_target = target.serial;
    target.hp = 0;
    EXPECT_EQ(Evolution::scalpel_heading(flight, *blade, {0.0f, -1.0f}), (Vec2{0.0f, -1.0f}));
    EXPECT_FALSE(blade->scalpel_target.has_value()) << "its target died";
}

TEST(EvolutionInFlight, CarriedFireWaitsInsideEveryEvolvedZoneAndBurnsBlueOnceOutside) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& enemy = bench.enemy({100.0f, 300.0f});
    // The enemy stands at the centre of this zone. The plain zone further on has the same radius
    // and age but lacks the evolved flag.
    ProjectileRef zone =
        bench.shot("PP09", {100.0f, 300.0f},
                   {{"motion", "fire_zone"}, {"evolved", true}, {"radius", 34.0}, {"speed", 0}});
    zone->age = 60;
    ProjectileRef plain =
        bench.shot("PP09", {300.0f, 300.0f}, {{"motion", "fire_zone"}, {"radius", 34.0}, {"speed", 0}});
    plain->age = 60;
    enemy.evolved_fire = {{"ticks", 300}, {"damage", 7}};
    Evolution::release_carried_fire(flight, enemy);
    EXPECT_FALSE(enemy.evolved_fire.is_null()) << "still inside an evolved fire";

    // The earlier position moves too, so the enemy's record holds no path out of the evolved zone.
    enemy.pos = enemy.prior_pos = {300.0f, 300.0f};  // inside a plain zone only
    Evolution::release_carried_fire(flight, enemy);
    EXPECT_TRUE(enemy.evolved_fire.is_null());
    EXPECT_EQ(json_int(enemy.burning, "damage", 0), 7);
    // The 300 ticks count from the release, so the time spent waiting inside the zone takes
    // nothing off the burn.
    EXPECT_EQ(json_int(enemy.burning, "until", 0), flight.run_tick + 300);
    EXPECT_TRUE(json_bool(enemy.burning, "blue_fire", false));
    EXPECT_EQ(json_string(enemy.burning, "weapon", ""), "W09");

    // This spot is outside both zones, so only the missing hit points can hold the fire back.
    EnemyRecord& fallen = bench.enemy({300.0f, 100.0f}, 0);
    fallen.evolved_fire = {{"ticks", 300}, {"damage", 7}};
    Evolution::release_carried_fire(flight, fallen);
    EXPECT_FALSE(fallen.evolved_fire.is_null()) << "a dead enemy starts no burn";
}

}  // namespace
}  // namespace tolvane
