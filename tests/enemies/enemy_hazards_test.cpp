// The enemy hazards: how long beams, zones and bombs live, how they hurt the aircraft every tick,
// the blink's landing test, and the geometry the attacks and painters share (muzzle points, zone
// spots and the path of every kind of beam).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../flight/flight_test_support.h"
#include "enemies/enemy_special_attacks.h"
#include "enemies/expansion_attacks.h"
#include "flight/flight_digest.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane {
namespace {

namespace Hazards = EnemySpecialAttacks;
using testing::EmptiedFlightBench;

// The emptied S01 flight with a sturdy aircraft at (180, 500).
struct HazardBench : EmptiedFlightBench {
    // Checks the collision body once per bench. With no shapes or a zero extent no hazard could
    // touch the aircraft, and each expectation of zero hurts below would pass without testing
    // anything.
    HazardBench() {
        clear();
        EXPECT_FALSE(flight->_player_collision_shapes().empty());
        EXPECT_GT(flight->player_body_extent, 0.0);
    }

    // Back to the emptied field and the unhurt aircraft, for the next row of a table.
    void clear() {
        // Does not set `run_tick`, so a test that relies on absolute ticks sets the clock itself
        // after this call.
        empty_field();
        Flight& f = *flight;
        f.player = {180.0f, 500.0f};
        // A million hit points keep the aircraft alive through every hit here, and damage can be
        // read as a plain difference, such as 1000000 - 999990 = 10.
        f.player_hp = f.player_max_hp = 1000000;
        f.defense_bonus = 0.0;
        f.player_resistances = Json::object();
        // A later `contact_until` makes the aircraft untouchable. Zero lets the first overlapping
        // hazard of the next row hurt at once, even if the row before ended with a hit.
        f.contact_until = 0;
        f.hurt_events = 0;
    }

    // A hazard active from now for `life` ticks.
    HazardRef hazard(HazardMode mode, Vec2 target, double radius, EnemyRef owner = nullptr,
                     std::int64_t life = 240) {
        // The hazard is shared with the list, so a test can still change its heading, shot or
        // start after this returns, and can find it again by pointer.
        auto h = std::make_shared<EnemyHazard>();
        h->mode = mode;
        h->target = target;
        h->radius = radius;
        h->damage = 10;
        // Beginning at the current tick skips any warning time: the very next `tick()` can already
        // hurt. `until` is the first tick at which the hazard is gone.
        h->begins = flight->run_tick;
        h->until = flight->run_tick + life;
        if (owner) {
            h->owner = owner;
            // The owner's phase is recorded at creation. A later change of the owner's phase then
            // differs from this copy, which is how an owned hazard can be ended by a phase change.
            h->phase = owner->phase;
        }
        flight->enemy_hazards.push_back(h);
        return h;
    }

    // Compares pointers, not contents, so two hazards with equal fields are never mistaken for
    // each other.
    bool holds(const HazardRef& h) const {
        const auto& list = flight->enemy_hazards;
        return std::find(list.begin(), list.end(), h) != list.end();
    }

    // One hazard step, then the clocks move as the tick moves them.
    void tick() {
        // The hazards act on the current tick before the clocks move. With the clocks moved first,
        // a hazard that begins at 120 would hurt one call too early, and each tick count below
        // would be off by one.
        Hazards::advance(*flight);
        ++flight->tick;
        // Hazard begin and end ticks are measured on `run_tick`; `tick` moves along with it so
        // that the two clocks do not drift apart.
        ++flight->run_tick;
    }

    std::int64_t hurts() const { return flight->hurt_events; }
};

double length(std::pair<Vec2, Vec2> segment) {
    return (segment.second - segment.first).length();
}

// Sets four hazards side by side, two with an owner and two without, then applies one event to the
// owner. The fire with an owner ends like the beam, so having an owner decides here rather than
// the mode.
TEST(EnemyHazards, BeamsEndWithTheirOwnerWhileZonesAndBombsStay) {
    struct Row {
        const char* what;
        void (*happen)(EnemyRecord&);
    };
    // Each entry changes one field of the owner and leaves the others alone, so every cause is
    // shown to end the beam by itself.
    const std::vector<Row> rows = {
        {"dies", [](EnemyRecord& e) { e.hp = 0; }},
        {"enters phase 2", [](EnemyRecord& e) { e.phase = 2; }},
        {"leaves the field", [](EnemyRecord& e) { e.returning = true; }},
    };
    HazardBench bench;
    for (const Row& row : rows) {
        bench.clear();
        Flight& f = *bench.flight;
        const EnemyRef owner = bench.add_hull("E01", {180.0f, 300.0f});
        // The beam runs over the aircraft, so a beam left standing would hurt it.
        const HazardRef beam = bench.hazard(HazardMode::beam_short, f.player, 5.5, owner);
        // An aimed beam needs a heading. Straight down from the hull at (180, 300) points it at
        // the aircraft at (180, 500).
        beam->heading = {0.0f, 1.0f};
        const HazardRef owned_fire = bench.hazard(HazardMode::fire, {40.0f, 100.0f}, 30.0, owner);
        // The same kind of zone as an attack would leave: it takes its damage from the owner's
        // attack value but holds no reference to the owner, so it outlives it.
        Hazards::_add_zone(f, HazardMode::poison, {60.0f, 120.0f}, owner->attack, 0);
        const HazardRef zone = f.enemy_hazards.back();
        const HazardRef bomb = bench.hazard(HazardMode::bomb, {300.0f, 100.0f}, Hazards::BOMB_RADIUS, nullptr,
                                            Hazards::BOMB_FLASH_TICKS);
        f.contact_until = f.run_tick + 1000;  // the aircraft is untouchable while the list settles
        bench.tick();
        // Proves that all four survive a normal tick. Without this, a hazard dropped for another
        // reason would look as if the owner's change had ended it.
        ASSERT_EQ(f.enemy_hazards.size(), 4u) << row.what;

        row.happen(*owner);
        // The aircraft becomes vulnerable again just before the step under test, so a beam that
        // hurt first and was removed afterwards would be counted.
        f.contact_until = 0;
        bench.tick();
        EXPECT_FALSE(bench.holds(beam)) << row.what;
        EXPECT_FALSE(bench.holds(owned_fire)) << row.what;
        EXPECT_TRUE(bench.holds(zone)) << row.what;
        EXPECT_TRUE(bench.holds(bomb)) << row.what;
        EXPECT_EQ(bench.hurts(), 0) << row.what << ": an ended beam reported damage";
    }
}

// Goes through `step()` instead of the bench's own `tick()`, so it fails if the flight's tick
// stops calling the hazard step.
TEST(EnemyHazards, TheFlightsTickRunsTheHazardStep) {
    HazardBench bench;
    Flight& f = *bench.flight;
    ASSERT_EQ(f.state, FlightState::flying);
    // A delay of 1 puts the start one tick ahead, so the first step finds the zone on the list but
    // not yet active.
    Hazards::_add_zone(f, HazardMode::poison, f.player, 100, 1);
    f.step();
    EXPECT_EQ(bench.hurts(), 0);  // still pending
    Hazards::_add_zone(f, HazardMode::fire, f.player, 100, 0);
    f.step();
    // By now the first zone has begun as well, yet two overlapping zones count as one hurt,
    // because the first hit opens the invulnerability window.
    EXPECT_EQ(bench.hurts(), 1);
}

TEST(EnemyHazards, AHazardLivesUntilItsEndTick) {
    HazardBench bench;
    Flight& f = *bench.flight;
    f.run_tick = 500;
    Hazards::_add_zone(f, HazardMode::fire, {20.0f, 20.0f}, 100, 13);
    // Taken as a copy, because the list drops the zone at the end of this test while its ticks are
    // still being read.
    const EnemyHazard zone = *f.enemy_hazards.back();
    EXPECT_EQ(zone.begins, 513);
    EXPECT_EQ(zone.until, 513 + Hazards::ZONE_TICKS);
    EXPECT_FALSE(zone.owner);
    // Tick 500 lies before the start at 513. A pending zone already exists, which is a different
    // question from whether it can hurt.
    EXPECT_TRUE(Hazards::_exists(zone, 500));
    EXPECT_TRUE(Hazards::_exists(zone, zone.until - 1));
    // The end tick is exclusive: the zone's last tick is `until - 1`.
    EXPECT_FALSE(Hazards::_exists(zone, zone.until));
    // Jumps to the last living tick. The first call keeps the zone and moves the clock to `until`;
    // the second finds it expired and removes it.
    f.run_tick = zone.until - 1;
    bench.tick();
    EXPECT_EQ(f.enemy_hazards.size(), 1u);
    bench.tick();
    EXPECT_TRUE(f.enemy_hazards.empty());
}

// The rows pick out the rounding: 10 gives 6.5 and so 7, 3 gives 1.95 and so 2, and 0 gives 0,
// which is raised to 1. The radius depends on the mode and not on the attack.
TEST(EnemyHazards, ZonesTakeTheirRadiusAndTwoThirdsOfTheAttack) {
    struct Row {
        HazardMode mode;
        std::int64_t attack;
        double radius;
        std::int64_t damage;
    };
    // round(attack x 0.65), half away from zero, and never below 1.
    const std::vector<Row> rows = {
        {HazardMode::fire, 100, 29.0, 65}, {HazardMode::fire, 10, 29.0, 7}, {HazardMode::poison, 3, 34.0, 2},
        {HazardMode::poison, 1, 34.0, 1},  {HazardMode::fire, 0, 29.0, 1},
    };
    HazardBench bench;
    for (const Row& row : rows) {
        bench.clear();
        Hazards::_add_zone(*bench.flight, row.mode, {100.0f, 200.0f}, row.attack, 0);
        const EnemyHazard& zone = *bench.flight->enemy_hazards.back();
        EXPECT_EQ(zone.mode, row.mode);
        EXPECT_EQ(zone.target, (Vec2{100.0f, 200.0f}));
        EXPECT_DOUBLE_EQ(zone.radius, row.radius) << row.attack;
        EXPECT_EQ(zone.damage, row.damage) << row.attack;
    }
}

TEST(EnemyHazards, AZoneHurtsAgainOnceTheInvulnerabilityEnds) {
    HazardBench bench;
    Flight& f = *bench.flight;
    // The fallback of 0 makes a missing constant fail the assertion below, instead of letting the
    // test run with a window of no length.
    const auto invulnerable = static_cast<std::int64_t>(f.data().constant("hit_invuln_ticks", 0.0));
    ASSERT_GT(invulnerable, 0);
    f.run_tick = 50;
    Hazards::_add_zone(f, HazardMode::fire, f.player, 100, 4);
    std::vector<std::int64_t> hurt_at;
    // The clock runs from 50 to 59 + 2 x the window. That takes in the third hit at 54 + 2 x the
    // window and leaves a few ticks to catch a surplus one.
    for (int i = 0; i < 2 * invulnerable + 10; ++i) {
        const std::int64_t before = bench.hurts();
        // Read before `tick()`, which moves the clock; read afterwards, each recorded hit would be
        // one tick late.
        const std::int64_t now = f.run_tick;
        bench.tick();
        if (bench.hurts() > before) hurt_at.push_back(now);
    }
    // The zone was added at 50 with a delay of 4, so it first hurts at 54. The aircraft never
    // leaves it, so each later hit falls on the first tick after the window closes.
    const std::vector<std::int64_t> expected = {54, 54 + invulnerable, 54 + 2 * invulnerable};
    EXPECT_EQ(hurt_at, expected);
}

TEST(EnemyHazards, BeamsAndBombsBurnWhileZonesHurtByTheirOwnKind) {
    struct Row {
        HazardMode mode;
        bool burns;
    };
    const std::vector<Row> rows = {{HazardMode::fire, true},
                                   {HazardMode::poison, false},
                                   {HazardMode::bomb, true},
                                   {HazardMode::beam_vertical, true},
                                   {HazardMode::beam_horizontal, true}};
    HazardBench bench;
    for (const Row& row : rows) {
        bench.clear();
        Flight& f = *bench.flight;
        // Fire resistance takes 40 % off every hit of the type "fire".
        f.player_resistances = Json{{"fire", 0.4}};
        // The sweeps are aimed so that they cross the aircraft at their start.
        bench.hazard(row.mode, f.player, 20.0);
        // The damage type is not read directly. The bench's hit of 10 becomes 10 x (1 - 0.4) = 6
        // if it counts as fire and stays 10 otherwise.
        const std::int64_t before = f.player_hp;
        bench.tick();
        EXPECT_EQ(before - f.player_hp, row.burns ? 6 : 10) << to_text(row.mode);
    }
}

// The hurting part of a bomb is shorter than its life: ages 0 to 9 hurt, and from 10 on the blast
// remains without harming. The rows 9 and 10 fix that edge.
TEST(EnemyHazards, ABombHurtsOnlyInItsFirstTenTicks) {
    struct Row {
        std::int64_t age;  // ticks since impact
        bool hurts;
    };
    const std::vector<Row> rows = {{0, true}, {5, true}, {9, true}, {10, false}, {20, false}, {27, false}};
    HazardBench bench;
    for (const Row& row : rows) {
        bench.clear();
        Flight& f = *bench.flight;
        f.run_tick = 300;
        const HazardRef bomb = bench.hazard(HazardMode::bomb, f.player, Hazards::BOMB_RADIUS, nullptr,
                                            Hazards::BOMB_FLASH_TICKS);
        // Ages the bomb by moving the clock past its start. At age 27 the clock reads 327, the
        // last tick before its end at 328.
        f.run_tick += row.age;
        // The overlap test must agree with the damage step, or a spent blast would still block a
        // blink.
        EXPECT_EQ(Hazards::overlaps(f, f.player), row.hurts) << row.age;
        bench.tick();
        EXPECT_EQ(bench.hurts(), row.hurts ? 1 : 0) << row.age;
        // The blast stays on the list (and on screen) for its whole 28 ticks.
        EXPECT_TRUE(bench.holds(bomb)) << row.age;
    }
}

TEST(EnemyHazards, ABlinkMayLandOnAPendingZoneButNotOnAnActiveOne) {
    struct Row {
        std::int64_t starts_in;  // ticks until the zone begins; 0: active now
        bool safe;
    };
    HazardBench bench;
    // The row with 1 is the tightest case: a zone that begins on the very next tick still does not
    // count as covering the spot.
    for (const Row& row : std::vector<Row>{{0, false}, {1, true}, {30, true}}) {
        bench.clear();
        Flight& f = *bench.flight;
        const Vec2 spot{120.0f, 380.0f};
        Hazards::_add_zone(f, HazardMode::fire, spot, 100, row.starts_in);
        EXPECT_EQ(Hazards::overlaps(f, spot), !row.safe) << row.starts_in;
        // The landing test follows the hazard overlap exactly here, since the emptied field holds
        // nothing else that could make the spot unsafe.
        EXPECT_EQ(f._blink_safe_at(spot), row.safe) << row.starts_in;
        // Far from the zone nothing is covered either way.
        EXPECT_FALSE(Hazards::overlaps(f, {300.0f, 600.0f}));
    }
}

TEST(EnemyHazards, TheBlinkIsRefusedWhenEveryLandingPointIsCovered) {
    HazardBench bench;
    for (const bool pending : {false, true}) {
        bench.clear();
        Flight& f = *bench.flight;
        // One use left, no cooldown and no block, so whether the blink goes through depends on the
        // cover alone. Set again for each pass, because a refusal leaves a block behind.
        f.blink_uses = 1;
        f.blink_ready_at = 0;
        f.blink_blocked_until = 0;
        // One zone wide enough to cover every point the aircraft could jump to.
        const HazardRef zone = bench.hazard(HazardMode::fire, f.player, 2000.0);
        // Moving the start after the zone is on the list works because the list shares the same
        // object.
        if (pending) zone->begins = f.run_tick + 10;
        const Vec2 before = f.player;
        f.request_blink();
        f._serve_blink_request();
        // A refused blink leaves the aircraft exactly where it was and sets `blink_blocked_until`;
        // a granted one moves it and sets no block.
        EXPECT_EQ(f.player == before, !pending) << pending;
        EXPECT_EQ(f.blink_blocked_until > 0, !pending) << pending;
    }
}

TEST(EnemyHazards, AFrozenExpansionHullsBeamHurtsNobody) {
    HazardBench bench;
    Flight& f = *bench.flight;
    // The hull sits 100 above the aircraft, well inside a short beam's 0.31 x 640 = 198.4, so
    // freezing is the one thing that can keep the beam from hurting.
    const EnemyRef hull = bench.add_hull("E55", {f.player.x, f.player.y - 100.0f});
    hull->frozen_until = f.run_tick + 5;
    const HazardRef beam = bench.hazard(HazardMode::beam_expansion, f.player, 8.0, hull, 36);
    beam->shot = ExpansionShot{.kind = "beam", .port = "muzzle", .target = f.player, .axis = "short"};
    // These five steps run at offsets 0 to 4, all before `frozen_until`. The sixth runs at offset
    // 5, where the hull counts as thawed and the beam hurts at once.
    for (int i = 0; i < 5; ++i) bench.tick();
    EXPECT_EQ(bench.hurts(), 0);
    EXPECT_TRUE(bench.holds(beam));  // frozen, not ended
    bench.tick();
    EXPECT_EQ(bench.hurts(), 1);
}

TEST(EnemyHazards, AnExpansionBeamReachesAsFarAsItsLengthClass) {
    // The beam an expansion hull releases runs from its hardpoint toward the aim and no further
    // than its length class allows (a short one 0.31 of the arena height), so an aircraft past a
    // short beam's tip is safe.
    struct Row {
        const char* axis;
        float distance;  // from the hull's muzzle straight down to the aircraft, a share of the arena height
        bool hurts;
    };
    // With the arena 640 high a short beam is 198.4 long. The aircraft stands at 0.2 x 640 = 128,
    // inside it, or at 0.38 x 640 = 243.2, past its tip but within a long one.
    const std::vector<Row> rows{
        {"short", 0.2f, true},
        {"short", 0.38f, false},
        {"long", 0.38f, true},
    };
    HazardBench bench;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.axis) + " at " + std::to_string(row.distance));
        bench.clear();
        Flight& f = *bench.flight;
        const EnemyRef hull = bench.add_hull("E55", {f.player.x, 100.0f});
        ExpansionShot step{
            .kind = "beam", .port = "muzzle", .target = {f.player.x, f.arena.y}, .axis = row.axis};
        // The first target, straight below the hull, serves to find the muzzle. The aircraft is
        // then placed at an exact distance from that point, and the target is moved onto it before
        // the shot is released.
        const Vec2 muzzle = ExpansionAttacks::axis_for(f, *hull, step).first;
        f.player = muzzle + Vec2{0.0f, row.distance * f.arena.y};
        step.target = f.player;
        // A failed release would leave no beam, and the row that expects no hurt would pass for
        // the wrong reason.
        ASSERT_TRUE(ExpansionAttacks::emit(f, *hull, step));
        ASSERT_EQ(f.enemy_hazards.size(), 1u);
        EXPECT_EQ(f.enemy_hazards[0]->mode, HazardMode::beam_expansion);
        bench.tick();
        EXPECT_EQ(bench.hurts(), row.hurts ? 1 : 0);
    }
}

// The sweep's ends lie at x = 14 and 346, some 166 from the aircraft at 180, so a test of the end
// points alone would miss it.
TEST(EnemyHazards, TheLineOfABeamIsTestedWhole) {
    HazardBench bench;
    Flight& f = *bench.flight;
    // A full-width sweep at the aircraft's height: both ends lie far to its sides.
    bench.hazard(HazardMode::beam_horizontal, f.player, 7.0);
    EXPECT_TRUE(Hazards::overlaps(f, f.player));
    // Beyond the body's reach plus the radius, it misses.
    const float clear = static_cast<float>(f.player_body_extent + 7.0 + 1.0);
    EXPECT_FALSE(Hazards::overlaps(f, {f.player.x, f.player.y - clear}));
    EXPECT_FALSE(Hazards::overlaps(f, {f.player.x, f.player.y + clear}));
}

TEST(EnemyHazards, ZoneSpots) {
    struct Row {
        HazardMode mode;
        float width;
        Vec2 target;
        std::vector<Vec2> spots;
    };
    // Fire at x = 5 shows the clamp: the middle moves to 102, the outer spots stand 65 to each
    // side at 37 and 167, and the middle one sits 42 higher at 358. A beam has no zone spots and
    // gives an empty list.
    const std::vector<Row> rows = {
        // Poison: the target and its mirror across the centre line, 69 higher.
        {HazardMode::poison, 360.0f, {40.0f, 300.0f}, {{40.0f, 300.0f}, {320.0f, 231.0f}}},
        {HazardMode::poison, 420.0f, {400.0f, 500.0f}, {{400.0f, 500.0f}, {20.0f, 431.0f}}},
        // Fire and bombs: three spots round a middle kept 102 from the edges.
        {HazardMode::fire, 360.0f, {180.0f, 400.0f}, {{115.0f, 400.0f}, {180.0f, 358.0f}, {245.0f, 400.0f}}},
        {HazardMode::fire, 360.0f, {5.0f, 400.0f}, {{37.0f, 400.0f}, {102.0f, 358.0f}, {167.0f, 400.0f}}},
        {HazardMode::bomb, 360.0f, {359.0f, 420.0f}, {{193.0f, 420.0f}, {258.0f, 378.0f}, {323.0f, 420.0f}}},
        {HazardMode::beam_long, 360.0f, {180.0f, 400.0f}, {}},
    };
    HazardBench bench;
    for (const Row& row : rows) {
        bench.clear();
        // Both the mirror and the clamp depend on the width: x = 400 in an arena 420 wide mirrors
        // to 20.
        bench.flight->arena.x = row.width;
        EXPECT_EQ(Hazards::_zone_spots(*bench.flight, row.mode, row.target), row.spots) << to_text(row.mode);
    }
}

TEST(EnemyHazards, FireSpotsKeepThirtySevenFromTheSideEdges) {
    HazardBench bench;
    const float width = bench.flight->arena.x;
    float nearest = width;
    // Targets run from 50 outside one edge to 50 outside the other, so the clamp is tried on both
    // sides as well as in between.
    for (float x = -50.0f; x <= width + 50.0f; x += 1.0f) {
        for (const Vec2 spot : Hazards::_zone_spots(*bench.flight, HazardMode::fire, {x, 400.0f})) {
            nearest = std::min({nearest, spot.x, width - spot.x});
        }
    }
    // 37 is the clamp of 102 less the side step of 65. With a fire radius of 29, the flames stay 8
    // clear of the edge. Equality also shows that the limit is really reached.
    EXPECT_FLOAT_EQ(nearest, 37.0f);
}

TEST(EnemyHazards, SweepsMoveSlowlyAtBothEnds) {
    HazardBench bench;
    Flight& f = *bench.flight;
    // The coordinates below are worked out for this arena size, so another size should stop the
    // test here instead of failing in every row.
    ASSERT_EQ(f.arena, (Vec2{360.0f, 640.0f}));
    f.player = {150.0f, 400.0f};
    f.run_tick = 1000;
    // A horizontal sweep is aimed 20 above the aircraft.
    const HazardRef sweep = bench.hazard(HazardMode::beam_horizontal, {f.player.x, f.player.y - 20.0f}, 7.0);
    struct Row {
        std::int64_t age;
        double progress;
        float y;
    };
    // The sweep covers 53 in 82 ticks: halfway, at age 41, it is at 380 + 26.5 = 406.5. After 82
    // the progress stays at 1, so the line rests at 433 instead of running on.
    const std::vector<Row> rows = {
        {0, 0.0, 380.0f}, {41, 0.5, 406.5f}, {82, 1.0, 433.0f}, {200, 1.0, 433.0f}};
    for (const Row& row : rows) {
        // Progress comes from the clock and the hazard's start, so any age can be looked at
        // directly without stepping through the ticks before it.
        f.run_tick = sweep->begins + row.age;
        const double progress = Hazards::_beam_progress(f, *sweep);
        EXPECT_NEAR(progress, row.progress, 1e-9) << row.age;
        const auto [from, to] = Hazards::_beam_path(f, *sweep, nullptr, progress);
        EXPECT_FLOAT_EQ(from.y, row.y) << row.age;
        EXPECT_FLOAT_EQ(to.y, row.y) << row.age;
        EXPECT_FLOAT_EQ(from.x, 14.0f);
        EXPECT_FLOAT_EQ(to.x, 346.0f);
    }
    // Slow at the ends: the first tenth of the time covers far less than a tenth of the way.
    f.run_tick = sweep->begins + 8;
    // Age 8 is just under a tenth of 82. Steady motion would give about 0.098, so a bound of 0.05
    // rules out a linear sweep.
    EXPECT_LT(Hazards::_beam_progress(f, *sweep), 0.05);

    const HazardRef down = bench.hazard(HazardMode::beam_vertical, {100.0f, 0.0f}, 7.0);
    // A vertical sweep runs the height of the arena, from 19 to 625, and ends 49 to the right of
    // its target's x.
    const auto [top, bottom] = Hazards::_beam_path(f, *down, nullptr, 1.0);
    EXPECT_EQ(top, (Vec2{149.0f, 19.0f}));
    EXPECT_EQ(bottom, (Vec2{149.0f, 625.0f}));
}

TEST(EnemyHazards, ShipBeamsReachTheirShareOfTheArenaHeight) {
    struct Row {
        const char* hull;
        HazardMode mode;
        double reach;
        bool rear;
        int side;
    };
    // The same mode reaches differently by hull: `beam_fore` is 0.21 on E26 but 0.47 on E14.
    // `rear` and `side` name the muzzle at which the path has to start.
    const std::vector<Row> rows = {
        {"E26", HazardMode::beam_fore, 0.21, false, 0},
        {"E26", HazardMode::beam_port, 0.21, false, -1},
        {"E26", HazardMode::beam_starboard, 0.21, false, 1},
        {"E26", HazardMode::beam_aft, 0.21, true, 0},
        {"E14", HazardMode::beam_fore, 0.47, false, 0},
        {"E24", HazardMode::beam_port, 0.34, false, -1},
        {"E14", HazardMode::beam_starboard, 0.34, false, 1},
        {"E24", HazardMode::beam_aft, 0.28, true, 0},
        // Not a capital hull: a ship-beam mode is an aimed beam from the front.
        {"E01", HazardMode::beam_aft, 0.31, false, 0},
        {"E26", HazardMode::beam_short, 0.31, false, 0},
        {"E26", HazardMode::beam_long, 0.73, true, 0},
    };
    HazardBench bench;
    for (const Row& row : rows) {
        bench.clear();
        Flight& f = *bench.flight;
        // A height other than the usual 640 shows that reach is a share of the arena: 0.21 gives
        // 147 here, where a fixed length would not follow.
        f.arena = {360.0f, 700.0f};
        const EnemyRef hull = bench.add_hull(row.hull, {180.0f, 200.0f});
        const HazardRef beam = bench.hazard(row.mode, f.player, 7.0, hull, Hazards::BEAM_TICKS);
        // Already of length 1 (0.36 + 0.64), so the path's length is the reach alone.
        beam->heading = Vec2{0.6f, 0.8f};
        const auto path = Hazards::_beam_path(f, *beam, hull.get(), 0.0);
        EXPECT_NEAR(length(path), row.reach * 700.0, 1e-3) << row.hull << " " << to_text(row.mode);
        EXPECT_EQ(path.first, Hazards::_muzzle(f, *hull, row.rear, row.side))
            << row.hull << to_text(row.mode);
        // The start rides on the hull; the heading stays as it was aimed.
        hull->pos += Vec2{30.0f, 12.0f};
        hull->pose_yaw = 0.4;
        const auto moved = Hazards::_beam_path(f, *beam, hull.get(), 0.0);
        EXPECT_EQ(moved.first, Hazards::_muzzle(f, *hull, row.rear, row.side));
        const Vec2 direction = (moved.second - moved.first).normalized();
        EXPECT_NEAR(direction.x, 0.6f, 1e-5);
        EXPECT_NEAR(direction.y, 0.8f, 1e-5);
    }
}

TEST(EnemyHazards, MuzzlePointsFollowTheHullsSockets) {
    struct Row {
        const char* id;
        std::int64_t phase;
        bool rear;
        int side;
        Vec2 socket;  // shares of the drawn size
    };
    // The E01 row with `rear` and a side gives the same socket as its front, so a hull without
    // special sockets ignores both. E25 has side sockets but falls back to that common point when
    // the side is 0.
    const std::vector<Row> rows = {
        {"E01", 1, false, 0, {0.0f, 0.32f}},      {"E01", 1, true, 1, {0.0f, 0.32f}},
        {"B01", 1, false, 0, {0.15f, 0.15f}},     {"B02", 2, false, 0, {0.0f, 0.15f}},
        {"B03", 1, true, 0, {0.0f, 0.18f}},       {"E14", 1, true, 1, {0.088f, -0.22f}},
        {"E14", 1, false, -1, {-0.088f, 0.036f}}, {"E24", 1, false, 1, {0.175f, 0.025f}},
        {"E26", 1, true, -1, {-0.29f, -0.26f}},   {"E25", 1, false, 1, {0.26f, 0.1f}},
        {"E25", 1, false, 0, {0.0f, 0.32f}},
    };
    HazardBench bench;
    for (const Row& row : rows) {
        bench.clear();
        Flight& f = *bench.flight;
        const EnemyRef hull = bench.add_hull(row.id, {100.0f, 200.0f});
        hull->phase = row.phase;
        hull->boss = row.id[0] == 'B';
        hull->visual_scale = 1.25;
        // A hull in phase 2 is drawn from another pose, and its sockets are shares of that pose's
        // size, so the size must be looked up under the phase's own name.
        const std::string pose = std::string(row.id) + (row.phase == 2 ? "_P2" : "");
        // The drawn size is the sprite times 2, times the visual scale, with a further 1.2 for
        // hulls that are not bosses: 3.0 in all for those and 2.5 for a boss.
        const Vec2 size = f.data().sprite_size(pose, {32.0f, 32.0f}) *
                          static_cast<float>(2.0 * 1.25 * (hull->boss ? 1.0 : 1.2));
        const Vec2 expected =
            hull->pos + f.hull_poses().project_port(pose, {row.socket.x * size.x, row.socket.y * size.y},
                                                    size, 0.0, 0.0, 0.0);
        const Vec2 muzzle = Hazards::_muzzle(f, *hull, row.rear, row.side);
        EXPECT_NEAR(muzzle.x, expected.x, 1e-3) << row.id << " side " << row.side;
        EXPECT_NEAR(muzzle.y, expected.y, 1e-3) << row.id << " side " << row.side;
    }
}

TEST(EnemyHazards, CampaignHullsFireFromTheirNamedHardpoints) {
    struct Row {
        bool rear;
        int side;
        const char* hardpoint;
    };
    // `rear` is decided before `side`: the second row asks for both and still gets the aft
    // hardpoint.
    const std::vector<Row> rows = {{true, 0, "aft"},
                                   {true, 1, "aft"},
                                   {false, -1, "port"},
                                   {false, 1, "starboard"},
                                   {false, 0, "muzzle"}};
    HazardBench bench;
    Flight& f = *bench.flight;
    const EnemyRef hull = bench.add_hull("E01", {150.0f, 220.0f});
    // This field alone switches the hull to named hardpoints. Its sprite and pose are still looked
    // up as E01.
    hull->campaign_hull = "H01";
    // Roll and yaw differ in size and sign, so swapping them or leaving one out would move the
    // expected point.
    hull->pose_roll = 0.3;
    hull->pose_yaw = -0.2;
    const Vec2 size = f.data().sprite_size("E01", {32.0f, 32.0f}) * static_cast<float>(2.0 * 1.2);
    for (const Row& row : rows) {
        const Vec2 expected = hull->pos + f.hull_poses().hardpoint("E01", row.hardpoint, size, 0.3, -0.2);
        EXPECT_EQ(Hazards::_muzzle(f, *hull, row.rear, row.side), expected) << row.hardpoint;
    }
    EXPECT_EQ(Hazards::light_muzzle(f, *hull), Hazards::_muzzle(f, *hull));
}

TEST(EnemyHazards, AFlagshipBeamWarmsUpThenBurnsFromItsEmitter) {
    HazardBench bench;
    Flight& f = *bench.flight;
    f.run_tick = 100;
    const EnemyRef flagship = bench.add_hull("B20", {180.0f, 150.0f});
    flagship->phase = 1;
    flagship->attack = 37;
    // The last two numbers are the warm-up and the burning time: begun at 100, the beam burns from
    // 120 and ends at 170.
    Hazards::queue_flagship_beam(f, flagship, "port_lance", 0.3, 20, 50);
    ASSERT_EQ(f.enemy_hazards.size(), 1u);
    const EnemyHazard& beam = *f.enemy_hazards.back();
    EXPECT_EQ(beam.mode, HazardMode::beam_flagship);
    EXPECT_EQ(beam.owner, flagship);
    EXPECT_EQ(beam.port_name, "port_lance");
    EXPECT_EQ(beam.begins, 120);
    EXPECT_EQ(beam.until, 170);
    EXPECT_EQ(beam.warning_ticks, 20);
    EXPECT_DOUBLE_EQ(beam.radius, 5.5);
    // The beam carries the flagship's whole attack value, unlike a zone, which takes 0.65 of it.
    EXPECT_EQ(beam.damage, 37);
    // Down turned by 0.3 (clockwise on screen), 0.6 of the arena height long.
    const auto [from, to] = Hazards::_beam_path(f, beam, flagship.get(), 0.0);
    const Vec2 along = to - from;
    // Straight down is (0, 1); a turn by 0.3 makes it (-sin 0.3, cos 0.3), so the beam leans left.
    // At an arena height of 640 it is 384 long.
    EXPECT_NEAR(along.x, -std::sin(0.3) * 0.6 * f.arena.y, 1e-3);
    EXPECT_NEAR(along.y, std::cos(0.3) * 0.6 * f.arena.y, 1e-3);

    // Aim it through the aircraft: quiet while it warms up, then it burns.
    f.player = from + along * 0.5f;
    // These steps cover ticks 100 to 119. The next one runs at 120, the first burning tick, and
    // takes the full 37 because `clear()` removed defence and resistances.
    for (int i = 0; i < 20; ++i) bench.tick();
    EXPECT_EQ(bench.hurts(), 0);
    bench.tick();
    EXPECT_EQ(bench.hurts(), 1);
    EXPECT_EQ(f.player_hp, f.player_max_hp - 37);
}

TEST(EnemyHazards, OnlyModesThatBeginWithBeamAreBeams) {
    // `beam_x` is no real mode. It passes because the text form looks at the prefix and not at a
    // list of known names.
    for (const char* mode : {"beam_fore", "beam_x", "beam_flagship", "beam_expansion"})
        EXPECT_TRUE(Hazards::_is_beam(std::string_view(mode))) << mode;
    // The underscore belongs to the prefix, so `beam` alone fails, and the prefix must stand at
    // the start, so `xbeam_fore` fails too.
    for (const char* mode : {"fire", "poison", "bomb", "beam", "xbeam_fore", ""})
        EXPECT_FALSE(Hazards::_is_beam(std::string_view(mode))) << mode;
    for (const HazardMode mode : {HazardMode::fire, HazardMode::poison, HazardMode::bomb})
        EXPECT_FALSE(Hazards::_is_beam(mode));
    // Every mode's text reads back as the mode.
    for (int m = 0; m <= static_cast<int>(HazardMode::beam_expansion); ++m) {
        const auto mode = static_cast<HazardMode>(m);
        EXPECT_EQ(hazard_mode_from(to_text(mode)), mode) << to_text(mode);
    }
    // Unknown text gives an empty result instead of some default mode.
    EXPECT_FALSE(hazard_mode_from("zone"));
}

TEST(EnemyHazards, TheRunDigestReadsEveryHazard) {
    HazardBench bench;
    Flight& f = *bench.flight;
    const EnemyRef owner = bench.add_hull("E01", {100.0f, 100.0f});
    bench.hazard(HazardMode::beam_fore, f.player, 7.0, owner);
    std::vector<std::string> names;
    // Gathers the field names first, so that a missing part is reported by its own name.
    for (const DigestPart& part : digest_parts(f)) names.push_back(part.field);
    for (const char* field : {"mode", "begins", "until", "target", "owner"}) {
        const std::string name = std::string("enemy_hazards[0].") + field;
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // The owner is a reference: the hazard's part names it by its serial.
    const auto owner_part = [&] {
        for (const DigestPart& part : digest_parts(f))
            if (part.field == "enemy_hazards[0].owner") return part.hash;
        // Zero stands for a part that was not found. The name check above has already shown that
        // the owner's part is there.
        return std::uint64_t{0};
    };
    const std::uint64_t first = owner_part();
    // A change inside the owner must not show up in the hazard's part, or one changed hull would
    // also appear as a difference in every hazard it owns.
    owner->hp -= 1;
    EXPECT_EQ(owner_part(), first);
    // Another serial means another owner, so the hash has to change although the pointer is the
    // same.
    owner->serial += 1;
    EXPECT_NE(owner_part(), first);
}

}  // namespace
}  // namespace tolvane
