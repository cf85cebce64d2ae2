// Making rounds: the attack of a round from its source and factor, the shared record, and the
// marks an enemy's round carries (bounce rules, draw scale, short rounds, muzzle flash, cue).

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "enemy_fire_support.h"

namespace tolvane {
namespace {

using testing::FireBench;

TEST(EnemyRounds, ARoundsAttackIsItsSourceScaledByTheFactorHalvesUp) {
    struct Row {
        std::int64_t source;
        Json factor;
        std::int64_t attack;
    };
    // The largest 64-bit value is about 9.2e18. Half of it times 1000000 is about 4.6e24, and
    // dividing by 1000 still leaves 4.6e21, so the last row must end at the limit rather than wrap
    // to a negative attack.
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::vector<Row> rows = {
        {1, 400, 1},                // 0.4 rounds down, then the least attack is 1
        {3, 500, 2},                // 1.5 rounds up
        {1000, 1500, 1500},         //
        {7, 999, 7},                // 6.993
        {10, -250, 1},              // a negative factor reads as 0
        {10, 5.0e12, 10000},        // a factor above 1000000 reads as 1000000
        {10, "strong", 10},         // a factor that is no number reads as 1000
        {most / 2, 1000000, most},  // a product beyond 64 bits saturates
    };
    for (const Row& row : rows) {
        FireBench bench;
        Flight& flight = *bench.flight;
        const auto spec = std::make_shared<const Json>(Json{{"speed", 60.0}, {"factor", row.factor}});
        // The attack is source times factor over 1000, rounded to the nearest whole number with
        // halves going up, then raised to at least 1. For 3 and 500 that is 1500 / 1000 = 1.5,
        // which becomes 2.
        const ProjectileRef round =
            flight._add_projectile(flight.bullets, "BPX", {10.0f, 10.0f}, {0.0f, 1.0f}, row.source, 1, spec);
        EXPECT_EQ(round->attack, row.attack) << row.source << " x " << row.factor;
    }
}

TEST(EnemyRounds, ARoundWithoutSpecSharesItsTableRecordAndReadsItsMotionOnce) {
    FireBench bench;
    Flight& flight = *bench.flight;
    // No spec is passed here, so the round takes its record from the projectile table by id. The
    // trailing 3 is the number of hits it can make, checked below as hits_left.
    const ProjectileRef a = flight._add_projectile(flight.shots, "PP01", {5.0f, 6.0f}, {0.0f, -1.0f}, 10, 3);
    const ProjectileRef b = flight._add_projectile(flight.bullets, "BP02", {5.0f, 6.0f}, {0.0f, 1.0f}, 10);
    const ProjectileRef c = flight._add_projectile(flight.bullets, "BP02", {5.0f, 6.0f}, {0.0f, 1.0f}, 10);
    // These compare addresses, not contents: two equal copies would fail. Rounds without a spec
    // point into the table itself, so changing a record through one of them would change it for
    // the others as well.
    EXPECT_EQ(b->data.get(), c->data.get());
    EXPECT_EQ(b->data.get(), &flight.data().entry("projectiles", "BP02"));
    EXPECT_EQ(b->motion.kind, RoundMotionKind::sine);
    EXPECT_DOUBLE_EQ(b->motion.amplitude, 8.0);
    EXPECT_DOUBLE_EQ(b->motion.cycle, 40.0);
    // The source of 10 comes out as 8, so the table's factor is applied even without a spec; with
    // halves rounded up, a factor from 750 to 849 gives this result.
    EXPECT_EQ(b->attack, 8);
    EXPECT_FALSE(b->friendly);
    EXPECT_EQ(b->side, RoundSide::enemy);
    EXPECT_TRUE(a->friendly);
    EXPECT_EQ(a->side, RoundSide::player);
    EXPECT_EQ(a->hits_left, 3);
    // The current position, the prior one and the line all begin at the spawn point, so a new
    // round has no travel behind it before its first step.
    EXPECT_EQ(a->pos, a->prior);
    EXPECT_EQ(a->pos, a->line);
    EXPECT_EQ(flight.shots.size(), 1u);
    EXPECT_EQ(flight.bullets.size(), 2u);
}

TEST(EnemyRounds, AnEnemysRoundCarriesItsModelsBounceRulesAndItsOwnersMarks) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef enemy = bench.enemy("E_T", {100.0f, 100.0f});
    // A nonzero carrier serial on the owner is what marks its round as a tracer. The boss further
    // down is left without one, and its round is not marked.
    enemy->carrier_serial = 4;
    // This is a copy by value, and the spec below is a second one. Comparing the two after the
    // shot shows whether firing wrote into the caller's record.
    const Json original = flight.data().entry("projectiles", "BP_BIG");
    const auto spec = std::make_shared<const Json>(original);
    const ProjectileRef round =
        flight._emit_attack_bullet(*enemy, "BP_BIG", {100.0f, 110.0f}, {0.0f, 1.0f}, spec, true);
    ASSERT_TRUE(round);
    // The rules win over the caller's spec, which stays as it was.
    EXPECT_EQ(json_int(*round->data, "side_bounces", 0), 2);
    // The parsed motion has to agree with the merged record, so the bounce rules must be in place
    // before the motion is read from it.
    EXPECT_EQ(round->motion.side_bounces, 2);
    EXPECT_DOUBLE_EQ(round->motion.speed, 90.0);
    EXPECT_EQ(*spec, original);
    EXPECT_EQ(round->owner_serial, enemy->serial);
    EXPECT_TRUE(round->carrier_tracer);
    EXPECT_TRUE(round->short_round);
    EXPECT_DOUBLE_EQ(round->enemy_visual_scale, 1.0);
    EXPECT_EQ(round->attack, 150);
    // Asked for, the flash shows at the round's start; the cue names the owner, 8 dB down.
    ASSERT_EQ(flight.fx.size(), 1u);
    EXPECT_EQ(flight.fx[0]->marker, "enemy_muzzle");
    EXPECT_EQ(flight.fx[0]->pos, (Vec2{100.0f, 110.0f}));
    EXPECT_EQ(flight.fx[0]->limit, 8);
    ASSERT_EQ(bench.cues.size(), 1u);
    EXPECT_EQ(bench.cues[0].id, "BT_ENEMY_FIRE");
    EXPECT_EQ(bench.cues[0].group, std::to_string(enemy->serial));
    EXPECT_DOUBLE_EQ(bench.cues[0].gain, -8.0);
    // Another model keeps the round as it is.
    const EnemyRef boss = bench.enemy("B_T", {200.0f, 100.0f});
    const ProjectileRef plain = flight._emit_attack_bullet(*boss, "BP_BIG", {0.0f, 0.0f}, {0.0f, 1.0f}, spec);
    // This compares the pointers: with no rules to merge, the round shares the caller's spec
    // instead of holding a copy.
    EXPECT_EQ(plain->data, spec);
    EXPECT_FALSE(plain->carrier_tracer);
}

TEST(EnemyRounds, BossesAndMiniBossesFireLargeRoundsAndGroundUnitsNoShortRounds) {
    struct Row {
        const char* model;
        CombatRole role;
        bool ground;
        double scale;
        bool short_round;
    };
    // Either the mini role or the boss model is enough for the 1.5 scale, and both also rule out a
    // short round. A tank counts as ordinary, and being a ground unit takes away the short round
    // without touching the scale.
    const std::vector<Row> rows = {
        {"E_T", CombatRole::normal, false, 1.0, true}, {"E_T", CombatRole::tank, false, 1.0, true},
        {"E_T", CombatRole::mini, false, 1.5, false},  {"B_T", CombatRole::normal, false, 1.5, false},
        {"E_T", CombatRole::normal, true, 1.0, false},
    };
    for (const Row& row : rows) {
        FireBench bench;
        Flight& flight = *bench.flight;
        const EnemyRef enemy = bench.enemy(row.model, {100.0f, 100.0f});
        // Role and ground are set after the spawn and before the shot, because the scale and the
        // short mark are worked out from the owner as it is when it fires.
        enemy->combat_role = row.role;
        enemy->ground = row.ground;
        EXPECT_DOUBLE_EQ(flight._enemy_shot_scale(*enemy), row.scale);
        const ProjectileRef round = flight._emit_attack_bullet(*enemy, "BP01", enemy->pos, {0.0f, 1.0f},
                                                               flight._projectile_record("BP01"));
        EXPECT_DOUBLE_EQ(round->enemy_visual_scale, row.scale);
        EXPECT_EQ(round->short_round, row.short_round);
        // Its spacing radius: the sprite's width x 2 x its scale x 0.25.
        EXPECT_DOUBLE_EQ(round->spacing_radius, 8.0 * 2.0 * row.scale * 0.25);
    }
}

TEST(EnemyRounds, AtTheBulletCapNothingIsFiredShownOrHeard) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef enemy = bench.enemy("E_T", {100.0f, 100.0f});
    const auto spec = flight._projectile_record("BP01");
    // Fifty-nine rounds leave one free place under the cap of 60. The next call fills it and asks
    // for a flash, which is the single effect counted below.
    for (int i = 0; i < 59; ++i)
        ASSERT_TRUE(flight._emit_attack_bullet(*enemy, "BP01", enemy->pos, {0.0f, 1.0f}, spec));
    EXPECT_TRUE(flight._emit_attack_bullet(*enemy, "BP01", enemy->pos, {0.0f, 1.0f}, spec, true));
    const std::size_t cues = bench.cues.size();
    // At the cap the call returns null, so a caller must check the result before using the round.
    // The refusal comes before any flash or cue is made.
    EXPECT_FALSE(flight._emit_attack_bullet(*enemy, "BP01", enemy->pos, {0.0f, 1.0f}, spec, true));
    EXPECT_FALSE(flight._emit_enemy_bullet("BP01", enemy->pos, {0.0f, 1.0f}, 5));
    EXPECT_EQ(flight.bullets.size(), 60u);
    EXPECT_EQ(flight.fx.size(), 1u);
    EXPECT_EQ(bench.cues.size(), cues);
    // Player shots have no cap of their own here: the callers check theirs.
    EXPECT_TRUE(flight._add_projectile(flight.bullets, "BP01", enemy->pos, {0.0f, 1.0f}, 5));
}

TEST(EnemyRounds, NoMuzzleFlashUnderReducedEffectsOrInAFullEffectList) {
    FireBench bench;
    Flight& flight = *bench.flight;
    const EnemyRef enemy = bench.enemy("E_T", {100.0f, 100.0f});
    const auto spec = flight._projectile_record("BP01");
    flight.reduced_effects = true;
    flight._emit_attack_bullet(*enemy, "BP01", enemy->pos, {0.0f, 1.0f}, spec, true);
    EXPECT_TRUE(flight.fx.empty());
    flight.reduced_effects = false;
    // The list is empty at this point, so the loop fills it exactly to its limit. Reduced effects
    // are off again, which leaves the full list as the one reason for a missing flash.
    for (std::size_t i = 0; i < Flight::FX_LIMIT; ++i) flight.fx.push_back(std::make_shared<EffectRecord>());
    flight._emit_attack_bullet(*enemy, "BP01", enemy->pos, {0.0f, 1.0f}, spec, true);
    EXPECT_EQ(flight.fx.size(), Flight::FX_LIMIT);
    // Both shots are still heard: leaving out the flash does not silence the cue.
    EXPECT_EQ(bench.count_cues("BT_ENEMY_FIRE"), 2);
}

TEST(EnemyRounds, ASalvosRoundCarriesTheDamageTypeOfItsAttackAndTheAttacksOwnFactorAndSpeed) {
    FireBench bench;
    Flight& flight = *bench.flight;
    bench.attack("A_FAN5", {{"first", 0},
                            {"period", 90},
                            {"count", 1},
                            {"pattern", "FAN"},
                            {"projectile", "BP01"},
                            {"projectile_factor", 2500},
                            {"projectile_speed", 30.0}});
    bench.enemy("E_T", {180.0f, 100.0f});
    // A negative result means nothing was fired in time. The assertion has to stop the test there,
    // since the next line reads the first bullet.
    ASSERT_GE(bench.tick_until_fired(), 0);
    const ProjectileRecord& round = *flight.bullets[0];
    EXPECT_EQ(json_string(*round.data, "damage_type", ""), "fire");
    // The attack's factor of 2500 replaces the table's 1000: a source of 100 gives 100 x 2500 /
    // 1000 = 250, where the table's factor would give 100.
    EXPECT_EQ(round.attack, 250);
    EXPECT_DOUBLE_EQ(round.motion.speed, 30.0);
    // The table's record is left as it was.
    EXPECT_EQ(json_int(flight.data().entry("projectiles", "BP01"), "factor", 0), 1000);
}

}  // namespace
}  // namespace tolvane
