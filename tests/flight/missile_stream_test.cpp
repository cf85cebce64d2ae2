// The W03 missile rack (its gate, bursts and rest, layout, bays, deployment and homing) and the
// W11 rapid stream (its real-valued cadence, the shot cap and the volleys a tick may hold).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "flight/missile_motion.h"
#include "flight/type95.h"
#include "hits_support.h"
#include "services/flight_data.h"

namespace tolvane {
namespace {

using testing::HitBench;

// A volley that launches `limit` missiles, each still in its bay, with the shots added directly.
struct RackVolley {
    // The flight is held by reference, so missiles added here land in the same shot list that
    // fire_rack inspects on its next call.
    Flight& flight;
    std::int64_t room = 1000;  // missiles that fit under the cap
    // One entry per call, a zero included, so its length tells whether fire_rack called the volley
    // at all and each entry how many missiles left.
    std::vector<std::int64_t> launched;

    // Stands in for the real volley: fire_rack passes how many missiles it wants, and room cuts
    // that number as a full shot list would. With a limit of 4 and room for 3 it launches 3 and
    // returns true; with room 0 it returns false, which fire_rack takes as nothing launched.
    bool operator()(std::int64_t limit) {
        const std::int64_t count = std::min(limit, room);
        for (std::int64_t i = 0; i < count; ++i) {
            ProjectileRef missile =
                flight._add_projectile(flight.shots, "PP03", flight.player, {0.0f, -1.0f}, 10);
            // The owner and the stage are set by hand because MissileMotion::begin is not run
            // here. They leave the missile in its bay, which holds back the next rack until
            // clear() is called.
            missile->owner = "W03";
            missile->missile_stage = "eject";
            // The serial is advanced here because this volley bypasses load_bay, which does the
            // counting in a loaded launch.
            ++flight.missile_serial;
        }
        launched.push_back(count);
        return count > 0;
    }

    // Every missile out of its bay and gone.
    void clear() { flight.shots.clear(); }
};

// Follows one burst of six across racks of four: the first launch takes 4, the second takes the 2
// still owed to the burst and leaves 2 on the rack. After the rest those 2 go first and open the
// next burst, so missile_rounds reads 4, 0, 2 while missile_rack_left reads 0, 2, 0.
TEST(MissileRack, ABurstOfSixOnARackOfFourLaunchesFourThenTwoThenRests) {
    HitBench bench;
    Flight& flight = *bench.flight;
    RackVolley volley{flight, 1000, {}};
    // std::ref hands over this one volley object, so its launched list keeps growing across calls
    // instead of being filled in a copy.
    const auto fire = [&] { MissileMotion::fire_rack(flight, std::ref(volley)); };
    const std::int64_t interval = flight._secondary_fire_interval("W03");
    const std::int64_t rest = flight._secondary_rest_interval("W03");
    const std::int64_t start = flight.run_tick;

    fire();
    ASSERT_EQ(volley.launched, (std::vector<std::int64_t>{4}));
    EXPECT_EQ(flight.missile_rounds, 4);
    EXPECT_EQ(flight.missile_rack_left, 0);
    // Inside a burst the wait is the plain interval from the launch tick; the ignition spacing
    // enters the sum when the burst ends.
    EXPECT_EQ(flight.weapon_due.get("W03", 0), start + interval);

    // Nothing while a missile is still deploying, whatever the due tick.
    flight.run_tick = start + interval;
    // The due tick has been reached, so the four missiles still in their bays are what stops this
    // call. The list keeps one entry, which means the volley was not even asked.
    fire();
    EXPECT_EQ(volley.launched.size(), 1u);
    volley.clear();

    // The burst ends after two more; the two cut from the rack wait.
    fire();
    ASSERT_EQ(volley.launched, (std::vector<std::int64_t>{4, 2}));
    // Six missiles complete the burst, so its count returns to zero for the next one, while the
    // rack keeps its own remainder.
    EXPECT_EQ(flight.missile_rounds, 0);
    EXPECT_EQ(flight.missile_rack_left, 2);
    // The rest counts from the ignition of the rack's last missile.
    const std::int64_t rest_end = start + interval + (2 - 1) * MissileMotion::IGNITION_SPACING + rest;
    // The launch happened at start + interval. Of its two missiles the second ignites one spacing
    // later, and the rest is added to that tick. The due tick and the pause must agree on it.
    EXPECT_EQ(flight.weapon_due.get("W03", 0), rest_end);
    EXPECT_EQ(flight.weapon_pause_until.get("W03", 0), rest_end);
    volley.clear();

    // The bays are already empty, so on this last tick of the rest the due tick alone holds the
    // rack back.
    flight.run_tick = rest_end - 1;
    fire();
    EXPECT_EQ(volley.launched.size(), 2u);
    flight.run_tick = rest_end;
    fire();
    ASSERT_EQ(volley.launched, (std::vector<std::int64_t>{4, 2, 2}));
    EXPECT_EQ(flight.missile_rack_left, 0);
    // The two leftover missiles count toward the new burst, so four more are owed before the next
    // rest.
    EXPECT_EQ(flight.missile_rounds, 2);
}

// The burst and the rack are counted apart: with room for 3 of 4 missiles, 1 stays on the rack and
// 3 are charged to the burst. The next successful launch must empty the rack before a new one is
// loaded.
TEST(MissileRack, ARackCutByTheShotCapLaunchesItsRemainderNext) {
    HitBench bench;
    Flight& flight = *bench.flight;
    RackVolley volley{flight, 3, {}};
    MissileMotion::fire_rack(flight, std::ref(volley));
    EXPECT_EQ(flight.missile_rack_left, 1);
    EXPECT_EQ(flight.missile_rounds, 3);
    volley.clear();
    // Time moves straight to the due tick and the bays are empty, so in the next call the lack of
    // room is the sole reason that nothing leaves.
    flight.run_tick = flight.weapon_due.get("W03", 0);
    volley.room = 0;
    const std::int64_t due = flight.weapon_due.get("W03", 0);
    MissileMotion::fire_rack(flight, std::ref(volley));
    // A volley that launched nothing moves no due tick.
    EXPECT_EQ(flight.weapon_due.get("W03", 0), due);
    volley.room = 10;
    // This is still the same tick as the failed attempt. It can launch because that attempt left
    // the due tick alone.
    MissileMotion::fire_rack(flight, std::ref(volley));
    // There is room for ten, yet one missile leaves: the launch is limited to the rack's remainder
    // and not refilled to four.
    EXPECT_EQ(volley.launched.back(), 1);
    EXPECT_EQ(flight.missile_rack_left, 0);
}

// Missiles ignite from the middle lane outward, the left one of each pair first. A lane's value is
// its index minus half of count - 1, so in a rack of four lane 1 gives 1 - 1.5 = -0.5 and lane 3
// gives 1.5.
TEST(MissileRack, TheRackIsLaidOutCentreOut) {
    struct Row {
        std::int64_t count;
        std::vector<double> values;  // lane value of each missile in ignition order
    };
    const std::vector<Row> rows = {
        {1, {0.0}},
        {4, {-0.5, 0.5, -1.5, 1.5}},       // lanes 1, 2, 0, 3
        {5, {0.0, -1.0, 1.0, -2.0, 2.0}},  // lanes 2, 1, 3, 0, 4
        {2, {-0.5, 0.5}},
    };
    const Json weapon = {{"base_count", 1}, {"max_count", 12}};
    for (const Row& row : rows) {
        // With a base count of 1, adding count - 1 gives a rack of exactly count missiles.
        const Json effect = {{"count_add", row.count - 1}};
        const auto lanes = MissileMotion::pattern(weapon, effect, 1, 360.0);
        ASSERT_EQ(lanes.size(), row.values.size()) << row.count;
        // A single missile has no gaps between lanes; the floor of 1 keeps the divisions below
        // from dividing by zero.
        const double gaps = std::max<double>(1.0, static_cast<double>(row.count - 1));
        // The width less 48 is shared among the gaps, then held between 8 and 26. Five missiles
        // get 312 / 4 = 78, cut to 26, so their outer lanes stand at -52 and 52. The other rows
        // reach the upper bound as well.
        const double spacing = std::min(26.0, std::max(8.0, (360.0 - 48.0) / gaps));
        for (std::size_t p = 0; p < lanes.size(); ++p) {
            EXPECT_DOUBLE_EQ(lanes[p].offset, row.values[p] * spacing) << row.count << " at " << p;
            // The fan shares 40 degrees among the gaps with at most 8 for each. Five missiles
            // would get 10 and are held to 8, so the outer ones turn 16 degrees away from the
            // middle.
            EXPECT_DOUBLE_EQ(lanes[p].angle, row.values[p] * std::min(8.0, 40.0 / gaps)) << row.count;
            // The delay follows the ignition order and not the lane index: in a rack of four, lane
            // 0 is third and waits 24 ticks.
            EXPECT_EQ(lanes[p].delay, static_cast<std::int64_t>(p) * 12) << row.count;
        }
    }
    // A limit cuts the rack; the effect's multiplier counts in whole copies within the most.
    EXPECT_EQ(MissileMotion::pattern(weapon, {{"count_add", 5}}, 1, 360.0, 2).size(), 2u);
    // A multiplier of 1.9 is cut down to one whole copy, so it adds no missile.
    EXPECT_EQ(MissileMotion::rack_size(weapon, {{"count_multiplier", 1.9}}, 1), 1);
    // 1 + 20 would be 21 missiles; the weapon's max_count holds the rack at 12.
    EXPECT_EQ(MissileMotion::rack_size(weapon, {{"count_add", 20}}, 1), 12);
    // The last argument multiplies the sum: (1 + 2) x 2 = 6.
    EXPECT_EQ(MissileMotion::rack_size(weapon, {{"count_add", 2}}, 2), 6);
    // 1 - 4 is below zero, but a rack holds at least one missile.
    EXPECT_EQ(MissileMotion::rack_size(weapon, {{"count_add", -4}}, 1), 1);
}

// The sign of the lane picks the side, and the serial's parity decides for the middle lane. Serial
// 5 on lane 26 sits on the right although it is odd, and serial 6 on lane -26 sits on the left
// although it is even.
TEST(MissileRack, BaysSitUnderTheHullOnTheLanesSide) {
    struct Row {
        double lane;
        std::int64_t serial, slot;
        Vec2 bay;
    };
    const Vec2 sprite{45.33f, 45.33f};
    // The bays stand 22 % of the sprite's width from its centre. Slots 0 and 1 share that place;
    // slot 2 lies 0.35 further out and 3 lower. Slot 20 is just 2 further out and 6 lower, so the
    // shift does not keep growing in step with the slot.
    const float side = 45.33f * 0.22f;
    const std::vector<Row> rows = {
        {-13.0, 1, 0, {-side, 2.0f}},
        {13.0, 2, 1, {side, 2.0f}},
        {0.0, 3, 0, {-side, 2.0f}},  // the middle lane: odd serials on the left
        {0.0, 4, 0, {side, 2.0f}},
        {26.0, 5, 2, {side + 0.35f, 5.0f}},
        {-26.0, 6, 20, {-side - 2.0f, 8.0f}},
    };
    for (const Row& row : rows) {
        const Vec2 bay = MissileMotion::bay(sprite, row.lane, row.serial, row.slot);
        EXPECT_NEAR(bay.x, row.bay.x, 1e-3) << row.lane << " " << row.slot;
        EXPECT_NEAR(bay.y, row.bay.y, 1e-3) << row.lane << " " << row.slot;
    }
    EXPECT_NEAR(side, 9.97f, 0.01f);
}

// load_bay turns a queued shot into a bay launch: it advances the serial, finds the bay, and moves
// the lane's delay from the queue to the missile.
TEST(MissileRack, ALoadedLaneKeepsItsDelayBayAndOffsetAndCountsTheMissile) {
    HitBench bench;
    Flight& flight = *bench.flight;
    flight.missile_serial = 6;
    QueuedPlayerShot request;
    // A due tick 40 ahead, with a lane delay of 24, tells a reset from a subtraction: taking off
    // the delay would still leave 16 ticks.
    request.due = flight.run_tick + 40;
    // The fields are angle, offset and delay. The values are those of the first missile of a pair,
    // half of the 8 degree and 26 unit steps to the left, with the delay of a third ignition.
    const FireLane lane{-4.0, -13.0, 24};
    const Vec2 bay = MissileMotion::load_bay(flight, request, lane, 3);
    EXPECT_EQ(flight.missile_serial, 7);
    // The expected bay is computed with serial 7, the value after the increment.
    EXPECT_EQ(bay, MissileMotion::bay(flight.player_sprite_size(), -13.0, 7, 3));
    EXPECT_LT(bay.x, 0.0f);
    // It leaves now and waits its lane's delay at the end of its slide instead.
    EXPECT_EQ(request.due, flight.run_tick);
    EXPECT_EQ(request.missile_flight_delay, 24);
    EXPECT_EQ(request.missile_bay, bay);
    EXPECT_DOUBLE_EQ(request.missile_lane, -13.0);
}

// Adds a W03 missile and starts its deployment from a hand-made request, skipping the queue and
// load_bay. At 60 ticks a second its data mean 5 units and 6 degrees of turn a tick, and the tests
// below rely on both numbers.
ProjectileRef missile_at(Flight& flight, Vec2 pos, double lane, std::int64_t delay, Vec2 bay) {
    ProjectileRef missile = flight._add_projectile(flight.shots, "PP03", pos, {0.0f, -1.0f}, 10, 1,
                                                   std::make_shared<const Json>(Json{{"motion", "seek"},
                                                                                     {"speed", 300.0},
                                                                                     {"turn_deg", 360.0},
                                                                                     {"life_ticks", 100},
                                                                                     {"factor", 1000}}));
    missile->owner = "W03";
    missile->launch_direction = Vec2{0.0f, -1.0f};
    // Carries the three values that load_bay would have filled in; begin reads the slide and the
    // wait from them.
    QueuedPlayerShot request;
    request.missile_lane = lane;
    request.missile_flight_delay = delay;
    request.missile_bay = bay;
    MissileMotion::begin(flight, *missile, request);
    return missile;
}

TEST(MissileRack, AMissileSlidesOutWaitsIgnitesAndThenFlies) {
    HitBench bench;
    Flight& flight = *bench.flight;
    const ProjectileRef missile = missile_at(flight, {180.0f, 500.0f}, 13.0, 12, {10.0f, 2.0f});
    // From the right bay it slides to the left and up.
    ASSERT_TRUE(missile->missile_end);
    // The slide goes to the side opposite the bay, 22 units plus three quarters of the lane: 22 +
    // 9.75 = 31.75, so it ends at x 148.25 and y 482.
    EXPECT_NEAR(missile->missile_end->x, 180.0f - (22.0f + 0.75f * 13.0f), 1e-3);
    EXPECT_NEAR(missile->missile_end->y, 500.0f - 18.0f, 1e-3);
    // The missile stays inactive through the whole deployment and becomes active when it enters
    // flight.
    EXPECT_FALSE(missile->active);
    // 6 ticks of slide, 12 of waiting, 8 of turning: 26 steps, none of them ageing it.
    for (int step = 1; step <= 26; ++step) {
        // Checked before each update, so it must still hold ahead of step 26, the one that ends
        // the deployment.
        ASSERT_TRUE(MissileMotion::deploying(*missile)) << step;
        flight._update_projectiles(flight.shots);
        const std::string stage =
            step <= 6 ? "eject" : (step <= 18 ? "wait" : (step < 26 ? "ignite" : "flight"));
        EXPECT_EQ(missile->missile_stage, stage) << step;
        // An age that grew here would take 26 ticks from the missile's life of 100.
        EXPECT_EQ(missile->age, 0) << step;
    }
    EXPECT_TRUE(missile->active);
    EXPECT_EQ(bench.played("WP_W03_LAUNCH"), true);
    // Under power it starts at 18 % of its speed: 300 / 60 x 0.18 per tick.
    const Vec2 before = missile->pos;
    flight._update_projectiles(flight.shots);
    EXPECT_NEAR((missile->pos - before).length(), 5.0f * 0.18f, 1e-3);
    EXPECT_EQ(missile->age, 1);
    EXPECT_EQ(missile->missile_trail.size(), 2u);
}

TEST(MissileRack, ASlideEndNearAWallIsFoldedBackIntoTheArena) {
    HitBench bench;
    Flight& flight = *bench.flight;
    // From the right bay at x 20 the slide would end at 20 - 22 = -2: folded back from the inset 14.
    const ProjectileRef missile = missile_at(flight, {20.0f, 300.0f}, 0.0, 0, {10.0f, 2.0f});
    ASSERT_TRUE(missile->missile_end);
    // The overshoot of 16 past the inset is mirrored, which gives x 30. A plain clamp would have
    // stopped at 14.
    EXPECT_NEAR(missile->missile_end->x, 14.0f + (14.0f - -2.0f), 1e-3);
    // And one near the top is held below it.
    const ProjectileRef high = missile_at(flight, {180.0f, 20.0f}, 0.0, 0, {-10.0f, 2.0f});
    // The height is clamped and not mirrored: 20 - 18 = 2 becomes 14, where folding would have
    // given 26.
    EXPECT_NEAR(high->missile_end->y, 14.0f, 1e-3);
}

// The choice weighs squared distance plus 12000 for each missile already homing on an enemy. The
// near enemy costs 100 x 100 + 24000 = 34000. The other costs 32400 at 180 units and wins, but
// 36100 at 190 and loses; the balance lies near 184 units.
TEST(MissileRack, AMissileHomesOnTheLeastContestedEnemy) {
    struct Row {
        float other_distance;  // of a second enemy, the first being 100 units away
        bool prefers_other;
    };
    // Two missiles already on the first enemy count 2 x 12000 against it.
    const std::vector<Row> rows = {{150.0f, true}, {180.0f, true}, {190.0f, false}};
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        EnemyRecord& busy = bench.enemy("E_A", 1000, {180.0f, 200.0f});
        // Level with the missile at y 300, so the sideways shift is the whole distance.
        EnemyRecord& other = bench.enemy("E_A", 1000, {180.0f + row.other_distance, 300.0f});
        for (int i = 0; i < 2; ++i) {
            ProjectileRef homing = flight._add_projectile(flight.shots, "PP03", {0, 0}, {0, -1}, 1);
            // The target serial is what charges these missiles to the enemy; their own position at
            // the origin plays no part.
            homing->missile_target_serial = busy.serial;
        }
        const ProjectileRef missile = missile_at(flight, {180.0f, 300.0f}, 0.0, 0, {10.0f, 2.0f});
        // Skips the deployment so that steer can be called at once from the starting point.
        missile->missile_stage = "flight";
        MissileMotion::steer(flight, *missile, {0.0f, -1.0f});
        EXPECT_EQ(missile->missile_target_serial, row.prefers_other ? other.serial : busy.serial)
            << row.other_distance;
    }
}

// A target is kept while it lives and has not been hit by this missile, even if another enemy is
// closer. That keeps a missile from swinging between enemies.
TEST(MissileRack, AMissileKeepsALiveTargetAndTurnsAtItsRate) {
    HitBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& target = bench.enemy("E_A", 1000, {280.0f, 300.0f});
    bench.enemy("E_A", 1000, {180.0f, 280.0f});  // nearer, but not its target
    const ProjectileRef missile = missile_at(flight, {180.0f, 300.0f}, 0.0, 0, {10.0f, 2.0f});
    missile->missile_target_serial = target.serial;
    const Vec2 heading = MissileMotion::steer(flight, *missile, {0.0f, -1.0f});
    EXPECT_EQ(missile->missile_target_serial, target.serial);
    // 360 degrees a second: at most 6 degrees this tick, toward the right.
    EXPECT_NEAR(std::atan2(heading.x, -heading.y), 6.0 * std::numbers::pi / 180.0, 1e-4);
    // Once it has hit its target it looks for another.
    missile->hit_at[target.serial] = flight.run_tick;
    MissileMotion::steer(flight, *missile, heading);
    EXPECT_NE(missile->missile_target_serial, target.serial);
}

// Missiles of one rack approach side by side and converge late. The sideways aim is 0.55 of the
// lane, scaled by (distance - 70) / 180 between 0 and 1: at 160 units this is 0.5 x 0.55 x 20 =
// 5.5.
TEST(MissileRack, AFarMissileAimsBesideItsTargetByPartOfItsLane) {
    struct Row {
        float distance;  // straight above the missile
        double lane;
        float aim_x;  // beside the target, along the counter-clockwise side of the line of sight
    };
    const std::vector<Row> rows = {
        {300.0f, 20.0, 180.0f - 11.0f},  // fully converging: 0.55 of the lane
        {160.0f, 20.0, 180.0f - 5.5f},   // half way between 70 and 250
        {50.0f, 20.0, 180.0f},           // within 70: straight at it
        {300.0f, -20.0, 180.0f + 11.0f},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        const Vec2 from{180.0f, 500.0f};
        EnemyRecord& target = bench.enemy("E_A", 1000, {180.0f, 500.0f - row.distance});
        const ProjectileRef missile = missile_at(flight, from, row.lane, 0, {10.0f, 2.0f});
        missile->missile_target_serial = target.serial;
        const Vec2 heading = MissileMotion::steer(flight, *missile, {0.0f, -1.0f});
        // The widest angle asked for here is about 2 degrees, below the 6 a tick allows, so one
        // call reaches the aim exactly and the turn rate does not blur the result.
        EXPECT_NEAR(std::atan2(heading.x, -heading.y), std::atan2(row.aim_x - 180.0f, row.distance), 1e-4)
            << row.distance << " " << row.lane;
    }
}

// A stream volley that adds one shot per call (none when `fires` is off) and counts its calls.
struct StreamVolley {
    Flight& flight;
    bool fires = true;
    int calls = 0;

    bool operator()() {
        // Counted before the early return, so attempts that fire nothing are counted too.
        ++calls;
        if (!fires) return false;
        flight._add_projectile(flight.shots, "PP11", flight.player, {0.0f, -1.0f}, 10)->owner = "W11";
        return true;
    }
};

// The due time is real-valued and moves on by one period per volley. With a period of 1.5 the
// volleys fall at 0, 1.5, 3, 4.5 and 6 after the start, and each fires on the first whole tick
// that reaches it, which gives the row 1, 0, 1, 1, 0, 1, 1.
TEST(RapidStream, FiresItsVolleysPerPeriodAndKeepsItsAverageRate) {
    struct Row {
        double period;
        std::vector<int> per_tick;
    };
    const std::vector<Row> rows = {
        {0.5, {1, 2, 2, 2, 2}}, {1.0, {1, 1, 1, 1}}, {2.0, {1, 0, 1, 0, 1}}, {1.5, {1, 0, 1, 1, 0, 1, 1}},
        {0.25, {1, 4, 4, 4}},   {0.1, {1, 8, 8, 8}},  // at most 8 a tick; the missed ones are skipped
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        flight.weapon_effects["W11"] = Json{{"interval", row.period}};
        EXPECT_DOUBLE_EQ(Type95::interval(flight), row.period);
        StreamVolley volley{flight, true, 0};
        for (std::size_t t = 0; t < row.per_tick.size(); ++t) {
            const int before = volley.calls;
            Type95::fire(flight, std::ref(volley));
            EXPECT_EQ(volley.calls - before, row.per_tick[t]) << row.period << " tick " << t;
            // After each call the next volley must lie in the future, even when the limit cut some
            // off. Otherwise the skipped volleys of the 0.1 row would pile up as a debt.
            EXPECT_GT(*flight.stream_due, static_cast<double>(flight.run_tick)) << row.period;
            // Emptying the list keeps the shot cap from affecting the counts.
            flight.shots.clear();
            ++flight.run_tick;
        }
    }
}

// The wait is interval x cooldown multiplier / (1 + bonus), never rounded: 2 x 0.9 / 1.15 is about
// 1.565 ticks. Zero and negative products are raised to a millionth of a tick so that the due time
// still moves forward.
TEST(RapidStream, ItsIntervalIsARealNumberOfTicks) {
    struct Row {
        Json effect;
        double bonus;
        double interval;
    };
    // The table's stream waits 2 ticks; a card's interval replaces it.
    const std::vector<Row> rows = {
        {Json::object(), 0.0, 2.0},
        {Json::object(), 0.5, 2.0 / 1.5},
        {{{"cooldown_multiplier", 0.9}}, 0.15, 2.0 * 0.9 / 1.15},
        {{{"interval", 3}, {"cooldown_multiplier", 0.5}}, 0.0, 1.5},
        {{{"cooldown_multiplier", 0.0}}, 0.0, 0.000001},
        {{{"cooldown_multiplier", -2.0}}, 0.0, 0.000001},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        // Without an effect the entry stays absent, so the interval comes from the weapon table.
        if (!row.effect.empty()) flight.weapon_effects["W11"] = row.effect;
        flight.fire_rate_bonus = row.bonus;
        EXPECT_DOUBLE_EQ(Type95::interval(flight), row.interval) << row.effect.dump() << " " << row.bonus;
    }
}

TEST(RapidStream, AStreamWithNothingToFireStopsAtEightVolleysATick) {
    HitBench bench;
    Flight& flight = *bench.flight;
    // An interval of 0 gives the least period, a millionth of a tick.
    flight.weapon_effects["W11"] = Json{{"interval", 0}};
    flight.run_tick = 50;
    flight.stream_due = 49.5;  // half a million volleys due
    // The volley adds no shots, so the shot cap cannot end the loop; the limit on volleys per tick
    // has to.
    StreamVolley volley{flight, false, 0};
    Type95::fire(flight, std::ref(volley));
    EXPECT_EQ(volley.calls, Type95::MOST_VOLLEYS_PER_TICK);
    EXPECT_GT(*flight.stream_due, static_cast<double>(flight.run_tick));
    // The due time ends just past the current tick, within ten of the tiny periods, and not a
    // whole tick later.
    EXPECT_LE(*flight.stream_due, static_cast<double>(flight.run_tick) + 0.00001);
}

TEST(RapidStream, AtTheShotCapTheStreamSkipsWholePeriods) {
    HitBench bench;
    Flight& flight = *bench.flight;
    flight.weapon_effects["W11"] = Json{{"interval", 4}};
    const auto cap = static_cast<int>(flight.data().constant("player_bullet_cap", 0.0));
    // A cap of zero would leave the fill loop below with nothing to add.
    ASSERT_GT(cap, 0);
    for (int i = 0; i < cap; ++i) flight._add_projectile(flight.shots, "PP11", {10, 10}, {0, -1}, 1);
    flight.run_tick = 100;
    flight.stream_due = 99.5;  // half a tick late
    StreamVolley volley{flight, true, 0};
    Type95::fire(flight, std::ref(volley));
    EXPECT_EQ(volley.calls, 0);
    // One period of 4 is added to 99.5 without calling the volley, so the stream keeps its
    // half-tick phase while it waits for room.
    EXPECT_DOUBLE_EQ(*flight.stream_due, 103.5);
    // More than a tick late it starts again at the current tick.
    flight.shots.clear();
    flight.run_tick = 200;
    Type95::fire(flight, std::ref(volley));
    EXPECT_EQ(volley.calls, 1);
    // The old due time of 103.5 is 96.5 ticks behind, so it is dropped: one volley fires at 200
    // and the next is due a period later, with no catching up.
    EXPECT_DOUBLE_EQ(*flight.stream_due, 204.0);
}

// Seven volleys that fire complete two rounds of three and leave a count of 1. The round closes
// even with no enemy in the cone, hence 0 beams but still 1 round in the second row. A volley that
// fires nothing does not count.
TEST(RapidStream, AnEvolvedStreamAddsAGoldenBeamAfterEveryThirdVolleyThatFired) {
    struct Row {
        const char* name;
        bool evolved;
        bool fires;
        Vec2 enemy_offset;  // from the aircraft
        int beams;          // of 7 ticks at one volley a tick
        std::int64_t rounds;
    };
    const std::vector<Row> rows = {
        {"straight ahead", true, true, {0.0f, -200.0f}, 2, 1},
        {"outside the cone of 15 degrees", true, true, {150.0f, -200.0f}, 0, 1},
        {"volleys that fire nothing", true, false, {0.0f, -200.0f}, 0, 0},
        {"not evolved", false, true, {0.0f, -200.0f}, 0, 0},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        if (row.evolved) bench.attach_profile({{"weapon_evolutions", {"W11"}}});
        ASSERT_EQ(flight._weapon_evolved("W11"), row.evolved) << row.name;
        flight.weapon_effects["W11"] = Json{{"interval", 1}};
        // The large health lets the target outlive both beams, and any loss below the starting
        // value shows a hit.
        EnemyRecord& target = bench.enemy("E_A", 100000, flight.player + row.enemy_offset);
        StreamVolley volley{flight, row.fires, 0};
        for (int t = 0; t < 7; ++t) {
            Type95::fire(flight, std::ref(volley));
            flight.shots.clear();
            ++flight.run_tick;
        }
        EXPECT_EQ(volley.calls, 7) << row.name;
        EXPECT_EQ(flight.type95_rounds, row.rounds) << row.name;
        // The loop above fires and moves the tick without updating effects, so both beams are
        // still in the list to be counted.
        const auto beams = std::count_if(flight.fx.begin(), flight.fx.end(),
                                         [](const EffectRef& e) { return e->marker == "gold_beam"; });
        EXPECT_EQ(beams, row.beams) << row.name;
        EXPECT_EQ(static_cast<int>(std::count_if(bench.cues.begin(), bench.cues.end(),
                                                 [](const auto& c) { return c.id == "WP_W11_GOLD_FIRE"; })),
                  row.beams)
            << row.name;
        EXPECT_EQ(target.hp<100000, row.beams> 0) << row.name;
        for (const EffectRef& e : flight.fx) {
            if (e->marker != "gold_beam") continue;
            EXPECT_EQ(e->limit, 9);
            ASSERT_TRUE(e->line_end);
            EXPECT_EQ(*e->line_end, target.pos);
        }
    }
}

// Lanes are centred on the aircraft at (k - (n - 1) / 2) x lane_gap, so two lanes stand at -4 and
// 4. A count below one is raised to a single lane.
TEST(RapidStream, LanesStandLaneGapApartAndASplitAddsNone) {
    const Json weapon = {{"base_count", 1}, {"lane_gap", 8}};
    struct Row {
        Json effect;
        std::vector<double> offsets;
    };
    const std::vector<Row> rows = {
        {Json::object(), {0.0}},
        {{{"count_add", 1}}, {-4.0, 4.0}},
        {{{"count_add", 2}, {"split", 3}}, {-8.0, 0.0, 8.0}},
        {{{"count_add", -3}}, {0.0}},
    };
    for (const Row& row : rows) {
        const auto lanes = Type95::pattern(weapon, row.effect);
        ASSERT_EQ(lanes.size(), row.offsets.size()) << row.effect.dump();
        for (std::size_t k = 0; k < lanes.size(); ++k) {
            EXPECT_DOUBLE_EQ(lanes[k].offset, row.offsets[k]);
            // Unlike the missile rack, the lanes are parallel and fire together.
            EXPECT_DOUBLE_EQ(lanes[k].angle, 0.0);
            EXPECT_EQ(lanes[k].delay, 0);
        }
    }
}

// A chance of zero or less leaves the effect untouched, without even the key. A draw writes
// last_lane_bonus as 0 or 1, and a 1 also raises count_add.
TEST(RapidStream, ACardsLaneBonusIsASeededDrawOfItsChance) {
    struct Row {
        double chance;
        bool drawn;
    };
    for (const Row row : {Row{0.0, false}, Row{-1.0, false}, Row{1.0, true}}) {
        HitBench bench;
        Flight& flight = *bench.flight;
        Json effect = {{"count_add", 1}};
        Type95::roll_lane_bonus(flight, {{"bonus_lane_chance", row.chance}}, effect);
        if (!row.drawn) {
            EXPECT_FALSE(effect.contains("last_lane_bonus")) << row.chance;
            EXPECT_EQ(effect["count_add"], 1);
            continue;
        }
        EXPECT_EQ(effect["last_lane_bonus"], 1);
        EXPECT_EQ(effect["count_add"], 2);
    }
    // The same seed and wave give the same bonuses.
    std::vector<std::int64_t> first, second;
    for (auto* out : {&first, &second}) {
        // A fresh bench in each pass restarts the random sequence; sharing one would continue it
        // and the two lists could differ.
        HitBench bench;
        for (int i = 0; i < 12; ++i) {
            Json effect = Json::object();
            Type95::roll_lane_bonus(*bench.flight, {{"bonus_lane_chance", 0.5}}, effect);
            // The default of -1 separates a missing key from a draw that lost, which stores 0.
            out->push_back(json_int(effect, "last_lane_bonus", -1));
        }
    }
    EXPECT_EQ(first, second);
    // Both outcomes must occur among the twelve draws. The seed is fixed, so this does not vary
    // from run to run.
    EXPECT_NE(std::count(first.begin(), first.end(), 1), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), 0), 0);
}

}  // namespace
}  // namespace tolvane
