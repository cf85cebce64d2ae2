/*
 * Checks how damage lands on an enemy and what follows from it. The resistance tests call the pure
 * calculations on bare records. The others run a real flight and call its hit steps directly, so
 * nothing moves or strikes unless the test asks: `wait` only advances the clocks, and poison or
 * burn deals damage only when `_strike_statuses` is called. From a hit the path leads through hit
 * points, cues and effects to kill counts, wave completion and death bursts. Random draws are
 * checked by advancing a copy of the flight's generator and comparing the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "enemy_fire_support.h"
#include "flight/resistance.h"
#include "hits_support.h"

namespace tolvane {
namespace {

using testing::HitBench;

// Resistance is clamped to 0.4 and weakness to -0.15, so 0.6 still lets 600 of 1000 through and
// -0.3 adds no more than 150. The result is a whole number, at least 1 for a hit that had any
// points, while a hit of 0 stays 0.
TEST(Resistance, FactorsClampWeaknessAndResistance) {
    struct Case {
        const char* what;
        Json resistances;
        std::int64_t amount;
        const char* weapon;
        double attribute;
        const char* element;
        const char* kind;
        std::int64_t expected;
    };
    // In the element share row the attribute 0.05 is already part of the amount, so the fire share
    // is 0.05 / 1.05, about 4.76 %. Fire resistance 0.4 removes 1.905 % of 100000, leaving 98095.
    // A given kind overrides this split: the typed row takes thunder's 0.4 off the whole 1000.
    const Case cases[] = {
        {"no resistances, typed", Json::object(), 1000, "W01", 0.0, "", "fire", 1000},
        {"resistance past the clamp", Json{{"fire", 0.6}}, 1000, "W09", 0.0, "", "", 600},
        {"weakness past the clamp", Json{{"ice", -0.3}}, 1000, "W06", 0.0, "", "", 1150},
        {"element share", Json{{"fire", 0.4}}, 100000, "W01", 0.05, "火", "", 98095},
        {"no weapon, no share", Json{{"fire", 0.4}}, 1000, "", 0.05, "火", "", 1000},
        {"typed hit", Json{{"thunder", 0.4}}, 1000, "W01", 0.05, "火", "thunder", 600},
        {"unknown weapon is physical", Json{{"physical", 0.25}}, 1000, "W02", 0.0, "", "", 750},
        {"at least one point", Json{{"physical", 0.4}}, 1, "W01", 0.0, "", "", 1},
        {"nothing to resist", Json{{"physical", 0.4}}, 0, "W01", 0.0, "", "", 0},
    };
    for (const Case& c : cases) {
        EnemyRecord enemy;
        enemy.resistances = c.resistances;
        EXPECT_EQ(Resistance::damage(enemy, c.amount, c.weapon, c.attribute, c.element, c.kind), c.expected)
            << c.what;
    }
}

// The resistance is held between 0 and 0.5: 0.8 cuts 60 ticks to 30, not 12, and -1.0 does not
// lengthen the effect. Even a duration of 0 comes back as one tick.
TEST(Resistance, ControlResistanceCutsAtMostHalfAndLeavesATick) {
    struct Case {
        double resistance;
        std::int64_t duration;
        std::int64_t expected;
    };
    for (const Case& c : {Case{0.0, 60, 60}, Case{0.25, 60, 45}, Case{0.8, 60, 30}, Case{-1.0, 60, 60},
                          Case{0.5, 1, 1}, Case{0.5, 0, 1}}) {
        EnemyRecord enemy;
        enemy.control_resistance = c.resistance;
        EXPECT_EQ(Resistance::control_ticks(enemy, c.duration), c.expected)
            << c.resistance << " " << c.duration;
    }
    // Weapon ids and element names are looked up separately, and an element name without a damage
    // type of its own falls back to physical.
    EXPECT_EQ(Resistance::weapon_type("W08"), "thunder");
    EXPECT_EQ(Resistance::element_type("毒"), "poison");
    EXPECT_EQ(Resistance::element_type("水"), "physical");
}

// The age is counted from `appearance_at` in run ticks. At age 89 the hit leaves no trace at all,
// neither damage nor cue nor effect; at age 90 it lands in full.
TEST(EnemyDamage, AnEnteringEnemyIsSparedUntilItsNinetiethTick) {
    HitBench bench;
    Flight& f = *bench.flight;
    EnemyRecord& e = bench.enemy();
    e.appearance_at = f.run_tick;
    bench.wait(89);
    f._hurt_enemy(e, 100, e.pos, "W01");
    EXPECT_EQ(e.hp, 1000);
    EXPECT_TRUE(bench.cues.empty());
    EXPECT_TRUE(f.fx.empty());
    bench.wait(1);
    f._hurt_enemy(e, 100, e.pos, "W01");
    EXPECT_EQ(e.hp, 900);
    EXPECT_TRUE(bench.played("BT_HIT"));
    EXPECT_EQ(e.hit_feedback_at, f.run_tick);
}

// With 150 hit points the first hit of 100 leaves 50 and the second kills, so one enemy shows both
// cue paths. The cue group is the enemy's serial, which keeps the hits on different enemies apart.
TEST(EnemyDamage, HitCuesAndTheKillingHit) {
    HitBench bench;
    Flight& f = *bench.flight;
    EnemyRecord& e = bench.enemy("E_A", 150);
    f._hurt_enemy(e, 100, e.pos, "W04");
    ASSERT_EQ(bench.cues.size(), 1u);
    EXPECT_EQ(bench.cues[0].id, "WP_W04_HIT");
    EXPECT_EQ(bench.cues[0].group, std::to_string(e.serial));
    EXPECT_DOUBLE_EQ(bench.cues[0].gain, -5.0);
    bench.cues.clear();
    f._hurt_enemy(e, 100, e.pos, "W04");
    // The killing hit plays the kill cue only.
    ASSERT_EQ(bench.cues.size(), 1u);
    EXPECT_EQ(bench.cues[0].id, "BT_AIRCRAFT_KILL");
    EXPECT_EQ(f.kills, 1);
    EXPECT_EQ(f.wave_kills, 1);
    EXPECT_EQ(f.last_kill_at, f.run_tick);
    EXPECT_EQ(f.wave_kill_counts[f.wave_index], 1);
    ASSERT_FALSE(f.fx.empty());
    EXPECT_EQ(f.fx.back()->marker, "debris");

    // A given hit cue also plays on the kill.
    bench.cues.clear();
    // The explicit cue is the exception to the rule above: it is played first and the kill cue
    // follows, while the weapon's default hit cue is dropped on a kill.
    EnemyRecord& gold = bench.enemy("E_A", 10);
    f._hurt_enemy(gold, 100, gold.pos, "W11", true, "", "WP_W11_GOLD_HIT");
    ASSERT_EQ(bench.cues.size(), 2u);
    EXPECT_EQ(bench.cues[0].id, "WP_W11_GOLD_HIT");
    EXPECT_EQ(bench.cues[1].id, "BT_AIRCRAFT_KILL");
}

// One large hit must not skip the second phase. A boss that still has that phase ahead stops at 1
// hit point instead of 1000 - 10000 = -9000, so it lives until the phase check can switch it.
TEST(EnemyDamage, ThePhaseHoldKeepsOneHitPoint) {
    HitBench bench;
    Flight& f = *bench.flight;
    struct Case {
        const char* what;
        std::int64_t phase;
        bool began_this_tick;
        bool returning_as_mini;
        std::int64_t phase_percent;
        std::int64_t expected_hp;
    };
    const Case cases[] = {
        {"phase 1 is held", 1, false, false, 50, 1},
        {"phase 2 begun this tick is held", 2, true, false, 50, 1},
        {"phase 2 begun earlier dies", 2, false, false, 50, -9000},
        {"a returning mini-boss is not held", 1, false, true, 50, -9000},
        {"no reachable phase 2 dies", 1, false, false, 0, -9000},
    };
    for (const Case& c : cases) {
        EnemyRecord& boss = bench.enemy("B01", 1000);
        boss.definition["phase_percent"] = c.phase_percent;
        boss.phase = c.phase;
        // The phase start is kept in wave ticks, so it is compared with `tick` and not with
        // `run_tick`. The hold still covers the tick of the switch, when further hits may land,
        // and ends one tick later.
        if (c.phase == 2) boss.phase_started_at = c.began_this_tick ? f.tick : f.tick - 1;
        if (c.returning_as_mini) boss.mini_attack = Json{{"count", 1}};
        f._hurt_enemy(boss, 10000, boss.pos, "W01");
        EXPECT_EQ(boss.hp, c.expected_hp) << c.what;
    }
}

// A poison strike is 16 % of the hit, 160 of 1000, and one application is spent after five
// strikes. The 400 ticks run well past its end, so a strike too many would be counted as well.
TEST(EnemyDamage, PoisonStrikesItsCountAndKeepsItsCadence) {
    HitBench bench;
    Flight& f = *bench.flight;
    EnemyRecord& e = bench.enemy("E_A", 100000);
    f._poison_enemy(e, 1000, "W06");  // 160 per poison tick
    EXPECT_TRUE(bench.played("EL_POISON_APPLY"));
    std::int64_t strikes = 0;
    for (int i = 0; i < 400; ++i) {
        const std::int64_t before = e.hp;
        // Statuses are struck once per run tick and before the clock moves, as a second call or a
        // skipped tick would distort the count.
        f._strike_statuses(e);
        if (e.hp < before) {
            EXPECT_EQ(before - e.hp, 160);
            ++strikes;
        }
        bench.wait(1);
    }
    EXPECT_EQ(strikes, 5);

    // Refreshed every 20 ticks it keeps its first cadence, never ends, and a weaker refresh
    // keeps the stronger damage and its weapon.
    EnemyRecord& other = bench.enemy("E_A", 100000);
    f._apply_poison(other, 50, "W12");
    const std::int64_t start = f.run_tick;
    std::vector<std::int64_t> struck;
    for (int i = 0; i < 400; ++i) {
        // The refresh comes every 20 ticks, sooner than the 36 between strikes. If it restarted
        // the interval, the poison would never strike at all.
        if (i % 20 == 0) f._apply_poison(other, 10, "W06");
        const std::int64_t before = other.hp;
        f._strike_statuses(other);
        if (other.hp < before) struck.push_back(f.run_tick - start);
        bench.wait(1);
    }
    // Eleven strikes fit because 11 * 36 = 396 is inside the 400 ticks and the twelfth would fall
    // on 432. Without the refreshes the poison would have stopped at five.
    ASSERT_EQ(struck.size(), 11u);
    for (std::size_t i = 0; i < struck.size(); ++i)
        EXPECT_EQ(struck[i], 36 * static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(json_int(other.poison, "damage", 0), 50);
    EXPECT_EQ(json_string(other.poison, "weapon", ""), "W12");
}

TEST(EnemyDamage, BurnsStrikeThroughTheirLastTick) {
    HitBench bench;
    Flight& f = *bench.flight;
    EnemyRecord& e = bench.enemy("E_A", 100000);
    f._burn_enemy(e, 90, 7, "W09");
    EXPECT_TRUE(bench.played("EL_BURN_APPLY"));
    // The default of -1 lies outside the valid range 0 to 3, so a missing variant fails the check
    // instead of passing as variant 0.
    const int variant = static_cast<int>(json_int(e.burning, "fire_variant", -1));
    EXPECT_GE(variant, 0);
    EXPECT_LE(variant, 3);
    // With an end that excluded tick 90 there would be two strikes; with a burn that outlived its
    // duration the 200 ticks would show more than three.
    std::int64_t strikes = 0;
    for (int i = 0; i < 200; ++i) {
        const std::int64_t before = e.hp;
        f._strike_statuses(e);
        if (e.hp < before) ++strikes;
        bench.wait(1);
    }
    EXPECT_EQ(strikes, 3);  // ticks 30, 60 and 90, the last one inclusive
}

// Control resistance shortens the freeze only: 0.8 is capped at half, so 60 ticks become 30, while
// the wait before the next freeze keeps its full 180. The impulse is set beforehand to show that
// freezing clears it, leaving the hull at its anchor.
TEST(EnemyDamage, FreezeAndThaw) {
    HitBench bench;
    Flight& f = *bench.flight;
    EnemyRecord& e = bench.enemy();
    e.control_resistance = 0.8;
    e.ice_impulse = {10.0f, 0.0f};
    f._freeze_enemy(e, 60, 180);
    EXPECT_EQ(e.frozen_until, f.run_tick + 30);
    EXPECT_EQ(e.freeze_ready_at, f.run_tick + 180);
    EXPECT_TRUE(e.freeze_visual_active);
    EXPECT_EQ(e.freeze_anchor, e.pos);
    EXPECT_EQ(e.ice_impulse, Vec2{});
    EXPECT_TRUE(bench.played("EL_FREEZE"));
    // Dying frozen thaws first: the ice shatters before the wreck.
    f._hurt_enemy(e, 5000, e.pos, "W06");
    EXPECT_FALSE(e.freeze_visual_active);
    // The size is asserted first because `size() - 2` is unsigned and would wrap around on a
    // shorter list.
    ASSERT_GE(f.fx.size(), 2u);
    EXPECT_EQ(f.fx[f.fx.size() - 2]->marker, "ice_shatter");
    EXPECT_EQ(f.fx.back()->marker, "debris");
}

// A chance of 1.0 freezes without consulting the generator, and a shot without a critical chance
// draws nothing either. An extra draw here would shift the later results of the same seed, which
// is why the whole set of streams is compared.
TEST(EnemyDamage, ACertainFreezeAndANoCriticalShotDrawNothing) {
    HitBench bench;
    Flight& f = *bench.flight;
    // Without the attribute bonus the damage equals the shot's attack, so 1000 - 100 gives exactly
    // 900.
    f.attribute_bonus = 0.0;
    EnemyRecord& e = bench.enemy();
    ProjectileRecord shot;
    shot.owner = "W06";
    shot.attack = 100;
    shot.data = std::make_shared<const Json>(Json{{"freeze_ticks", 40}, {"freeze_chance", 1.0}});
    const SeededStreams before = f.rng;
    f._resolve_weapon_hit(shot, e);
    EXPECT_EQ(f.rng, before);
    EXPECT_EQ(e.hp, 900);
    EXPECT_EQ(e.frozen_until, f.run_tick + 40);
    EXPECT_EQ(e.freeze_ready_at, f.run_tick + 120);

    // A critical chance draws one number of the crit stream per hit.
    EnemyRecord& other = bench.enemy();
    // Unlike the freeze, a critical hit draws even when its chance is 1.0. The factor 3.0 turns
    // 100 into 300, leaving 700 of 1000.
    shot.data = std::make_shared<const Json>(Json{{"crit_chance", 1.0}, {"crit_damage", 3.0}});
    SeededStreams expected = f.rng;
    expected.draw(Stream::crit, 10000);
    f._resolve_weapon_hit(shot, other);
    EXPECT_EQ(f.rng, expected);
    EXPECT_EQ(other.hp, 700);
    EXPECT_TRUE(bench.played("BT_CRIT"));
}

// A kill is credited to the wave the enemy came from, not to the open one. Wave 0 goes from 1 to
// its total of 2, which completes it and grants one pending upgrade, while the open wave's own
// counter stays at 0.
TEST(EnemyDamage, AKillOfAnEarlierWaveCompletesItAtItsTotal) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.wave_index = 1;
    f.wave_totals[0] = 2;
    f.wave_kill_counts[0] = 1;
    EnemyRecord& straggler = bench.enemy("E_A", 10);
    straggler.source_wave = 0;
    f._hurt_enemy(straggler, 100, straggler.pos, "W01");
    EXPECT_EQ(f.wave_kill_counts[0], 2);
    EXPECT_EQ(f.wave_kills, 0);
    EXPECT_EQ(f.completed_waves.count(0), 1u);
    EXPECT_EQ(f.pending_wave_upgrades, 1);
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

using testing::HitBench;

// The follow-ups of one weapon hit of 1000 points (no attribute, no run multipliers).
TEST(WeaponHits, FollowUpsByTheShotsSpec) {
    // Each row fires one shot with `spec` as its data at an enemy of `hp` points, then `check`
    // reads the flight, the enemy and the shot. The large hit points make the target survive; the
    // row with 10 is meant to kill.
    struct Case {
        const char* what;
        const char* owner;
        Json spec;
        std::int64_t hp;
        std::function<void(const Flight&, const EnemyRecord&, const ProjectileRecord&)> check;
    };
    const Case cases[] = {
        {"a ray burns a survivor at 12 % for 72 ticks", "W05", Json::object(), 100000,
         [](const Flight& f, const EnemyRecord& e, const ProjectileRecord&) {
             EXPECT_EQ(json_int(e.burning, "damage", 0), 120);
             EXPECT_EQ(json_int(e.burning, "until", 0), f.run_tick + 72);
             EXPECT_EQ(json_string(e.burning, "weapon", ""), "W05");
             EXPECT_FALSE(e.ray_burn_until.has_value());
         }},
        {"an evolved ray that kills leaves flames", "W05", Json{{"evolved", true}}, 10,
         [](const Flight& f, const EnemyRecord&, const ProjectileRecord&) {
             const bool flames = std::any_of(f.fx.begin(), f.fx.end(),
                                             [](const EffectRef& x) { return x->marker == "ray_burn"; });
             EXPECT_TRUE(flames);
         }},
        {"an ice hit pushes a survivor, at most 72", "W06", Json{{"impact_push", 500}}, 100000,
         [](const Flight&, const EnemyRecord& e, const ProjectileRecord&) {
             // The requested push of 500 is cut to a length of 72. Its direction is the shot's,
             // which flies towards negative y.
             EXPECT_NEAR(e.ice_impulse.length(), 72.0f, 0.001f);
             EXPECT_LT(e.ice_impulse.y, 0.0f);
         }},
        {"a poisoning shot poisons at 16 %", "W09", Json{{"poison", true}}, 100000,
         [](const Flight&, const EnemyRecord& e, const ProjectileRecord&) {
             EXPECT_EQ(json_int(e.poison, "damage", 0), 160);
             EXPECT_EQ(json_string(e.poison, "weapon", ""), "W09");
         }},
        {"a carried burn burns at its factor", "W09",
         Json{{"carry_burn_ticks", 90}, {"carry_burn_factor", 0.3}}, 100000,
         [](const Flight& f, const EnemyRecord& e, const ProjectileRecord&) {
             EXPECT_EQ(json_int(e.burning, "damage", 0), 300);
             EXPECT_EQ(json_int(e.burning, "until", 0), f.run_tick + 90);
         }},
        {"a growing shot grows up to 1.5", "W01", Json{{"grow_on_hit", 0.4}}, 100000,
         [](const Flight&, const EnemyRecord&, const ProjectileRecord& s) {
             EXPECT_DOUBLE_EQ(s.growth_scale, 1.4);
         }},
        {"a matrix side beam deals a fifth", "W04", Json{{"matrix_auxiliary", true}}, 100000,
         [](const Flight&, const EnemyRecord& e, const ProjectileRecord&) { EXPECT_EQ(e.hp, 100000 - 200); }},
        // The drones' rule deals the shot's attack as it is (the drone tests cover the rest).
        {"a drone shot is the drones' own", "W01", Json::object(), 100000,
         [](const Flight&, const EnemyRecord& e, const ProjectileRecord&) {
             EXPECT_EQ(e.hp, 100000 - 1000);
         }},
    };
    for (const Case& c : cases) {
        HitBench bench;
        Flight& f = *bench.flight;
        f.attribute_bonus = 0.0;
        EnemyRecord& e = bench.enemy("E_A", c.hp);
        ProjectileRecord shot;
        shot.owner = c.owner;
        shot.attack = 1000;
        shot.dir = {0.0f, -1.0f};
        shot.data = std::make_shared<const Json>(c.spec);
        // The label selects the drone path: a row whose `what` contains "drone" gets a drone id.
        // Rewording a label can therefore change what its row tests.
        if (std::string(c.what).find("drone") != std::string::npos) shot.drone_id = "D01";
        f._resolve_weapon_hit(shot, e);
        // The checks run inside a function that does not know its row, so the trace adds the row's
        // label to any failure.
        SCOPED_TRACE(c.what);
        c.check(f, e, shot);
    }
}

// The element is drawn before the target's state matters, so the stream advances equally whether
// the enemy is alive or dead. The dead enemy then takes neither damage nor status.
TEST(WeaponHits, ARandomElementDrawsOnceEvenOnADeadEnemy) {
    HitBench bench;
    Flight& f = *bench.flight;
    EnemyRecord& dead = bench.enemy("E_A", 0);
    ProjectileRecord shot;
    shot.owner = "W01";
    SeededStreams expected = f.rng;
    const std::int64_t pick = expected.draw(Stream::element, 4);
    f._resolve_random_element(shot, dead, 1000);
    EXPECT_EQ(f.rng, expected);
    // The drawn number indexes the elements in this order, so reordering them would change what a
    // given seed produces.
    EXPECT_EQ(shot.last_element, (std::array<const char*, 4>{"fire", "thunder", "ice", "poison"}[pick]));
    EXPECT_EQ(dead.hp, 0);
    EXPECT_TRUE(dead.burning.empty());
    EXPECT_TRUE(dead.poison.empty());

    // On a live enemy each element adds its extra hit and its status.
    for (int i = 0; i < 12; ++i) {
        // A fresh enemy each time keeps earlier statuses and damage out of the sums. The seed
        // decides the element, so the expectations branch on it: thunder adds half of the 1000
        // points, the others a quarter, and poison ticks at 16 %.
        EnemyRecord& e = bench.enemy("E_A", 100000);
        f._resolve_random_element(shot, e, 1000);
        const std::string element = shot.last_element;
        if (element == "thunder") {
            EXPECT_EQ(e.hp, 100000 - 500);
        } else {
            EXPECT_EQ(e.hp, 100000 - 250) << element;
        }
        if (element == "fire") {
            EXPECT_EQ(json_int(e.burning, "damage", 0), 250);
        } else if (element == "ice") {
            EXPECT_TRUE(e.frozen_until.has_value());
        } else if (element == "poison") {
            EXPECT_EQ(json_int(e.poison, "damage", 0), 160);
        }
    }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Only the E16 and E20 hulls leave anything behind. A poison pattern replaces the four rounds with
// one zone, and being an array unit or dying during the victory delay suppresses both. Rows that
// omit `zones` and `state` expect no zone in a flight still under way.
TEST(EnemyDamage, SmallHullsBurstFourRoundsWhenDestroyed) {
    struct Case {
        const char* what;
        const char* model;
        bool array_unit;
        const char* pattern;
        std::size_t rounds;
        std::size_t zones = 0;
        FlightState state = FlightState::flying;
    };
    const Case cases[] = {
        {"E16 bursts", "E16", false, "", 4},
        {"E20 bursts", "E20", false, "", 4},
        {"an array unit does not", "E16", true, "", 0},
        {"a poison array unit leaves no zone", "E16", true, "poison", 0},
        {"a poison pattern fires no rounds and leaves one zone", "E20", false, "poison", 0, 1},
        {"a poison E16 leaves one zone", "E16", false, "poison", 0, 1},
        {"any other hull does nothing", "E_A", false, "", 0},
        {"nothing during the victory delay", "E16", false, "", 0, 0, FlightState::victory},
        {"no zone during the victory delay", "E16", false, "poison", 0, 0, FlightState::victory},
    };
    for (const Case& c : cases) {
        // The enemy-fire tables, whose rounds have a cap to fly under.
        testing::FireBench bench;
        Flight& f = *bench.flight;
        // Whatever the flight already holds is removed, so the counts below belong to this death
        // alone.
        f.bullets.clear();
        f.enemy_hazards.clear();
        EnemyRecord& e = *bench.enemy(c.model, {180.0f, 200.0f});
        e.hp = 10;
        e.array_unit = c.array_unit;
        e.death_pattern = c.pattern;
        // The burst goes through the fire budget, so the reservations are noted first and must be
        // the same afterwards: rounds that left are no longer reserved.
        const std::int64_t reserved = f.ordinary_fire.reserved_shots;
        f.state = c.state;
        f._hurt_enemy(e, 100, e.pos, "W01");
        ASSERT_EQ(f.bullets.size(), c.rounds) << c.what;
        EXPECT_EQ(f.ordinary_fire.reserved_shots, reserved) << c.what << ": nothing stays reserved";
        ASSERT_EQ(f.enemy_hazards.size(), c.zones) << c.what;
        for (const HazardRef& zone : f.enemy_hazards) {
            EXPECT_EQ(zone->mode, HazardMode::poison) << c.what;
            EXPECT_EQ(zone->target, e.pos) << c.what;
            EXPECT_EQ(zone->begins, f.run_tick) << c.what;
            EXPECT_EQ(zone->damage, 65) << c.what;
            // The zone has no owner, as the enemy that left it is already destroyed.
            EXPECT_FALSE(zone->owner) << c.what;
        }
        for (const ProjectileRef& round : f.bullets) {
            // The rounds fly along the diagonals, where both components are sqrt(0.5), about
            // 0.707, in size. Taking absolute values lets one check serve all four directions.
            EXPECT_NEAR(std::fabs(round->dir.x), std::sqrt(0.5f), 1e-5f) << c.what;
            EXPECT_NEAR(std::fabs(round->dir.y), std::sqrt(0.5f), 1e-5f) << c.what;
            EXPECT_NEAR((round->pos - e.pos).length(), 14.5664f, 0.01f) << c.what;
        }
    }
}

// Under a chapter's fire budget the four rounds of a death burst go out together or not at all.
TEST(EnemyDamage, ABurstTheFireBudgetRefusesIsDroppedWhole) {
    struct Case {
        const char* what;
        std::int64_t already_fired;
        std::size_t rounds;
    };
    const Case cases[] = {
        {"room for four", 2, 4},
        {"one round short of room", 3, 0},
    };
    for (const Case& c : cases) {
        testing::FireBench bench("C25");  // a band of 6 rounds a second
        Flight& f = *bench.flight;
        f.bullets.clear();
        EnemyRecord& e = *bench.enemy("E16", {180.0f, 200.0f});
        // The case means something only if the budget governs this enemy; otherwise the burst
        // would not be held to the six rounds.
        ASSERT_TRUE(f.ordinary_fire.manages(e));
        // Reserving and then committing turns the rounds into fired ones inside the current
        // window. With 2 of them the burst makes 2 + 4 = 6 and fits; with 3 it would make 7 and is
        // refused whole, rather than cut to three rounds.
        ASSERT_TRUE(f.ordinary_fire.reserve(f.run_tick, c.already_fired));
        f.ordinary_fire.commit(f.run_tick, c.already_fired);
        e.hp = 10;
        f._hurt_enemy(e, 100, e.pos, "W01");
        EXPECT_EQ(f.bullets.size(), c.rounds) << c.what;
        EXPECT_EQ(f.ordinary_fire.reserved_shots, 0) << c.what;
        // A refused burst leaves the window as it was; a fired one counts all four.
        ASSERT_TRUE(f.ordinary_fire.reserve(f.run_tick, 0));
        // The window ends at 2 + 4 = 6 for the fired burst and stays at 3 for the refused one.
        EXPECT_EQ(f.ordinary_fire.shots_in_window(), c.already_fired + static_cast<std::int64_t>(c.rounds))
            << c.what;
    }
}

}  // namespace
}  // namespace tolvane
