// Beams: the clip of a segment to the arena, the travelling beam's stretch and flight, held
// beams fixed to the ship, and the targeted ray's lock, cast and refraction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hits_support.h"

namespace tolvane {
namespace {

using testing::HitBench;

void expect_near(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Adds a shot straight to the flight's list, without firing a weapon. The owner matters as much as
// the spec: the tests below give one spec to W05 and to W04 and get a cast from the first and none
// from the second.
ProjectileRef beam(Flight& flight, const std::string& owner, const Json& spec, Vec2 pos, Vec2 dir) {
    ProjectileRef shot =
        flight._add_projectile(flight.shots, "PP_BEAM", pos, dir, 10, 0, std::make_shared<const Json>(spec));
    shot->owner = owner;
    // Where the beam sits relative to the ship. A held beam is placed from this offset on each
    // update, so it has to be taken from the ship's place at launch.
    shot->offset = pos - flight.player;
    shot->launch_direction = dir;
    return shot;
}

TEST(Beams, ASegmentIsClippedToTheArenaLessItsInset) {
    struct Row {
        const char* name;
        Vec2 from, to, inset;
        bool kept;
        Vec2 near_end, far_end;
    };
    // The arena is 360 by 640 and the inset is taken off at both ends of its axis: with an x inset
    // of 5 a level line from -40 to 400 keeps 5 to 355. Rows not kept lie wholly outside, so their
    // ends are never compared.
    const std::vector<Row> rows = {
        {"inside stays whole", {10, 10}, {100, 200}, {}, true, {10, 10}, {100, 200}},
        {"up through the top edge", {100, 100}, {100, -100}, {}, true, {100, 100}, {100, 0}},
        {"up with an inset of 12", {100, 100}, {100, -100}, {0, 12}, true, {100, 100}, {100, 12}},
        {"across both sides", {-40, 50}, {400, 50}, {5, 0}, true, {5, 50}, {355, 50}},
        {"wholly above the arena", {10, -50}, {300, -20}, {}, false, {}, {}},
        {"level and left of it", {-5, 100}, {-5, 200}, {}, false, {}, {}},
    };
    HitBench bench;
    for (const Row& row : rows) {
        const auto clipped = bench.flight->_clip_beam_segment(row.from, row.to, row.inset);
        ASSERT_EQ(clipped.has_value(), row.kept) << row.name;
        if (!clipped) continue;
        expect_near(clipped->first, row.near_end, row.name);
        expect_near(clipped->second, row.far_end, row.name);
    }
}

// Speed 600 is 10 units a tick. For eight ticks the tail stays at 600 and the head climbs 25 a
// tick to 400; from the ninth the length stays 200 and the tail climbs too.
TEST(Beams, ATravellingBeamStretchesForEightTicksThenFliesItsSpeed) {
    HitBench bench;
    Flight& flight = *bench.flight;
    const Vec2 launch{180.0f, 600.0f};
    const ProjectileRef laser = beam(
        flight, "W04", {{"motion", "flying_beam"}, {"speed", 600.0}, {"radius", 4.0}}, launch, {0.0f, -1.0f});
    laser->beam_length = 200.0;
    for (int age = 1; age <= 14; ++age) {
        const Vec2 tail_before = laser->pos;
        flight._update_projectiles(flight.shots);
        ASSERT_NE(std::find(flight.shots.begin(), flight.shots.end(), laser), flight.shots.end());
        const float moved = age > 8 ? 10.0f * static_cast<float>(age - 8) : 0.0f;
        const Vec2 tail{launch.x, launch.y - moved};
        const float length = 200.0f * std::min(1.0f, static_cast<float>(age) / 8.0f);
        const std::string what = "age " + std::to_string(age);
        EXPECT_EQ(laser->age, age) << what;
        expect_near(laser->pos, tail, what + " tail");
        ASSERT_TRUE(laser->beam_segments && laser->beam_segments->size() == 1) << what;
        // What hits runs from the tail of the tick before to the head.
        expect_near(laser->beam_segments->front().first, tail_before, what + " hit from");
        // At age 9 the tail is at 590 and the hit runs from 600 to 390, 210 units: the 10 just
        // flown are included, so nothing between two ticks is passed over.
        expect_near(laser->beam_segments->front().second, {tail.x, tail.y - length}, what + " hit to");
        EXPECT_TRUE(laser->active) << what;
    }
}

// Two lists are compared: the drawn segment ends at the cap, the hitting one at y 0. Radius 2
// gives 5.2, raised to 10; radius 12 gives 31.2, lowered to 22; a matrix_inset of 3 is used as it
// is, though below 10.
TEST(Beams, ATravellingBeamDrawsItsEndClearOfTheTopButHitsToTheEdge) {
    struct Row {
        Json spec;
        float cap;
    };
    // Without an inset of its own the cap is the radius x 2.6 within 10 and 22.
    const std::vector<Row> rows = {
        {{{"motion", "flying_beam"}, {"speed", 600.0}, {"radius", 2.0}}, 10.0f},
        {{{"motion", "flying_beam"}, {"speed", 600.0}, {"radius", 6.0}}, 15.6f},
        {{{"motion", "flying_beam"}, {"speed", 600.0}, {"radius", 12.0}}, 22.0f},
        {{{"motion", "flying_beam"}, {"speed", 600.0}, {"radius", 6.0}, {"matrix_inset", 3.0}}, 3.0f},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        const ProjectileRef laser = beam(flight, "W04", row.spec, {100.0f, 300.0f}, {0.0f, -1.0f});
        // Eight ticks end the stretch; from y 300 the beam is then long enough to be cut at the
        // top, and its tail has not moved yet.
        for (int i = 0; i < 8; ++i) flight._update_projectiles(flight.shots);
        ASSERT_EQ(laser->draw_segments.size(), 1u);
        EXPECT_NEAR(laser->draw_segments.front().second.y, row.cap, 1e-3) << row.spec.dump();
        ASSERT_TRUE(laser->beam_segments && laser->beam_segments->size() == 1);
        EXPECT_NEAR(laser->beam_segments->front().second.y, 0.0f, 1e-3) << row.spec.dump();
    }
}

TEST(Beams, ATravellingBeamThatLeftTheArenaIsRemoved) {
    HitBench bench;
    Flight& flight = *bench.flight;
    const ProjectileRef laser =
        beam(flight, "W04", {{"motion", "flying_beam"}, {"speed", 6000.0}, {"radius", 4.0}}, {100.0f, 60.0f},
             {0.0f, -1.0f});
    // With 20 units the head is at -60 when the tail reaches -40, so the whole beam is out.
    laser->beam_length = 20.0;
    int ticks = 0;
    // The limit of 30 turns a beam that is never removed into a failed check on ticks instead of
    // an endless loop.
    while (std::find(flight.shots.begin(), flight.shots.end(), laser) != flight.shots.end() && ticks < 30) {
        flight._update_projectiles(flight.shots);
        ++ticks;
    }
    // Eight ticks to stretch, then 100 units a tick: the tail at 60 leaves on the ninth tick.
    EXPECT_EQ(ticks, 9);
    EXPECT_FALSE(laser->active);
}

TEST(Beams, AStraightHeldBeamStopsAtTheTopAndSidesButNotTheBottom) {
    struct Row {
        const char* name;
        Vec2 dir;
        Json spec;
        Vec2 end;
    };
    const Vec2 at{100.0f, 300.0f};
    // The glow row ends at 13, its radius 5 x 2.6. Without a range the beam runs to the edge; with
    // one it runs that far, so 300 + 500 gives 800 although the arena ends at 640, and 300 - 50
    // gives 250.
    const std::vector<Row> rows = {
        {"up to the top edge", {0, -1}, {{"motion", "beam"}, {"radius", 4.0}}, {100, 0}},
        {"up, its glow kept on screen",
         {0, -1},
         {{"motion", "beam"}, {"radius", 5.0}, {"endpoint_glow", true}},
         {100, 13}},
        {"left to the side edge", {-1, 0}, {{"motion", "beam"}, {"radius", 4.0}}, {0, 300}},
        {"right to the side edge", {1, 0}, {{"motion", "beam"}, {"radius", 4.0}}, {360, 300}},
        {"down by its range, past the bottom", {0, 1}, {{"motion", "beam"}, {"range", 500.0}}, {100, 800}},
        {"up by a short range", {0, -1}, {{"motion", "beam"}, {"range", 50.0}}, {100, 250}},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        const ProjectileRef held = beam(flight, "W04", row.spec, at, row.dir);
        flight._update_projectiles(flight.shots);
        ASSERT_TRUE(held->beam_segments && held->beam_segments->size() == 1) << row.name;
        expect_near(held->beam_segments->front().first, at, row.name);
        expect_near(held->beam_segments->front().second, row.end, row.name);
        EXPECT_TRUE(held->active) << row.name;
        EXPECT_EQ(held->age, 1) << row.name;
    }
}

TEST(Beams, AHeldBeamFollowsTheShip) {
    HitBench bench;
    Flight& flight = *bench.flight;
    const ProjectileRef held =
        beam(flight, "W04", {{"motion", "beam"}}, flight.player + Vec2{0, -20}, {0, -1});
    // The ship moves after launch and the beam is not touched: it must shift by the same 30 and
    // -10 through its offset.
    flight.player += Vec2{30.0f, -10.0f};
    flight._update_projectiles(flight.shots);
    expect_near(held->pos, flight.player + Vec2{0, -20}, "moved with the ship");
}

// The enemy is 300 units from the flame's start and the range is 80. Without a target the flame is
// inactive with an empty list of segments; unlike the targeted ray, it goes on ageing in that
// state.
TEST(Beams, AFlameWithoutAnEnemyInRangeHitsNothingButAges) {
    HitBench bench;
    Flight& flight = *bench.flight;
    bench.enemy("E_A", 1000, {100.0f, 100.0f});
    const ProjectileRef flame =
        beam(flight, "W09", {{"motion", "flame"}, {"range", 80.0}}, {100.0f, 400.0f}, {0.0f, -1.0f});
    for (int age = 1; age <= 3; ++age) {
        flight._update_projectiles(flight.shots);
        EXPECT_FALSE(flame->active);
        ASSERT_TRUE(flame->beam_segments);
        EXPECT_TRUE(flame->beam_segments->empty());
        EXPECT_EQ(flame->age, age);
    }
    // Within its range it reaches toward the enemy by its full range.
    flame->offset = Vec2{100.0f, 160.0f} - flight.player;
    // The new offset puts the start at (100, 160), 60 below the enemy. The flame ends at 160 - 80
    // = 80, past the enemy at 100, since it is as long as its range and not cut at the target.
    flight._update_projectiles(flight.shots);
    ASSERT_TRUE(flame->active);
    expect_near(flame->beam_segments->front().second, {100.0f, 80.0f}, "toward the enemy");
}

// A W05 ray with two extra links and three enemies in a line above it.
struct RayBench : HitBench {
    // The links measure 200, 100 and 100 units, from y 500 to 300, 200 and 100. The first link and
    // the two extra ones take one enemy each, so the cast lengths in the tests follow from these
    // places.
    RayBench() {
        first = &enemy("E_A", 1000, {180.0f, 300.0f});
        second = &enemy("E_A", 1000, {180.0f, 200.0f});
        third = &enemy("E_A", 1000, {180.0f, 100.0f});
        ray = beam(*flight, "W05",
                   {{"motion", "beam"}, {"link_nearest", true}, {"ray_links", 2}, {"life_ticks", 90}},
                   {180.0f, 500.0f}, {0.0f, -1.0f});
    }

    EnemyRecord* first = nullptr;
    EnemyRecord* second = nullptr;
    EnemyRecord* third = nullptr;
    ProjectileRef ray;
};

TEST(Beams, ATargetedRayDamagesNothingUntilItsLastLinkConnects) {
    RayBench bench;
    Flight& flight = *bench.flight;
    // 200 units at 30 a tick: 7 ticks; then 100 units twice: 6 ticks each (the least). A link
    // starts its cast on the tick the one before it connects.
    const std::vector<std::int64_t> casts{7, 6, 6};
    // A connecting tick is also the first tick of the next link, so each later link adds 5 and not
    // 6: the links connect on ticks 7, 12 and 17.
    const std::int64_t total = 7 + (6 - 1) + (6 - 1);
    for (std::int64_t tick = 1; tick <= total; ++tick) {
        flight._update_projectiles(flight.shots);
        // Updating the shots alone does not advance the flight's clock, so the test does it; the
        // contact time checked below is read from it.
        ++flight.run_tick;
        const std::string what = "tick " + std::to_string(tick);
        ASSERT_TRUE(bench.ray->beam_segments) << what;
        if (tick < total) {
            EXPECT_TRUE(bench.ray->ray_casting) << what;
            EXPECT_TRUE(bench.ray->beam_segments->empty()) << what;
            EXPECT_TRUE(bench.ray->ray_targets.empty()) << what;
            // Age stays 0 through the cast, so life_ticks is not spent before the ray can hurt.
            EXPECT_EQ(bench.ray->age, 0) << what;
            EXPECT_TRUE(bench.ray->active) << what;
        }
    }
    EXPECT_FALSE(bench.ray->ray_casting);
    ASSERT_EQ(bench.ray->ray_locks.size(), 3u);
    for (std::size_t i = 0; i < casts.size(); ++i)
        EXPECT_EQ(bench.ray->ray_locks[i].cast_ticks, casts[i]) << i;
    EXPECT_EQ(bench.ray->ray_locks[0].serial, bench.first->serial);
    EXPECT_EQ(bench.ray->ray_locks[1].serial, bench.second->serial);
    EXPECT_EQ(bench.ray->ray_locks[2].serial, bench.third->serial);
    EXPECT_EQ(bench.ray->beam_segments->size(), 3u);
    EXPECT_EQ(bench.ray->ray_targets,
              (std::set<std::int64_t>{bench.first->serial, bench.second->serial, bench.third->serial}));
    EXPECT_EQ(bench.ray->age, 1);
    // The clock was moved on after the last update, so the contact on that tick lies one back.
    EXPECT_EQ(bench.third->ray_contact_at, flight.run_tick - 1);
    EXPECT_EQ(std::count_if(bench.cues.begin(), bench.cues.end(),
                            [](const auto& c) { return c.id == "WP_W05_START"; }),
              1);
    // Connected, it ages every tick and keeps its locks.
    flight._update_projectiles(flight.shots);
    EXPECT_EQ(bench.ray->age, 2);
    EXPECT_EQ(bench.ray->ray_locks[0].cast_ticks, 7);
}

TEST(Beams, ARayWhoseFirstEnemyFallsIsCastAgainFromTheShip) {
    RayBench bench;
    Flight& flight = *bench.flight;
    for (int i = 0; i < 17; ++i) flight._update_projectiles(flight.shots);
    ASSERT_FALSE(bench.ray->ray_casting);
    // Set to fallen but left in the list, so the ray itself must notice it. The next update drops
    // all three locks, though the other two enemies still stand, and begins again with the second,
    // now the nearest.
    bench.first->hp = 0;
    flight._update_projectiles(flight.shots);
    EXPECT_TRUE(bench.ray->ray_casting);
    ASSERT_EQ(bench.ray->ray_locks.size(), 1u);
    EXPECT_EQ(bench.ray->ray_locks[0].serial, bench.second->serial);
    EXPECT_TRUE(bench.ray->beam_segments->empty());
    EXPECT_EQ(std::count_if(bench.cues.begin(), bench.cues.end(),
                            [](const auto& c) { return c.id == "WP_W05_START"; }),
              2);
}

TEST(Beams, ARayWithNoEnemyOnScreenNeverAges) {
    HitBench bench;
    Flight& flight = *bench.flight;
    EnemyRecord& below = bench.enemy("E_A", 1000, {180.0f, 700.0f});  // below the arena
    const ProjectileRef ray =
        beam(flight, "W05", {{"motion", "beam"}, {"link_nearest", true}, {"life_ticks", 5}}, {180.0f, 500.0f},
             {0.0f, -1.0f});
    // Forty updates are eight times life_ticks, so a ray that aged without a target would have run
    // out long before the end.
    for (int i = 0; i < 40; ++i) {
        flight._update_projectiles(flight.shots);
        ++flight.run_tick;
    }
    ASSERT_NE(std::find(flight.shots.begin(), flight.shots.end(), ray), flight.shots.end());
    EXPECT_EQ(ray->age, 0);
    EXPECT_FALSE(ray->active);
    EXPECT_TRUE(ray->ray_locks.empty());
    EXPECT_FALSE(below.ray_contact_at.has_value());
}

TEST(Beams, AChainedBeamLinksTheNearestEnemiesAtOnce) {
    RayBench bench;
    Flight& flight = *bench.flight;
    // Another owner's chained beam needs no cast.
    bench.ray->owner = "W04";
    // The spec is the one the W05 tests use; with another owner a single update gives all three
    // segments and targets.
    flight._update_projectiles(flight.shots);
    ASSERT_TRUE(bench.ray->beam_segments);
    EXPECT_EQ(bench.ray->beam_segments->size(), 3u);
    EXPECT_EQ(bench.ray->ray_targets.size(), 3u);
    expect_near(bench.ray->beam_segments->back().second, bench.third->pos, "ends on the farthest");
}

TEST(Beams, ARayStaysLockedOnlyOnAnEnemyItMayStillReach) {
    struct Row {
        const char* name;
        std::function<void(EnemyRecord&)> change;
        double reach;
        bool excluded;
        bool kept;
    };
    // Distances are from (180, 500): the enemy at y 300 is 200 away, within 250, and at y 10 it is
    // 490 away. The arena ends at 640, so 650 is below it and fails even with no limit on reach.
    const std::vector<Row> rows = {
        {"within its reach", [](EnemyRecord&) {}, 250.0, false, true},
        {"no reach means no limit", [](EnemyRecord& e) { e.pos.y = 10.0f; }, 0.0, false, true},
        {"beyond its reach", [](EnemyRecord& e) { e.pos.y = 10.0f; }, 250.0, false, false},
        {"taken by an earlier link", [](EnemyRecord&) {}, 0.0, true, false},
        {"fallen", [](EnemyRecord& e) { e.hp = 0; }, 0.0, false, false},
        {"returning", [](EnemyRecord& e) { e.returning = true; }, 0.0, false, false},
        {"below the arena", [](EnemyRecord& e) { e.pos.y = 650.0f; }, 0.0, false, false},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        EnemyRecord& enemy = bench.enemy("E_A", 1000, {180.0f, 300.0f});
        row.change(enemy);
        const std::set<std::int64_t> excluded =
            row.excluded ? std::set<std::int64_t>{enemy.serial} : std::set<std::int64_t>{};
        const EnemyRef found = flight._ray_locked_enemy(enemy.serial, {180.0f, 500.0f}, row.reach, excluded);
        EXPECT_EQ(found != nullptr, row.kept) << row.name;
        if (found) {
            EXPECT_EQ(found.get(), &enemy) << row.name;
        }
        EXPECT_EQ(flight._ray_locked_enemy(enemy.serial + 100, {180.0f, 500.0f}, 0.0, {}), nullptr)
            << row.name;
    }
}

TEST(Beams, TheLaserSyncBringsLiveAndQueuedLasersUpToDate) {
    struct Row {
        const char* name;
        bool full_card;
        Json effect;
        double range;  // of every live laser afterwards; 0 means the diagonal
    };
    // Range 0 stands for a full laser, whose length is the arena's diagonal, about 734. The card
    // and the effect are two ways to it and must end alike.
    const std::vector<Row> rows = {
        {"the projectile's own range", false, Json::object(), 300.0},
        {"a card's range", false, {{"shot", {{"range", 420.0}}}}, 420.0},
        {"the full-range card", true, Json::object(), 0.0},
        {"a full-range effect", false, {{"full_range", true}}, 0.0},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& flight = *bench.flight;
        const double diagonal = std::hypot(360.0, 640.0);
        flight.weapon_ranks["W04"] = 2;
        if (!row.effect.empty()) flight.weapon_effects["W04"] = row.effect;
        if (row.full_card) flight.upgrades["W04_ADV_FULL"] = 1;
        const auto spec = std::make_shared<const Json>(Json{{"motion", "flying_beam"}, {"range", 300.0}});
        const ProjectileRef laser = beam(flight, "W04", *spec, {180.0f, 500.0f}, {0.0f, -1.0f});
        const ProjectileRef side = beam(flight, "W04", *spec, {170.0f, 500.0f}, {0.0f, -1.0f});
        // Each beam gets a record of its own from the helper; sharing one here lets the test see
        // that both lasers still share after the sync.
        side->data = laser->data;
        const ProjectileRef other = beam(flight, "W05", *spec, {180.0f, 500.0f}, {0.0f, -1.0f});
        // Keeps the old record alive to show that it still says 300 after the sync.
        const std::shared_ptr<const Json> shared = laser->data;
        auto queued = std::make_shared<QueuedPlayerShot>();
        queued->owner = "W04";
        queued->spec = spec;
        flight.queued_player_shots.push_back(queued);

        flight._sync_laser_growth();
        // The live lasers start with attack 10; the sync gives them and the queued shot the value
        // for the rank set above.
        const std::int64_t damage = flight._weapon_attack("W04", 2);
        for (const ProjectileRef& live : {laser, side}) {
            EXPECT_EQ(live->attack, damage) << row.name;
            EXPECT_DOUBLE_EQ(json_real(*live->data, "range", -1.0), row.range) << row.name;
            EXPECT_DOUBLE_EQ(live->motion.range, row.range) << row.name;
            EXPECT_NEAR(live->beam_length, row.range > 0.0 ? row.range : diagonal, 1e-9) << row.name;
        }
        // The shared record was replaced, once for the shots that shared it, never edited.
        EXPECT_EQ(laser->data, side->data) << row.name;
        EXPECT_DOUBLE_EQ(json_real(*shared, "range", -1.0), 300.0) << row.name;
        EXPECT_EQ(other->beam_length, 0.0) << row.name;
        EXPECT_EQ(queued->damage, damage) << row.name;
        const bool full = row.range == 0.0;
        // A queued shot takes the full range at once but not a card's: with range 420 it still
        // says 300 while the live lasers say 420.
        EXPECT_DOUBLE_EQ(json_real(*queued->spec, "range", -1.0), full ? 0.0 : 300.0) << row.name;
        // The card works through the effect: the sync has set full_range for W04, which the effect
        // row had from the start.
        EXPECT_EQ(json_bool(flight.weapon_effects.get("W04", Json::object()), "full_range", false), full)
            << row.name;
        // A full laser reaches the diagonal once it has stretched.
        if (full) {
            for (int i = 0; i < 8; ++i) flight._update_projectiles(flight.shots);
            const auto& hit = laser->beam_segments->front();
            EXPECT_NEAR((hit.second - Vec2{180.0f, 500.0f}).length(), 500.0f, 1e-2) << "cut at the top edge";
        }
    }
}

}  // namespace
}  // namespace tolvane
