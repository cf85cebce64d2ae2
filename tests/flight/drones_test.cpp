// Drones: their statistics at the level cases, the drone hit (critical within the cap, chain
// hops, damage over time, freezes, dark splashes), their damage over time, guidance and the
// volley record.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "arms_support.h"
#include "flight/drone_system.h"
#include "platform/canvas.h"
#include "services/hull_poses.h"
#include "services/pilot_profile.h"

namespace tolvane {
namespace {

using testing::ArmsBench;

TEST(Drones, StatsAtTheLevelCasesOfEveryPackagedDrone) {
    ArmsBench bench;
    const Json& drones = DroneSystem::drones(*bench.data);
    ASSERT_FALSE(drones.empty());
    // The cap bounds the damage at the levels tried here and is the exact damage at level 100, so
    // the checks below mean little unless it is above zero.
    const std::int64_t top =
        json_int(json_at(DroneSystem::catalog(*bench.data), "reference"), "normal_hit_cap_points", 0);
    ASSERT_GT(top, 0);
    for (const std::int64_t level : {1, 10, 90, 100}) {
        Json levels = Json::object();
        Json owned = Json::array({"GE01"});
        for (const auto& [id, entry] : drones.items()) {
            levels[id] = level;
            owned.push_back(id);
        }
        PilotProfile& profile =
            bench.attach_profile({{"cleared", {"S108"}}, {"owned", owned}, {"drone_levels", levels}});
        for (const auto& [id, entry] : drones.items()) {
            const std::string what = id + " at level " + std::to_string(level);
            const DroneStats stats = DroneSystem::stats(profile, id);
            ASSERT_EQ(stats.level, level) << what;
            const std::string element = json_string(entry, "element", "");
            const double base_interval = json_real(entry, "base_interval_ticks", 0.0);
            EXPECT_GE(stats.interval, 8.0) << what;
            EXPECT_GE(stats.crit_chance, 0.03) << what;
            EXPECT_LE(stats.crit_chance, 0.4) << what;
            EXPECT_LE(stats.damage, top) << what;
            if (level == 1) {
                EXPECT_EQ(stats.damage, json_int(entry, "base_damage_points", 0)) << what;
                EXPECT_DOUBLE_EQ(stats.interval, std::max(8.0, base_interval)) << what;
                EXPECT_DOUBLE_EQ(stats.crit_chance, 0.03) << what;
                EXPECT_EQ(stats.count, 1) << what << ": a thunder drone too";
                EXPECT_EQ(stats.chain_targets, 1) << what;
            }
            if (level == 10) {
                // Thunder grows through its chain and the other elements through a second shot: at
                // level 10 a thunder drone still fires one shot that reaches three enemies, while
                // the others fire two that do not hop.
                EXPECT_EQ(stats.chain_targets, element == "thunder" ? 3 : 1) << what;
                EXPECT_EQ(stats.count, element == "thunder" ? 1 : 2) << what;
            }
            if (level == 90) {
                const std::int64_t pierce = element == "light" ? 7 : element == "physical" ? 4 : 1;
                EXPECT_EQ(stats.pierce, pierce) << what;
                EXPECT_EQ(stats.stage, 3) << what;
            }
            if (level == 100) {
                EXPECT_EQ(stats.damage, top) << what;
                // At level 100 the interval shrinks to 0.50575 of the base but not below 8 ticks:
                // a base of 20 gives 10.115, while a base of 12 would give 6.069 and is held at 8.
                EXPECT_NEAR(stats.interval, std::max(8.0, base_interval * 0.50575), 1e-9) << what;
                EXPECT_DOUBLE_EQ(stats.crit_chance, 0.4) << what;
            }
            // A guidance without an unlock level stays beyond the highest level.
            const Json& guidance = json_at(entry, "guidance");
            // The key is tested first because a missing unlock_level would read as 0 and count as
            // unlocked from level 1.
            const bool unlocked = guidance.is_object() && json_has(guidance, "unlock_level") &&
                                  level >= json_int(guidance, "unlock_level", 0);
            EXPECT_EQ(!stats.guidance.empty(), unlocked) << what;
        }
    }
}

// Stats of a drone of `element` at `stage`, made by hand.
std::shared_ptr<const DroneStats> drone(const std::string& element, std::int64_t stage, double crit = 0.0,
                                        std::int64_t chain = 1) {
    // Fields not set here keep the defaults of DroneStats. A crit of 0 rules a critical out and 1
    // makes it certain, so the damage checks do not hang on a random draw. A chain of 1 means the
    // struck enemy alone, with no hop.
    auto stats = std::make_shared<DroneStats>();
    stats->id = "DRX";
    stats->element = element;
    stats->stage = stage;
    stats->crit_chance = crit;
    stats->chain_targets = chain;
    stats->chain_range_ratio = 0.5;
    stats->colors = {{"primary", "#123456"}, {"highlight", "#ABCDEF"}};
    return stats;
}

ProjectileRef drone_shot(ArmsBench& bench, const std::shared_ptr<const DroneStats>& stats,
                         std::int64_t attack) {
    ProjectileRef shot = bench.shot("PP_DRONE", {180.0f, 400.0f}, Json::object(), attack, 1);
    shot->attack = attack;
    shot->drone_id = stats->id;
    shot->owner = stats->id;
    shot->drone_stats = stats;
    return shot;
}

TEST(Drones, ACriticalHitDoublesWithinTheSingleHitCap) {
    const std::int64_t cap = [] {
        ArmsBench bench;
        return DroneSystem::cap(*bench.data);
    }();
    ASSERT_GT(cap, 0);
    struct Case {
        const char* name;
        double crit;
        std::int64_t attack;
        std::int64_t dealt;
    };
    // 300 doubles to 600. The last shot would double to 2 * cap - 20 and is cut to the cap, so the
    // limit applies after the critical, not before it.
    const std::vector<Case> cases = {
        {"no critical", 0.0, 300, 300},
        {"critical", 1.0, 300, 600},
        {"critical past the cap", 1.0, cap - 10, cap},
    };
    for (const Case& c : cases) {
        ArmsBench bench;
        // Ten times the cap in hit points keeps the target alive, so the hp it lost equals the
        // whole damage.
        EnemyRecord& target = bench.enemy({180.0f, 300.0f}, 10 * cap);
        const ProjectileRef shot = drone_shot(bench, drone("physical", 0, c.crit), c.attack);
        DroneSystem::resolve(*bench.flight, *shot, target);
        EXPECT_EQ(target.max_hp - target.hp, c.dealt) << c.name;
        EXPECT_EQ(bench.played("BT_CRIT"), c.crit > 0.0 ? 1 : 0) << c.name;
    }
}

TEST(Drones, TheHitRuleHandsADroneShotToTheDronesWithoutTheRunMultipliers) {
    struct Case {
        const char* name;
        bool drone;
        std::int64_t dealt;
    };
    // An attribute bonus of 1.0 doubles a weapon hit, 300 * (1 + 1) = 600. The drone shot enters
    // through the same call and stays at 300.
    for (const Case& c : {Case{"drone shot", true, 300}, Case{"weapon shot", false, 600}}) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        flight.attribute_bonus = 1.0;
        EnemyRecord& target = bench.enemy({180.0f, 300.0f});
        ProjectileRef shot = drone_shot(bench, drone("physical", 0), 300);
        if (!c.drone) {
            // The drone_stats stay on the shot; clearing drone_id and naming a weapon as owner is
            // enough to bring it under the weapon rule.
            shot->drone_id.clear();
            shot->owner = "W01";
        }
        flight._resolve_weapon_hit(*shot, target);
        EXPECT_EQ(target.max_hp - target.hp, c.dealt) << c.name;
    }
}

TEST(Drones, AChainHopsToEnemiesNotStruckInThisResolveWithFallingDamage) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& first = bench.enemy({180.0f, 300.0f});
    EnemyRecord& near = bench.enemy({200.0f, 300.0f});
    EnemyRecord& next = bench.enemy({160.0f, 300.0f});
    // A chain of 3 counts the struck enemy too, so two hops follow. Each keeps 0.72 of the damage
    // before it: 1000, 720, then 518.4, rounded to 518. Both neighbours are 20 from the first, and
    // the tie goes to the one earlier in enemies.
    const ProjectileRef shot = drone_shot(bench, drone("thunder", 0, 0.0, 3), 1000);
    DroneSystem::resolve(flight, *shot, first);
    EXPECT_EQ(first.max_hp - first.hp, 1000) << "struck once, never by its own chain";
    EXPECT_EQ(near.max_hp - near.hp, 720);
    EXPECT_EQ(next.max_hp - next.hp, std::llround(1000 * 0.72 * 0.72));
    std::size_t arcs = 0;
    for (const EffectRef& effect : flight.fx) arcs += effect->marker == "drone_arc" ? 1 : 0;
    EXPECT_EQ(arcs, 2u);
    // The same shot on a later tick may strike the first again.
    DroneSystem::resolve(flight, *shot, near);
    // This time near takes the direct 1000, and first, 20 away against 40 for next, gets the first
    // hop: 1000 from before plus 720 makes 1720. The set of struck enemies therefore lasts for one
    // resolve and not for the life of the shot.
    EXPECT_EQ(first.max_hp - first.hp, 1720);
}

TEST(Drones, FireDamageOverTimeKeepsTheFirstDueTheStrongerDamageAndStrikesStagePlusOneTimes) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& target = bench.enemy({180.0f, 300.0f});
    const auto stats = drone("fire", 2);
    DroneSystem::resolve(flight, *drone_shot(bench, stats, 1000), target);
    // The entry is copied, since the test compares it with the state after the second hit. It is
    // keyed by drone id, so shots of one drone share a single entry.
    const Json first = json_at(target.drone_dots, "DRX");
    // A strike deals 0.12 of the attack, 1000 * 0.12 = 120. Stage 2 gives three strikes, so the
    // end lies 3 * 60 = 180 ticks ahead.
    EXPECT_EQ(json_int(first, "damage", 0), 120);
    EXPECT_EQ(json_int(first, "due", 0), flight.run_tick + 60);
    EXPECT_EQ(json_int(first, "until", 0), flight.run_tick + 180);
    flight.run_tick += 30;
    DroneSystem::resolve(flight, *drone_shot(bench, stats, 500), target);
    const Json second = json_at(target.drone_dots, "DRX");
    // The weaker shot would bring 500 * 0.12 = 60, below the 120 already running. It still renews
    // the end: with the first hit at tick T, the end moves from T + 180 to T + 210. The first due
    // has to stay, because rapid hits that reset it would keep pushing the strike ahead and it
    // would not land.
    EXPECT_EQ(json_int(second, "damage", 0), 120) << "the stronger stays";
    EXPECT_EQ(json_int(second, "due", 0), json_int(first, "due", 0)) << "the first due stays";
    EXPECT_EQ(json_int(second, "until", 0), flight.run_tick + 180) << "extended";

    const std::int64_t before = target.hp;
    int strikes = 0;
    for (int i = 0; i < 400; ++i) {
        const std::int64_t hp = target.hp;
        DroneSystem::update(flight);
        strikes += target.hp < hp ? 1 : 0;
        ++flight.run_tick;
    }
    // Strikes 60 ticks apart fall at T + 60, T + 120 and T + 180. The next would be at T + 240,
    // past the end at T + 210, so the refresh adds no fourth: 3 * 120 = 360.
    EXPECT_EQ(strikes, 3) << "stage 2: three ticks of damage";
    EXPECT_EQ(before - target.hp, 360);
    EXPECT_TRUE(target.drone_dots.empty()) << "the ended entry is removed";
}

TEST(Drones, AnIceDroneDrawsForAFreezeOnlyFromStageOneOnAnEnemyReadyToFreeze) {
    struct Case {
        const char* name;
        std::int64_t stage;
        bool frozen;
        bool cooling;
        int draws;
    };
    // One draw is spent in each case, and a second only if the stage is at least 1, the enemy is
    // not frozen and its cooldown has run out.
    const std::vector<Case> cases = {
        {"stage 0", 0, false, false, 1},
        {"stage 1", 1, false, false, 2},
        {"already frozen", 3, true, false, 1},
        {"cooling down", 3, false, true, 1},
    };
    for (const Case& c : cases) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        EnemyRecord& target = bench.enemy({180.0f, 300.0f});
        if (c.frozen) target.frozen_until = flight.run_tick + 10;
        if (c.cooling) target.freeze_ready_at = flight.run_tick + 10;
        // The copy is taken before the hit and moved on by the expected number of draws, so equal
        // states mean equal counts. A draw too many would shift the later results of that stream
        // in a seeded run.
        SeededStreams expected = flight.rng;
        for (int i = 0; i < c.draws; ++i) expected.draw(Stream::drone, 10000);
        DroneSystem::resolve(flight, *drone_shot(bench, drone("ice", c.stage), 100), target);
        EXPECT_EQ(flight.rng.state(Stream::drone), expected.state(Stream::drone)) << c.name;
    }
}

TEST(Drones, ADarkShotThatKillsStillSplashesItsNeighbours) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& target = bench.enemy({180.0f, 300.0f}, 50);
    EnemyRecord& neighbour = bench.enemy({205.0f, 300.0f});  // its hull 15 from the centre
    EnemyRecord& far = bench.enemy({260.0f, 300.0f});
    DroneSystem::resolve(flight, *drone_shot(bench, drone("dark", 1), 1000), target);
    EXPECT_LE(target.hp, 0);
    // The splash is 0.35 of the shot's 1000, not of the 50 hit points the target had left, so
    // overkill does not weaken it. The far enemy is 80 from the centre and outside the blast.
    EXPECT_EQ(neighbour.max_hp - neighbour.hp, 350);
    EXPECT_EQ(far.hp, far.max_hp);
    bool blast = false;
    for (const EffectRef& effect : flight.fx) blast = blast || effect->marker == "drone_blast";
    EXPECT_TRUE(blast);
}

TEST(Drones, AGuidedShotTurnsTowardItsTargetWithinItsLimitsAndFliesOnStraightOnceItLostIt) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& target = bench.enemy({260.0f, 300.0f});
    ProjectileRef shot = drone_shot(bench, drone("dark", 0), 100);
    shot->pos = {180.0f, 400.0f};
    // The target lies 80 right and 100 up, about 128 away and 38.7 degrees off the flight
    // direction. That is within the range of 260 and within the cone, which is measured to one
    // side: 38.7 would not fit in half of 55.
    shot->drone_guidance = {{"start_ticks", 2},
                            {"active_ticks", 50},
                            {"range", 260.0},
                            {"cone_degrees", 55.0},
                            {"turn_degrees_per_second", 600.0},
                            {"max_deflection_degrees", 5.0}};
    const Vec2 up{0.0f, -1.0f};
    // Steering begins at start_ticks and lasts active_ticks: with 2 and 50 it covers ages 2 to 51,
    // so age 1 is too early and 52 is the first age past it.
    shot->age = 1;
    EXPECT_EQ(DroneSystem::steer(flight, *shot, up), up) << "before its start";
    shot->age = 2;
    const Vec2 turned = DroneSystem::steer(flight, *shot, up);
    EXPECT_EQ(shot->drone_guidance_target, target.serial);
    // Since y grows down the screen, -y points up and the angle is counted to the right from
    // straight up. 600 degrees per second are 10 per tick, but max_deflection_degrees holds the
    // turn to 5.
    EXPECT_NEAR(std::atan2(turned.x, -turned.y) * 180.0 / std::numbers::pi, 5.0, 1e-3)
        << "turned right by at most 10 degrees, then held within 5 of straight up";
    target.hp = 0;
    EXPECT_EQ(DroneSystem::steer(flight, *shot, turned), turned);
    EXPECT_TRUE(shot->drone_guidance_ended);
    target.hp = 100;
    EXPECT_EQ(DroneSystem::steer(flight, *shot, turned), turned) << "never locks again";
    shot->age = 52;
    // The flag is cleared and the target is alive again, so the age alone has to stop the steering
    // here.
    shot->drone_guidance_ended = false;
    EXPECT_EQ(DroneSystem::steer(flight, *shot, up), up) << "after its active ticks";
}

TEST(Drones, AVolleysShotsCarryTheStatsTheyLeftWith) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    const Json& drones = DroneSystem::drones(*bench.data);
    ASSERT_FALSE(drones.empty());
    // This local hides the helper drone() for the rest of the test. The first drone in the catalog
    // is used, so nothing below may assume its element or its count.
    const std::string drone = drones.begin().key();
    PilotProfile& profile = bench.attach_profile(
        {{"cleared", {"S108"}}, {"owned", {"GE01", drone}}, {"drone_levels", {{drone, 90}}}});
    const DroneStats stats = profile.drone_stats(drone);
    ASSERT_FALSE(stats.empty());
    ASSERT_GT(stats.count, 0);
    flight._fire_drone(drone, 1);
    ASSERT_EQ(static_cast<std::int64_t>(flight.shots.size()), stats.count);
    for (const ProjectileRef& shot : flight.shots) {
        ASSERT_TRUE(shot->drone_stats) << "every shot resolves its hits by its volley's stats";
        // Pointers are compared, not values: the shots of a volley share one record, so a hit late
        // in flight reads the numbers of the launch and not the profile of that moment.
        EXPECT_EQ(shot->drone_stats, flight.shots.front()->drone_stats) << "one record per volley";
        EXPECT_EQ(shot->drone_stats->level, 90);
        EXPECT_EQ(shot->drone_stats->chain_targets, stats.chain_targets);
        EXPECT_DOUBLE_EQ(shot->drone_stats->crit_chance, stats.crit_chance);
        EXPECT_EQ(shot->drone_side, 1);
        EXPECT_EQ(shot->drone_id, drone);
    }
    // The volley is recorded for the drone's recoil and flash, one offset per shot.
    const Json muzzle = json_at(flight.drone_muzzles, "1");
    EXPECT_EQ(json_string(muzzle, "id", ""), drone);
    EXPECT_EQ(static_cast<std::int64_t>(json_at(muzzle, "offsets").size()), stats.count);
}

TEST(Drones, RapidVolleysOfOneDroneCarryTheirRecoilAndAnotherDroneStartsAfresh) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    DroneSystem::fired(flight, "DR01", -1, {{-1.7f, -14.0f}, {1.7f, -14.0f}});
    const Json first = json_at(flight.drone_muzzles, "-1");
    EXPECT_EQ(json_int(first, "at", -1), flight.run_tick);
    EXPECT_DOUBLE_EQ(json_real(first, "initial", -1.0), 0.0);
    EXPECT_EQ(json_at(first, "offsets").size(), 2u);
    flight.run_tick += 2;
    DroneSystem::fired(flight, "DR01", -1, {{0.0f, -14.0f}});
    // Two ticks later some recoil of the first volley is left. It becomes the new volley's initial
    // value, so the drone does not jump back to rest between quick shots. The check that
    // strength(2, 0.0) is above 0 makes sure this does not compare two zeros.
    EXPECT_DOUBLE_EQ(json_real(json_at(flight.drone_muzzles, "-1"), "initial", -1.0),
                     PlayerRecoil::strength(2, 0.0));
    EXPECT_GT(PlayerRecoil::strength(2, 0.0), 0.0);
    // The side and the tick are the same but the drone is another: it replaces DR01's record, and
    // the leftover recoil is not handed on.
    DroneSystem::fired(flight, "DR02", -1, {{0.0f, -14.0f}});
    EXPECT_DOUBLE_EQ(json_real(json_at(flight.drone_muzzles, "-1"), "initial", -1.0), 0.0);
    EXPECT_FALSE(json_has(flight.drone_muzzles, "1")) << "the other side keeps its own record";
}

TEST(Drones, ADronesPoseFollowsItsVolleysRecoilAndCopiesTheAircraftsAttitude) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    flight.player_roll = 12.0;
    flight.player_bank = 0.2;
    DroneSystem::fired(flight, "DR01", 1, {{0.0f, -14.28f}});
    for (const std::int64_t age : {0, 1, 2, 4, 7, 12}) {
        SCOPED_TRACE(age);
        flight.run_tick = json_int(json_at(flight.drone_muzzles, "1"), "at", 0) + age;
        const double s = PlayerRecoil::strength(age, 0.0);
        const DroneSystem::DronePose pose = DroneSystem::visual_pose(flight, "DR01", 1, false);
        EXPECT_DOUBLE_EQ(pose.strength, s);
        EXPECT_NEAR(pose.offset.x, 0.0, 1e-9);
        // At strength 1 the hull would move down 34 * 0.03 = 1.02 units, widen to 1.012 and
        // shorten to 0.978.
        EXPECT_NEAR(pose.offset.y, 34.0 * 0.03 * s, 1e-5) << "pushed down the screen";
        EXPECT_NEAR(pose.scale.x, 1.0 + 0.012 * s, 1e-6);
        EXPECT_NEAR(pose.scale.y, 1.0 - 0.022 * s, 1e-6);
        EXPECT_EQ(pose.roll, 12.0);
        EXPECT_EQ(pose.bank, 0.2);
    }
    // At age 1 DR01 has recoil left, which the assertion below confirms, so a zero for DR02 shows
    // that the drone id in the record is compared.
    flight.run_tick = json_int(json_at(flight.drone_muzzles, "1"), "at", 0) + 1;
    ASSERT_GT(PlayerRecoil::strength(1, 0.0), 0.0);
    const DroneSystem::DronePose other = DroneSystem::visual_pose(flight, "DR02", 1, false);
    EXPECT_EQ(other.strength, 0.0) << "another drone fired last on that side";
    EXPECT_EQ(other.roll, 12.0);
    // Reduced effects drop the attitude too: roll and bank read 0 here, while the drone without a
    // volley above still copies the aircraft's roll of 12.
    const DroneSystem::DronePose quiet = DroneSystem::visual_pose(flight, "DR01", 1, true);
    EXPECT_EQ(quiet.strength, 0.0);
    EXPECT_EQ(quiet.offset, Vec2{});
    EXPECT_EQ(quiet.scale, (Vec2{1.0f, 1.0f}));
    EXPECT_EQ(quiet.roll, 0.0);
    EXPECT_EQ(quiet.bank, 0.0);
}

TEST(Drones, TheMuzzleFlashStrengthRunsBySixTicksOfTheVolleyAndIsEmptyOtherwise) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    const std::vector<Vec2> offsets{{-1.7f, -14.28f}, {1.7f, -14.28f}};
    DroneSystem::fired(flight, "DR01", -1, offsets);
    const std::int64_t at = flight.run_tick;
    struct Case {
        std::int64_t age;
        const char* drone;
        bool quiet;
        std::optional<double> strength;  // none: no flash
    };
    // The strength peaks at age 1, not at the launch, and fades through age 5. Ages 6 and -1 lie
    // on either side of that window; the negative one is a clock that stands before the launch.
    const std::vector<Case> cases{
        {0, "DR01", false, 0.65}, {1, "DR01", false, 1.0}, {2, "DR01", false, 0.78}, {3, "DR01", false, 0.49},
        {4, "DR01", false, 0.25}, {5, "DR01", false, 0.1}, {6, "DR01", false, {}},   {-1, "DR01", false, {}},
        {1, "DR01", true, {}},    {1, "DR02", false, {}},  // another drone fired last on that side
    };
    HullPoses& poses = flight.hull_poses();
    const Color primary = Color::from_hex("#9FCCF7");
    const Color highlight = Color::from_hex("#E6F4FF");
    for (const Case& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.age) + " " + c.drone + (c.quiet ? " quiet" : ""));
        flight.run_tick = at + c.age;
        const auto flashes = DroneSystem::muzzle_frame(flight, c.drone, -1, c.quiet);
        if (!c.strength) {
            EXPECT_TRUE(flashes.empty());
            continue;
        }
        ASSERT_EQ(flashes.size(), offsets.size()) << "one flash per launch point";
        const DroneSystem::DronePose pose = DroneSystem::visual_pose(flight, c.drone, -1, c.quiet);
        // The launch points and the size take the recoil's scale before the projection, and the
        // recoil's offset is added afterwards, so the flash stays at the muzzle of the hull in its
        // recoiled pose.
        const Vec2 size{Flight::DRONE_SIZE.x * pose.scale.x, Flight::DRONE_SIZE.y * pose.scale.y};
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const DroneSystem::MuzzleFlash& flash = flashes[i];
            const Vec2 scaled{offsets[i].x * pose.scale.x, offsets[i].y * pose.scale.y};
            const Vec2 expected = flight._drone_position(-1) + pose.offset +
                                  poses.project_port(c.drone, scaled, size, pose.roll, 0.0, pose.bank);
            EXPECT_NEAR(flash.at.x, expected.x, 1e-4);
            EXPECT_NEAR(flash.at.y, expected.y, 1e-4);
            EXPECT_DOUBLE_EQ(flash.strength, *c.strength);
            EXPECT_DOUBLE_EQ(flash.length, 3.0 + 4.5 * *c.strength);
            EXPECT_DOUBLE_EQ(flash.width, 1.0 + 0.7 * *c.strength);
            EXPECT_EQ(flash.primary, primary);
            EXPECT_EQ(flash.highlight, highlight);
        }
    }
    // No volley on the other side: nothing there.
    flight.run_tick = at + 1;
    EXPECT_TRUE(DroneSystem::muzzle_frame(flight, "DR01", 1, false).empty());
}

TEST(Drones, AMuzzleFlashIsAGlowAFlameItsCoreAndASpark) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    DroneSystem::fired(flight, "DR01", 1, {{0.0f, -14.28f}});
    flight.run_tick += 2;
    const auto flashes = DroneSystem::muzzle_frame(flight, "DR01", 1, false);
    ASSERT_EQ(flashes.size(), 1u);
    const DroneSystem::MuzzleFlash& f = flashes[0];
    RecordingCanvas canvas;
    DroneSystem::draw_muzzle(canvas, flight, "DR01", 1, false);
    const auto& c = canvas.commands();
    // The commands come in drawing order, glow first and spark last, so later shapes lie over
    // earlier ones. An added or reordered shape shifts the indexes used below.
    ASSERT_EQ(c.size(), 4u);
    const Vec2 p = f.at;
    const float w = static_cast<float>(f.width), l = static_cast<float>(f.length),
                s = static_cast<float>(f.strength);
    EXPECT_EQ(c[0].kind, RecordingCanvas::Kind::circle);
    EXPECT_NEAR(c[0].points[0].y, p.y - 1.5f, 1e-4);
    EXPECT_NEAR(c[0].radius, 1.8f * w, 1e-4);
    EXPECT_NEAR(c[0].colors[0].a, 0.13f * s, 1e-6);
    EXPECT_TRUE(std::fabs(c[0].colors[0].r - f.primary.r) < 1e-6f);
    // The flame is a kite: its sides lie w left and right of the launch point, its tip l above and
    // a short tail 1.2 below. The core is a triangle inside it, 0.4 as wide and 0.65 as long. Two
    // ticks after the volley the strength is 0.78, so l is 3 + 4.5 * 0.78 = 6.51 and the core's
    // tip is about 4.23 up.
    const std::vector<Vec2> flame{p + Vec2{-w, 0.0f}, p + Vec2{0.0f, -l}, p + Vec2{w, 0.0f},
                                  p + Vec2{0.0f, 1.2f}};
    const std::vector<Vec2> core{p + Vec2{-0.4f * w, 0.0f}, p + Vec2{0.0f, -0.65f * l},
                                 p + Vec2{0.4f * w, 0.0f}};
    struct Shape {
        const std::vector<Vec2>* points;
        Color color;
        float opacity;
    };
    const std::vector<Shape> shapes{{&flame, f.primary, 0.7f}, {&core, f.highlight, 0.85f}};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto& drawn = c[i + 1];
        EXPECT_EQ(drawn.kind, RecordingCanvas::Kind::polygon);
        ASSERT_EQ(drawn.points.size(), shapes[i].points->size());
        for (std::size_t j = 0; j < drawn.points.size(); ++j) {
            EXPECT_NEAR(drawn.points[j].x, (*shapes[i].points)[j].x, 1e-4);
            EXPECT_NEAR(drawn.points[j].y, (*shapes[i].points)[j].y, 1e-4);
        }
        EXPECT_NEAR(drawn.colors[0].a, shapes[i].opacity * s, 1e-6);
        EXPECT_NEAR(drawn.colors[0].g, shapes[i].color.g, 1e-6);
    }
    EXPECT_EQ(c[3].kind, RecordingCanvas::Kind::circle);
    EXPECT_NEAR(c[3].radius, 0.7f, 1e-6);
    EXPECT_NEAR(c[3].colors[0].a, 0.55f * s, 1e-6);
    // Alpha varies with the strength and was checked just above, so it is set to 1 here to compare
    // the colour alone.
    EXPECT_EQ(c[3].colors[0].with_alpha(1.0f), Color::white());

    RecordingCanvas quiet;
    DroneSystem::draw_muzzle(quiet, flight, "DR01", 1, true);
    EXPECT_TRUE(quiet.commands().empty()) << "no flash under reduced effects";
}

}  // namespace
}  // namespace tolvane
