// Saw discs: the disc count and its cap, the launch and its refusals, the tight and the full
// circle, the plain orbit's end, the evolved group's flight, the bullet block, and the grinding
// sound while a disc touches an enemy it may hit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "arms_support.h"
#include "flight/saw_lasso.h"

namespace tolvane {
namespace {

using testing::ArmsBench;

// The angles are in degrees and leave out the closing 360, which would put two discs on one spot:
// lanes(3) gives 0, 120 and 240. A count of 0 gives an empty list, the "no lanes" case.
std::vector<double> lanes(int count) {
    std::vector<double> degrees;
    for (int i = 0; i < count; ++i) degrees.push_back(360.0 * i / count);
    return degrees;
}

// The PP12 record is copied before it is changed, so the flight's own record stays as it was.
// Changes replace whole top-level keys; a nested object would be overwritten, not merged.
std::shared_ptr<const Json> saw_spec(Flight& flight, const Json& changes = Json::object()) {
    Json spec = *flight._projectile_record("PP12");
    for (const auto& [key, value] : changes.items()) spec[key] = value;
    return std::make_shared<const Json>(std::move(spec));
}

// A disc is told from other shots by its group reference. The result keeps the order of
// flight.shots, and the spacing checks rely on that order when they compare disc i with angle i.
std::vector<ProjectileRef> discs(const Flight& flight) {
    std::vector<ProjectileRef> found;
    for (const ProjectileRef& shot : flight.shots)
        if (shot->saw_group) found.push_back(shot);
    return found;
}

// One projectile pass, then the run clock.
void pass(Flight& flight) {
    // The projectiles move under the current tick, and the clock is raised afterwards. Collisions
    // and bullet blocking are not called here; tests that need them call them directly.
    flight._update_projectiles();
    ++flight.run_tick;
}

TEST(SawDiscs, TheDiscCountFollowsTheAnglesAndItsCardsUpToTwelve) {
    struct Case {
        const char* name;
        Json weapon;
        Json effect;
        std::int64_t count;
    };
    const Json six = Json::array({0, 60, 120, 180, 240, 300});
    // The multiplier comes before the add: three angles give 3 x 2 + 1 = 7, where adding first
    // would give 8. The last row reaches 6 x 2 + 2 = 14 and is cut to 12. In the second row the
    // effect's two angles replace the weapon's six instead of joining them.
    const std::vector<Case> cases = {
        {"the weapon's angles", {{"angles", six}}, Json::object(), 6},
        {"the effect's angles first", {{"angles", six}}, {{"angles", {0, 180}}}, 2},
        {"a multiplier and an add",
         {{"angles", {0, 120, 240}}},
         {{"count_multiplier", 2}, {"count_add", 1}},
         7},
        {"six, twice, plus two is capped",
         {{"angles", six}},
         {{"count_multiplier", 2}, {"count_add", 2}},
         12},
    };
    for (const Case& c : cases) EXPECT_EQ(SawLasso::disc_count(c.weapon, c.effect), c.count) << c.name;
}

TEST(SawDiscs, ThePlainOrbitRunsJustOutsideTheDrawnHull) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    flight.player_nominal_body = {{{-10.0f, -15.0f}, {10.0f, -15.0f}, {10.0f, 15.0f}, {-10.0f, 15.0f}}};
    // The distance from the centre to a corner of the 20 x 30 hull, about 18.03.
    const double extent = std::sqrt(10.0 * 10.0 + 15.0 * 15.0);
    // The scale of 0.5 acts on the 30 but not on the hull's extent: (18.03 + 15) x 1.1 + 8 is
    // about 44.33. The tolerance is wider than below because the hull points are floats.
    EXPECT_NEAR(SawLasso::attached_radius(flight, 8.0, 0.5), (extent + 30.0 * 0.5) * 1.1 + 8.0, 1e-5);
    // Without hull points the radius falls back to a fixed size: 32 x 0.5 x 1.1 + 8 = 25.6.
    flight.player_nominal_body.clear();
    EXPECT_NEAR(SawLasso::attached_radius(flight, 8.0, 0.5), 32.0 * 0.5 * 1.1 + 8.0, 1e-9) << "a 32 x 32 box";
}

TEST(SawDiscs, ALaunchIsRefusedWithoutRoomForEveryDiscWhileDiscsFlyOrWithoutLanes) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    const auto cap = static_cast<std::size_t>(flight.data().constant("player_bullet_cap", 0.0));
    // The cap defaults to 0 when the constant is absent, and cap - 8 would then wrap to a huge
    // unsigned number in the filling loop. This assertion stops the test first.
    ASSERT_GT(cap, 10u);
    while (flight.shots.size() < cap - 8) bench.shot("PP01", {20.0f, 20.0f});
    // A launch is all or nothing: ten discs do not become eight, and the refusal leaves neither
    // discs nor an orbit entry behind.
    EXPECT_FALSE(SawLasso::launch(flight, saw_spec(flight), 100, lanes(10))) << "10 discs, 8 free slots";
    EXPECT_TRUE(discs(flight).empty());
    EXPECT_FALSE(flight.active_orbits.contains("W10"));
    EXPECT_FALSE(SawLasso::launch(flight, saw_spec(flight), 100, {})) << "no lanes";
    // Eight discs fit the eight free slots exactly, so the list may reach the cap but not pass it.
    ASSERT_TRUE(SawLasso::launch(flight, saw_spec(flight), 100, lanes(8)));
    EXPECT_EQ(discs(flight).size(), 8u);
    EXPECT_EQ(flight.shots.size(), cap);
    // Taking eight shots off the front frees eight slots, so two lanes would fit by count. The
    // refusal that follows must come from the group still in flight.
    for (int i = 0; i < 8; ++i) flight.shots.erase(flight.shots.begin());
    EXPECT_FALSE(SawLasso::launch(flight, saw_spec(flight), 100, lanes(2))) << "discs still fly";

    const SawGroupRef& group = flight.active_orbits["W10"];
    EXPECT_EQ(group->phase, SawPhase::orbit);
    EXPECT_EQ(group->disc_count, 8);
    for (const ProjectileRef& disc : discs(flight)) {
        EXPECT_EQ(disc->saw_group, group);
        EXPECT_EQ(disc->hits_left, 0) << "unlimited hits";
        EXPECT_EQ(disc->owner, "W10");
    }
}

// A refresh may ask for more discs than there are free slots. The group remembers the number
// wanted, and later passes add the missing discs once slots open.
TEST(SawDiscs, ARefreshedOrbitGetsTheDiscsThereIsNoRoomForLaterAllEvenlySpaced) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    flight.player = {180.0f, 500.0f};
    const auto cap = static_cast<std::size_t>(flight.data().constant("player_bullet_cap", 0.0));
    // A rest of 0 keeps the plain orbit from ending, so the group stays alive for the refresh and
    // the passes.
    ASSERT_TRUE(SawLasso::launch(flight, saw_spec(flight, {{"orbit_rest_ticks", 0}}), 100, lanes(3)));
    const SawGroupRef group = flight.active_orbits["W10"];
    std::vector<ProjectileRef> fillers;
    // The fillers have speed 0 so that they stay in place and hold their slots through the passes;
    // one slot is left open.
    while (flight.shots.size() < cap - 1)
        fillers.push_back(bench.shot("PP01", {20.0f, 300.0f}, {{"speed", 0}}));
    // Angles are spread over the discs that fly now, not over the number wanted: four discs out of
    // six sit 90 degrees apart, not 60. The attack check includes the discs launched with 100,
    // which must also have moved to 200.
    auto expect_even = [&](std::size_t count, const char* when) {
        const std::vector<ProjectileRef> now = discs(flight);
        ASSERT_EQ(now.size(), count) << when;
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_NEAR(now[i]->saw_offset,
                        2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count), 1e-9)
                << when;
            EXPECT_EQ(now[i]->attack, 200) << when;
            EXPECT_EQ(now[i]->saw_group, group) << when;
        }
    };
    // Three discs fly and one slot is free, so a request for six yields four, while disc_count
    // already says six.
    SawLasso::refresh_orbit(flight, group, saw_spec(flight, {{"orbit_rest_ticks", 0}}), 200, 6);
    EXPECT_EQ(group->disc_count, 6);
    expect_even(4, "one slot was free");
    pass(flight);
    expect_even(4, "still no room");
    // Removing just the fillers leaves the four discs untouched and opens room for the two that
    // are owed.
    std::erase_if(flight.shots, [&](const ProjectileRef& shot) {
        return std::find(fillers.begin(), fillers.end(), shot) != fillers.end();
    });
    // One pass adds both missing discs and moves the others, closing the spacing from 90 to 60
    // degrees.
    pass(flight);
    expect_even(6, "slots freed up");
}

TEST(SawDiscs, ATightCircleKeepsClearOfTheHullUnlessTheDiscsNeedMoreRoom) {
    struct Case {
        const char* name;
        int count;
        double radius;
        double reference_width;
        double full;
        double tight;
    };
    // Neighbours among n discs on a circle of radius r are 2r sin(pi / n) apart. Discs of radius
    // 10 are packed 22 apart, so twelve need a radius of about 42.5 and four about 15.6, less than
    // the hull's 30.5. In the third row 42.5 is cut to the full circle's 25. A single disc has no
    // neighbour, and the formula would divide by nearly zero.
    const std::vector<Case> cases = {
        {"the hull clearance wins", 4, 10.0, 60.0, 50.0, 30.5},
        {"the packing wins", 12, 10.0, 60.0, 200.0, 22.0 / (2.0 * std::sin(std::numbers::pi / 12.0))},
        {"never beyond the full circle", 12, 10.0, 60.0, 25.0, 25.0},
        {"one disc sits by the hull", 1, 10.0, 60.0, 50.0, 30.5},
    };
    for (const Case& c : cases) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        flight.player_reference_width = c.reference_width;
        ASSERT_TRUE(SawLasso::launch(
            flight, saw_spec(flight, {{"radius", c.radius}, {"orbit_radius", c.full}, {"evolved", true}}),
            100, lanes(c.count)));
        EXPECT_NEAR(SawLasso::compact_radius(flight, discs(flight)), c.tight, 1e-9) << c.name;
        EXPECT_NEAR(SawLasso::spacing(flight, discs(flight)), c.tight, 1e-9) << c.name << ": emerging";
        // The phase is set by hand to show that spacing() depends on it: the same discs take the
        // tight radius while emerging and the full one in orbit.
        flight.active_orbits["W10"]->phase = SawPhase::orbit;
        EXPECT_DOUBLE_EQ(SawLasso::spacing(flight, discs(flight)), c.full) << c.name << ": a plain orbit";
    }
}

TEST(SawDiscs, APlainGroupEndsOnTheStepAfterItsOrbitTicksUnlessItHasNoRest) {
    struct Case {
        const char* name;
        std::int64_t rest;
        bool ends;
    };
    for (const Case& c : {Case{"with a rest", 30, true}, Case{"without", 0, false}}) {
        ArmsBench bench;
        Flight& flight = *bench.flight;
        flight.player = {180.0f, 500.0f};
        ASSERT_TRUE(SawLasso::launch(
            flight, saw_spec(flight, {{"orbit_ticks", 240}, {"orbit_rest_ticks", c.rest}}), 100, lanes(3)));
        // A copy of the reference keeps the group readable after it has ended.
        const SawGroupRef group = flight.active_orbits["W10"];
        // After exactly orbit_ticks passes the group is still active; the end comes on pass 241. A
        // rest of 0 means there is no pause to end for, so that group goes on.
        for (int step = 1; step <= 240; ++step) pass(flight);
        EXPECT_TRUE(group->active) << c.name;
        EXPECT_EQ(discs(flight).size(), 3u) << c.name;
        for (const ProjectileRef& disc : discs(flight))
            EXPECT_NEAR((disc->pos - flight.player).length(), 50.0f, 1e-3f)
                << c.name << ": on the full circle";
        pass(flight);
        EXPECT_EQ(!group->active, c.ends) << c.name;
        // Ending takes two steps: the group turns inactive first, and its discs leave the list one
        // pass later.
        pass(flight);
        EXPECT_EQ(discs(flight).empty(), c.ends) << c.name << ": discs go on their next move";
    }
}

TEST(SawDiscs, AnEvolvedGroupEmergesWindsUpFliesToTheTopAndBackTwiceAndShrinks) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    flight.player = {180.0f, 560.0f};
    flight.player_reference_width = 60.0;
    const auto spec = saw_spec(flight, {{"evolved", true}, {"lasso_rounds", 2}});
    ASSERT_TRUE(SawLasso::launch(flight, spec, 100, lanes(4)));
    const SawGroupRef group = flight.active_orbits["W10"];
    EXPECT_EQ(group->phase, SawPhase::emerge);
    EXPECT_DOUBLE_EQ(group->scale, 0.0);

    // A phase is noted when it differs from the last one seen, so the list holds the order of
    // phases and not their lengths.
    std::vector<SawPhase> seen{group->phase};
    float highest = 1e9f;
    int bounces = 0;
    // The limit of 4000 passes ends the loop if the group does not reach done; the phase list then
    // fails to match.
    for (int i = 0; i < 4000 && group->phase != SawPhase::done; ++i) {
        pass(flight);
        if (seen.back() != group->phase) seen.push_back(group->phase);
        highest = std::min(highest, group->center.y);
        const bool hits = discs(flight).empty() ? false : discs(flight).front()->active;
        // Discs can hit during windup, outbound and back. While emerging or shrinking they must be
        // inactive.
        const bool may = group->phase == SawPhase::windup || group->phase == SawPhase::outbound ||
                         group->phase == SawPhase::back;
        if (!discs(flight).empty()) {
            ASSERT_EQ(hits, may) << to_text(group->phase);
        }
        if (group->phase == SawPhase::outbound) {
            EXPECT_FLOAT_EQ(group->center.x, 180.0f) << "straight up, whatever enemies there are";
        }
        // The bench's count is a running total, so it is assigned here, not added up.
        bounces = bench.played("BT_BULLET_BOUNCE");
    }
    // Each of the two rounds has its own windup, outbound and back, while emerge and shrink frame
    // the whole flight once.
    const std::vector<SawPhase> expected = {SawPhase::emerge, SawPhase::windup, SawPhase::outbound,
                                            SawPhase::back,   SawPhase::windup, SawPhase::outbound,
                                            SawPhase::back,   SawPhase::shrink, SawPhase::done};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(bounces, 2);
    // The smaller of 60 and 162, so 60. Screen y grows downward, which is why the highest point is
    // the minimum of center.y.
    const double inset = std::min(50.0 + 10.0, 360.0 * 0.45);
    EXPECT_NEAR(highest, inset, 1e-3) << "stops its inset below the top edge";
    EXPECT_FALSE(group->active);
    pass(flight);
    EXPECT_TRUE(discs(flight).empty());
}

TEST(SawDiscs, ABlockingDiscStopsABulletWhereItCrossesUnlessThePlayerIsStruckFirst) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    flight.player = {180.0f, 560.0f};
    ASSERT_TRUE(SawLasso::launch(flight, saw_spec(flight), 100, lanes(1)));
    const ProjectileRef disc = discs(flight).front();
    // With prior equal to pos the disc stands still for this step, and just the bullet's path
    // decides the contact.
    disc->prior = disc->pos = {100.0f, 300.0f};
    auto bullet = [&](Vec2 from, Vec2 to) {
        ProjectileRef b = flight._add_projectile(flight.bullets, "BX", from, {0.0f, 1.0f}, 10, 1,
                                                 std::make_shared<const Json>(Json{{"radius", 2.0}}));
        // The path from prior to pos is set by hand, so the sweep covers exactly the segment under
        // test.
        b->prior = from;
        b->pos = to;
        return b;
    };
    const double reach = 2.0 + flight._projectile_hit_radius(*disc);
    // This bullet ends on the disc's centre, but the contact comes earlier, when the centres are
    // `reach` apart. The impact is therefore expected at y = 300 - reach and not at 300.
    const ProjectileRef crossing = bullet({100.0f, 260.0f}, {100.0f, 300.0f});
    const ProjectileRef clear = bullet({200.0f, 260.0f}, {200.0f, 300.0f});
    flight._block_saw_bullets();
    EXPECT_EQ(flight.bullets, std::vector<ProjectileRef>{clear});
    ASSERT_FALSE(flight.fx.empty());
    EXPECT_EQ(flight.fx.back()->marker, "weapon_impact");
    EXPECT_NEAR(flight.fx.back()->pos.y, 300.0 - reach, 1e-3);
    EXPECT_EQ(bench.played("WP_W10_BLOCK"), 1);

    // A round that reaches the aircraft before the disc stays and hurts.
    disc->prior = disc->pos = flight.player + Vec2{0.0f, 30.0f};
    // The path runs from 20 above the player to 40 below, and the disc sits 30 below, so the
    // player is met first.
    const ProjectileRef first = bullet(flight.player + Vec2{0.0f, -20.0f}, flight.player + Vec2{0.0f, 40.0f});
    flight._block_saw_bullets();
    EXPECT_NE(std::find(flight.bullets.begin(), flight.bullets.end(), first), flight.bullets.end());

    EXPECT_DOUBLE_EQ(Flight::_disc_contact_time({0.0f, 5.0f}, {0.0f, 50.0f}, 10.0), 0.0)
        << "already touching";
    EXPECT_TRUE(std::isinf(Flight::_disc_contact_time({20.0f, 0.0f}, {20.0f, 0.0f}, 10.0))) << "no motion";
    // The path is 40 long and meets the circle of radius 10 at x = -10, after 20, which is a
    // fraction of 0.5.
    EXPECT_DOUBLE_EQ(Flight::_disc_contact_time({-30.0f, 0.0f}, {10.0f, 0.0f}, 10.0), 0.5);
}

TEST(SawDiscs, ADiscStrikesWithItsOwnersAttackAtTheRankItHasNow) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    flight.player = {180.0f, 500.0f};
    flight.player_attack = 400;
    flight.weapon_ranks["W10"] = 1;
    // Launched with a stale attack of 7: the hits follow the weapon, not the launch.
    ASSERT_TRUE(SawLasso::launch(flight, saw_spec(flight, {{"orbit_rest_ticks", 0}}), 7, lanes(1)));
    const ProjectileRef disc = discs(flight).front();
    ASSERT_EQ(disc->motion.kind, RoundMotionKind::orbit);
    EnemyRecord& enemy = bench.enemy(disc->pos);
    // A round that is not a disc serves as the control: it must keep its launch attack of 7
    // whatever the rank.
    const ProjectileRef blade = bench.shot("PP07", disc->pos, Json::object(), 7);
    // The loss is read from the enemy's hp around one hit, so earlier hits on the same enemy do
    // not disturb it.
    auto loss = [&](ProjectileRecord& shot) {
        const std::int64_t before = enemy.hp;
        flight._resolve_weapon_hit(shot, enemy);
        return before - enemy.hp;
    };
    auto dealt = [&](std::int64_t attack) {
        return std::llround(static_cast<double>(attack) * (1.0 + flight.attribute_bonus) *
                            flight.run_attack_multiplier());
    };
    std::int64_t previous = -1;
    for (const std::int64_t rank : {1, 4, 9}) {
        flight.weapon_ranks["W10"] = rank;
        const std::int64_t expected = dealt(flight._weapon_attack("W10", rank));
        EXPECT_EQ(loss(*disc), expected) << "rank " << rank;
        // If two ranks shared an attack, a disc stuck on the old rank would pass unnoticed.
        EXPECT_NE(expected, previous) << "rank " << rank << " changes the attack";
        previous = expected;
    }
    EXPECT_EQ(loss(*blade), dealt(7)) << "any other shot keeps the attack it left with";
}

TEST(SawDiscs, TheGrindingLoopPlaysExactlyWhileADiscTouchesALiveEnemyItMayHit) {
    ArmsBench bench;
    Flight& flight = *bench.flight;
    flight.player = {180.0f, 500.0f};
    ASSERT_TRUE(SawLasso::launch(flight, saw_spec(flight, {{"orbit_rest_ticks", 0}}), 100, lanes(1)));
    // One pass puts the disc on its orbit. After that only collisions run, so it stands still and
    // the enemy's offsets from it hold.
    pass(flight);
    const ProjectileRef disc = discs(flight).front();
    auto grinding = [&] {
        // Collisions must run first: they find the contacts that audio_loops then reports.
        flight._collisions();
        const std::vector<std::string> loops = flight.audio_loops();
        return std::count(loops.begin(), loops.end(), "WP_W10_CONTACT");
    };
    EXPECT_EQ(grinding(), 0) << "nothing near";
    EnemyRecord& enemy = bench.enemy(disc->pos + Vec2{12.0f, 0.0f});
    struct Step {
        const char* name;
        std::function<void()> change;
        int loops;
    };
    // The steps share one enemy and build on each other, so their order matters. Setting
    // appearance_at to the current tick makes the enemy untargetable while it still overlaps the
    // disc, which shows that touching alone is not enough.
    const std::vector<Step> steps = {
        {"touching", [] {}, 1},
        {"between its hits", [] {}, 1},
        {"moved off",
         [&] {
             enemy.pos = disc->pos + Vec2{80.0f, 0.0f};
         },
         0},
        {"back on",
         [&] {
             enemy.pos = disc->pos + Vec2{5.0f, 0.0f};
         },
         1},
        {"not targetable", [&] { enemy.appearance_at = flight.run_tick; }, 0},
        {"targetable again", [&] { enemy.appearance_at = flight.run_tick - 1000; }, 1},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(grinding(), s.loops) << s.name;
    }
    // A contact that died this tick no longer grinds.
    flight._collisions();
    // The enemy dies after the contact was found, so audio_loops has to look at its hp again. The
    // spin loop goes on, since the disc still flies.
    enemy.hp = 0;
    const std::vector<std::string> loops = flight.audio_loops();
    EXPECT_EQ(std::count(loops.begin(), loops.end(), "WP_W10_CONTACT"), 0) << "dead";
    EXPECT_EQ(std::count(loops.begin(), loops.end(), "WP_W10_SPIN"), 1);
}

}  // namespace
}  // namespace tolvane
