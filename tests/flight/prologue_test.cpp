// The scripted prologue flown over the packaged content: resumption, the damage floor, the
// black-hole and carrier demos, the lessons, the flagship's motion, cycle and armour, and the
// counter-attack.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bosses/boss_fleet_attacks.h"
#include "enemies/enemy_carrier.h"
#include "flight_test_support.h"
#include "story/prologue.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// A prologue flight over the packaged content that records what it tells the shell.
struct PrologueBench {
    // The recorders are connected before the prologue begins, so whatever is signalled during its
    // start is kept too. They capture this bench by address, so it must stay where it was built.
    explicit PrologueBench(std::int64_t checkpoint, bool quiet = false)
        : bench(FlightBench::packaged_root()) {
        bench.attach_profile();
        Flight& f = *bench.flight;
        f.prologue_message.connect([this](const std::string& kind) { messages.push_back(kind); });
        f.prologue_checkpoint.connect([this](std::int64_t wave) { checkpoints.push_back(wave); });
        f.audio_requested.connect(
            [this](const std::string& id, const std::string&, double) { cues.push_back(id); });
        f.haptic_requested.connect([this](std::int64_t, double) { ++haptics; });
        // A non-fatal check, because the fatal ones return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(f.begin_prologue(checkpoint));
        if (quiet) f.reduced_effects = true;
    }
    Flight& flight() { return *bench.flight; }
    // Only valid once the prologue has begun: the cast's result is used without a check, so the
    // flight must be holding a Prologue.
    Prologue& prologue() { return *dynamic_cast<Prologue*>(bench.flight->prologue.get()); }
    const FlightData& data() { return *bench.data; }
    void steps(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) flight().fixed_step();
    }
    // Steps until `done` holds, at most `limit` ticks; whether it came.
    template <typename Done>
    bool until(Done done, std::int64_t limit = 4000) {
        // The condition is tested before each step, so one that already holds costs no tick, and
        // it is asked once more at the end. It should therefore have no side effects.
        for (std::int64_t i = 0; i < limit && !done(); ++i) flight().fixed_step();
        return done();
    }
    std::int64_t count_cue(std::string_view id) const {
        return std::count(cues.begin(), cues.end(), std::string(id));
    }
    // The flagship of the last wave, once it has spawned: seen long enough ago to be hit, or
    // (not `hittable`) seen only now for ever, so the aircraft's fire never counts on it.
    EnemyRecord& flagship(bool hittable = true) {
        // The flagship is taken to be the first enemy of the list, so call this right after
        // starting at checkpoint 4. The returned reference points into the flight's own record.
        EXPECT_TRUE(until([&] { return !flight().enemies.empty(); }, 10));
        EnemyRecord& boss = *flight().enemies.front();
        // Hits count only after the entry ticks have passed since the appearance. Dating it back
        // makes that true at once; a tick of 2 to the 40 puts it out of reach of any test.
        boss.appearance_at = hittable ? flight().run_tick - Flight::ENEMY_ENTRY_TICKS : std::int64_t{1} << 40;
        return boss;
    }

    FlightBench bench;
    std::vector<std::string> messages;
    std::vector<std::int64_t> checkpoints;
    std::vector<std::string> cues;
    std::int64_t haptics = 0;
};

// ---- Start and resumption

TEST(PrologueStart, AResumedRunHasTheLoadoutOfTheEarlierWaves) {
    struct Row {
        std::int64_t checkpoint;
        std::int64_t wave;
        Json ranks;
        std::int64_t level;
    };
    // The two tables differ only in W05, which the refraction card takes from rank 1 to 3. The run
    // level goes from 1 to 2 with it.
    const Json before_refraction = Json{{"W01", 1}, {"W05", 1}, {"W12", 1}};
    const Json after_refraction = Json{{"W01", 1}, {"W05", 3}, {"W12", 1}};
    const std::vector<Row> rows = {
        {-2, 0, Json{{"W01", 1}}, 1}, {0, 0, Json{{"W01", 1}}, 1}, {1, 1, Json{{"W01", 1}, {"W05", 1}}, 1},
        {2, 2, before_refraction, 1}, {3, 3, after_refraction, 2}, {4, 4, after_refraction, 2},
        {9, 4, after_refraction, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.checkpoint);
        PrologueBench p(row.checkpoint);
        Flight& f = p.flight();
        EXPECT_EQ(p.prologue().first_wave(), row.wave);
        EXPECT_EQ(f.wave_index, row.wave);
        EXPECT_EQ(weapon_table_json(f.weapon_ranks), row.ranks);
        EXPECT_EQ(f.run_level, row.level);
        EXPECT_EQ(p.prologue().phase, Prologue::Phase::FLIGHT);
        // PL01 at its neutral factors flies the base health and attack.
        EXPECT_EQ(f.player_max_hp, p.data().combat_points(p.data().constant("player_hp_base")));
        EXPECT_EQ(f.player_attack, p.data().combat_points(p.data().constant("player_atk_base")));
        // Level 2 marks the runs that start after the refraction wave. They must hold the card,
        // its break count and its effect, as if it had been picked in flight.
        const bool refracted = row.level == 2;
        EXPECT_EQ(f.weapon_breaks.get("W05", 0), refracted ? 1 : 0);
        EXPECT_EQ(f.upgrades.get(std::string(Prologue::RAY_ADVANCE), 0), refracted ? 1 : 0);
        if (refracted) {
            EXPECT_EQ(f.weapon_effects.get("W05"),
                      json_at(p.data().entry("weapon_upgrades", Prologue::RAY_ADVANCE), "effect"));
        }
        // The cockpit explanation belongs to wave 0 alone, at its wave tick 180.
        p.steps(Prologue::INTRO_TICKS - 1);
        EXPECT_TRUE(p.messages.empty());
        // Two steps take an ordinary wave to tick 181. In wave 0 the explanation suspends the
        // flight, so the clock stays at 180.
        p.steps(2);
        const bool explained = row.wave == 0;
        EXPECT_EQ(p.messages, explained ? std::vector<std::string>{"hud"} : std::vector<std::string>{});
        EXPECT_EQ(p.prologue().phase, explained ? Prologue::Phase::HUD : Prologue::Phase::FLIGHT);
        EXPECT_EQ(f.suspended, explained);
        EXPECT_EQ(f.tick, explained ? Prologue::INTRO_TICKS : Prologue::INTRO_TICKS + 1);
    }
}

// ---- The data it reads

TEST(PrologueData, ThePackagedDataHoldsEverythingThePrologueReads) {
    FlightBench bench(FlightBench::packaged_root());
    EXPECT_EQ(Prologue::missing_data(*bench.data), std::vector<std::string>{});
}

// The small rules table lacks most of the prologue's entries: each one it lacks is named, and
// nothing it has.
TEST(PrologueData, EachMissingEntryIsNamed) {
    FlightBench bench(FlightBench::rules_root());
    const FlightData& data = *bench.data;
    const std::vector<std::string> missing = Prologue::missing_data(data);
    EXPECT_FALSE(missing.empty());
    struct Row {
        const char* table;
        const char* id;
        const char* name;
    };
    const std::vector<Row> rows = {
        {"enemies", "E02", "enemies.E02"},
        {"enemies", "E13", "enemies.E13"},
        {"enemies", "B20", "enemies.B20"},
        {"chapters", "S01", "chapters.S01"},
        {"weapons", "W05", "weapons.W05"},
        {"weapons", "W12", "weapons.W12"},
        {"attacks", "A14", "attacks.A14"},
        {"attacks", "A15", "attacks.A15"},
        {"weapon_upgrades", "C1", "weapon_upgrades.C1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // What is expected is worked out from the table itself, so the rows stay right if the
        // small rules gain one of these entries. An empty object counts as missing.
        const Json& entry = data.entry(row.table, row.id);
        const bool present = entry.is_object() && !entry.empty();
        EXPECT_EQ(std::find(missing.begin(), missing.end(), row.name) == missing.end(), present);
    }
}

// Without the entries it reads the flagship keeps one point and a hit interval is one tick, so
// the last wave still ends in its counter-attack and the carrier's health divides by no zero.
TEST(PrologueData, MissingHealthAndIntervalsFallBackToOne) {
    FlightBench packaged(FlightBench::packaged_root());
    FlightBench rules(FlightBench::rules_root());
    const FlightData& data = *packaged.data;
    // The stored figure is in table units; combat_points turns it into the points that a health
    // bar holds, and the prologue has to apply the same conversion.
    const double hp = json_real(json_at(data.entry("boss_encounters", "S109"), "stats"), "hp", 0.0);
    EXPECT_EQ(Prologue::flagship_health(data), data.combat_points(hp));
    EXPECT_GT(Prologue::flagship_health(data), 1);
    // The interval is not in the weapon's own entry: it is looked up on the projectile, here PP05
    // for W05.
    EXPECT_EQ(Prologue::hit_interval(data, "W05"),
              json_int(data.entry("projectiles", "PP05"), "hit_interval", 0));
    // If the small rules had this entry, the fallback checked next would not be exercised.
    ASSERT_FALSE(rules.data->entry("boss_encounters", "S109").is_object());
    EXPECT_EQ(Prologue::flagship_health(*rules.data), 1);
    EXPECT_EQ(Prologue::hit_interval(*rules.data, "W05"), 1);
    // A weapon that is unknown to otherwise complete data takes the same fallback.
    EXPECT_EQ(Prologue::hit_interval(data, "W99"), 1);
}

// The locked cards beside the forced offers are complete cards the overlay can name, and no
// draw ever deals them.
TEST(PrologueData, TheLockedCardsHaveDetailsButNeverComeInADraw) {
    PrologueBench p(4);
    Flight& f = p.flight();
    for (const Prologue::LockedCards& locked : Prologue::LOCKED_UPGRADES) {
        for (const std::string_view card : locked.ids) {
            SCOPED_TRACE(std::string(card));
            const CardDetails details = f.option_details(card);
            EXPECT_FALSE(details.empty());
            EXPECT_FALSE(details.name.empty());
        }
    }
    // Upgrades may depend on the rank, so the pool is drawn at ranks 1 to 6 of both weapons.
    for (std::int64_t rank = 1; rank <= 6; ++rank) {
        f.weapon_ranks["W01"] = rank;
        f.weapon_ranks["W12"] = rank;
        const auto pool = f._weapon_upgrade_pool();
        EXPECT_FALSE(pool.contains("C1")) << rank;
        EXPECT_FALSE(pool.contains("W01_UP_CRIT")) << rank;
        // An empty pool would satisfy the two checks above without proving anything.
        EXPECT_FALSE(pool.empty());
    }
}

// ---- The damage floor

TEST(PrologueDamage, AHitCostsOneUnitAndNeverTakesTheAircraftBelowHalf) {
    struct Row {
        std::int64_t hp, max_hp, unit, amount;
    };
    const std::vector<Row> rows = {
        {100, 100, 10, 10},  // well above the floor: one unit
        {55, 100, 10, 5},    // near it: only down to the floor
        {50, 100, 10, 0},    // at it: nothing
        {30, 100, 10, 0},    // below it: nothing
        {51, 101, 10, 0},    // the floor of an odd maximum rounds up
        {52, 101, 10, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.hp) + "/" + std::to_string(row.max_hp));
        // The cost is the smaller of one unit and the distance to the floor, and never negative.
        // With 55 of 100 and a unit of 10 the floor is 50, so 5 are lost.
        EXPECT_EQ(Prologue::hit_amount(row.hp, row.max_hp, row.unit), row.amount);
    }
}

TEST(PrologueDamage, AtTheFloorAHitLeavesNoTrace) {
    for (const bool at_floor : {false, true}) {
        SCOPED_TRACE(at_floor);
        PrologueBench p(1);
        Flight& f = p.flight();
        // Adding one before halving rounds an odd maximum up, as the prologue's floor does: 101
        // gives 51.
        const std::int64_t floor = (f.player_max_hp + 1) / 2;
        f.player_hp = at_floor ? floor : f.player_max_hp;
        // Taken just before the hit, so that the later comparisons show what this hit changed and
        // nothing from the start of the flight.
        const std::int64_t hurts = f.hurt_events, until = f.contact_until, hit_at = f.player_hit_at;
        const std::size_t effects = f.fx.size();
        p.cues.clear();
        // The blow is as large as the whole health bar, yet away from the floor it costs one unit:
        // the incoming amount is ignored.
        f._damage(f.player_max_hp, "bullet");
        if (at_floor) {
            EXPECT_EQ(f.player_hp, floor);
            EXPECT_EQ(f.hurt_events, hurts);
            EXPECT_EQ(f.contact_until, until);
            EXPECT_EQ(f.player_hit_at, hit_at);
            EXPECT_EQ(f.fx.size(), effects);
            EXPECT_TRUE(p.cues.empty());
            EXPECT_EQ(p.haptics, 0);
        } else {
            EXPECT_EQ(f.player_hp, f.player_max_hp - p.data().combat_points(1.0));
            EXPECT_EQ(f.hurt_events, hurts + 1);
            EXPECT_EQ(p.count_cue("BT_PLAYER_HURT"), 1);
        }
    }
}

// ---- The black-hole demo

TEST(PrologueBlackHoles, EachOfTheTwoCastsBringsThreeMatrices) {
    PrologueBench p(2);
    Flight& f = p.flight();
    Prologue& script = p.prologue();
    // Two casts of 18 hulls and the 3 targets that follow the refraction card make 39. The wave
    // starts with an empty plan, because these arrive only when the script calls for them.
    EXPECT_EQ(f.wave_total, 39);
    EXPECT_TRUE(f.spawn_plan.empty());
    // The default of -1 makes a missing entry fail. Being due on the current tick means the first
    // black hole need not wait out an interval.
    EXPECT_EQ(f.weapon_due.get("W12", -1), f.run_tick);
    EXPECT_TRUE(script.can_launch_black_hole(f));

    ProjectileRecord hole;
    hole.owner = "W12";
    hole.pos = {5.0f, 400.0f};  // near the left edge: the matrices keep their margin
    for (std::int64_t cast = 0; cast < 2; ++cast) {
        SCOPED_TRACE(cast);
        f.spawn_plan.clear();
        // The tick is set by hand to give the due times a known base: 40, 106 and 172 for the
        // matrices of the first cast.
        f.tick = 40 + cast;
        script.black_hole_launched(f, hole);
        const std::string hull = cast == 0 ? "E18" : "E17";
        const Json& definition = p.data().entry("enemies", hull);
        const double radius = json_real(definition, "radius", 0.0);
        // A matrix is three columns 32 apart, so its outer hulls sit 32 from its centre. The hole
        // at x = 5 would push them off the field; the centre is held where the left column keeps
        // its radius plus 6.
        const double centre = 32.0 + radius + 6.0;
        ASSERT_EQ(f.spawn_plan.size(), 18u);
        std::vector<std::string> seen;
        for (const SpawnRef& request : f.spawn_plan) {
            EXPECT_EQ(request->enemy, hull);
            ASSERT_TRUE(request->array_squad);
            // Squad numbers run on from cast to cast: 0 to 2 for the first, 3 to 5 for the second.
            // Reusing them would merge matrices of different casts into one squad.
            const std::int64_t matrix = *request->array_squad - cast * 3;
            ASSERT_GE(matrix, 0);
            ASSERT_LT(matrix, 3);
            EXPECT_EQ(request->due, f.tick + 66 * matrix);
            EXPECT_TRUE(request->array_unit);
            EXPECT_EQ(request->array_speed, json_real(definition, "speed", 0.0));
            EXPECT_EQ(request->max_hp, p.data().combat_points(7.5));
            EXPECT_EQ(request->source_wave, 2);
            // The placement is turned back into grid steps, 32 across and 34 up. Row 0 starts a
            // radius plus 6 above the top edge and row 1 lies higher still, so whole numbers show
            // that the hulls are on the grid.
            const double column = (request->pos.x - (centre - 32.0)) / 32.0;
            const double row = (-radius - 6.0 - request->pos.y) / 34.0;
            EXPECT_NEAR(column, std::round(column), 1e-4);
            EXPECT_NEAR(row, std::round(row), 1e-4);
            seen.push_back(std::to_string(matrix) + ":" + std::to_string(std::lround(row)) + ":" +
                           std::to_string(std::lround(column)));
        }
        // Sorted keys bring duplicates together, so finding none means 18 different cells. They
        // run from 0:0:0 to 2:1:2, which fits 3 matrices of 2 rows and 3 columns.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen.front(), "0:0:0");
        EXPECT_EQ(seen.back(), "2:1:2");
    }
    EXPECT_EQ(script.black_hole_casts, 2);
    // A third cast is refused and brings nothing.
    EXPECT_FALSE(script.can_launch_black_hole(f));
    // The second cast's plan is emptied first, or its 18 hulls would hide whether the refused one
    // added anything.
    f.spawn_plan.clear();
    script.black_hole_launched(f, hole);
    EXPECT_TRUE(f.spawn_plan.empty());
}

TEST(PrologueBlackHoles, CastsAreGatedOnlyBeforeAndDuringTheDemo) {
    struct Row {
        std::int64_t wave, casts;
        bool shot_in_flight, allowed;
    };
    const std::vector<Row> rows = {
        {1, 0, false, false}, {2, 0, false, true}, {2, 1, false, true}, {2, 1, true, false},
        {2, 2, false, false}, {3, 2, true, true},  {4, 2, true, true},
    };
    // One flight serves all rows, so wave, casts and shots are written afresh for each. Without
    // the clearing, a hole from an earlier row would still count as in flight.
    PrologueBench p(2);
    Flight& f = p.flight();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.wave) + "/" + std::to_string(row.casts));
        f.wave_index = row.wave;
        p.prologue().black_hole_casts = row.casts;
        f.shots.clear();
        if (row.shot_in_flight) {
            auto hole = std::make_shared<ProjectileRecord>();
            // The owner is the only field set: a shot that belongs to W12 is enough to block the
            // next cast in wave 2.
            hole->owner = "W12";
            f.shots.push_back(hole);
        }
        EXPECT_EQ(p.prologue().can_launch_black_hole(f), row.allowed);
    }
}

TEST(PrologueBlackHoles, TheRefractionCardComesOnceAtHalfTheWaveAndBringsItsTargets) {
    PrologueBench p(2);
    Flight& f = p.flight();
    Prologue& script = p.prologue();
    // The casts are marked as done without flying them, which leaves the kill count as the
    // condition under test.
    script.black_hole_casts = 2;
    // Half of 39 is 19.5, so 19 kills are too few and 20 are enough.
    f.wave_kills = 19;
    script.advance(f, false);
    EXPECT_EQ(f.state, FlightState::flying);
    f.wave_kills = 20;
    // Gives the targets' due tick a known base: they must come 42 ticks later, at 542.
    f.tick = 500;
    script.advance(f, false);
    ASSERT_EQ(f.state, FlightState::upgrade);
    EXPECT_EQ(f.offer, std::vector<std::string>{std::string(Prologue::RAY_ADVANCE)});
    EXPECT_EQ(f.offer_source, "score");
    EXPECT_EQ(f.offer_wave_index, 2);
    // A ray already in the air and its running volley belong to the old rank. Choosing the card
    // must drop both and make W05 due at once, so that the next ray is a refracted one.
    auto ray = std::make_shared<ProjectileRecord>();
    ray->owner = "W05";
    f.shots.push_back(ray);
    f.active_volleys["W05"] = true;
    ASSERT_TRUE(f.choose(Prologue::RAY_ADVANCE));
    // A single card lifts the weapon by two ranks, from 1 to 3, to match the loadout of a run
    // resumed after this wave.
    EXPECT_EQ(f.weapon_ranks.get("W05", 0), 3);
    EXPECT_EQ(f.run_level, 2);
    EXPECT_TRUE(f.shots.empty());
    EXPECT_FALSE(f.active_volleys.contains("W05"));
    EXPECT_EQ(f.weapon_due.get("W05", -1), f.run_tick);
    ASSERT_EQ(f.spawn_plan.size(), 3u);
    std::vector<float> lanes;
    for (const SpawnRef& request : f.spawn_plan) {
        EXPECT_EQ(request->enemy, "E02");
        EXPECT_EQ(request->due, 500 + 42);
        EXPECT_EQ(request->max_hp, p.data().combat_points(34.0));
        // Lanes are kept as fractions of the width, so the check holds for any arena. They are
        // compared by index, so the order of the requests in the plan matters too.
        lanes.push_back(request->pos.x / f.arena.x);
    }
    EXPECT_NEAR(lanes[0], 0.38f, 1e-5);
    EXPECT_NEAR(lanes[1], 0.5f, 1e-5);
    EXPECT_NEAR(lanes[2], 0.62f, 1e-5);
    // Once taken it is never offered again.
    f.wave_kills = 30;
    script.advance(f, false);
    EXPECT_EQ(f.state, FlightState::flying);
}

// ---- The carrier demo

struct CarrierBench : PrologueBench {
    CarrierBench() : PrologueBench(3) {
        // Emptying the plan keeps the wave's own spawns away, so the carrier made here is the one
        // the script meets.
        flight().spawn_plan.clear();
        SpawnRequest request;
        request.enemy = "E13";
        request.pos = {180.0f, 300.0f};
        request.max_hp = 500;
        carrier = flight()._spawn_enemy(request);
        // The position is set again after the spawn, so that the tests start from this exact spot.
        // The appearance is dated back so that the entry ticks do not shield it from hits.
        carrier->pos = {180.0f, 300.0f};
        carrier->appearance_at = flight().run_tick - Flight::ENEMY_ENTRY_TICKS;
    }
    EnemyRef carrier;
};

TEST(PrologueCarrier, ItCannotBeHurtBeforeItsNoticeAndKeepsAPointWhileItWaits) {
    CarrierBench p;
    Flight& f = p.flight();
    Prologue& script = p.prologue();
    // Until the notice has been shown, a hit costs nothing at all.
    f._hurt_enemy(*p.carrier, 40, p.carrier->pos, "W01");
    EXPECT_EQ(p.carrier->hp, 500);
    EXPECT_EQ(script.approach_speed(*p.carrier, 20.0), Prologue::CARRIER_APPROACH_SPEED);

    // The notice adopts the carrier, suspends the flight and replaces its 500 points with the
    // health worked out from the present weapons. It is given once: a second call returns false.
    ASSERT_TRUE(script.introduce_carrier(f));
    EXPECT_EQ(script.carrier, p.carrier);
    EXPECT_EQ(script.phase, Prologue::Phase::CARRIER_NOTICE);
    EXPECT_TRUE(f.suspended);
    EXPECT_EQ(p.messages, std::vector<std::string>{"carrier"});
    EXPECT_EQ(p.carrier->max_hp, Prologue::_carrier_health(f));
    EXPECT_EQ(p.carrier->hp, p.carrier->max_hp);
    EXPECT_FALSE(script.introduce_carrier(f));
    // From the notice on, the carrier's own speed is passed through instead of the faster
    // approach.
    EXPECT_EQ(script.approach_speed(*p.carrier, 20.0), 20.0);
    script.confirm(f);
    EXPECT_EQ(script.phase, Prologue::Phase::FLIGHT);
    EXPECT_FALSE(f.suspended);

    // While it waits for its bays nothing takes its last point, and black holes let it be.
    EXPECT_TRUE(script.carrier_waiting(*p.carrier));
    // Ten times its health would destroy it; the damage is cut so that one point remains, and
    // further hits take nothing.
    f._hurt_enemy(*p.carrier, p.carrier->hp * 10, p.carrier->pos, "W01");
    EXPECT_EQ(p.carrier->hp, 1);
    f._hurt_enemy(*p.carrier, 50, p.carrier->pos, "W01");
    EXPECT_EQ(p.carrier->hp, 1);

    // Once each bay has launched twice it takes full damage and its bays shut.
    script.bay_launches = {2, 2};
    EXPECT_FALSE(script.carrier_waiting(*p.carrier));
    EXPECT_EQ(script.limit_carrier_damage(f, *p.carrier, 7), 7);
    // Starts the bays from an open phase so that their closing can be seen: sixty advances are
    // ample to reach the closed one.
    p.carrier->carrier_phase = 35;
    for (int i = 0; i < 60; ++i) script.advance_carrier(f);
    EXPECT_EQ(p.carrier->carrier_phase, Prologue::CARRIER_CLOSED_PHASE);
    // The carrier still has the single point it was left with, so this hit destroys it now that
    // the limit is gone.
    f._hurt_enemy(*p.carrier, 1000, p.carrier->pos, "W01");
    EXPECT_LE(p.carrier->hp, 0);
}

// A black hole over the waiting carrier leaves it be; once its bays are done it is caught.
TEST(PrologueCarrier, BlackHolesLetTheWaitingCarrierBe) {
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting);
        CarrierBench p;
        Flight& f = p.flight();
        Prologue& script = p.prologue();
        ASSERT_TRUE(script.introduce_carrier(f));
        script.confirm(f);
        if (!waiting) script.bay_launches = {2, 2};
        // The hole is placed right over the carrier, so distance cannot be the reason for not
        // catching it. Its serial and age are set by hand instead of being launched and flown.
        ProjectileRef hole = f._add_projectile(f.shots, "PP10", p.carrier->pos, {0.0f, -1.0f}, 10, 0,
                                               f._projectile_record("PP10"));
        hole->owner = "W12";
        hole->gravity_id = ++f.gravity_serial;
        hole->age = 12;
        f._update_black_holes();
        EXPECT_EQ(p.carrier->gravity_owner.has_value(), !waiting);
    }
}

// Before its notice the carrier comes down at 115 units a second at least, then at its own speed.
TEST(PrologueCarrier, ItHurriesInUntilItsNotice) {
    CarrierBench p;
    Flight& f = p.flight();
    p.carrier->pos = {180.0f, -80.0f};
    const double own = p.carrier->speed;
    // If the carrier's own speed were the higher one, both halves of the test would measure the
    // same pace.
    ASSERT_LT(own, Prologue::CARRIER_APPROACH_SPEED);
    float before = p.carrier->pos.y;
    p.steps(1);
    EXPECT_NEAR(p.carrier->pos.y - before, Prologue::CARRIER_APPROACH_SPEED / 60.0, 1e-3);
    // Setting the carrier directly marks the notice as given without suspending the flight, which
    // would stop the very motion measured next.
    p.prologue().carrier = p.carrier;
    before = p.carrier->pos.y;
    p.steps(1);
    EXPECT_NEAR(p.carrier->pos.y - before, own / 60.0, 1e-3);
    EXPECT_EQ(f.state, FlightState::flying);
}

TEST(PrologueCarrier, EachBayLaunchesTwiceAndABlockedBayProlongsTheDemo) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        CarrierBench p;
        Flight& f = p.flight();
        Prologue& script = p.prologue();
        ASSERT_TRUE(script.introduce_carrier(f));
        script.confirm(f);
        if (blocked) {
            // Six of its fighters already on their way: the bays cannot launch.
            for (int i = 0; i < 6; ++i) {
                auto request = std::make_shared<SpawnRequest>();
                request->enemy = "E19";
                request->due = 100000;
                request->carrier_serial = p.carrier->serial;
                f.spawn_plan.push_back(request);
            }
        }
        // Only the carrier's part of the script is advanced. The world does not step, so launched
        // fighters never arrive and nothing fires at the carrier. The ten extra ticks also show
        // that a bay stops at two launches.
        for (std::int64_t i = 0; i < Prologue::CARRIER_DEMO_TICKS + 10; ++i) script.advance_carrier(f);
        if (blocked) {
            EXPECT_EQ(script.bay_launches, (std::array<std::int64_t, 2>{0, 0}));
            EXPECT_TRUE(script.carrier_waiting(*p.carrier));
            // Once its fighters are gone from the plan the bays are free again, and two sortie
            // lengths are enough for the two launches each still owes.
            f.spawn_plan.clear();
            for (std::int64_t i = 0; i < 2 * EnemyCarrier::SORTIE_TICKS; ++i) script.advance_carrier(f);
        }
        EXPECT_EQ(script.bay_launches, (std::array<std::int64_t, 2>{2, 2}));
        EXPECT_FALSE(script.carrier_waiting(*p.carrier));
    }
}

TEST(PrologueCarrier, ItsHealthIsWhatTheWeaponsDealOverTheDemo) {
    CarrierBench p;
    Flight& f = p.flight();
    // Rounds already in the air count too: one from W01 and two from W12 here, which are the 1 and
    // the 2 in the sums below.
    for (const std::string weapon : {"W01", "W12", "W12"}) {
        auto shot = std::make_shared<ProjectileRecord>();
        shot->owner = weapon;
        f.shots.push_back(shot);
    }
    // The largest single hit: attack times the bonuses, rounded up, then doubled and rounded up
    // again if the weapon can score a critical at all. Rounding once at the end could give a
    // different total.
    const auto peak = [&](std::string_view weapon) {
        const std::int64_t rank = f.weapon_ranks.get(std::string(weapon), 1);
        double hit = std::ceil(static_cast<double>(f._weapon_attack(weapon, rank)) *
                               (1.0 + f.attribute_bonus) * f.run_attack_multiplier());
        if (f._weapon_critical_chance(weapon) > 0.0) hit = std::ceil(hit * 2.0 * f.run_critical_multiplier());
        return static_cast<std::int64_t>(hit);
    };
    const auto interval = [&](std::string_view weapon) {
        const std::string projectile = json_string(p.data().entry("weapons", weapon), "projectile", "");
        return json_int(p.data().entry("projectiles", projectile), "hit_interval", 0);
    };
    // Division that rounds up, so a started interval counts as a whole one: 167 ticks at one per
    // 30 give 6.
    const auto up = [](std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };
    const std::int64_t angles =
        static_cast<std::int64_t>(json_at(p.data().entry("weapons", "W01"), "angles").size());
    // The shot in the air, plus the volleys that fit into 167 ticks and one more, each with a shot
    // for every angle of the weapon.
    const std::int64_t cannon = peak("W01") * (1 + (up(167, f._primary_fire_interval()) + 1) * angles);
    // The ray hits once per interval for the whole time. On top come 12 percent of its peak,
    // rounded up, every 30 ticks.
    const std::int64_t ray = peak("W05") * up(167, interval("W05")) +
                             static_cast<std::int64_t>(std::ceil(peak("W05") * 0.12)) * up(167, 30);
    // Two holes in the air and those cast during the demo, each hitting once per interval over the
    // full 167 ticks.
    const std::int64_t hole =
        peak("W12") * (2 + up(167, f._secondary_fire_interval("W12"))) * up(167, interval("W12"));
    ASSERT_GT(interval("W05"), 0);
    ASSERT_GT(interval("W12"), 0);
    EXPECT_EQ(Prologue::_carrier_health(f), cannon + ray + hole);
}

// ---- The lessons

TEST(PrologueLessons, TheWorldStandsStillWhileTheLessonsRun) {
    for (const Prologue::Phase phase :
         {Prologue::Phase::HUD, Prologue::Phase::POSITIONING, Prologue::Phase::DRAG}) {
        SCOPED_TRACE(static_cast<int>(phase));
        PrologueBench p(0);
        Flight& f = p.flight();
        // The world needs something in it that could move; an empty field would stand still in any
        // case.
        ASSERT_TRUE(p.until([&] { return !f.enemies.empty(); }, 60));
        p.steps(20);
        p.prologue().phase = phase;
        // The drag lesson ends by distance from its origin. Putting the origin on the aircraft
        // makes that distance zero, so the phase cannot end during the thirty steps.
        p.prologue().drag_origin = f.player;
        f.pause(false);
        EXPECT_EQ(p.prologue().accepts_movement(), phase == Prologue::Phase::DRAG);
        // Both clocks are noted: if either ran on, whatever is timed by it would come early once
        // the lesson ends.
        const std::int64_t tick = f.tick, run_tick = f.run_tick;
        const Vec2 enemy = f.enemies.front()->pos;
        const std::size_t bullets = f.bullets.size(), shots = f.shots.size();
        p.steps(30);
        EXPECT_EQ(f.tick, tick);
        EXPECT_EQ(f.run_tick, run_tick);
        EXPECT_EQ(f.enemies.front()->pos, enemy);
        EXPECT_EQ(f.bullets.size(), bullets);
        EXPECT_EQ(f.shots.size(), shots);
    }
}

TEST(PrologueLessons, TheAircraftGlidesToTheLessonAndTheDragEndsItEightUnitsOn) {
    PrologueBench p(0);
    Flight& f = p.flight();
    Prologue& script = p.prologue();
    ASSERT_TRUE(p.until([&] { return script.phase == Prologue::Phase::HUD; }, 400));
    script.confirm(f);
    EXPECT_EQ(script.phase, Prologue::Phase::POSITIONING);
    // The goal is the middle of the player's area at two thirds of the arena's height, clamped
    // like any other position of the aircraft.
    const Vec2 destination = f._clamp_player({f.player_area.center().x, f.arena.y * 2.0f / 3.0f});
    const Vec2 start = f.player;
    p.steps(1);
    ASSERT_EQ(script.phase, Prologue::Phase::POSITIONING);
    // The glide is 4 units a tick, so the aircraft is seen to travel instead of jumping to the
    // goal.
    EXPECT_NEAR((f.player - start).length(), 4.0f, 1e-3);
    ASSERT_TRUE(p.until([&] { return script.phase == Prologue::Phase::DRAG; }, 400));
    // Compared exactly: the last step lands on the goal and neither overshoots nor stops just
    // short of it.
    EXPECT_EQ(f.player, destination);
    EXPECT_EQ(script.drag_origin, destination);
    EXPECT_EQ(p.messages, (std::vector<std::string>{"hud", "drag"}));

    // A narrower arena re-clamps the aircraft; the lesson measures from there.
    f.resize_arena({300.0f, 640.0f}, Rect2{{0.0f, 0.0f}, {300.0f, 640.0f}});
    EXPECT_EQ(script.drag_origin, f.player);
    const Vec2 origin = script.drag_origin;
    ASSERT_TRUE(f.begin_drag(0, {100.0f, 400.0f}));
    // Finger travel is multiplied by the drag gain, so dividing by it moves the aircraft itself by
    // 7.5 units, just under the 8 that end the lesson.
    f.drag_to({100.0f + 7.5f / static_cast<float>(f.drag_gain), 400.0f});
    p.steps(1);
    EXPECT_EQ(script.phase, Prologue::Phase::DRAG);
    // The finger's position is measured from where the drag began, so this makes 8.5 units in
    // total, not 7.5 and another 8.5.
    f.drag_to({100.0f + 8.5f / static_cast<float>(f.drag_gain), 400.0f});
    p.steps(1);
    EXPECT_EQ(script.phase, Prologue::Phase::FLIGHT);
    EXPECT_GE((f.player - origin).length(), 8.0f);
    EXPECT_EQ(p.messages, (std::vector<std::string>{"hud", "drag", "drag_done"}));
}

// ---- The flagship

TEST(PrologueFlagship, ItGlidesInAndSwaysASixthOfTheWidthBelowThePlayerAreasTop) {
    struct Row {
        float area_top;
        float nominal_top;
        float middle_y;  // by hand: max(0.34 x 640, area top - nominal top + 108)
    };
    const std::vector<Row> rows = {{0.0f, -60.0f, 217.6f}, {100.0f, -60.0f, 268.0f}, {40.0f, -90.0f, 238.0f}};
    PrologueBench p(4);
    Flight& f = p.flight();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.area_top);
        f.player_area = Rect2{{20.0f, row.area_top}, {320.0f, 640.0f - row.area_top}};
        // A bare record is enough, because the position depends only on the arena, the player's
        // area, the age and these two fields.
        EnemyRecord boss;
        boss.id = "B20";
        boss.start = {180.0f, -70.0f};
        boss.nominal_bounds = Rect2{{-60.0f, row.nominal_top}, {120.0f, 100.0f}};
        EXPECT_EQ(Prologue::flagship_position(f, boss, 0), boss.start);
        // The entry takes 120 ticks. With the area's top at 100 and a nominal top of -60 the
        // resting height is 100 + 60 + 108 = 268; with 0 and -60 it would be 168, so 217.6 wins.
        const Vec2 middle = Prologue::flagship_position(f, boss, 120);
        EXPECT_NEAR(middle.x, 180.0f, 1e-3);
        EXPECT_NEAR(middle.y, row.middle_y, 1e-3);
        const Vec2 halfway = Prologue::flagship_position(f, boss, 60);
        EXPECT_NEAR(halfway.y, (boss.start.y + row.middle_y) / 2.0f, 1e-3);
        // 0.7 x (1020 - 120) = 630 patrol units: a quarter past the fifth sway, the far right.
        EXPECT_NEAR(Prologue::flagship_position(f, boss, 1020).x, 180.0f + 360.0f / 6.0f, 1e-3);
        float widest = 0.0f;
        // These 480 ticks are 336 patrol units, nearly three sways of 120, so both extremes are
        // passed. The lower bound on the width shows that it really gets there.
        for (std::int64_t age = 120; age < 600; ++age) {
            const Vec2 at = Prologue::flagship_position(f, boss, age);
            EXPECT_NEAR(at.y, row.middle_y, 1e-3);
            widest = std::max(widest, std::abs(at.x - 180.0f));
        }
        EXPECT_LE(widest, 60.0f + 1e-3f);
        EXPECT_GT(widest, 59.0f);
    }
}

TEST(PrologueFlagship, ItHoldsForItsFansAndSwaysOnFromWhereItStopped) {
    PrologueBench p(4);
    Flight& f = p.flight();
    // Kept out of reach, because cannon hits add up to the counter-attack, which would break off
    // the cycle watched here.
    EnemyRecord& boss = p.flagship(false);
    const auto age = [&] { return f.tick - boss.born; };
    // At this point the tick with age 144 is still to come: the flagship stands where age 143 put
    // it.
    ASSERT_TRUE(p.until([&] { return age() == 120 + 24; }));
    const Vec2 held = boss.pos;
    // The salvo tick: two fans, the second 32 ticks later; the flagship holds until both are out.
    p.steps(1);
    EXPECT_EQ(boss.pos, held);
    std::vector<std::int64_t> due;
    for (const FireRef& request : f.fire_plan)
        if (request->owner.get() == &boss) due.push_back(request->due);
    ASSERT_EQ(due.size(), 1u);  // the first fan left at once
    EXPECT_EQ(due.front(), 120 + 24 + 32 + boss.born);
    // The second fan leaves at age 176, well within the forty ticks allowed.
    ASSERT_TRUE(p.until([&] { return !BossFleetAttacks::has_pending_rounds(f, boss); }, 40));
    // Held from the salvo tick to the second fan's: 33 ticks taken out of the sway's clock.
    EXPECT_EQ(boss.volley_delay, 33);
    EXPECT_EQ(boss.pos, held);
    p.steps(1);
    // The step has already moved the clock on, so the tick just flown has age() - 1. That is 177,
    // and 177 - 33 = 144 on the sway's clock. Without the delay the flagship would jump ahead by
    // the time it held.
    EXPECT_NEAR((boss.pos - Prologue::flagship_position(f, boss, age() - 1 - 33)).length(), 0.0f, 1e-3);
    // It stopped at clock 143 and goes on at 144.
    EXPECT_NEAR((held - Prologue::flagship_position(f, boss, 143)).length(), 0.0f, 1e-3);
    EXPECT_EQ(age() - 1 - 33, 144);
}

TEST(PrologueFlagship, ItsCycleFiresBeamsForeAndAftByTurns) {
    PrologueBench p(4);
    Flight& f = p.flight();
    EnemyRecord& boss = p.flagship(false);
    for (const std::int64_t cycle : {0, 1, 2}) {
        SCOPED_TRACE(cycle);
        // The entry's 120 ticks, whole cycles of 244 and 100 into the current one give ages 220,
        // 464 and 708.
        const std::int64_t queued_at = 120 + 244 * cycle + 100;
        ASSERT_TRUE(p.until([&] { return f.tick - boss.born == queued_at; }, 400));
        const std::int64_t warnings = p.count_cue("BT_BOSS_WARN");
        // Cleared right before the step, so that the beams found afterwards were queued by it and
        // not by an earlier cycle.
        f.enemy_hazards.clear();
        p.steps(1);
        EXPECT_EQ(p.count_cue("BT_BOSS_WARN"), warnings + 1);
        std::vector<std::string> ports;
        for (const HazardRef& hazard : f.enemy_hazards) {
            if (hazard->owner.get() != &boss) continue;
            ports.push_back(hazard->port_name);
            // The warning lasts 34 ticks and the beams 46, so they burn from 134 to 180 of the
            // cycle. The -1 undoes the step's own advance of the clock.
            EXPECT_EQ(hazard->begins, f.run_tick - 1 + 34);
            EXPECT_EQ(hazard->until - hazard->begins, 46);
        }
        const std::string pair = cycle % 2 == 0 ? "fore" : "aft";
        EXPECT_EQ(ports, (std::vector<std::string>{"port_" + pair, "starboard_" + pair}));
    }
}

TEST(PrologueFlagship, ItsAttackLeadCountsToTheNextFanOrBeam) {
    struct Row {
        std::int64_t age, ticks;
    };
    // By hand, with c = (age - 120) mod 244: 20 before the cycle, 0 while the beams burn
    // (134 <= c < 180), else the nearer of the fan at 24 and the beams at 134.
    const std::vector<Row> rows = {{0, 20},  {119, 20}, {120, 24}, {143, 1},  {144, 0},  {145, 109},
                                   {253, 1}, {254, 0},  {299, 0},  {300, 88}, {363, 25}, {364, 24}};
    // No flight is needed: both questions are answered from the age and the phase alone.
    Prologue script(4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.age);
        EXPECT_EQ(script.boss_attack_in(row.age), row.ticks);
    }
    // While it charges, the regular cycle is off: age 300 would otherwise give 88, and 144 would
    // start a salvo.
    script.phase = Prologue::Phase::CHARGE;
    EXPECT_EQ(script.boss_attack_in(300), 20);
    EXPECT_FALSE(script.boss_salvo_starts(144));
    script.phase = Prologue::Phase::FLIGHT;
    EXPECT_TRUE(script.boss_salvo_starts(144));
    EXPECT_TRUE(script.boss_salvo_starts(144 + 244));
    // The fan at 24 is counted from the end of the entry, so an age of 24 is still within the
    // glide and starts nothing.
    EXPECT_FALSE(script.boss_salvo_starts(24));
}

TEST(PrologueFlagship, OnlyCannonHitsCountAndTheFiftiethStartsTheCounterOnce) {
    PrologueBench p(4);
    Flight& f = p.flight();
    EnemyRecord& boss = p.flagship();
    Prologue& script = p.prologue();
    const std::int64_t max_hp = boss.max_hp;
    ASSERT_GT(max_hp, 0);

    // Freshly seen, it counts nothing.
    boss.appearance_at = f.run_tick;
    f._hurt_enemy(boss, 100, boss.pos, "W01");
    EXPECT_EQ(script.boss_hits, 0);
    boss.appearance_at = f.run_tick - Flight::ENEMY_ENTRY_TICKS;

    // Other weapons and statuses show their hit and nothing more.
    for (const std::string weapon : {"W05", "W12", ""}) {
        // An old value, so that a hit which failed to mark the flagship would be noticed.
        boss.hit_feedback_at = -1000;
        f._hurt_enemy(boss, max_hp, boss.pos, weapon);
        EXPECT_EQ(boss.hit_feedback_at, f.run_tick) << weapon;
        EXPECT_EQ(boss.hp, max_hp) << weapon;
        EXPECT_EQ(script.boss_hits, 0) << weapon;
    }
    // Each hit carries the flagship's full health, yet counts as one ten-thousandth of it.
    for (int hit = 1; hit <= 49; ++hit) f._hurt_enemy(boss, max_hp, boss.pos, "W01");
    EXPECT_EQ(script.boss_hits, 49);
    // The product is divided once, not hit by hit. With 1000 points, 49 hits take 49000 / 10000 =
    // 4; dividing for each hit would take 0 every time.
    EXPECT_EQ(boss.hp, max_hp - max_hp * 49 / 10000);
    EXPECT_EQ(script.phase, Prologue::Phase::FLIGHT);
    const std::int64_t warnings = p.count_cue("BT_BOSS_WARN");
    // A finger is on the screen as the counter begins; it must be let go, or the drag would go on
    // steering the aircraft.
    f.touch_id = 3;
    f._hurt_enemy(boss, max_hp, boss.pos, "W01");
    EXPECT_EQ(script.boss_hits, 50);
    EXPECT_EQ(script.phase, Prologue::Phase::CHARGE);
    EXPECT_EQ(script.boss.get(), &boss);
    EXPECT_EQ(script.elapsed, 0);
    EXPECT_EQ(f.touch_id, -1);
    EXPECT_EQ(p.count_cue("BT_BOSS_WARN"), warnings + 1);
    // The charge has begun, so a further hit neither counts nor warns again. Restarting it would
    // hold the prologue in its charge.
    f._hurt_enemy(boss, max_hp, boss.pos, "W01");
    EXPECT_EQ(script.boss_hits, 50);
    EXPECT_EQ(p.count_cue("BT_BOSS_WARN"), warnings + 1);
    EXPECT_GT(boss.hp, 0);
}

TEST(PrologueFlagship, TheCounterAttackChargesBeamsAndSendsTheAircraftHome) {
    for (const bool at_floor : {false, true}) {
        SCOPED_TRACE(at_floor);
        PrologueBench p(4);
        Flight& f = p.flight();
        EnemyRecord& boss = p.flagship();
        Prologue& script = p.prologue();
        // The amount does not matter, only the number of cannon hits.
        for (int hit = 0; hit < 50; ++hit) f._hurt_enemy(boss, 1, boss.pos, "W01");
        ASSERT_EQ(script.phase, Prologue::Phase::CHARGE);
        // One entry goes into each list, so that the first step of the charge can be seen to empty
        // them all.
        f.bullets.push_back(std::make_shared<ProjectileRecord>());
        f.shots.push_back(std::make_shared<ProjectileRecord>());
        f.fire_plan.push_back(std::make_shared<FireRequest>());
        f.enemy_hazards.push_back(std::make_shared<EnemyHazard>());
        f.queued_player_shots.push_back(std::make_shared<QueuedPlayerShot>());
        f.active_volleys["W01"] = true;
        const std::int64_t floor = (f.player_max_hp + 1) / 2;
        f.player_hp = at_floor ? floor : f.player_max_hp;
        const std::int64_t start = f.run_tick;

        // The first step clears the field and takes the wind-up of 120 down to 119. The run clock
        // goes on, unlike in the lessons.
        p.steps(1);
        EXPECT_TRUE(f.bullets.empty() && f.shots.empty() && f.fire_plan.empty() && f.enemy_hazards.empty() &&
                    f.queued_player_shots.empty() && f.active_volleys.empty());
        EXPECT_EQ(f.run_tick, start + 1);
        EXPECT_EQ(boss.attack_windup, 119);
        // That makes 119 ticks of charge; the next step is the 120th and fires.
        p.steps(118);
        EXPECT_EQ(script.phase, Prologue::Phase::CHARGE);
        p.cues.clear();
        const std::int64_t haptics = p.haptics;
        p.steps(1);
        EXPECT_EQ(script.phase, Prologue::Phase::BEAM);
        EXPECT_EQ(p.count_cue("WP_W04_START"), 1);
        // Unlike an ordinary hit, the beam shows its hurt cue, haptic and effect even at the
        // floor, where it takes no health.
        EXPECT_EQ(p.count_cue("BT_PLAYER_HURT"), 1);
        EXPECT_EQ(f.player_hit_at, f.run_tick);
        EXPECT_EQ(p.haptics, haptics + 1);
        EXPECT_EQ(f.player_hp, at_floor ? floor : f.player_max_hp - p.data().combat_points(1.0));
        if (at_floor) {
            EXPECT_TRUE(std::any_of(f.fx.begin(), f.fx.end(),
                                    [](const EffectRef& e) { return e->id == "FX_DAMAGE"; }));
        }
        // The beam burns for 30 ticks, to 150 since the start.
        p.steps(30);
        EXPECT_EQ(script.phase, Prologue::Phase::RETREAT);
        const Vec2 from = f.player;
        // The origin is kept as a fraction of the arena's width, not in units.
        EXPECT_NEAR(script.retreat_origin.x, from.x / f.arena.x, 1e-6);
        // The retreat takes 52 ticks, so one is left after these. 120 + 30 + 52 gives the 202
        // checked below.
        p.steps(51);
        EXPECT_EQ(script.phase, Prologue::Phase::RETREAT);
        EXPECT_TRUE(p.messages.empty());
        p.steps(1);
        EXPECT_EQ(script.phase, Prologue::Phase::RETURN);
        EXPECT_EQ(f.state, FlightState::finished);
        EXPECT_EQ(p.messages, std::vector<std::string>{"return"});
        EXPECT_EQ(f.run_tick - start, 202);
        EXPECT_NEAR(f.player.x, from.x, 1e-3);
        // The aircraft leaves straight down, to 64 units below the bottom edge.
        EXPECT_NEAR(f.player.y, f.arena.y + 64.0f, 1e-3);
        // A finished flight ignores further steps, so the run clock stands.
        p.steps(10);
        EXPECT_EQ(f.run_tick - start, 202);
    }
}

TEST(PrologueFlagship, ReducedEffectsKeepNoTrailAndASteadyTint) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        PrologueBench p(4, quiet);
        Flight& f = p.flight();
        EnemyRecord& boss = p.flagship();
        Prologue& script = p.prologue();
        // Thirty steps are enough to fill the trail to its limit when effects are on.
        p.steps(30);
        EXPECT_EQ(script.boss_trail.size(), quiet ? 0u : Prologue::BOSS_TRAIL_LIMIT);
        EXPECT_EQ(script.charge_color(boss, quiet).a, 0.0f);
        EXPECT_FALSE(script.charge_overlay(f, boss));
        // The hits are dealt without a step between them, so the charge begins with the next step
        // and the samples start at its first tick.
        for (int hit = 0; hit < 50; ++hit) f._hurt_enemy(boss, 1, boss.pos, "W01");
        std::vector<float> reds;
        for (int i = 0; i < 12; ++i) {
            p.steps(1);
            const Color tint = script.charge_color(boss, quiet);
            // The tint is equally strong in both modes; only its colour pulses, and reduced
            // effects hold that still.
            EXPECT_FLOAT_EQ(tint.a, 0.3f);
            reds.push_back(tint.r);
        }
        const auto [low, high] = std::minmax_element(reds.begin(), reds.end());
        if (quiet) {
            EXPECT_FLOAT_EQ(*low, *high);
            EXPECT_FLOAT_EQ(*high, Color::from_hex("#FF5360").r);
        } else {
            // Twelve ticks must show a clear change in red, so that a pulse too faint to see does
            // not pass.
            EXPECT_GT(*high - *low, 0.2f);
        }
        ASSERT_TRUE(script.charge_overlay(f, boss));
        EXPECT_NEAR(script.charge_overlay(f, boss)->second, 0.3, 1e-6);
        // A resize empties the trail.
        f.resize_arena({f.arena.x, f.arena.y - 40.0f}, Rect2{{0.0f, 0.0f}, {f.arena.x, f.arena.y - 40.0f}});
        EXPECT_TRUE(script.boss_trail.empty());
    }
}

}  // namespace
}  // namespace tolvane
