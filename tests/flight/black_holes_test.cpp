// Black holes: catches and their length, the nearer hole, the pull and its goal, frozen and
// anchored hulls, the evolved hole's poison on every exit and at its end, the bullet slow-down and
// the hunting hole's lock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arms_support.h"
#include "effects/field_effects.h"
#include "enemies/guidance.h"

namespace tolvane {
namespace {

using testing::ArmsBench;

// One gravity pass, then the run clock.
void pass(Flight& flight) {
    // The pass works with the clock as it stands and the clock moves afterwards, so a check
    // written after pass() reads a run_tick one past the tick the holes just used.
    flight._update_black_holes();
    ++flight.run_tick;
}

// The test counts the passes after which the enemy still names this hole as its owner. 80 passes
// are far more than the 30 capture ticks, so a second catch by the same hole would push the count
// above 30.
TEST(BlackHoles, AHoleCatchesAnEnemyOnceForItsCaptureTicksAndAnotherHoleMayCatchItAfter) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& enemy = bench.enemy({180.0f, 300.0f});
    const ProjectileRef first = bench.hole({185.0f, 300.0f}, {{"capture_ticks", 30}});
    std::int64_t held_ticks = 0;
    for (int i = 0; i < 80; ++i) {
        pass(flight);
        if (enemy.gravity_owner == first->gravity_id) ++held_ticks;
    }
    EXPECT_EQ(held_ticks, 30) << "held for exactly its capture ticks, never caught again";
    EXPECT_EQ(first->captured.size(), 1u) << "the ended capture stays, so the hole cannot catch again";
    EXPECT_FALSE(enemy.gravity_owner.has_value());
    EXPECT_TRUE(enemy.gravity_recover) << "let go, it drifts back to its path";

    // The captured record belongs to one hole, so the entry that bars the first hole says nothing
    // about the second. A new catch also cancels the drift back to the path.
    const ProjectileRef second = bench.hole(enemy.pos);
    pass(flight);
    EXPECT_EQ(enemy.gravity_owner, second->gravity_id) << "another hole can catch it";
    EXPECT_FALSE(enemy.gravity_recover);
}

TEST(BlackHoles, AGuidedEnemyHeldByAHoleNeitherSteersNorAges) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& enemy = bench.enemy({180.0f, 300.0f});
    enemy.guidance_mode = "slow_homing";
    enemy.guidance_active = true;
    enemy.guidance_dir = {0.0f, 1.0f};
    const ProjectileRef hole = bench.hole({185.0f, 300.0f}, {{"capture_ticks", 30}});
    pass(flight);
    ASSERT_EQ(enemy.gravity_owner, hole->gravity_id);
    const Vec2 held = enemy.pos;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Guidance::position(flight, enemy), held);
    EXPECT_EQ(enemy.guidance_age, 0) << "the guided clock waits while the hole holds it";

    // The bound of 40 exceeds the 30 capture ticks, so the loop ends by the release, and the
    // assertion after it reports a hole that does not let go.
    for (int i = 0; i < 40 && enemy.gravity_owner.has_value(); ++i) pass(flight);
    ASSERT_FALSE(enemy.gravity_owner.has_value());
    Guidance::position(flight, enemy);
    EXPECT_EQ(enemy.guidance_age, 1) << "let go, it steers again";
}

TEST(BlackHoles, TheHoleWithTheNearerCentreCatchesAndEqualDistancesGoToTheEarlierShot) {
    struct Case {
        const char* name;
        float first_x;
        float second_x;
        int catcher;  // 0: the first hole in shots, 1: the second
    };
    // The enemy stands at x 180, so the distances are 10 against 3, 2 against 10, and 6 against 6.
    // In the last pair neither is nearer, and the order in shots decides.
    const std::vector<Case> cases = {
        {"second nearer", 190.0f, 183.0f, 1},
        {"first nearer", 182.0f, 170.0f, 0},
        {"equal distance", 186.0f, 174.0f, 0},
    };
    for (const Case& c : cases) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        EnemyRecord& enemy = bench.enemy({180.0f, 300.0f});
        // A braced list is evaluated from left to right, so holes[0] enters shots before holes[1];
        // the tie case depends on that order.
        const ProjectileRef holes[] = {bench.hole({c.first_x, 300.0f}), bench.hole({c.second_x, 300.0f})};
        pass(flight);
        EXPECT_EQ(enemy.gravity_owner, holes[c.catcher]->gravity_id) << c.name;
        EXPECT_FALSE(holes[1 - c.catcher]->captured.contains(enemy.serial)) << c.name;
    }
}

TEST(BlackHoles, ThePullSpiralsTowardItsGoalWithoutPassingItAndARatioOfZeroCatchesNobody) {
    struct Case {
        const char* name;
        Json changes;
        bool catches;
        double ratio;
    };
    const std::vector<Case> cases = {
        {"its own ratio", {{"pull_ratio", 0.8}}, true, 0.8},
        {"no ratio at all reads one half", Json::object(), true, 0.5},
        {"ratio 0", {{"pull_ratio", 0.0}}, false, 0.0},
    };
    for (const Case& c : cases) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        EnemyRecord& enemy = bench.enemy({150.0f, 300.0f});
        Json changes = c.changes;
        changes["capture_ticks"] = 2000;
        // This is a copy of the PP10 record, so keys can be removed without touching the flight's
        // data. The second case needs pull_ratio to be absent: the default of one half applies to
        // a missing key, while 0 is a value of its own that turns the catch off.
        Json spec = *flight._projectile_record("PP10");
        if (!json_has(c.changes, "pull_ratio")) spec.erase("pull_ratio");
        for (const auto& [key, value] : changes.items()) spec[key] = value;
        const ProjectileRef hole =
            flight._add_projectile(flight.shots, "PP10", {180.0f, 300.0f}, {0.0f, -1.0f}, 100, 0,
                                   std::make_shared<const Json>(spec));
        hole->gravity_id = ++flight.gravity_serial;
        hole->age = 12;
        // The enemy starts 30 units left of the hole and the goal lies that share of the way in:
        // 150 + 30 * 0.8 = 174, with one half 165, and with 0 it stays at 150.
        const float goal_x = static_cast<float>(150.0 + 30.0 * c.ratio);
        float nearest = 1e9f;
        // 1500 passes stay below the 2000 capture ticks, so the capture does not end first. The
        // limit is checked after each pass, because a spiral could overshoot and come back before
        // the end.
        for (int i = 0; i < 1500; ++i) {
            pass(flight);
            ASSERT_LE(enemy.pos.x, goal_x + 1e-3f) << c.name << ": never past the goal";
            nearest = std::min(nearest, std::fabs(enemy.pos.x - goal_x));
        }
        EXPECT_EQ(hole->captured.contains(enemy.serial), c.catches) << c.name;
        if (c.catches) {
            EXPECT_LT(nearest, 0.5f) << c.name << ": pulled in to its goal";
            EXPECT_NEAR(enemy.start.x, enemy.pos.x, 1e-3f) << c.name << ": its own path moves with it";
        } else {
            EXPECT_EQ(enemy.pos, (Vec2{150.0f, 300.0f})) << c.name;
        }
    }
}

TEST(BlackHoles, AFrozenEnemyIsNotPulledAndItsCaptureStillEndsOnTime) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& enemy = bench.enemy({170.0f, 300.0f});
    enemy.frozen_until = flight.run_tick + 1000;
    const ProjectileRef hole = bench.hole({180.0f, 300.0f}, {{"capture_ticks", 40}});
    for (int i = 0; i < 40; ++i) pass(flight);
    EXPECT_EQ(enemy.pos, (Vec2{170.0f, 300.0f}));
    // The elapsed count follows the steps of the pull, not passing time, so it rests at 0 while
    // the enemy is frozen. The end of the capture goes by the run clock: passes 1 to 40 hold the
    // enemy and pass 41 lets it go.
    EXPECT_EQ(hole->captured.find(enemy.serial)->second.elapsed, 0);
    EXPECT_EQ(enemy.gravity_owner, hole->gravity_id);
    pass(flight);
    EXPECT_FALSE(enemy.gravity_owner.has_value()) << "the freeze does not stretch the capture";
}

TEST(BlackHoles, ABossIsNeverMovedAndOnlyShakesBelowOneUnit) {
    struct Case {
        const char* name;
        bool quiet;
        bool holding;
        bool shakes;
    };
    const std::vector<Case> cases = {
        {"plain", false, false, true},
        {"reduced effects", true, false, false},
        {"holding still for a volley", false, true, false},
    };
    for (const Case& c : cases) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        flight.reduced_effects = c.quiet;
        EnemyRecord& boss = bench.enemy({180.0f, 200.0f});
        boss.boss = true;
        boss.volley_holding = c.holding;
        bench.hole({175.0f, 200.0f});
        bool shook = false;
        for (int i = 0; i < 60; ++i) {
            pass(flight);
            const Vec2 off = boss.pos - Vec2{180.0f, 200.0f};
            ASSERT_LT(off.length(), 1.0f) << c.name;
            // With no shake set, the zero vector stands in, so the checks below then demand that
            // the boss has not moved at all.
            const Vec2 shake = boss.gravity_shake.value_or(Vec2{});
            ASSERT_NEAR(off.x, shake.x, 1e-4f) << c.name << ": the shake is all it moves";
            ASSERT_NEAR(off.y, shake.y, 1e-4f) << c.name;
            shook = shook || off != Vec2{};
        }
        EXPECT_EQ(shook, c.shakes) << c.name;
        // The shake is part of pos while it is applied, so it has to be subtracted again to get
        // the true place back.
        flight._restore_gravity_shake(boss);
        EXPECT_NEAR(boss.pos.x, 180.0f, 1e-4f) << c.name << ": the shake is taken back";
        EXPECT_NEAR(boss.pos.y, 200.0f, 1e-4f) << c.name;
    }
}

TEST(BlackHoles, AnEvolvedHolePoisonsOnEveryExitAndAtItsEndOnlyWhatItStillHolds) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    // With a multiplier of 1 and no attribute bonus the poison shows the plain fifth of the hole's
    // attack: 100 / 5 = 20.
    ASSERT_DOUBLE_EQ(flight.run_attack_multiplier(), 1.0);
    flight.attribute_bonus = 0.0;
    EnemyRecord& wanderer = bench.enemy({180.0f, 300.0f});
    EnemyRecord& stayer = bench.enemy({190.0f, 300.0f});
    const ProjectileRef hole = bench.hole({185.0f, 300.0f}, {{"evolved", true}, {"capture_ticks", 5}});
    ASSERT_EQ(hole->attack, 100);
    // The helper also clears the poison, so each call reports what came since the last one. A
    // record without "until" reads -1 and counts as none.
    auto poisoned = [&](EnemyRecord& e) {
        const bool got = json_int(e.poison, "until", -1) > flight.run_tick;
        e.poison = Json::object();
        return got;
    };
    // Ten passes run past the 5 capture ticks, which shows that the end of a capture is not an
    // exit: the enemy is free but still within the hole.
    for (int i = 0; i < 10; ++i) pass(flight);
    EXPECT_FALSE(poisoned(wanderer)) << "inside, after the capture too";

    struct Step {
        const char* name;
        Vec2 at;
        bool poison;
    };
    // Poison comes on the step from inside to outside. Moving about outside adds none, and coming
    // back arms the next exit, so two of the six steps poison.
    const std::vector<Step> steps = {
        {"leaves", {40.0f, 500.0f}, true},        {"stays out", {40.0f, 500.0f}, false},
        {"still out", {45.0f, 500.0f}, false},    {"comes back", {182.0f, 300.0f}, false},
        {"leaves again", {300.0f, 100.0f}, true}, {"out again", {300.0f, 100.0f}, false},
    };
    for (const Step& s : steps) {
        wanderer.pos = s.at;
        pass(flight);
        const Json poison = wanderer.poison;
        EXPECT_EQ(poisoned(wanderer), s.poison) << s.name;
        if (s.poison) {
            EXPECT_EQ(json_int(poison, "damage", 0), 20) << "a fifth of the hole's attack";
            EXPECT_EQ(json_string(poison, "weapon", ""), "W12");
        }
    }
    EXPECT_FALSE(poisoned(stayer));

    // The capture entry outlives the capture, so the last hit can still be set on it. A fifth of 2
    // is 0.4, which is raised to 1.
    hole->captured.find(stayer.serial)->second.evolved_hit = 2;
    flight._release_black_hole_poison(*hole);
    EXPECT_EQ(json_int(stayer.poison, "damage", 0), 1) << "a fifth of its last hit, at least 1";
    EXPECT_TRUE(poisoned(stayer)) << "still inside at the end";
    EXPECT_FALSE(poisoned(wanderer)) << "already outside at the end";
}

TEST(BlackHoles, AnEnemyRoundWhoseRadiusReachesIntoAHoleIsSlowedByTheSlowestHole) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    const ProjectileRef slow = bench.hole({100.0f, 300.0f}, {{"bullet_slow", 0.5}});
    const ProjectileRef slower = bench.hole({100.0f, 380.0f}, {{"bullet_slow", 0.25}});
    const double reach = FieldEffects::black_hole_radius(*slow);
    const ProjectileRef round =
        flight._add_projectile(flight.bullets, "BX", {0.0f, 0.0f}, {0.0f, 1.0f}, 10, 1,
                               std::make_shared<const Json>(Json{{"radius", 4.0}}));
    struct Case {
        const char* name;
        Vec2 at;
        double factor;
    };
    const float edge = static_cast<float>(reach);
    // The round's radius is 4, so 3.5 past the edge still overlaps and 4.5 does not. At y 340 the
    // round is 40 from both centres, and the smaller factor 0.25 holds; the factors are not
    // multiplied to 0.125.
    const std::vector<Case> cases = {
        {"centre outside, radius inside", {100.0f + edge + 3.5f, 300.0f}, 0.5},
        {"just beyond its radius", {100.0f + edge + 4.5f, 300.0f}, 1.0},
        {"inside both holes", {100.0f, 340.0f}, 0.25},
        {"far away", {300.0f, 50.0f}, 1.0},
    };
    for (const Case& c : cases) {
        round->pos = c.at;
        EXPECT_DOUBLE_EQ(flight._black_hole_bullet_factor(*round), c.factor) << c.name;
    }
}

TEST(BlackHoles, AHuntingHoleLocksTheFirstEnemyInsideAndTakesANewOneOnTheTickItsTargetDies) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& first = bench.enemy({190.0f, 300.0f});
    EnemyRecord& second = bench.enemy({182.0f, 300.0f});
    const ProjectileRef hole = bench.hole({180.0f, 300.0f}, {{"hunt", true}});
    flight._move_hunting_black_hole(*hole);
    EXPECT_EQ(hole->hunt_target_serial, first.serial) << "the earlier in enemies, not the nearer";
    EXPECT_EQ(hole->hunt_phase, "seek");
    EXPECT_EQ(bench.played("WP_W12_HUNT"), 1);
    // The dead enemy stays in flight.enemies, so the hole has to go by its hp. One call both drops
    // the old lock and takes the new one, and the sound plays again for it.
    first.hp = 0;
    flight._move_hunting_black_hole(*hole);
    EXPECT_EQ(hole->hunt_target_serial, second.serial);
    EXPECT_EQ(bench.played("WP_W12_HUNT"), 2);

    // A target that left the field and is due back keeps the lock; the hole waits.
    const Vec2 at = hole->pos;
    // The serial is copied because clearing enemies drops the flight's references to the records,
    // after which second may refer to nothing.
    const std::int64_t away = second.serial;
    flight.enemies.clear();
    // A planned spawn with the same serial is what marks the target as due back. Once the plan is
    // empty too, the lock falls to -1.
    auto request = std::make_shared<SpawnRequest>();
    request->serial = away;
    request->hp = 50;
    flight.spawn_plan.push_back(request);
    flight._move_hunting_black_hole(*hole);
    EXPECT_EQ(hole->hunt_target_serial, away);
    EXPECT_EQ(hole->hunt_phase, "out_of_range");
    EXPECT_EQ(hole->pos, at);
    flight.spawn_plan.clear();
    flight._move_hunting_black_hole(*hole);
    EXPECT_EQ(hole->hunt_target_serial, -1);
    EXPECT_EQ(hole->hunt_phase, "wander");
}

}  // namespace
}  // namespace tolvane
