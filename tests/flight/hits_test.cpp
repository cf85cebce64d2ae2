// Hits: the contact geometry, the blink jump, the candidate grid of the collision pass, enemy
// rounds against the aircraft, player damage, the medkit rescue, lightning chains and the effect
// list's limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "effects/ice_effects.h"
#include "flight/flight.h"
#include "flight_test_support.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// The distance helpers answer infinity when they measure nothing, because the hull is out of reach
// or has no polygons. It compares equal to itself, so the tests can check for it exactly.
constexpr double INF = std::numeric_limits<double>::infinity();

// A square hull of half size `half` about its centre.
BodyShapes square(float half) {
    // One polygon with its four corners in order around the outline. square(5) runs from -5 to 5
    // on both axes, so its edge lies 5 units from the centre.
    return {{{-half, -half}, {half, -half}, {half, half}, {-half, half}}};
}

// A flight over the packaged content, begun on the first chapter with an empty field, and the
// cues it plays.
struct HitBench : FlightBench {
    // The field is emptied and the listener connected after begin(), so `cues` holds nothing that
    // the opening of the flight itself asked for. The listener captures `this`: the bench must
    // stay where it was built for as long as the flight can emit.
    HitBench() : FlightBench(packaged_root()) {
        EXPECT_TRUE(flight->begin("S01", 7, "r"));
        clear_field();
        flight->audio_requested.connect(
            [this](const std::string& cue, const std::string&, double) { cues.push_back(cue); });
    }

    // Emptying spawn_plan as well keeps the chapter's own enemies from joining the scene. Clocks,
    // serials and the aircraft's state are left alone, so a test that runs several scenes on one
    // bench resets those itself, as the grid test does with `serial`.
    void clear_field() {
        Flight& f = *flight;
        f.enemies.clear();
        f.spawn_plan.clear();
        f.bullets.clear();
        f.shots.clear();
        f.fx.clear();
        f.pickups.clear();
        f.lightning_chains.clear();
    }

    // An entered enemy of square hull at `pos`, standing still this tick.
    EnemyRef enemy(Vec2 pos, float half = 16.0f, std::int64_t hp = 1000) {
        // pos, prior_pos and start are all the same point, so the hull's sweep over this tick has
        // no length. A test that wants a moving enemy changes prior_pos or pos afterwards.
        auto e = std::make_shared<EnemyRecord>();
        e->id = e->asset = "E01";
        // Shots record their hits by enemy serial, so each enemy needs its own number. The count
        // goes up before use: after `serial` is set to 0 the first enemy gets 1.
        e->serial = ++flight->serial;
        e->pos = e->prior_pos = e->start = pos;
        e->body = square(half);
        // The extent reaches to the corners, not the sides: a half size of 16 gives about 22.6.
        e->body_extent = half * std::sqrt(2.0);
        e->body_bounds = e->nominal_bounds = {-half, -half, 2 * half, 2 * half};
        e->radius = half;
        e->hp = e->max_hp = hp;
        e->attack = 100;
        flight->enemies.push_back(e);
        return e;
    }

    // A round of the given motion and radius at `pos`, having come from `prior` this tick.
    ProjectileRef round(std::vector<ProjectileRef>& list, Vec2 prior, Vec2 pos, double radius,
                        double speed = 0.0, std::int64_t attack = 100, std::int64_t hits = 1) {
        // The motion values travel in a shared JSON spec. The direction is taken from the path, so
        // a round that came from the left also flies on to the right.
        const auto spec = std::make_shared<const Json>(Json{{"radius", radius}, {"speed", speed}});
        const ProjectileRef r =
            flight->_add_projectile(list, "PX", pos, (pos - prior).normalized(), attack, hits, spec);
        // Written after the round is added, so that the path tested is exactly `prior` to `pos`
        // and the attack exactly the one asked for. The returned reference stays readable after a
        // collision pass has taken the round out of its list.
        r->prior = prior;
        r->pos = pos;
        r->attack = attack;
        return r;
    }

    // Counts exact matches of the cue id, so a test can tell a cue played once from one played
    // twice, or not at all.
    std::int64_t count(const std::string& cue) const {
        return static_cast<std::int64_t>(std::count(cues.begin(), cues.end(), cue));
    }

    std::vector<std::string> cues;
};

// The result is a squared distance from the path to the hull's outline, and 0 when they cross.
// Passing at x = 8 beside an edge at x = 5 leaves 3 units and gives 9; the resting point at x = 9
// leaves 4 and gives 16.
TEST(HitGeometry, TheDistanceOfAPathAgainstAHullTable) {
    HitBench bench;
    Flight& f = *bench.flight;
    // The hull is 40 wide but 1 high, so a path from y = -30 to 30 has both ends far from it. The
    // expected 0 can come only from testing the crossing itself, not from the distances of the end
    // points.
    const BodyShapes thin = {{{-20.0f, -0.5f}, {20.0f, -0.5f}, {20.0f, 0.5f}, {-20.0f, 0.5f}}};
    struct Row {
        const char* what;
        Vec2 from, to;
        BodyShapes shapes;
        double limit;
        double expected;
    };
    // The limit applies to the distance from the hull's origin, not from its edge. In the row with
    // limit 29 the path runs at x = 30: that is 25 from the edge but 30 from the origin, so it is
    // not measured. Limits are plain units although results are squared.
    const std::vector<Row> rows = {
        {"a path straight through a thin hull, both ends outside", {0, -30}, {0, 30}, thin, 40.0, 0.0},
        {"an end inside", {0, 0}, {0, 90}, square(5), 40.0, 0.0},
        {"passing 3 units beside", {8, -30}, {8, 30}, square(5), 40.0, 9.0},
        {"a point that coincides at both ends measures a point", {9, 0}, {9, 0}, square(5), 40.0, 16.0},
        {"nearest point beyond the limit: not measured", {30, -30}, {30, 30}, square(5), 29.0, INF},
        {"no polygons", {0, -30}, {0, 30}, {}, 40.0, INF},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(f._projectile_segment_distance(row.from, row.to, row.shapes, row.limit),
                         row.expected)
            << row.what;
    }
}

TEST(HitGeometry, ARoundsPathIsSeenFromTheMovingHull) {
    HitBench bench;
    Flight& f = *bench.flight;
    const BodyShapes hull = square(5);
    ProjectileRecord shot;
    // The round moved 4 units down; the hull moved 32 units up into its path: still hit.
    shot.prior = {0.0f, 0.0f};
    // The hull arguments are the current centre, then the prior one. Seen from the hull the round
    // goes from 0 - 40 = -40 to 4 - 8 = -4, and -4 lies inside a half size of 5. Comparing the
    // round with only one of the two centres would lose the hull's own movement.
    shot.pos = {0.0f, 4.0f};
    EXPECT_EQ(f._projectile_body_distance(shot, hull, {0.0f, 8.0f}, {0.0f, 40.0f}, 8.0, 2.0), 0.0);
    // Standing still 30 units away the hull is out of reach.
    EXPECT_EQ(f._projectile_body_distance(shot, hull, {0.0f, 40.0f}, {0.0f, 40.0f}, 8.0, 2.0), INF);
    // A beam's end is measured from its start to its end, both from the hull's current centre.
    ProjectileRecord beam;
    // With beam_end set, `pos` plays no part: a path to (100, 100) would miss this hull. From the
    // centre at y = 50 the beam runs from -50 to 10 and so passes through the hull.
    beam.prior = {0.0f, 0.0f};
    beam.pos = {100.0f, 100.0f};
    beam.beam_end = Vec2{0.0f, 60.0f};
    EXPECT_EQ(f._projectile_body_distance(beam, hull, {0.0f, 50.0f}, {0.0f, 900.0f}, 8.0, 2.0), 0.0);
    // A bent beam whose segments list is empty reaches nothing, even with its end on the hull.
    beam.beam_segments.emplace();
    EXPECT_EQ(f._projectile_body_distance(beam, hull, {0.0f, 60.0f}, {0.0f, 60.0f}, 8.0, 2.0), INF);
    // Segment ends are field positions like the round's own: this one runs level at y = 60 through
    // the centre of the hull. Once the list exists it replaces the straight line to beam_end.
    beam.beam_segments->push_back({Vec2{-50.0f, 60.0f}, Vec2{50.0f, 60.0f}});
    EXPECT_EQ(f._projectile_body_distance(beam, hull, {0.0f, 60.0f}, {0.0f, 60.0f}, 8.0, 2.0), 0.0);
}

// Each kind scales the same base radius of 5. A beam and a bubble count double, while a fire zone
// starts at 0.2 and a black hole at 0.18 of the radius, reaching the full 5 at ages 30 and 12. The
// rows fix both ends of each growth, not the curve between them.
TEST(HitGeometry, HitRadiusFollowsTheMotion) {
    HitBench bench;
    Flight& f = *bench.flight;
    struct Row {
        RoundMotionKind kind;
        std::int64_t age;
        double expected;
    };
    const std::vector<Row> rows = {
        {RoundMotionKind::linear, 0, 5.0},      {RoundMotionKind::beam, 0, 10.0},
        {RoundMotionKind::bubble, 0, 10.0},     {RoundMotionKind::fire_zone, 0, 1.0},
        {RoundMotionKind::fire_zone, 30, 5.0},  {RoundMotionKind::black_hole, 0, 0.9},
        {RoundMotionKind::black_hole, 12, 5.0},
    };
    for (const Row& row : rows) {
        ProjectileRecord r;
        r.motion.kind = row.kind;
        r.motion.radius = 5.0;
        r.age = row.age;
        EXPECT_NEAR(f._projectile_hit_radius(r), row.expected, 1e-9)
            << to_text(row.kind) << " at " << row.age;
    }
    // Growth and saw scales multiply together instead of the larger one winning: 5 x 1.5 x 2.0 =
    // 15.
    ProjectileRecord grown;
    grown.motion.radius = 5.0;
    grown.growth_scale = 1.5;
    grown.saw_scale = 2.0;
    EXPECT_DOUBLE_EQ(f._projectile_hit_radius(grown), 15.0);
}

TEST(HullContact, CrossingHullsHurtByTheBodyFactorAndGroundUnitsNever) {
    HitBench bench;
    Flight& f = *bench.flight;
    // Without a hull on the aircraft the checks that expect no contact would pass for the wrong
    // reason, so the test stops here if it has none.
    ASSERT_GT(f.player_body_extent, 0.0);
    const EnemyRef onto = bench.enemy(f.player, 16.0f);
    EXPECT_TRUE(f._body_collision(*onto));
    // The hull has not moved since it was found touching, so the ground flag alone turns the
    // answer.
    onto->ground = true;
    EXPECT_FALSE(f._body_collision(*onto));
    onto->ground = false;
    const EnemyRef far = bench.enemy(f.player + Vec2{0.0f, -200.0f}, 16.0f);
    EXPECT_FALSE(f._body_collision(*far));
    // An enemy that flew through the aircraft in one tick still crosses it.
    far->prior_pos = f.player + Vec2{0.0f, -100.0f};
    far->pos = f.player + Vec2{0.0f, 100.0f};
    EXPECT_TRUE(f._body_collision(*far));

    // Leaves one touching hull in the field and takes away defence and resistances, so the loss
    // measured below is that of a single plain contact.
    f.enemies = {onto};
    f.defense_bonus = 0.0;
    f.player_resistances = Json::object();
    const std::int64_t hp = f.player_hp;
    f._collisions();
    // Attack 100 at 600 thousandths: 60 points.
    EXPECT_EQ(hp - f.player_hp, 60);
    EXPECT_EQ(bench.count("BT_BODY_COLLISION"), 1);
}

// A denied jump uses up the request but costs neither a use nor the cooldown. It only sets the
// short block, counted from the run clock: 500 + 60 = 560. The hull spans x from -520 to 880 and y
// from -380 to 1020, so it covers every landing point in the arena.
TEST(Blink, EveryCandidateUnsafeIsDeniedAndBlocksSixtyTicks) {
    HitBench bench;
    Flight& f = *bench.flight;
    ASSERT_EQ(f.state, FlightState::flying);
    // One hull over the whole arena: no landing point is safe.
    bench.enemy({180.0f, 320.0f}, 700.0f);
    f.run_tick = 500;
    f.blink_requested = true;
    const Vec2 at = f.player;
    EXPECT_FALSE(f._apply_blink());
    EXPECT_FALSE(f.blink_requested);
    EXPECT_EQ(f.blink_blocked_until, 560);
    EXPECT_EQ(f.blink_uses, 2);
    EXPECT_EQ(f.blink_ready_at, 0);
    EXPECT_EQ(f.player, at);
    EXPECT_EQ(bench.count("UI_DENIED"), 1);
}

// The cooldown is 600 ticks on the run clock: a jump at 100 is ready again at 700. The landing
// point is checked as a range, 0.8 to 2.0 reference widths away and not lower than the start (y
// grows downward), so the choice among the candidates can change without breaking the test.
TEST(Blink, ASuccessSpendsAUseSetsTheCooldownAndLandsAbove) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.run_tick = 100;
    const Vec2 at = f.player;
    f.blink_requested = true;
    ASSERT_TRUE(f._apply_blink());
    EXPECT_EQ(f.blink_uses, 1);
    EXPECT_EQ(f.blink_ready_at, 700);
    EXPECT_EQ(f.blink_blocked_until, 0);
    EXPECT_EQ(bench.count("AB_BLINK"), 1);
    EXPECT_LE(f.player.y, at.y + 0.001f);
    const double w = f.player_reference_width;
    EXPECT_GE((f.player - at).length(), 0.8 * w - 1e-3);
    EXPECT_LE((f.player - at).length(), 2.0 * w + 1e-3);
    // The drag's reference point moves along with the aircraft and no sweep is left pending.
    // Otherwise the jump would look like a drag across everything between the two points.
    EXPECT_EQ(f.player_before_drag, f.player);
    EXPECT_FALSE(f.swept_drag);
    ASSERT_EQ(f.fx.size(), 1u);
    EXPECT_EQ(f.fx[0]->marker, "blink");
    // Within the cooldown a request is dropped; after it the second use is served, and no third.
    f.blink_requested = true;
    EXPECT_FALSE(f._apply_blink());
    EXPECT_FALSE(f.blink_requested);
    // Exactly the tick in blink_ready_at: the cooldown includes its last wait but not this tick,
    // so the request must be served.
    f.run_tick = 700;
    f.blink_requested = true;
    EXPECT_TRUE(f._apply_blink());
    // Far beyond the second cooldown, so the refusal that follows can come only from having no
    // uses left.
    f.run_tick = 5000;
    f.blink_requested = true;
    EXPECT_FALSE(f._apply_blink());
    EXPECT_EQ(f.blink_uses, 0);
}

TEST(Blink, ARoundAboutToReachAPointMakesItUnsafe) {
    HitBench bench;
    Flight& f = *bench.flight;
    const Vec2 spot = f.player + Vec2{0.0f, -100.0f};
    // Shows that the point is safe while the field is empty, so the refusal further down is due to
    // the round.
    EXPECT_TRUE(f._blink_safe_at(spot));
    // 30 units to the side, flying at 200 units per second toward the point: its path of this
    // tick misses the hull, its next 0.2 s do not.
    const Vec2 from = spot + Vec2{-30.0f - static_cast<float>(f.player_body_extent), 0.0f};
    // In 0.2 s at 200 units per second the round covers 40 units, more than the 30 that separate
    // it from the hull's extent. The 3 units already flown point it at the spot.
    bench.round(f.bullets, from - Vec2{3.0f, 0.0f}, from, 2.0, 200.0);
    EXPECT_FALSE(f._blink_safe_at(spot));
}

// Defence and resistance multiply: 1000 x (1 - 0.2) x (1 - 0.4) = 480, with the 0.5 resistance
// held at 0.4. The floor of 1 lifts 1 x 0.1 back to 1, but a hit of 0 stays 0 and does not reach
// the floor.
TEST(PlayerDamage, TheCostOfAHitTable) {
    struct Row {
        const char* what;
        std::int64_t amount;
        double defense;
        double fire_resistance;
        const char* type;
        std::int64_t cost;
    };
    const std::vector<Row> rows = {
        {"defence and a resistance that stops at 0.4", 1000, 0.2, 0.5, "fire", 480},
        {"a resistance to another type does nothing", 1000, 0.2, 0.5, "physical", 800},
        {"a hit that lands costs at least 1", 1, 0.9, 0.0, "physical", 1},
        {"no damage, nothing", 0, 0.0, 0.0, "physical", 0},
    };
    for (const Row& row : rows) {
        // A landed hit opens the invulnerability window, so each row needs its own flight. On a
        // shared one, the rows after the first would be absorbed.
        HitBench bench;
        Flight& f = *bench.flight;
        // Enough health that no row is lethal, so the loss of health equals the full cost.
        f.player_hp = f.player_max_hp = 100000;
        f.defense_bonus = row.defense;
        f.player_resistances = {{"fire", row.fire_resistance}};
        f._damage(row.amount, "bullet", row.type);
        EXPECT_EQ(100000 - f.player_hp, row.cost) << row.what;
        EXPECT_EQ(f.damage_taken, row.cost) << row.what;
    }
}

// The first hit opens a window of 90 run ticks, and the second arrives in the same tick: it costs
// no health, counts no hurt and plays no cue. The combo is lost with the first.
TEST(PlayerDamage, TheSecondHitOfATickIsAbsorbedAndOnlyTheFirstHurtAirDropsHealth) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.player_hp = f.player_max_hp = 10000;
    f.defense_bonus = 0.0;
    f.combo = 5;
    f._damage(100, "bullet");
    f._damage(100, "bullet");
    EXPECT_EQ(f.player_hp, 9900);
    EXPECT_EQ(f.hurt_events, 1);
    EXPECT_EQ(f.combo, 0);
    EXPECT_EQ(f.contact_until, f.run_tick + 90);
    ASSERT_EQ(f.pickups.size(), 1u);
    EXPECT_EQ(f.pickups[0]->id, "PK_HEALTH");
    EXPECT_FLOAT_EQ(f.pickups[0]->pos.x, 0.43f * f.arena.x);
    EXPECT_EQ(bench.count("BT_PLAYER_HURT"), 1);
    // After the window the second hurt counts and drops nothing.
    f.run_tick = f.contact_until;
    f._damage(100, "bullet");
    EXPECT_EQ(f.player_hp, 9800);
    EXPECT_EQ(f.pickups.size(), 1u);

    // A first hurt that kills drops nothing; the death is felt once.
    HitBench lost;
    Flight& g = *lost.flight;
    std::vector<std::int64_t> haptics;
    g.haptic_requested.connect([&](std::int64_t ms, double) { haptics.push_back(ms); });
    g.player_hp = 10;
    g._damage(100000, "bullet");
    EXPECT_EQ(g.player_hp, 0);
    EXPECT_TRUE(g.pickups.empty());
    EXPECT_EQ(lost.count("BT_PLAYER_DIE"), 1);
    // Asks for the lethal vibration a second time, directly. The list must still hold the single
    // 250 from the death.
    g._request_hit_haptic(true);
    EXPECT_EQ(haptics, std::vector<std::int64_t>{250});
}

// A damaging hit shakes the drawn hull; its health bar rides along, except on a steady hull or
// under reduced effects. The flame ray flashes the hull without shaking it.
TEST(EnemyHitFeedback, TheHealthBarFollowsTheHitRecoilOfTheHull) {
    struct Case {
        const char* what;
        const char* weapon;
        bool steady;
        bool quiet;
        bool shakes;
    };
    const std::vector<Case> cases{
        {"a hit", "W01", false, false, true},
        {"a steady hull", "W01", true, false, false},
        {"reduced effects", "W01", false, true, false},
        {"the flame ray", "W05", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitBench bench;
        Flight& f = *bench.flight;
        f.reduced_effects = c.quiet;
        const EnemyRef e = bench.enemy({180.0f, 300.0f}, 20.0f);
        e->steady_hull = c.steady;
        // Measured before the hit, since the bar is compared with its own resting place and not
        // with fixed coordinates.
        const Rect2 before = f.enemy_health_rect(*e);
        f._hurt_enemy(e, 10, e->pos, c.weapon);
        // All four cases must really lose health. The still ones are then still because of their
        // rule and not because the hit failed to land.
        ASSERT_LT(e->hp, e->max_hp);
        EXPECT_EQ(e->hit_feedback_at, f.run_tick) << "every damaging hit flashes";
        f.run_tick += 1;  // the pulse's full weight
        const Rect2 after = f.enemy_health_rect(*e);
        // The push is 0.16 of the extent, held between 1.5 and 4. Here the extent is 20 x 1.414 =
        // 28.3, which gives 4.5 and is held at 4.0. Upward means a smaller y, hence the
        // subtraction below.
        const double recoil = c.shakes ? std::clamp(e->body_extent * 0.16, 1.5, 4.0) : 0.0;
        EXPECT_NEAR(after.position.x, before.position.x, 1e-4);
        EXPECT_NEAR(after.position.y, before.position.y - recoil, 1e-4) << "a still hull is pushed up";
    }
}

// Each hit through the invulnerability asks for a vibration with both numbers; the lethal one is
// felt once per flight, so a later lethal hit (after a revival) asks for none at all.
TEST(PlayerDamage, EveryHurtVibratesAndTheLethalVibrationComesOncePerFlight) {
    struct Hit {
        std::int64_t hp_before;
        std::int64_t damage;
    };
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        std::vector<std::pair<std::int64_t, double>> felt;
    };
    // Milliseconds and strength of the two vibrations. Comparing whole lists of these pairs also
    // catches an extra vibration or one in the wrong order.
    const std::pair<std::int64_t, double> light{35, 0.3}, death{250, 0.95};
    const std::vector<Case> cases{
        {"a hurt", {{1000, 10}}, {light}},
        {"the loss", {{10, 5000}}, {death}},
        {"two hurts", {{1000, 10}, {900, 10}}, {light, light}},
        {"a loss, then after a revival a second loss and a hurt",
         {{10, 5000}, {1000, 5000}, {1000, 10}},
         {death, light}},
        {"a hurt, then the loss", {{1000, 10}, {10, 5000}}, {light, death}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitBench bench;
        Flight& f = *bench.flight;
        std::vector<std::pair<std::int64_t, double>> felt;
        f.haptic_requested.connect(
            [&](std::int64_t ms, double strength) { felt.emplace_back(ms, strength); });
        f.player_max_hp = 10000;
        for (const Hit& hit : c.hits) {
            // Moves the clock to the end of the last hit's window, or the next hit would be
            // absorbed and felt as nothing. Taking the maximum keeps the clock from ever running
            // backwards.
            f.run_tick = std::max(f.run_tick, f.contact_until);
            // Setting health before each hit also plays the part of a revival: after a loss has
            // left 0, the next entry starts again from 1000.
            f.player_hp = hit.hp_before;
            f._damage(hit.damage, "bullet");
        }
        EXPECT_EQ(felt, c.felt);
    }
    // A new flight may be felt again.
    HitBench bench;
    Flight& f = *bench.flight;
    std::vector<std::int64_t> felt;
    f.haptic_requested.connect([&](std::int64_t ms, double) { felt.push_back(ms); });
    f.player_hp = 10;
    f._damage(5000, "bullet");
    // Begins again on the same Flight, so the listener stays connected while the once-per-flight
    // mark must be cleared. Two entries of 250 show both.
    ASSERT_TRUE(f.begin("S01", 7, "r"));
    f.run_tick = std::max(f.run_tick, f.contact_until);
    f.player_hp = 10;
    f._damage(5000, "bullet");
    EXPECT_EQ(felt, (std::vector<std::int64_t>{250, 250}));
}

// Both hits fall in the same tick. The second one still lands, so the shielded contact has not
// opened the invulnerability window either. Defence is left as the chapter sets it, so only a loss
// of some size is expected.
TEST(PlayerDamage, HullContactUnderAPulseShieldCostsNothingButARoundStillHurts) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.player_hp = f.player_max_hp = 10000;
    f.combo = 3;
    f.pulse_fields.push_back(std::make_shared<PulseField>());
    f._damage(100, "body");
    EXPECT_EQ(f.player_hp, 10000);
    EXPECT_EQ(f.combo, 3);
    f._damage(100, "bullet");
    EXPECT_LT(f.player_hp, 10000);
}

// The rescue sets health to the heal ratio of the maximum, 0.5 x 1000 = 500, and clears the ready
// mark. It is felt as an ordinary hurt of 35 ms and plays no death cue. It also opens a window,
// which the test has to wait out before the second hit.
TEST(MedkitRescue, AReadyMedkitCatchesALethalHitOnce) {
    HitBench bench;
    Flight& f = *bench.flight;
    std::vector<std::int64_t> haptics;
    f.haptic_requested.connect([&](std::int64_t ms, double) { haptics.push_back(ms); });
    f.player_hp = f.player_max_hp = 1000;
    f.medical_ready = true;
    f.medical_heal_ratio = 0.5;
    f._damage(5000, "bullet");
    EXPECT_EQ(f.player_hp, 500);
    EXPECT_FALSE(f.medical_ready);
    EXPECT_EQ(bench.count("IT_MEDICAL"), 1);
    EXPECT_EQ(bench.count("BT_PLAYER_DIE"), 0);
    EXPECT_EQ(haptics, std::vector<std::int64_t>{35});
    // Used up: the next lethal hit is lethal.
    f.run_tick = f.contact_until;
    f._damage(5000, "bullet");
    EXPECT_EQ(f.player_hp, 0);
    EXPECT_EQ(bench.count("BT_PLAYER_DIE"), 1);
}

TEST(EnemyRounds, ARoundHitsOnceAndGrazesOnce) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.player_hp = f.player_max_hp = 10000;
    // Straight through the aircraft: hit and consumed.
    bench.round(f.bullets, f.player + Vec2{0.0f, -10.0f}, f.player + Vec2{0.0f, 10.0f}, 3.0);
    // Past the hull's right side, 8 units off: within the graze ring (14 beyond the hit radius)
    // but outside the hit radius.
    float right = 0.0f;
    // Finds the hull's rightmost corner, relative to the aircraft, so that the lane beside it
    // follows the packaged hull instead of a fixed width.
    for (const auto& polygon : f._player_collision_shapes()) {
        for (const auto& corner : polygon) right = std::max(right, static_cast<float>(corner.x));
    }
    const float side = right + 8.0f;
    // The path begins 80 above and ends 80 below the aircraft, so neither end is near it. The
    // graze has to be found along the path.
    const ProjectileRef near =
        bench.round(f.bullets, f.player + Vec2{side, -80.0f}, f.player + Vec2{side, 80.0f}, 3.0, 100.0);
    const std::int64_t energy = f.energy;
    f._collisions();
    EXPECT_EQ(f.hurt_events, 1);
    ASSERT_EQ(f.bullets.size(), 1u);
    EXPECT_EQ(f.bullets[0], near);
    EXPECT_TRUE(near->grazed);
    EXPECT_EQ(f.grazes, 1);
    EXPECT_EQ(f.energy, energy + f.graze_gain);
    EXPECT_EQ(bench.count("BT_GRAZE"), 1);
    // The same paths are tested again. `near` is already marked as grazed, so it must bring
    // neither a second count nor more energy.
    f._collisions();
    EXPECT_EQ(f.grazes, 1);
    // A round that touches during the window still goes, and does nothing.
    bench.round(f.bullets, f.player + Vec2{0.0f, -10.0f}, f.player + Vec2{0.0f, 10.0f}, 3.0);
    const std::int64_t hp = f.player_hp;
    f._collisions();
    EXPECT_EQ(f.player_hp, hp);
    EXPECT_EQ(f.bullets.size(), 1u);
}

// 22 is well below the list's own limit of 64, so the missing spark comes from the graze's own,
// lower limit. The count in `grazes` must not depend on whether there was room to show it.
TEST(EnemyRounds, AGrazeAtTwentyTwoEffectsCountsButShowsNothing) {
    HitBench bench;
    Flight& f = *bench.flight;
    for (int i = 0; i < 22; ++i) f._effect("FX_SPAWN", {0.0f, 0.0f}, {20.0f, 20.0f}, 100);
    float right = 0.0f;
    for (const auto& polygon : f._player_collision_shapes()) {
        for (const auto& corner : polygon) right = std::max(right, static_cast<float>(corner.x));
    }
    const float side = right + 8.0f;
    bench.round(f.bullets, f.player + Vec2{side, -80.0f}, f.player + Vec2{side, 80.0f}, 3.0, 100.0);
    f._collisions();
    EXPECT_EQ(f.grazes, 1);
    EXPECT_EQ(f.fx.size(), 22u);
}

TEST(FlyBy, OncePerEnemyAndNeverForSlowFrozenOrGroundHulls) {
    struct Row {
        const char* what;
        double speed;
        bool frozen;
        bool ground;
        std::int64_t cues;
    };
    const std::vector<Row> rows = {
        {"a fast hull passing the aircraft's height", 120.0, false, false, 1},
        {"a slow hull", 59.0, false, false, 0},
        {"a frozen hull", 120.0, true, false, 0},
        {"a ground unit", 120.0, false, true, 0},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& f = *bench.flight;
        // Beside the aircraft, crossing its height downward this tick.
        const float side = static_cast<float>(f.player_body_extent) + 40.0f;
        const EnemyRef e = bench.enemy(f.player + Vec2{side, 5.0f}, 10.0f);
        e->prior_pos = f.player + Vec2{side, -5.0f};
        e->speed = row.speed;
        e->ground = row.ground;
        if (row.frozen) e->frozen_until = f.run_tick + 10;
        f._collisions();
        f._collisions();  // once per run, also when it is seen again
        EXPECT_EQ(bench.count("BT_ENEMY_FLYBY"), row.cues) << row.what;
    }
}

// Interval 0 means one hit for each enemy for good. Interval 2 lets the hit of tick 0 be repeated
// at tick 2 but not at tick 1, which makes two hits in three ticks.
TEST(PlayerShots, APiercingShotHitsEachEnemyOnceOrAgainAfterItsInterval) {
    struct Row {
        std::int64_t interval;
        std::int64_t hits;  // on each enemy in three ticks
    };
    const std::vector<Row> rows = {
        {0, 1},  // once each
        {2, 2},  // at ticks 0 and 2
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& f = *bench.flight;
        const EnemyRef a = bench.enemy({100.0f, 200.0f}, 10.0f);
        const EnemyRef b = bench.enemy({100.0f, 240.0f}, 10.0f);
        const auto spec = std::make_shared<const Json>(Json{{"radius", 3.0}, {"hit_interval", row.interval}});
        // A hit count of 0 does not run out: the shot is still in the list after as many as four
        // hits.
        const ProjectileRef shot =
            f._add_projectile(f.shots, "PX", {100.0f, 180.0f}, {0.0f, -1.0f}, 60, 0, spec);
        shot->attack = 60;
        shot->prior = {100.0f, 260.0f};
        std::int64_t one_hit = 0;  // what one hit of the shot costs an enemy
        for (int t = 0; t < 3; ++t) {
            // Puts the shot back on the same path each tick, from y = 260 up to 180 through both
            // enemies, so that only the interval decides whether it hits again.
            shot->prior = {100.0f, 260.0f};
            shot->pos = {100.0f, 180.0f};
            f._collisions();
            // Takes the cost of one hit from the first tick instead of assuming it is 60, so the
            // test is about the number of hits and not about the damage rules.
            if (t == 0) one_hit = 1000 - a->hp;
            ++f.run_tick;
        }
        ASSERT_GT(one_hit, 0);
        const std::int64_t left = 1000 - row.hits * one_hit;
        EXPECT_EQ((std::vector<std::int64_t>{a->hp, b->hp}), (std::vector<std::int64_t>{left, left}))
            << row.interval;
        EXPECT_EQ(f.shots.size(), 1u);
    }
}

// The next enemy stands 60 units to the right, within the follow-up range of 100. Its single hit
// would normally use the missile up. Instead it keeps the hit, is set on the first enemy's centre
// and turned to point along +x; the second enemy is not hurt in the same pass.
TEST(PlayerShots, AMissileSentOnKeepsItsHitsAndFliesToTheNextEnemy) {
    HitBench bench;
    Flight& f = *bench.flight;
    const EnemyRef first = bench.enemy({100.0f, 200.0f}, 10.0f);
    const EnemyRef next = bench.enemy({160.0f, 200.0f}, 10.0f);
    const auto spec = std::make_shared<const Json>(Json{{"radius", 3.0}, {"missile_followup", 100.0}});
    const ProjectileRef missile =
        f._add_projectile(f.shots, "PX", {100.0f, 205.0f}, {0.0f, -1.0f}, 60, 1, spec);
    missile->attack = 60;
    missile->prior = {100.0f, 215.0f};
    f._collisions();
    ASSERT_EQ(f.shots.size(), 1u);
    EXPECT_EQ(missile->hits_left, 1);
    EXPECT_TRUE(missile->followed_up);
    EXPECT_EQ(missile->pos, first->pos);
    EXPECT_NEAR(missile->dir.x, 1.0f, 1e-6f);
    EXPECT_LT(first->hp, 1000);  // hit once, then sent on
    EXPECT_EQ(next->hp, 1000);
}

TEST(EffectList, TheIceMistPuffsEveryThirdTickAgesAndGoesUnderReducedEffects) {
    HitBench bench;
    Flight& f = *bench.flight;
    const auto spec = std::make_shared<const Json>(Json{{"radius", 6.0}, {"speed", 200.0}});
    const ProjectileRef orb = f._add_projectile(f.shots, "PX", {100.0f, 300.0f}, {0.0f, -1.0f}, 10, 1, spec);
    // The owner is what makes this shot an ice orb; its spec holds only a radius and a speed.
    orb->owner = "W06";
    f.run_tick = 301;  // not a multiple of 3: no puffs
    f._age_effects();
    EXPECT_TRUE(f.ice_mist.empty());
    f.run_tick = 300;
    f._age_effects();
    ASSERT_EQ(f.ice_mist.size(), 2u);  // two puffs per orb while at most six fly
    for (const MistParticle& p : f.ice_mist) {
        EXPECT_GE(p.limit, 24);
        EXPECT_LE(p.limit, 38);
        // Within the orb's drawn radius (6 x 2) of its centre, at 0.55 to 0.92 of it.
        const double d = (p.pos - orb->pos).length();
        EXPECT_GE(d, 12.0 * 0.55 - 1e-3);
        EXPECT_LE(d, 12.0 * 0.92 + 1e-3);
    }
    const Vec2 before = f.ice_mist[0].pos;
    // No new puffs come on this tick, so index 0 is still the same puff, now one tick older and
    // one step further on.
    f.run_tick = 301;
    f._age_effects();
    EXPECT_EQ(f.ice_mist[0].age, 1);
    EXPECT_NE(f.ice_mist[0].pos, before);
    // Puffs on the same tick from the same place are the same: the mist draws on no stream.
    std::vector<MistParticle> again;
    // Replays tick 300 into an empty list. The orb has not moved, so equal input must give equal
    // puffs.
    IceEffects::tick_mist(again, f.shots, false, 300, 2.0);
    ASSERT_EQ(again.size(), 2u);
    // The puff in the flight has already moved once, by a sixtieth of its velocity. That step is
    // taken back to compare starting places.
    const Vec2 start = f.ice_mist[1].pos - f.ice_mist[1].velocity / 60.0f;
    EXPECT_NEAR(again[1].pos.x, start.x, 1e-3f);
    EXPECT_NEAR(again[1].pos.y, start.y, 1e-3f);
    f.reduced_effects = true;
    f._age_effects();
    EXPECT_TRUE(f.ice_mist.empty());
}

TEST(EffectList, NeverMoreThanSixtyFourAndMustShowKindsDropTheOldest) {
    HitBench bench;
    Flight& f = *bench.flight;
    // Six more than the limit. The limits of 100 ticks and up keep ageing out of it, so the size
    // is held at 64 by the list alone.
    for (int i = 0; i < 70; ++i) f._effect("FX_SPAWN", {0.0f, 0.0f}, {20.0f, 20.0f}, 100 + i);
    EXPECT_EQ(f.fx.size(), Flight::FX_LIMIT);
    const EffectRef oldest = f.fx.front();
    const EnemyRef centre = bench.enemy({100.0f, 100.0f});
    f._weapon_blast(centre, 40.0, 100, false, "W03");  // a missile's blast must show
    EXPECT_EQ(f.fx.size(), Flight::FX_LIMIT);
    EXPECT_NE(f.fx.front(), oldest);
    EXPECT_EQ(json_real(f.fx.back()->extra, "blast", 0.0), 40.0);
    f._weapon_blast(centre, 40.0, 100, false, "W04");  // any other is not added
    // The newest entry is still the W03 blast: the second call has added nothing and pushed
    // nothing out.
    EXPECT_EQ(json_string(f.fx.back()->extra, "weapon", ""), "W03");
    EXPECT_EQ(f.fx.size(), Flight::FX_LIMIT);
    // An effect of limit 1 goes in the ageing of the tick that added it.
    f.fx.clear();
    f._effect("FX_IMPACT", {0.0f, 0.0f}, {14.0f, 14.0f}, 1);
    f._age_effects();
    EXPECT_TRUE(f.fx.empty());
}

// With owner W08 the hops are spread over time, the first one 7 ticks after the hit. With W04 both
// hops fall within the _resolve_chain call itself, so they are found at t = 0.
TEST(Chains, ALongLightningChainStrikesItsHopsSevenTicksApart) {
    struct Row {
        const char* owner;
        std::int64_t count;
        std::vector<std::int64_t> hop_ticks;  // ticks after the hit
    };
    const std::vector<Row> rows = {
        {"W08", 4, {7, 14, 21, 28}},
        {"W04", 2, {0, 0}},
    };
    for (const Row& row : rows) {
        HitBench bench;
        Flight& f = *bench.flight;
        f.run_tick = 1000;
        std::vector<EnemyRef> line;
        // Six enemies 50 units apart, from x = 40 to 290. The longest row uses the first one and
        // four hops, which leaves one at the end to show that the chain stops at its count.
        for (int i = 0; i < 6; ++i) line.push_back(bench.enemy({40.0f + 50.0f * i, 200.0f}, 8.0f));
        const auto spec = std::make_shared<const Json>(
            Json{{"radius", 4}, {"chain_count", row.count}, {"chain_multiplier", 1.0}});
        const ProjectileRef shot =
            f._add_projectile(f.shots, "PX", {40.0f, 220.0f}, {0.0f, -1.0f}, 10, 1, spec);
        shot->owner = row.owner;
        f._resolve_chain(shot, line[0], 100);
        std::vector<std::int64_t> struck;
        for (int t = 0; t <= 40; ++t) {
            // At t = 0 the hits of _resolve_chain are read before anything advances. Afterwards
            // each round advances, reads the stamps equal to the current tick, then moves the
            // clock. Moving the clock before reading would make the stamps look a tick old.
            if (t > 0) f._advance_lightning_chains();
            for (const auto& [serial, stamp] : shot->hit_at) {
                // The first enemy took the shot itself and is not a hop. A chain multiplier of 1.0
                // keeps every hop at the full 100, hence 900 left below.
                if (serial != line[0]->serial && stamp == f.run_tick) struck.push_back(t);
            }
            ++f.run_tick;
        }
        EXPECT_EQ(struck, row.hop_ticks) << row.owner;
        // Each hop went to the nearest enemy not yet hit, down the line.
        for (std::size_t h = 1; h <= row.hop_ticks.size(); ++h)
            EXPECT_EQ(line[h]->hp, 900) << row.owner << " hop " << h;
        EXPECT_EQ(line[row.hop_ticks.size() + 1]->hp, 1000) << row.owner;
        EXPECT_TRUE(f.lightning_chains.empty());
    }
}

// The W03 blast measures to the hull's edge, 50 - 16 = 34, which is within 40; the W04 blast does
// not reach the same enemy, whose centre is 50 away. The enemy loses 50 of the 100 here, and the
// enemy at the centre loses nothing.
TEST(Blast, NeverTheCentreAndAMissileReachesTheHullsEdge) {
    HitBench bench;
    Flight& f = *bench.flight;
    const EnemyRef centre = bench.enemy({100.0f, 200.0f});
    // Centre 50 units away, hull edge 34 units away: inside a missile's blast of 40 only.
    const EnemyRef edge = bench.enemy({150.0f, 200.0f}, 16.0f);
    f._weapon_blast(centre, 40.0, 100, false, "W03");
    EXPECT_EQ(centre->hp, 1000);
    EXPECT_EQ(edge->hp, 950);
    f._weapon_blast(centre, 40.0, 100, false, "W04");
    EXPECT_EQ(edge->hp, 950);
}

TEST(HealthBar, StaysInsideTheArenaAndABossBarIsTaller) {
    HitBench bench;
    Flight& f = *bench.flight;
    const EnemyRef edge = bench.enemy({10.0f, 200.0f}, 16.0f);
    const Rect2 bar = f.enemy_health_rect(*edge);
    // A bar 30.72 wide centred on x = 10 would start at -5.36, so it is pushed in to 2 units from
    // the edge.
    EXPECT_FLOAT_EQ(bar.position.x, 2.0f);
    EXPECT_FLOAT_EQ(bar.size.y, 3.0f);
    // 32 units wide at the display scale 1.2, four fifths of it.
    EXPECT_NEAR(bar.size.x, 32.0 * 1.2 * 0.8, 1e-4);
    EXPECT_LE(bar.position.y, 200.0f - 16.0f * 1.2f - 7.0f + 1e-3f);
    edge->boss = true;
    EXPECT_FLOAT_EQ(f.enemy_health_rect(*edge).size.y, 4.0f);
    // Centred on the top edge, this enemy would have its bar above the arena. It gets the same
    // margin of 2 there.
    const EnemyRef top = bench.enemy({180.0f, 0.0f}, 16.0f);
    EXPECT_FLOAT_EQ(f.enemy_health_rect(*top).position.y, 2.0f);
}

// Seeded random scenes: the grid must give the same hits in the same order as testing every pair.
TEST(CandidateGrid, SameHitsWithTheGridOnAndOff) {
    HitBench bench;
    Flight& f = *bench.flight;
    std::int64_t hits_seen = 0, narrowed = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        // Positions reach 20 units beyond the 360 x 640 frame, so hulls and paths on and over its
        // edges are covered as well.
        std::uniform_real_distribution<float> x(-20.0f, 380.0f), y(-20.0f, 660.0f), size(4.0f, 40.0f),
            step(-30.0f, 30.0f), radius(1.0f, 12.0f);
        // The counts lie on both sides of the grid's thresholds, so some scenes run without it. A
        // hit count of 0 brings in shots that do not run out.
        std::uniform_int_distribution<int> enemies(8, 60), shots(2, 300), hits(0, 3), hp(50, 400);
        // The whole scene is drawn once and then built twice from these values. Drawing inside
        // `fly` would give the two passes different scenes.
        struct Scene {
            std::vector<std::pair<Vec2, float>> enemies;  // position, half size
            std::vector<std::pair<Vec2, Vec2>> paths;
            std::vector<double> radii;
            std::vector<std::int64_t> hits, hp;
        } scene;
        const int enemy_count = enemies(random), shot_count = shots(random);
        for (int i = 0; i < enemy_count; ++i) {
            scene.enemies.push_back({{x(random), y(random)}, size(random)});
            scene.hp.push_back(hp(random));
        }
        for (int i = 0; i < shot_count; ++i) {
            // Values in braces are drawn from left to right, so a seed keeps its scene. As
            // arguments in parentheses their order would be open.
            const Vec2 at{x(random), y(random)};
            scene.paths.push_back({at, at + Vec2{step(random), step(random)}});
            scene.radii.push_back(radius(random));
            scene.hits.push_back(hits(random));
        }
        // The hits of one pass: every shot's stamped enemies, in order, and what is left of each.
        auto fly = [&](bool grid) {
            bench.clear_field();
            // Serials are part of the compared outcome, so both passes must number their enemies
            // from 1 again.
            f.serial = 0;
            for (std::size_t i = 0; i < scene.enemies.size(); ++i) {
                bench.enemy(scene.enemies[i].first, scene.enemies[i].second, scene.hp[i]);
            }
            for (std::size_t i = 0; i < scene.paths.size(); ++i) {
                bench.round(f.shots, scene.paths[i].first, scene.paths[i].second, scene.radii[i], 0.0, 60,
                            scene.hits[i]);
            }
            // The pass over the shots is called directly below, so the grid has to be built here
            // first. It is in use from 12 enemies and 4 shots on.
            f.collision_candidates.rebuild(f.enemies, f.shots.size());
            EXPECT_EQ(f.collision_candidates.enabled, enemy_count >= 12 && shot_count >= 4);
            // Switched off after the rebuild, which would otherwise set the flag again. The pass
            // then tests every pair and serves as the reference.
            if (!grid) f.collision_candidates.enabled = false;
            // Used-up shots leave f.shots during the pass. This copy keeps them, so their hits can
            // still be read in the original order.
            std::vector<ProjectileRef> all = f.shots;
            if (grid && f.collision_candidates.enabled) {
                for (const ProjectileRef& shot : all) {
                    const double reach = f._projectile_hit_radius(*shot);
                    narrowed += f.collision_candidates.query(*shot, reach).size() < f.enemies.size() ? 1 : 0;
                }
            }
            f._collide_player_shots();
            std::vector<std::int64_t> outcome;
            for (const ProjectileRef& shot : all) {
                // Counted in the grid pass alone, so each scene adds its hits once.
                hits_seen += grid ? static_cast<std::int64_t>(shot->hit_at.size()) : 0;
                for (const auto& [serial, stamp] : shot->hit_at) outcome.push_back(serial);
                // Marks the end of each shot's hits; serials start at 1, so it cannot be mistaken
                // for one. Hits of 2 and 3 by separate shots give 2, -1, 3, -1, while both by the
                // first shot give 2, 3, -1, -1.
                outcome.push_back(-1);
            }
            for (const EnemyRef& e : f.enemies) outcome.push_back(e->hp);
            outcome.push_back(static_cast<std::int64_t>(f.shots.size()));
            return outcome;
        };
        const std::vector<std::int64_t> with = fly(true);
        EXPECT_EQ(with, fly(false)) << "seed " << seed;
    }
    // The scenes hit often, and the grid narrowed most queries.
    EXPECT_GT(hits_seen, 500);
    EXPECT_GT(narrowed, 1000);
}

TEST(CandidateGrid, TheGenerationRestartsWithoutLosingOrRepeatingAnIndex) {
    HitBench bench;
    Flight& f = *bench.flight;
    // Twelve enemies and four shots are just enough to enable the grid. The row runs from x = 20
    // to 295 and the shots fly at x = 100, so a query has something to leave out.
    for (int i = 0; i < 12; ++i) bench.enemy({20.0f + 25.0f * i, 100.0f}, 8.0f);
    for (int i = 0; i < 4; ++i) bench.round(f.shots, {100.0f, 130.0f}, {100.0f, 90.0f}, 4.0);
    CollisionCandidates& grid = f.collision_candidates;
    grid.rebuild(f.enemies, f.shots.size());
    ASSERT_TRUE(grid.enabled);
    const std::vector<std::size_t> before = grid.query(*f.shots[0], 4.0);
    EXPECT_FALSE(before.empty());
    EXPECT_LT(before.size(), f.enemies.size());
    grid.generation = 2147483646;
    // The query restarts at generation 1, the very number written here. Unless the restart wipes
    // the old stamps, these indices would count as already seen and be missing from `wrapped`.
    for (std::size_t index : before) grid.seen[index] = 1;  // stamps of an old generation
    const std::vector<std::size_t> wrapped = grid.query(*f.shots[0], 4.0);
    EXPECT_EQ(grid.generation, 1u);
    EXPECT_EQ(wrapped, before);
    // One more query after the restart: the stamps just made must not hide anything from the next
    // generation.
    EXPECT_EQ(grid.query(*f.shots[0], 4.0), before);
}

TEST(CandidateGrid, AHullFarLargerThanTheFieldIsTestedAgainstEveryShotAndOneFarOutOfItFilesAtTheEdge) {
    struct Case {
        const char* name;
        Vec2 pos;
        double extent;
        bool wide;  // filed in no cell, so every query finds it
    };
    // Close to the largest float, about 3.4e38. Such a position has no cell number that fits an
    // integer, so it has to be bounded before it is converted.
    constexpr float FAR = 3e38f;
    const std::vector<Case> cases = {
        {"a hull of a huge extent", {100.0f, 100.0f}, 1e300, true},
        {"a hull of a wide box", {100.0f, 100.0f}, 400.0, true},
        {"a hull near the float limit", {FAR, -FAR}, 8.0, false},
        {"a hull beyond the farthest cell", {1e12f, 100.0f}, 8.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitBench bench;
        Flight& f = *bench.flight;
        for (int i = 0; i < 12; ++i) bench.enemy({20.0f + 25.0f * i, 100.0f}, 8.0f);
        for (int i = 0; i < 4; ++i) bench.round(f.shots, {300.0f, 130.0f}, {300.0f, 90.0f}, 4.0);
        // Index 3 is the one looked for in the query. It stood at x = 95, well away from the shots
        // at x = 300, so finding it depends on the position and extent given by the case.
        const EnemyRef odd = f.enemies[3];
        odd->pos = odd->prior_pos = c.pos;
        // An extent of 400 makes a box 800 units wide, more than the whole field. It goes into no
        // cell and is added to every query instead, while the far hulls keep a small extent and
        // end up in a cell at the edge.
        odd->body_extent = c.extent;
        CollisionCandidates& grid = f.collision_candidates;
        grid.rebuild(f.enemies, f.shots.size());
        ASSERT_TRUE(grid.enabled);
        const std::vector<std::size_t> found = grid.query(*f.shots[0], 4.0);
        EXPECT_EQ(std::count(found.begin(), found.end(), 3u), c.wide ? 1 : 0);
        // Candidates must come in ascending index order, including the one that lies in no cell.
        // That is what keeps the order of hits the same as when every enemy is tested in turn.
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        EXPECT_LT(found.size(), f.enemies.size()) << "the rest stays narrowed";
    }
}

}  // namespace
}  // namespace tolvane
