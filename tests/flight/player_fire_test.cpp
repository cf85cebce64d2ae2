// The player's fire: patterns, cadences, the damage formula, the drones' cadence, the queue of
// delayed shots, held lightning bolts and the one targeting rule.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arsenal_support.h"

namespace tolvane {
namespace {

using testing::ArsenalBench;

std::string lanes_text(const std::vector<FireLane>& lanes) {
    std::string text;
    for (const FireLane& lane : lanes) {
        char part[96];
        std::snprintf(part, sizeof part, "(%g %g %lld)", std::round(lane.angle * 1000.0) / 1000.0,
                      std::round(lane.offset * 1000.0) / 1000.0, static_cast<long long>(lane.delay));
        text += part;
    }
    return text;
}

TEST(PlayerFire, PatternsLayTheirLanes) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    struct Row {
        const char* weapon;
        Json effect;
        std::int64_t split;
        std::vector<FireLane> lanes;
    };
    const std::vector<Row> rows = {
        // Orbs: round(2 x 1.5) + 1 = 4, 12 degrees and 40 units apart about the middle.
        {"W06",
         {{"count_multiplier", 1.5}, {"count_add", 1}},
         1,
         {{-18, -60, 0}, {-6, -20, 0}, {6, 20, 0}, {18, 60, 0}}},
        // Orbs do not split their lanes.
        {"W06", Json::object(), 3, {{-6, -20, 0}, {6, 20, 0}}},
        // Three throws fan over 6 x 3 degrees either side; seven are held to 36.
        {"W09", {{"count_add", 1}}, 1, {{-18, 0, 0}, {0, 0, 0}, {18, 0, 0}}},
        {"W09",
         {{"count_add", 5}},
         1,
         {{-36, 0, 0}, {-24, 0, 0}, {-12, 0, 0}, {0, 0, 0}, {12, 0, 0}, {24, 0, 0}, {36, 0, 0}}},
        {"W09", {{"count_add", -1}}, 1, {{0, 0, 0}}},
        // The general rule: a multiplier of 1.5 is cut to 1 copy.
        {"W01", Json::object(), 1, {{0, 0, 0}}},
        {"W01", {{"count_multiplier", 1.5}}, 1, {{0, 0, 0}}},
        // Primary copies keep their lane and follow 4 ticks apart.
        {"W01", {{"count_add", 2}}, 1, {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}}},
        // A split of 3 on one lane: -8, 0 and 8 degrees.
        {"W01", {{"split", 3}}, 3, {{-8, 0, 0}, {0, 0, 0}, {8, 0, 0}}},
        {"W01", {{"extra_fan", true}}, 1, {{0, 0, 0}, {-18, 0, 0}, {18, 0, 0}}},
        {"W01", {{"extra_parallel", 1}}, 1, {{0, 0, 0}, {0, -14, 0}, {0, 14, 0}}},
        // Other copies fan out 10 units apart at once; lane delays come with their angle.
        {"W07", {{"count_add", 1}}, 1, {{-20, -13, 0}, {20, 3, 5}, {-20, -3, 0}, {20, 13, 5}}},
        // At most max_count (3) copies.
        {"W07",
         {{"count_add", 9}},
         1,
         {{-20, -18, 0}, {20, -2, 5}, {-20, -8, 0}, {20, 8, 5}, {-20, 2, 0}, {20, 18, 5}}},
        // An effect's angles, offsets and delays replace the weapon's.
        {"W07", {{"angles", {5}}, {"offsets", {}}, {"delays", {2}}}, 1, {{5, 0, 2}}},
        // Discs: one lane per disc around the circle.
        {"W10", Json::object(), 1, {{0, 0, 0}, {120, 0, 0}, {240, 0, 0}}},
    };
    for (const Row& row : rows) {
        const Json& record = flight.data().entry("weapons", row.weapon);
        EXPECT_EQ(lanes_text(flight._weapon_pattern(row.weapon, record, row.effect, row.split)),
                  lanes_text(row.lanes))
            << row.weapon << " " << dump_json(row.effect);
    }
}

TEST(PlayerFire, SecondaryWaitsTakeTheFloorThenTheBonus) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    struct Row {
        const char* weapon;
        Json effect;
        double bonus;
        std::int64_t interval;
    };
    const std::vector<Row> rows = {
        {"W06", {{"interval", 6}}, 0.5, 4},
        // The 6-tick floor comes before the bonus: 3 still waits round(6 / 1.5).
        {"W06", {{"interval", 3}, {"cooldown_multiplier", 1}}, 0.5, 4},
        {"W06", Json::object(), 0.0, 70},
        {"W06", {{"cooldown_multiplier", 0.5}}, 0.0, 35},
        {"W06", {{"cooldown_multiplier", 0.5}}, 0.4, 25},
        // A weapon without an interval fires at the floor.
        {"W04", {{"interval", 0}}, 0.0, 6},
        // Plain discs: neither the floor nor the bonus.
        {"W10", Json::object(), 0.5, 420},
        {"W10", {{"cooldown_multiplier", 0.001}}, 0.0, 1},
        // A multiplier at or below 0 leaves the discs at most once a tick.
        {"W10", {{"cooldown_multiplier", 0}}, 0.0, 1},
        {"W10", {{"cooldown_multiplier", -2}}, 0.5, 1},
    };
    for (const Row& row : rows) {
        flight.weapon_effects[row.weapon] = row.effect;
        flight.fire_rate_bonus = row.bonus;
        EXPECT_EQ(flight._secondary_fire_interval(row.weapon), row.interval)
            << row.weapon << " " << dump_json(row.effect) << " bonus " << row.bonus;
        flight.weapon_effects.erase(row.weapon);
    }
    // The rest is never shortened by the bonus and never below 6.
    flight.fire_rate_bonus = 1.0;
    EXPECT_EQ(flight._secondary_rest_interval("W05"), 100);
    flight.weapon_effects["W05"] = {{"cooldown_multiplier", 0.5}};
    EXPECT_EQ(flight._secondary_rest_interval("W05"), 50);
    flight.weapon_effects["W05"] = {{"cooldown_multiplier", 0.01}};
    EXPECT_EQ(flight._secondary_rest_interval("W05"), 6);
}

TEST(PlayerFire, PrimaryCadence) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    ASSERT_EQ(flight.fire_ticks, 8);
    struct Row {
        Json effect;
        double bonus;
        std::int64_t base;
        std::int64_t interval;
    };
    const std::vector<Row> rows = {
        {Json::object(), 0.0, 8, 8},
        {Json::object(), 0.15, 8, 7},  // 6.96 rounds to 7
        {Json::object(), 0.6, 8, 5},   // 5 exactly
        {Json::object(), 100.0, 8, 1},
        {{{"fire_ticks_delta", -2}}, 0.0, 6, 6},
        {{{"fire_ticks_delta", -6}}, 0.0, 4, 4},  // the weapon's min_interval
        {{{"interval", 12}}, 0.5, 12, 8},
        {{{"interval", 12}, {"fire_ticks_delta", 1}}, 0.0, 13, 13},
    };
    for (const Row& row : rows) {
        flight.weapon_effects["W01"] = row.effect;
        flight.fire_rate_bonus = row.bonus;
        EXPECT_EQ(flight._primary_base_fire_interval(), row.base) << dump_json(row.effect);
        EXPECT_EQ(flight._primary_fire_interval(), row.interval) << dump_json(row.effect) << " " << row.bonus;
    }
}

TEST(PlayerFire, WeaponAttackIsTheOneDamageFormula) {
    struct Row {
        double atk_base;
        Json effect;
        std::int64_t rank;
        double base_override;
        std::int64_t damage;
    };
    // Attack 100 over a base of 10: one data unit is 10 points; a combat unit is 100 points.
    const std::vector<Row> rows = {
        {10, Json::object(), 1, -1.0, 10},
        {10, Json::object(), 3, -1.0, 14},
        {10, Json::object(), 7, -1.0, 20},  // beyond the list: its last entry
        {10, Json::object(), 0, -1.0, 10},  // a rank below 1 reads the first
        {10, {{"damage_percent", 50}}, 3, -1.0, 21},
        {10, {{"damage_add", 0.5}}, 1, -1.0, 60},
        {10, {{"damage_add", 0.5}, {"damage_percent", 100}, {"damage_multiplier", 0.5}}, 1, -1.0, 60},
        {10, {{"damage_multiplier", 0.25}}, 1, -1.0, 3},  // 2.5 rounds away from zero
        {10, Json::object(), 1, 3.0, 30},
        {10, Json::object(), 1, 0.0, 0},
        {4, Json::object(), 1, -1.0, 25},
        // A base constant at or below 0 counts as 1.
        {0, Json::object(), 1, -1.0, 100},
        {-5, Json::object(), 2, -1.0, 120},
    };
    for (const Row& row : rows) {
        ArsenalBench bench(row.atk_base);
        Flight& flight = *bench.flight;
        flight.weapon_effects["W01"] = row.effect;
        EXPECT_EQ(flight._weapon_attack("W01", row.rank, row.base_override), row.damage)
            << "base " << row.atk_base << " rank " << row.rank << " " << dump_json(row.effect);
    }
}

TEST(PlayerFire, DroneCadenceKeepsItsRealRate) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    struct Row {
        double bonus;
        double interval;
        std::vector<std::int64_t> volleys;
    };
    const std::vector<Row> rows = {
        // Due at 0, 17.39, 34.78, 52.17: the first whole tick at or after each.
        {0.15, 20.0, {0, 18, 35, 53}},
        {0.0, 20.0, {0, 20, 40, 60}},
        {0.0, 12.5, {0, 13, 25, 38, 50}},
        // Never more than once a tick.
        {9.0, 2.0, {0, 1, 2, 3, 4, 5}},
        // No interval: the side never fires.
        {0.0, 0.0, {}},
    };
    for (const Row& row : rows) {
        flight.fire_rate_bonus = row.bonus;
        double due = 0.0;
        std::vector<std::int64_t> volleys;
        const std::int64_t last = row.volleys.empty() ? 60 : row.volleys.back();
        for (flight.run_tick = 0; flight.run_tick <= last; ++flight.run_tick) {
            const double before = due;
            flight._drone_cadence(-1, "D01", row.interval, due);
            if (due != before) volleys.push_back(flight.run_tick);
        }
        EXPECT_EQ(volleys, row.volleys) << row.bonus << " " << row.interval;
    }
    // A side without a drone waits, and a due time more than a tick behind restarts from now.
    double due = 0.0;
    flight.fire_rate_bonus = 0.0;
    flight.run_tick = 5;
    flight._drone_cadence(-1, "", 20.0, due);
    EXPECT_EQ(due, 0.0);
    flight._drone_cadence(-1, "D01", 20.0, due);
    EXPECT_EQ(due, 25.0);
    due = 4.0;
    flight._drone_cadence(1, "D01", 20.0, due);
    EXPECT_EQ(due, 24.0);  // one tick late keeps the rhythm

    // The drones ride about 50.12 units either side of the aircraft and 9 below its centre.
    for (const std::int64_t side : {-1, 1}) {
        const Vec2 at = flight._drone_position(side) - flight.player;
        EXPECT_NEAR(at.x, static_cast<double>(side) * (34.0 * 2.0 * 2.0 / 3.0 * 0.51 + 17.0 + 10.0), 1e-4);
        EXPECT_NEAR(at.x * static_cast<float>(side), 50.12, 0.005);
        EXPECT_EQ(at.y, 9.0f);
    }
}

// Steps only the player's fire, `ticks` times.
void fire_for(Flight& flight, std::int64_t ticks) {
    for (std::int64_t i = 0; i < ticks; ++i) {
        flight._fire_player_weapons();
        ++flight.run_tick;
    }
}

std::int64_t shots_of(const Flight& flight, const std::string& owner) {
    std::int64_t count = 0;
    for (const ProjectileRef& shot : flight.shots) count += shot->owner == owner ? 1 : 0;
    return count;
}

TEST(PlayerFire, PrimaryFiresOnItsDueTicksAndOnlyWhenHeld) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    ASSERT_TRUE(flight.weapon_ranks.contains("W01"));
    flight.run_tick = 100;
    flight.fire_due = 0;
    fire_for(flight, 17);  // ticks 100 .. 116
    EXPECT_EQ(shots_of(flight, "W01"), 3);
    EXPECT_EQ(flight.fire_due, 124);
    EXPECT_EQ(bench.cues, std::vector<std::string>(3, "WP_W01_FIRE"));
    const ProjectileRecord& shot = *flight.shots.front();
    EXPECT_EQ(shot.id, "PP01");
    EXPECT_EQ(shot.attack, 10);
    EXPECT_EQ(shot.dir, (Vec2{0.0f, -1.0f}));
    EXPECT_EQ(shot.launch_direction, (Vec2{0.0f, -1.0f}));
    EXPECT_EQ(shot.port, Flight::PRIMARY_PORT);
    EXPECT_LT(shot.pos.y, flight.player.y);

    // A second copy waits 4 ticks in the queue and shares the volley's spec.
    flight.shots.clear();
    flight.weapon_effects["W01"] = {{"count_add", 1}};
    flight.fire_due = flight.run_tick;
    fire_for(flight, 1);
    EXPECT_EQ(flight.shots.size(), 1u);
    ASSERT_EQ(flight.queued_player_shots.size(), 1u);
    EXPECT_EQ(flight.queued_player_shots[0]->due, flight.run_tick + 3);
    fire_for(flight, 4);
    EXPECT_EQ(flight.shots.size(), 2u);
    EXPECT_TRUE(flight.queued_player_shots.empty());
    EXPECT_EQ(flight.shots[0]->data.get(), flight.shots[1]->data.get());

    // Another default weapon: no primary volley, and its due tick stays.
    flight.shots.clear();
    flight.weapon_ranks.clear();
    flight.weapon_ranks["W06"] = 1;
    flight.fire_due = 3;
    fire_for(flight, 10);
    EXPECT_EQ(flight.fire_due, 3);
    EXPECT_EQ(shots_of(flight, "W01"), 0);
    EXPECT_EQ(shots_of(flight, "W06"), 2);
    EXPECT_EQ(flight.weapon_due.get("W06"), flight.run_tick - 10 + 70);
}

TEST(PlayerFire, SecondaryGatesHoldAWeapon) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    bench.enemy({180.0f, 300.0f});
    struct Row {
        const char* weapon;
        const char* hold;
        bool fires;
    };
    const std::vector<Row> rows = {
        {"W06", "", true}, {"W06", "volley", false}, {"W10", "orbit", false},
        {"W10", "", true}, {"W10", "ended", true},  // a group that is done no longer holds the discs back
        {"W08", "", true}, {"W08", "rest", false},   {"W08", "queued", false},
        {"W05", "", true}, {"W05", "far", false},  // a nearest weapon without a target in reach
    };
    for (const Row& row : rows) {
        flight.shots.clear();
        flight.queued_player_shots.clear();
        flight.active_volleys.clear();
        flight.active_orbits.clear();
        flight.weapon_pause_until.clear();
        flight.weapon_due.clear();
        const std::string hold = row.hold;
        if (hold == "volley") flight.active_volleys[row.weapon] = true;
        if (hold == "orbit" || hold == "ended") {
            flight.active_orbits[row.weapon] = std::make_shared<SawGroup>();
            flight.active_orbits[row.weapon]->active = hold == "orbit";
        }
        if (hold == "rest") flight.weapon_pause_until[row.weapon] = flight.run_tick + 1;
        if (hold == "queued") {
            auto queued = std::make_shared<QueuedPlayerShot>();
            queued->owner = row.weapon;
            queued->due = flight.run_tick + 50;
            flight.queued_player_shots.push_back(queued);
        }
        if (hold == "far") flight.enemies.front()->pos = {180.0f, 40.0f};
        flight.weapon_effects["W05"] = {{"shot", {{"range", 300.0}}}};
        const bool fired = flight._fire_secondary(row.weapon, 1);
        EXPECT_EQ(fired, row.fires) << row.weapon << " " << row.hold;
        EXPECT_EQ(shots_of(flight, row.weapon) > 0, row.fires) << row.weapon << " " << row.hold;
        if (!row.fires) {
            EXPECT_FALSE(flight.weapon_due.contains(row.weapon)) << row.weapon << " " << row.hold;
        }
        flight.enemies.front()->pos = {180.0f, 300.0f};
    }
    // A volley-bound weapon waits for its volley instead of a due tick.
    flight.shots.clear();
    flight.active_volleys.clear();
    ASSERT_TRUE(flight._fire_secondary("W05", 1));
    EXPECT_TRUE(flight.active_volleys.contains("W05"));
    EXPECT_FALSE(flight.weapon_due.contains("W05"));
}

TEST(PlayerFire, VolleyBoundCooldownsCountTheirRest) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    flight.run_tick = 1000;
    // Three finished volleys: the third adds the rest and counts anew.
    const std::vector<std::int64_t> due = {1020, 1020, 1120, 1020};
    for (std::size_t v = 0; v < due.size(); ++v) {
        flight.active_volleys["W05"] = true;
        auto beam = std::make_shared<ProjectileRecord>();
        beam->owner = "W05";
        flight.shots.push_back(beam);
        flight._refresh_volley_cooldowns();
        EXPECT_TRUE(flight.active_volleys.contains("W05")) << "a shot of the volley is still out";
        flight.shots.clear();
        flight._refresh_volley_cooldowns();
        EXPECT_FALSE(flight.active_volleys.contains("W05"));
        EXPECT_EQ(flight.weapon_due.get("W05"), due[v]) << "volley " << v + 1;
    }
    EXPECT_EQ(flight.ray_volleys, 1);
    EXPECT_EQ(flight.weapon_pause_until.get("W05"), 1100);
}

TEST(PlayerFire, ACardRescalesTheWaitLeft) {
    struct Row {
        std::int64_t due;
        std::int64_t pause_until;
        std::int64_t previous_interval;
        std::int64_t previous_rest;
        std::int64_t new_due;
        std::int64_t new_pause_until;
    };
    // At run tick 100 with the cooldown halved: the fire interval becomes 10, the rest 50.
    const std::vector<Row> rows = {
        // 10 ticks of launch delay kept, 40 of rest scaled to 50, 10 of interval scaled to 5.
        {160, 150, 20, 40, 165, 160},
        // No rest given: only the interval part, scaled from 20 to 10.
        {160, 150, 20, 0, 130, 150},
        // A rest already over: the same.
        {160, 90, 20, 40, 130, 90},
        // The whole wait is rest.
        {140, 140, 20, 40, 150, 150},
    };
    for (const Row& row : rows) {
        ArsenalBench bench;
        Flight& flight = *bench.flight;
        flight.run_tick = 100;
        flight.weapon_effects["W05"] = {{"cooldown_multiplier", 0.5}};
        ASSERT_EQ(flight._secondary_fire_interval("W05"), 10);
        ASSERT_EQ(flight._secondary_rest_interval("W05"), 50);
        flight.weapon_due["W05"] = row.due;
        flight.weapon_pause_until["W05"] = row.pause_until;
        flight._rescale_secondary_cooldown("W05", row.previous_interval, row.previous_rest);
        EXPECT_EQ(flight.weapon_due.get("W05"), row.new_due) << row.due << " " << row.pause_until;
        EXPECT_EQ(flight.weapon_pause_until.get("W05"), row.new_pause_until)
            << row.due << " " << row.pause_until;
    }
}

TEST(PlayerFire, NearestEnemyTieAndReach) {
    struct Row {
        const char* name;
        std::vector<Vec2> enemies;
        Vec2 from;
        double reach;
        std::optional<Vec2> forward;
        int chosen;  // index into the enemies, -1 for none
    };
    const std::vector<Row> rows = {
        {"tie keeps the first", {{150, 300}, {210, 300}}, {180, 400}, INFINITY, std::nullopt, 0},
        {"nearer wins", {{150, 250}, {210, 300}}, {180, 400}, INFINITY, std::nullopt, 1},
        {"exactly at the reach", {{180, 300}}, {180, 400}, 100.0, std::nullopt, 0},
        {"beyond the reach", {{180, 299}}, {180, 400}, 100.0, std::nullopt, -1},
        {"reach 0 on the start", {{180, 300}}, {180, 300}, 0.0, std::nullopt, 0},
        {"level with the start is not ahead", {{100, 400}}, {180, 400}, INFINITY, Vec2{0, -1}, -1},
        {"ahead", {{100, 399}}, {180, 400}, INFINITY, Vec2{0, -1}, 0},
        {"behind is skipped for the one ahead",
         {{180, 420}, {180, 200}},
         {180, 400},
         INFINITY,
         Vec2{0, -1},
         1},
    };
    for (const Row& row : rows) {
        ArsenalBench bench;
        for (const Vec2 pos : row.enemies) bench.enemy(pos);
        const EnemyRef chosen = bench.flight->_nearest_enemy(row.from, row.reach, row.forward);
        const EnemyRef expected =
            row.chosen < 0 ? nullptr : bench.flight->enemies[static_cast<std::size_t>(row.chosen)];
        EXPECT_EQ(chosen, expected) << row.name;
    }
    // Below the bottom edge: never, even alone.
    ArsenalBench bench;
    bench.enemy({180.0f, 500.0f}).pos.y = bench.flight->arena.y + 1.0f;
    bench.flight->enemies.front()->body_bounds = {-400.0f, -400.0f, 800.0f, 800.0f};
    EXPECT_EQ(bench.flight->_nearest_enemy({180.0f, 600.0f}), nullptr);
}

TEST(PlayerFire, TargetableAfterEntryAndOnTheGround) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    flight.run_tick = 500;
    EnemyRecord& fresh = bench.enemy({180.0f, 200.0f});
    fresh.appearance_at = 500;
    EXPECT_FALSE(flight._targetable(fresh));
    flight.run_tick = 589;
    EXPECT_FALSE(flight._targetable(fresh));
    flight.run_tick = 590;
    EXPECT_TRUE(flight._targetable(fresh));
    EnemyRecord& unseen = bench.enemy({180.0f, 200.0f});
    EXPECT_TRUE(flight._targetable(unseen));
    EnemyRecord& ground = bench.enemy({180.0f, -1.0f});
    ground.ground = true;
    EXPECT_FALSE(flight._targetable(ground));
    ground.pos.y = 0.0f;
    EXPECT_TRUE(flight._targetable(ground));
    unseen.hp = 0;
    EXPECT_FALSE(flight._targetable(unseen));
}

TEST(PlayerFire, HeldBoltsWaitOutTheRestAndAimAgain) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    flight.weapon_ranks.clear();
    flight.weapon_ranks["W08"] = 1;
    EnemyRecord& target = bench.enemy({180.0f, 300.0f});
    flight.run_tick = 0;
    flight.lightning_rounds = 2;  // the next bolt ends a burst
    fire_for(flight, 1);
    // The first bolt went and started the rest; the other two wait it out.
    ASSERT_EQ(shots_of(flight, "W08"), 1);
    EXPECT_EQ(flight.lightning_rounds, 0);
    EXPECT_EQ(flight.weapon_pause_until.get("W08"), 50);
    EXPECT_EQ(flight.weapon_due.get("W08"), 50);
    ASSERT_EQ(flight.queued_player_shots.size(), 2u);
    for (const QueuedShotRef& bolt : flight.queued_player_shots) EXPECT_EQ(bolt->due, 50);

    // The target moves during the rest: the bolts aim where it is when they go.
    target.pos = {300.0f, 400.0f};
    fire_for(flight, 49);
    EXPECT_EQ(shots_of(flight, "W08"), 1);
    fire_for(flight, 1);
    ASSERT_EQ(shots_of(flight, "W08"), 3);
    const Vec2 origin = flight._player_port({0.0f, -13.0f});
    const Vec2 aim = (target.pos - origin).normalized();
    for (std::size_t s = 1; s < 3; ++s) {
        EXPECT_NEAR(flight.shots[s]->dir.x, aim.x, 1e-4);
        EXPECT_NEAR(flight.shots[s]->dir.y, aim.y, 1e-4);
    }
    EXPECT_EQ(flight.lightning_rounds, 2);
    EXPECT_EQ(flight.weapon_due.get("W08"), 80);

    // No target in reach: a due bolt stays in the queue, and goes once one comes.
    flight.shots.clear();
    flight.run_tick = 80;
    target.pos = {180.0f, 20.0f};
    auto bolt = std::make_shared<QueuedPlayerShot>(QueuedPlayerShot{});
    bolt->owner = "W08";
    bolt->id = "PP08";
    bolt->due = 80;
    bolt->spec = flight._projectile_record("PP08");
    flight.queued_player_shots.push_back(bolt);
    fire_for(flight, 3);
    EXPECT_EQ(flight.queued_player_shots.size(), 1u);
    EXPECT_EQ(shots_of(flight, "W08"), 0);
    target.pos = {180.0f, 300.0f};
    fire_for(flight, 1);
    EXPECT_TRUE(flight.queued_player_shots.empty());
    // That bolt ended the burst: the next rest starts.
    EXPECT_EQ(flight.lightning_rounds, 0);
    EXPECT_EQ(flight.weapon_pause_until.get("W08"), 83 + 50);
}

TEST(PlayerFire, ADelayedShotAtTheCapIsDropped) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    flight.weapon_ranks.clear();
    for (int i = 0; i < 40; ++i) flight.shots.push_back(std::make_shared<ProjectileRecord>());
    auto late = std::make_shared<QueuedPlayerShot>();
    late->owner = "W07";
    late->id = "PP07";
    late->due = flight.run_tick;
    flight.queued_player_shots.push_back(late);
    flight._emit_queued_player_shots();
    EXPECT_TRUE(flight.queued_player_shots.empty());
    EXPECT_EQ(flight.shots.size(), 40u);
    // A volley stops at the first lane without room, and without a lane it sets no wait.
    flight.weapon_ranks["W06"] = 1;
    EXPECT_FALSE(flight._fire_secondary("W06", 1));
    EXPECT_FALSE(flight.weapon_due.contains("W06"));
    flight.shots.pop_back();
    EXPECT_TRUE(flight._fire_secondary("W06", 1));
    EXPECT_EQ(shots_of(flight, "W06"), 1);
}

TEST(PlayerFire, ALaunchGivesEachMotionItsKeys) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    flight.run_tick = 240;
    auto request = [&](const std::string& weapon, const std::string& projectile) {
        QueuedPlayerShot shot;
        shot.owner = weapon;
        shot.id = projectile;
        shot.offset = {10.0f, -20.0f};
        shot.direction = {0.0f, -1.0f};
        shot.damage = 10;
        shot.spec = flight._weapon_projectile_spec(weapon, 1, projectile, flight._weapon_effect(weapon));
        return shot;
    };
    const double diagonal = std::hypot(360.0, 640.0);

    // A travelling beam reaches its range, or the arena's diagonal without one.
    QueuedPlayerShot beam = request("W04", "PP04");
    flight._launch_player_shot(beam);
    ASSERT_EQ(flight.shots.size(), 1u);
    EXPECT_EQ(flight.shots[0]->beam_length, 260.0);
    EXPECT_EQ(flight.shots[0]->offset, (Vec2{10.0f, -20.0f}));
    EXPECT_EQ(flight.shots[0]->owner, "W04");
    Json open_range = *beam.spec;
    open_range["range"] = 0.0;
    beam.spec = std::make_shared<const Json>(open_range);
    flight._launch_player_shot(beam);
    EXPECT_NEAR(flight.shots[1]->beam_length, diagonal, 1e-9);

    // A matrix beam brings two side beams on one thinner spec, either side of the main one.
    flight.shots.clear();
    beam = request("W04", "PP04");
    beam.matrix = true;
    flight._launch_player_shot(beam);
    ASSERT_EQ(flight.shots.size(), 3u);
    const double gap = std::min(5.0 * 2.0 + 5.0, flight.player_reference_width * 0.42);
    EXPECT_NEAR(flight.shots[1]->pos.x, flight.shots[0]->pos.x + gap, 1e-4);  // normal points left of up
    EXPECT_NEAR(flight.shots[2]->pos.x, flight.shots[0]->pos.x - gap, 1e-4);
    EXPECT_EQ(flight.shots[1]->data.get(), flight.shots[2]->data.get());
    EXPECT_NE(flight.shots[1]->data.get(), flight.shots[0]->data.get());
    EXPECT_EQ(json_real(*flight.shots[1]->data, "radius", 0.0), 0.72);
    EXPECT_EQ(json_real(*flight.shots[1]->data, "matrix_inset", 0.0), 13.0);  // 5 x 2 x 1.3
    EXPECT_EQ(flight.shots[1]->beam_length, 260.0);

    // A thrown round keeps where it left from and where it lands.
    flight.shots.clear();
    QueuedPlayerShot bomb = request("W09", "PP09");
    bomb.landing = Vec2{150.0f, 380.0f};
    flight._launch_player_shot(bomb);
    ASSERT_EQ(flight.shots.size(), 1u);
    EXPECT_EQ(flight.shots[0]->launch_pos, (flight.player + Vec2{10.0f, -20.0f}));
    EXPECT_EQ(flight.shots[0]->landing, (Vec2{150.0f, 380.0f}));
    EXPECT_TRUE(flight.shots[0]->fire_variant.has_value());
    EXPECT_TRUE(bench.cues.back() == "WP_W09_THROW");

    // Shots from a hull port follow it; a launch kicks the hull back.
    flight.shots.clear();
    flight.player_recoil_at = -1000;
    QueuedPlayerShot ported = request("W01", "PP01");
    ported.port = Flight::PRIMARY_PORT;
    ported.port_offset = {3.0f, 0.0f};
    flight._launch_player_shot(ported);
    EXPECT_EQ(flight.shots[0]->pos, (flight._player_port(Flight::PRIMARY_PORT) + Vec2{3.0f, 0.0f}));
    EXPECT_EQ(flight.shots[0]->port_offset, (Vec2{3.0f, 0.0f}));
    EXPECT_EQ(flight.player_recoil_at, 240);
    EXPECT_EQ(bench.cues.back(), "WP_W01_FIRE");
}

TEST(PlayerFire, SplitShotsShareASmallerSpec) {
    ArsenalBench bench;
    Flight& flight = *bench.flight;
    flight.weapon_effects["W01"] = {{"split", 3}};
    ASSERT_TRUE(flight._fire_player_weapon("W01", 1, flight.player));
    ASSERT_EQ(flight.shots.size(), 3u);
    for (const ProjectileRef& shot : flight.shots) {
        EXPECT_EQ(shot->data.get(), flight.shots[0]->data.get());
        EXPECT_EQ(shot->attack, 4);  // 0.4 of 10
        EXPECT_NEAR(shot->motion.radius, 4.0 * 0.55, 1e-9);
    }
    EXPECT_NEAR(flight.shots[0]->dir.x, -std::sin(8.0 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR(flight.shots[2]->dir.x, std::sin(8.0 * M_PI / 180.0), 1e-6);
    // The table's own record is never written.
    EXPECT_EQ(json_real(flight.data().entry("projectiles", "PP01"), "radius", 0.0), 4.0);
}

}  // namespace
}  // namespace tolvane
