// The turret mounts of the fleet bosses: counts and barrels, the art's scale, the recoil and the
// swing of a turret after its shot, the turbine, the module-riding mounts and the barrel aim.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "bosses/boss_fleet_visuals.h"
#include "bosses/boss_turret_mounts.h"
#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "services/hull_poses.h"

namespace tolvane {
namespace {

constexpr double PI = std::numbers::pi;

EnemyRecord boss_of(const std::string& id, FleetPose pose = {}) {
    EnemyRecord boss;
    boss.id = id;
    boss.pos = {180.0f, 200.0f};
    boss.boss = true;
    boss.fleet_pose = std::move(pose);
    return boss;
}

// A hull pose with the given attitude and deck, every module at rest.
FleetPose deck_pose(double yaw, double bank_angle = 0.0, double roll = 0.0, double deck_z = 0.0) {
    FleetPose pose;
    pose.yaw = yaw;
    pose.bank_angle = bank_angle;
    pose.roll = roll;
    pose.deck_z = deck_z;
    return pose;
}

Vec2 heading_of(double angle) {
    return {static_cast<float>(-std::sin(angle)), static_cast<float>(std::cos(angle))};
}

// The signed angle from `a` to `b`, in -pi .. pi.
double turn_between(double a, double b) {
    return std::remainder(b - a, 2.0 * PI);
}

TEST(TurretMounts, EachBossHasItsMountsAndBarrels) {
    struct Case {
        std::string id;
        std::vector<std::int64_t> barrels;  // per mount
    };
    const std::vector<Case> cases = {
        {"B01", {2, 2, 2, 2}}, {"B13", {2, 2, 2, 2}},    {"B14", {2, 2, 2, 2, 2, 2}},
        {"B19", {2, 2, 2, 2}}, {"B20", {3, 3, 3, 2, 2}}, {"E01", {}},  // an ordinary hull has no turrets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const EnemyRecord boss = boss_of(c.id);
        ASSERT_EQ(Mounts::count(boss), static_cast<std::int64_t>(c.barrels.size()));
        for (std::size_t slot = 0; slot < c.barrels.size(); ++slot)
            EXPECT_EQ(Mounts::barrel_count(boss, static_cast<std::int64_t>(slot)), c.barrels[slot]) << slot;
    }
    // Every boss of the fleet but the two named above carries four turrets.
    for (int n = 1; n <= 20; ++n) {
        const std::string id = (n < 10 ? "B0" : "B") + std::to_string(n);
        const std::int64_t expected = id == "B14" ? 6 : id == "B20" ? 5 : 4;
        EXPECT_EQ(Mounts::count(boss_of(id)), expected) << id;
    }
}

TEST(TurretMounts, TheArtIsScaledToTheMountsDrawnWidth) {
    struct Case {
        Mounts::MountPlace mount;
        const Mounts::TurretArt* art;
        double hull_scale;
        double drawn_width;  // pixels
    };
    const std::vector<Case> cases = {
        {{-47, -11, 32}, &Mounts::TWIN, 1.0, 32.0},   // side 256 at visual scale 1: 32 / 389
        {{-47, -11, 32}, &Mounts::TWIN, 0.75, 24.0},  // a smaller hull
        {{0, 50, 39}, &Mounts::TRIPLE, 1.0, 39.0},    // the flagship's triple turret, 465 wide
        {{0, 50, 39}, &Mounts::TRIPLE, 1.5, 58.5},
    };
    for (const Case& c : cases) {
        const double scale = Mounts::art_scale(c.mount, *c.art, c.hull_scale);
        EXPECT_NEAR(scale * c.art->width, c.drawn_width, 1e-9);
    }
    EXPECT_DOUBLE_EQ(Mounts::art_scale({0, 0, 32}, Mounts::TWIN, 1.0), 32.0 / 389.0);
    EXPECT_EQ(&Mounts::art("B20", 2), &Mounts::TRIPLE);
    EXPECT_EQ(&Mounts::art("B20", 3), &Mounts::TWIN);
    EXPECT_EQ(&Mounts::art("B01", 0), &Mounts::TWIN);
}

// The mounts take the hull's size from its pose: the model's side, times the boss's visual scale,
// over the art square; a hull not yet posed stands at the art square's own size.
TEST(TurretMounts, TheHullScaleFollowsThePosedSideAndTheVisualScale) {
    struct Case {
        double side;
        double visual_scale;
        double scale;
    };
    const std::vector<Case> cases = {
        {0.0, 1.0, 1.0}, {320.0, 1.0, 1.25}, {320.0, 0.8, 1.0}, {192.0, 1.5, 1.125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        FleetPose pose;
        pose.side = c.side;
        EnemyRecord boss = boss_of("B01", pose);
        boss.visual_scale = c.visual_scale;
        EXPECT_NEAR(Mounts::hull_scale(boss), c.scale, 1e-12);
        EXPECT_NEAR(Mounts::pivot(boss, 0).x, 180.0 - 47.0 * c.scale, 1e-3);
    }
    // Posing a hull hands its model's side on.
    BossHullModel model;
    model.side = 300.0;
    EnemyRecord posed = boss_of("B01", BossFleetVisuals::front_pose(model));
    EXPECT_NEAR(Mounts::hull_scale(posed), 300.0 / 256.0, 1e-12);
}

TEST(TurretMounts, AMuzzleLiesAtItsBarrelTipAlongTheHeading) {
    const EnemyRecord boss = boss_of("B01");
    const auto place = Mounts::layout("B01")[0];
    const double scale = Mounts::art_scale(place, Mounts::TWIN, Mounts::hull_scale(boss));
    const Vec2 pivot = Mounts::pivot(boss, 0);
    // Level deck: the pivot is the centre plus the art point at the hull's scale.
    EXPECT_NEAR(pivot.x, 180.0 - 47.0 * Mounts::hull_scale(boss), 1e-3);
    EXPECT_NEAR(pivot.y, 200.0 - 11.0 * Mounts::hull_scale(boss), 1e-3);
    for (int barrel = 0; barrel < 2; ++barrel) {
        const Vec2 tip = Mounts::TWIN.tips[static_cast<std::size_t>(barrel)] - Mounts::TWIN.pivot;
        // Straight down the art stands as drawn; turned a quarter to the left, the tip turns with it.
        const Vec2 down = Mounts::muzzle(boss, 0, barrel, {0.0f, 1.0f}) - pivot;
        EXPECT_NEAR(down.x, tip.x * scale, 1e-3);
        EXPECT_NEAR(down.y, tip.y * scale, 1e-3);
        const Vec2 left = Mounts::muzzle(boss, 0, barrel, {-1.0f, 0.0f}) - pivot;
        const Vec2 turned = tip.rotated(static_cast<float>(PI / 2)) * static_cast<float>(scale);
        EXPECT_NEAR(left.x, turned.x, 1e-3);
        EXPECT_NEAR(left.y, turned.y, 1e-3);
    }
}

TEST(TurretMounts, RecoilKicksBackThreePixelsAndReturns) {
    struct Case {
        std::int64_t age;
        bool quiet;
        double recoil;
    };
    const std::vector<Case> cases = {
        {0, false, 0.0},  {1, false, 1.5}, {2, false, 3.0}, {13, false, 0.0},
        {40, false, 0.0}, {2, true, 0.0},  {5, true, 0.0},
    };
    for (const Case& c : cases) {
        EnemyRecord boss = boss_of("B05");
        Mounts::mark_fired(boss, 1, {0.0f, 1.0f}, 300);
        EXPECT_NEAR(Mounts::recoil(boss, 1, 300 + c.age, c.quiet), c.recoil, 1e-9) << c.age << " " << c.quiet;
        EXPECT_EQ(Mounts::recoil(boss, 0, 300 + c.age, c.quiet), 0.0);  // the other mounts never fired
    }
    // Between 2 and 13 ticks the kick eases back.
    EnemyRecord boss = boss_of("B05");
    Mounts::mark_fired(boss, 1, {0.0f, 1.0f}, 300);
    double last = 3.0;
    for (std::int64_t age = 3; age <= 13; ++age) {
        const double now = Mounts::recoil(boss, 1, 300 + age, false);
        EXPECT_LT(now, last) << age;
        last = now;
    }
}

TEST(TurretMounts, ATurretHoldsItsShotThenSwingsBackTheShortWay) {
    struct Case {
        double shot_degrees;
        double yaw_degrees;  // the idle angle in quiet mode
    };
    const std::vector<Case> cases = {{30.0, 0.0}, {-45.0, 10.0}, {170.0, -170.0}, {-170.0, 170.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot_degrees);
        const double shot = c.shot_degrees * PI / 180.0, idle = c.yaw_degrees * PI / 180.0;
        EnemyRecord boss = boss_of("B09", deck_pose(idle));
        Mounts::mark_fired(boss, 2, heading_of(shot), 1000);
        for (std::int64_t age = 0; age <= 5; ++age)
            EXPECT_NEAR(turn_between(Mounts::turret_angle(boss, 2, 1000 + age, true), shot), 0.0, 1e-6)
                << age;
        for (std::int64_t age : {32, 33, 60, 180})
            EXPECT_NEAR(turn_between(Mounts::turret_angle(boss, 2, 1000 + age, true), idle), 0.0, 1e-6)
                << age;
        // On the way it stays within the short arc between the two angles.
        const double arc = std::fabs(turn_between(shot, idle));
        for (std::int64_t age = 6; age < 32; ++age) {
            const double angle = Mounts::turret_angle(boss, 2, 1000 + age, true);
            EXPECT_LE(std::fabs(turn_between(shot, angle)) + std::fabs(turn_between(angle, idle)), arc + 1e-6)
                << age;
        }
    }
    // A shot at +170 degrees with idle at -170 passes through 180 halfway.
    EnemyRecord boss = boss_of("B09", deck_pose(-170.0 * PI / 180.0));
    Mounts::mark_fired(boss, 0, heading_of(170.0 * PI / 180.0), 0);
    const double halfway = Mounts::turret_angle(boss, 0, 0, true);
    EXPECT_NEAR(turn_between(halfway, 170.0 * PI / 180.0), 0.0, 1e-6);
    const double middle = Mounts::turret_angle(boss, 0, 18, true);  // close to halfway
    EXPECT_GT(std::fabs(middle), 170.0 * PI / 180.0);
}

TEST(TurretMounts, IdleTurretsSwayOutOfStepUnlessQuiet) {
    const EnemyRecord boss = boss_of("B01", deck_pose(0.2));
    for (std::int64_t tick : {0, 17, 250}) {
        for (std::int64_t slot = 0; slot < 4; ++slot) {
            EXPECT_NEAR(Mounts::turret_angle(boss, slot, tick, true), 0.2, 1e-12);
            EXPECT_NEAR(
                Mounts::turret_angle(boss, slot, tick, false),
                0.2 + 0.14 * std::sin(0.043 * static_cast<double>(tick) + 1.7 * static_cast<double>(slot)),
                1e-12);
        }
        EXPECT_NE(Mounts::turret_angle(boss, 0, tick, false), Mounts::turret_angle(boss, 1, tick, false));
    }
}

TEST(TurretMounts, AMountKnowsTheTickOfItsLastShot) {
    EnemyRecord boss = boss_of("B02");
    for (std::int64_t slot = 0; slot < 4; ++slot) EXPECT_FALSE(Mounts::fired_on_tick(boss, slot, 0)) << slot;
    Mounts::mark_fired(boss, 3, {0.6f, 0.8f}, 7);
    EXPECT_TRUE(Mounts::fired_on_tick(boss, 3, 7));
    EXPECT_FALSE(Mounts::fired_on_tick(boss, 3, 8));
    EXPECT_FALSE(Mounts::fired_on_tick(boss, 2, 7));
    ASSERT_TRUE(boss.weapon_mount_states.contains(3));
    EXPECT_NEAR(boss.weapon_mount_states.at(3).angle, std::atan2(-0.6, 0.8), 1e-6);
    EXPECT_EQ(boss.weapon_mount_states.size(), 1u);
}

TEST(TurretMounts, TheFlagshipTurbineTurnsOnceIn168Ticks) {
    struct Case {
        std::int64_t tick;
        double angle;
    };
    const std::vector<Case> cases = {{0, 0.0},   {42, PI / 2},       {84, PI},
                                     {168, 0.0}, {168 + 42, PI / 2}, {336, 0.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mounts::turbine_angle(c.tick, false), c.angle, 1e-9) << c.tick;
        EXPECT_EQ(Mounts::turbine_angle(c.tick, true), 0.0) << c.tick;
    }
}

TEST(TurretMounts, OnlyB17MountsRideTheirHullModules) {
    const std::vector<ModulePart> parts = {
        {5.0, -3.0, 0.2}, {-4.0, 2.0, 0.0}, {0.0, 6.0, 0.0}, {1.0, 1.0, 0.0}};
    for (const std::string id : {"B17", "B01"}) {
        SCOPED_TRACE(id);
        const EnemyRecord still = boss_of(id);
        FleetPose shifted;
        shifted.parts = parts;
        const EnemyRecord moved = boss_of(id, shifted);
        const double h = Mounts::hull_scale(still);
        for (std::int64_t slot = 0; slot < 4; ++slot) {
            const Vec2 shift = Mounts::pivot(moved, slot) - Mounts::pivot(still, slot);
            const bool rides = id == "B17";
            EXPECT_NEAR(shift.x, rides ? parts[static_cast<std::size_t>(slot)].dx * h : 0.0, 1e-3) << slot;
            EXPECT_NEAR(shift.y, rides ? parts[static_cast<std::size_t>(slot)].dy * h : 0.0, 1e-3) << slot;
        }
    }
}

TEST(TurretMounts, EachBarrelAimsItsOwnLineThroughTheTarget) {
    struct Case {
        std::string id;
        std::int64_t slot;
        double yaw;
        double bank;
        Vec2 offset;  // of the target from the pivot
    };
    const std::vector<Case> cases = {
        {"B01", 0, 0.0, 0.0, {0.0f, 40.0f}},     {"B01", 0, 0.0, 0.0, {0.0f, 160.0f}},
        {"B07", 3, 0.35, 0.0, {-60.0f, 200.0f}}, {"B11", 1, -0.2, 0.3, {90.0f, 300.0f}},
        {"B20", 1, 0.0, 0.0, {10.0f, 250.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const EnemyRecord boss = boss_of(c.id, deck_pose(c.yaw, c.bank));
        const Vec2 target = Mounts::pivot(boss, c.slot) + c.offset;
        for (std::int64_t barrel = 0; barrel < Mounts::barrel_count(boss, c.slot); ++barrel) {
            const Vec2 heading = Mounts::target_heading(boss, c.slot, barrel, target);
            EXPECT_NEAR(heading.length(), 1.0, 1e-5);
            const Vec2 muzzle = Mounts::muzzle(boss, c.slot, barrel, heading);
            const Vec2 to_target = target - muzzle;
            // The target lies ahead on the barrel's line, not merely on the turret's centre line.
            EXPECT_GT(to_target.dot(heading), 0.0f);
            EXPECT_NEAR(heading.cross(to_target) / to_target.length(), 0.0, 2e-3) << barrel;
        }
    }
    // Straight below a twin turret on a level deck: each barrel is off straight down by
    // asin(offset / r), turned away from its own side.
    const EnemyRecord boss = boss_of("B01");
    const auto place = Mounts::layout("B01")[0];
    const double scale = Mounts::art_scale(place, Mounts::TWIN, Mounts::hull_scale(boss));
    for (double r : {30.0, 120.0}) {
        const Vec2 target = Mounts::pivot(boss, 0) + Vec2{0.0f, static_cast<float>(r)};
        for (std::int64_t barrel = 0; barrel < 2; ++barrel) {
            const double offset =
                (Mounts::TWIN.tips[static_cast<std::size_t>(barrel)].x - Mounts::TWIN.pivot.x) * scale;
            const Vec2 heading = Mounts::target_heading(boss, 0, barrel, target);
            EXPECT_NEAR(std::atan2(-heading.x, heading.y), std::asin(offset / r), 1e-5) << r << " " << barrel;
        }
    }
    // A target on the pivot still gives a heading: straight down.
    const Vec2 on_pivot = Mounts::target_heading(boss, 0, 1, Mounts::pivot(boss, 0));
    EXPECT_EQ(on_pivot, Vec2(0.0f, 1.0f));
}

TEST(TurretMounts, TheShownMuzzleFollowsTheTurretAndItsRecoil) {
    EnemyRecord boss = boss_of("B04");
    // Idle and quiet: the turret stands along the hull's yaw (0 here).
    EXPECT_EQ(Mounts::shown_muzzle(boss, 1, 0, 50, true), Mounts::muzzle(boss, 1, 0, {0.0f, 1.0f}));
    const Vec2 heading = heading_of(0.4);
    Mounts::mark_fired(boss, 1, heading, 50);
    const Vec2 aimed = Mounts::muzzle(boss, 1, 0, heading);
    const Vec2 kicked = Mounts::shown_muzzle(boss, 1, 0, 52, false);
    EXPECT_NEAR((aimed - heading * 3.0f - kicked).length(), 0.0, 1e-3);
    EXPECT_NEAR((Mounts::shown_muzzle(boss, 1, 0, 52, true) - aimed).length(), 0.0, 1e-3);
}

// Each turret is one region of the atlas whose pivot lands on its mount point; quiet turrets
// stand still, and the flagship draws its turbine first.
TEST(TurretMounts, EachTurretIsDrawnOnItsMountPoint) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    for (const std::string id : {"B01", "B14", "B17", "B20"}) {
        SCOPED_TRACE(id);
        if (!BossFleetVisuals::model(*bench.data, id))
            GTEST_SKIP() << "the fleet's hull models are not packaged yet";
        const EnemyRecord boss = boss_of(id, deck_pose(0.25));
        RecordingCanvas still, later, moving;
        Mounts::draw(still, *bench.data, boss, boss.pos, 0, Color::white(), true,
                     &bench.flight->hull_poses());
        Mounts::draw(later, *bench.data, boss, boss.pos, 50, Color::white(), true,
                     &bench.flight->hull_poses());
        Mounts::draw(moving, *bench.data, boss, boss.pos, 50, Color::white(), false,
                     &bench.flight->hull_poses());
        const std::size_t turbine = id == "B20" ? 1 : 0;
        ASSERT_EQ(still.count(RecordingCanvas::Kind::texture),
                  static_cast<std::size_t>(Mounts::count(boss)) + turbine);
        for (std::int64_t slot = 0; slot < Mounts::count(boss); ++slot) {
            const auto& quad = still.commands()[static_cast<std::size_t>(slot) + turbine];
            const Mounts::TurretArt& art = Mounts::art(id, slot);
            const float u = static_cast<float>((art.pivot.x - art.x) / art.width);
            const float v = static_cast<float>((art.pivot.y - art.y) / art.height);
            const Vec2 drawn_pivot = quad.points[0] + (quad.points[1] - quad.points[0]) * u +
                                     (quad.points[3] - quad.points[0]) * v;
            EXPECT_NEAR((drawn_pivot - Mounts::pivot(boss, slot, &bench.flight->hull_poses())).length(), 0.0,
                        1e-2)
                << slot;
            EXPECT_EQ(quad.points, later.commands()[static_cast<std::size_t>(slot) + turbine].points) << slot;
            EXPECT_NE(quad.points, moving.commands()[static_cast<std::size_t>(slot) + turbine].points)
                << slot;
        }
    }
}

// The deck a mount sits on: other bosses bank by their pose's bank angle over their deck height;
// the flagship rolls with the hull frame it shows, its deck 0.095 of the art square high.
TEST(TurretMounts, MountsSitOnTheBankedDeck) {
    testing::FlightBench bench(testing::FlightBench::packaged_root());
    HullPoses& poses = bench.flight->hull_poses();
    struct Case {
        std::string id;
        FleetPose pose;
        bool with_poses;
    };
    const std::vector<Case> cases = {
        {"B05", deck_pose(0.1, 0.3, 0.9, 12.0), true},
        {"B11", deck_pose(-0.2, -0.45), false},
        {"B20", deck_pose(0.1, 0.2, 0.5), true},
        {"B20", deck_pose(0.0, 0.0, -0.35), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const EnemyRecord boss = boss_of(c.id, c.pose);
        double bank = c.pose.bank_angle, height = c.pose.deck_z;
        if (c.id == "B20") {
            bank = c.pose.roll;
            if (c.with_poses) {
                const PoseFrame& frame = poses.frame(Transformations::flagship_asset(boss), bank);
                ASSERT_TRUE(frame.present);
                bank = frame.roll * PI / 180.0;
            }
            height = 256.0 * 0.095;
        }
        const Transform2D deck =
            HullPoses::deck_transform(bank, c.pose.yaw, Mounts::hull_scale(boss), boss.pos, height);
        const auto places = Mounts::layout(c.id);
        for (std::size_t slot = 0; slot < places.size(); ++slot) {
            const Vec2 expected =
                deck.apply({static_cast<float>(places[slot].x), static_cast<float>(places[slot].y)});
            const Vec2 got =
                Mounts::pivot(boss, static_cast<std::int64_t>(slot), c.with_poses ? &poses : nullptr);
            EXPECT_NEAR((got - expected).length(), 0.0, 1e-3) << slot;
        }
    }
}

}  // namespace
}  // namespace tolvane
