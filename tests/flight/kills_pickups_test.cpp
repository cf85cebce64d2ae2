/*
 * Checks how a flight books kills as board score, combo and experience, how pickups are drawn,
 * fall and get collected, and which closed waves owe upgrades. The tests take the flight from a
 * fresh HitBench, set its state directly, call its underscore methods and read the fields back.
 * Kills go either through _hurt_enemy or straight into _record_kill. Time moves with bench.wait
 * or, for falling pickups, with repeated _update_pickups calls, so the order of waits and calls
 * decides the expected numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "hits_support.h"

namespace tolvane {
namespace {

using testing::HitBench;

TEST(KillScore, TwelveKillsInOneComboGiveTheBoardAndTheExperience) {
    HitBench bench;
    Flight& f = *bench.flight;
    // Experience is measured as growth of score_progress, so the starting value must be read
    // before the first kill.
    const std::int64_t progress = f.score_progress;
    for (int i = 0; i < 12; ++i) {
        EnemyRecord& e = bench.enemy("E_A", 1);
        f._hurt_enemy(e, 10, e.pos, "W01");
        bench.wait(180);  // the last tick that still continues the combo
    }
    EXPECT_EQ(f.kills, 12);
    EXPECT_EQ(f.kill_score, 1200);
    // Combo bonuses grow by 10 per kill up to 100: kills 2 to 11 add 10 + 20 + ... + 100 = 550,
    // and the twelfth adds another 100. With 12 x 100 for the kills, experience gains 1200 + 650 =
    // 1850.
    EXPECT_EQ(f.combo_score, 650);
    EXPECT_EQ(f.combo, 12);
    EXPECT_EQ(f.score_progress - progress, 1850);
    EXPECT_EQ(f.incentive_kills["E_A"], 12);
    EXPECT_EQ(f.incentive_categories["regular"], 12);
    EXPECT_EQ(f.incentive_weapon_kills["W01"], 12);

    // One tick too late starts a new combo without a bonus.
    bench.wait(1);
    // The loop already waited 180 ticks after its last kill, so this one comes 181 ticks after it.
    EnemyRecord& late = bench.enemy("E_A", 1);
    f._hurt_enemy(late, 10, late.pos, "W02");
    EXPECT_EQ(f.combo, 1);
    EXPECT_EQ(f.combo_score, 650);
    EXPECT_FALSE(f.incentive_weapon_kills.contains("W02"));
}

TEST(KillScore, KindsOfKillAndWeightedCombos) {
    struct Kill {
        const char* model;
        CombatRole role;
        double weight;
        // A negative credit leaves the base experience to the kill itself; 0 removes that base but
        // not the combo share.
        double xp_credit;
    };
    struct Case {
        const char* what;
        std::vector<Kill> kills;
        std::int64_t kill_score;
        std::int64_t combo_score;
        std::int64_t experience;
    };
    // In the last case the board treats light kills as whole ones: 5 x 100, plus combo bonuses of
    // 10 + 20 + 30 + 40 = 100. Experience uses the weights: 4 x 25 + 100 = 200 for the bases, plus
    // 10 when the weighted combo goes from 1 to 2, giving 210.
    const Case cases[] = {
        {"an elite", {{"E_WIDE", CombatRole::elite, 1.0, -1.0}}, 200, 0, 200},
        {"a boss", {{"B01", CombatRole::normal, 1.0, -1.0}}, 1000, 0, 1000},
        {"a mini-boss counts 500 on the board, its base in experience",
         {{"E_A", CombatRole::mini, 1.0, -1.0}},
         500,
         0,
         100},
        {"a credit of 0 still earns its combo share",
         {{"E_A", CombatRole::normal, 1.0, -1.0}, {"E_A", CombatRole::normal, 1.0, 0.0}},
         200,
         10,
         110},
        {"four light kills earn no combo experience, a fifth earns C(2) - C(1)",
         {{"E_A", CombatRole::normal, 0.25, -1.0},
          {"E_A", CombatRole::normal, 0.25, -1.0},
          {"E_A", CombatRole::normal, 0.25, -1.0},
          {"E_A", CombatRole::normal, 0.25, -1.0},
          {"E_A", CombatRole::normal, 1.0, -1.0}},
         500,
         100,
         210},
    };
    for (const Case& c : cases) {
        HitBench bench;
        Flight& f = *bench.flight;
        const std::int64_t progress = f.score_progress;
        for (const Kill& k : c.kills) {
            EnemyRecord& e = bench.enemy(k.model, 1);
            e.combat_role = k.role;
            e.combo_credit = k.weight;
            e.xp_credit = k.xp_credit;
            f._record_kill(e, "W01");
            // One tick apart keeps the kills of a case in the same combo.
            bench.wait(1);
        }
        EXPECT_EQ(f.kill_score, c.kill_score) << c.what;
        EXPECT_EQ(f.combo_score, c.combo_score) << c.what;
        EXPECT_EQ(f.score_progress - progress, c.experience) << c.what;
    }
}

TEST(KillScore, AKillCountsForItsCatalogueModelAndItsMedalKind) {
    struct Case {
        const char* id;
        CombatRole role;
        bool boss;
        const char* tier;
        const char* model;
        const char* kind;
    };
    // For E_A the role picks both the model and the kind, so a mini counts as E21. With the boss
    // flag set, the id stays B01 even under the mini role, and the tier names the kind.
    const Case cases[] = {
        {"E_A", CombatRole::normal, false, "", "E_A", "regular"},
        {"E_A", CombatRole::tank, false, "", "tank_E_A", "heavy"},
        {"E_A", CombatRole::mini, false, "", "E21", "elite"},
        {"GV02", CombatRole::normal, false, "", "GV02", "ground"},
        {"B01", CombatRole::mini, true, "miniboss", "B01", "miniboss"},
        {"B01", CombatRole::normal, true, "boss", "B01", "boss"},
    };
    for (const Case& c : cases) {
        HitBench bench;
        Flight& f = *bench.flight;
        EnemyRecord& e = bench.enemy(c.id, 1);
        e.combat_role = c.role;
        e.boss = c.boss;
        e.definition["tier"] = c.tier;
        f._record_kill(e, "W03");
        // Comparing the whole object also proves that no second key was counted. The extra
        // parentheses keep the macro from splitting the braces at their comma.
        EXPECT_EQ(f.incentive_kills, (Json{{c.model, 1}})) << c.id;
        EXPECT_EQ(f.incentive_categories, (Json{{c.kind, 1}})) << c.id;
        EXPECT_EQ(f.incentive_weapon_kills, (Json{{"W03", 1}})) << c.id;
    }
}

TEST(KillScore, ComboExperienceSumsTheBonusesAndSharesTheNext) {
    HitBench bench;
    const Flight& f = *bench.flight;
    struct Case {
        double kills;
        double expected;
    };
    // A fraction takes its share of the next bonus: 2.5 kills give 10 + 0.5 x 20 = 20, and 1.25
    // give 0.25 x 10 = 2.5.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 10}, Case{3, 30}, Case{11, 550}, Case{12, 650},
                          Case{13, 750}, Case{2.5, 20}, Case{1.25, 2.5}})
        EXPECT_DOUBLE_EQ(f._combo_experience(c.kills), c.expected) << c.kills;
}

TEST(Pickups, EveryKillDrawsThePickupStreamOnce) {
    for (double chance : {0.0, 0.03}) {
        HitBench bench;
        Flight& f = *bench.flight;
        f.drop_chance = chance;
        f.pickups.clear();
        for (int i = 0; i < 40; ++i) {
            // The copy predicts the draws without advancing the flight's own streams, so it must
            // be taken before the kill.
            SeededStreams expected = f.rng;
            // The draw happens even at chance 0, which keeps the stream in step whatever the
            // chance is; 0.03 of 10000 is 300.
            const bool drops = expected.draw(Stream::pickup, 10000) < (chance > 0.0 ? 300 : 0);
            // A drop uses a second draw, which the copy must repeat for the streams to match
            // afterwards.
            if (drops) expected.draw(Stream::pickup, 2);
            const std::size_t before = f.pickups.size();
            EnemyRecord& e = bench.enemy("E_A", 1, {2.0f, 900.0f});
            f._hurt_enemy(e, 10, e.pos, "W01");
            EXPECT_EQ(f.rng, expected) << chance;
            EXPECT_EQ(f.pickups.size(), before + (drops ? 1u : 0u));
            if (drops) {
                // Placed inside the arena, not air-dropped.
                EXPECT_EQ(f.pickups.back()->pos, (Vec2{14.0f, f.arena.y - 14.0f}));
                EXPECT_FALSE(f.pickups.back()->airdrop);
            }
        }
        if (chance == 0.0) {
            EXPECT_TRUE(f.pickups.empty());
        }
    }
}

TEST(Pickups, FallExpireAndAirDropsOnlyLeaveAtTheBottom) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.pickups.clear();
    // Equal positions mean no sweep, and x 340 is far from both pickups, so neither is collected
    // while falling.
    f.player = f.player_before_drag = {340.0f, 600.0f};
    f._spawn_pickup("PK_SPEED", {20.0f, -400.0f});
    f._airdrop_pickup("PK_HEALTH", 0.1);
    ASSERT_EQ(f.pickups.size(), 2u);
    EXPECT_EQ(f.pickups[1]->pos, (Vec2{36.0f, -16.0f}));
    EXPECT_TRUE(f.pickups[1]->airdrop);
    // One update short of 720, the first pickup's lifetime. At 55 units per second and 60 updates
    // per second it has fallen about 659 units, to y 259, so it expires in mid-fall.
    for (int i = 0; i < 719; ++i) f._update_pickups();
    ASSERT_EQ(f.pickups.size(), 2u);
    EXPECT_NEAR(f.pickups[0]->pos.y, -400.0f + 719.0f * 55.0f / 60.0f, 0.05f);
    f._update_pickups();
    ASSERT_EQ(f.pickups.size(), 1u);
    EXPECT_EQ(f.pickups[0]->id, "PK_HEALTH");
    // The bound ends the loop even if the air-drop never leaves.
    for (int i = 0; i < 100 && !f.pickups.empty(); ++i) f._update_pickups();
    EXPECT_TRUE(f.pickups.empty());
}

TEST(Pickups, TouchingCollectsByKind) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.pickups.clear();
    f.player = f.player_before_drag = {180.0f, 300.0f};
    // The chance pickup copies this value into drop_chance.
    f.drop_chance_after_pickup = 0.03;
    f._spawn_pickup("PK_CHANCE", {180.0f, 299.0f});
    f._update_pickups();
    EXPECT_TRUE(f.pickups.empty());
    EXPECT_DOUBLE_EQ(f.drop_chance, 0.03);
    EXPECT_TRUE(bench.played("IT_SPEED"));
    // Must be an assertion that stops the test, because back() on an empty container is undefined.
    ASSERT_FALSE(f.fx.empty());
    EXPECT_EQ(f.fx.back()->id, "FX_PICKUP");

    // Without a medkit for this receipt the medical pickup keeps falling.
    f._spawn_pickup("PK_MEDICAL", {180.0f, 299.0f});
    f._update_pickups();
    EXPECT_EQ(f.pickups.size(), 1u);
    EXPECT_FALSE(f.medical_ready);
}

TEST(Pickups, ASweepOfThePlayerCollectsWhatItPassed) {
    for (bool moved : {false, true}) {
        HitBench bench;
        Flight& f = *bench.flight;
        f.pickups.clear();
        f.player_before_drag = moved ? Vec2{180.0f, 420.0f} : Vec2{180.0f, 300.0f};
        f.player = {180.0f, 300.0f};
        f.swept_drag = moved;
        // Lies 60 units from the final position but on the path from y 420 to 300, so it is
        // reached only when the drag is swept.
        f._spawn_pickup("PK_SPEED", {180.0f, 360.0f});
        f._update_pickups();
        EXPECT_EQ(f.pickups.empty(), moved) << moved;
    }
}

TEST(Pickups, AMedkitThatFailsToBeWrittenIsTriedOncePerSecond) {
    HitBench bench;
    Flight& f = *bench.flight;
    PilotProfile& profile = bench.attach_profile(Json{{"carry_medkit", true}, {"medkits", 2}});
    // Makes sure the refusal below comes from the failed write and not from a missing medkit.
    ASSERT_TRUE(profile.medkit_available(f.run_id));
    // Every save write fails.
    bench.user_data->set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    EXPECT_FALSE(f._collect_pickup("PK_MEDICAL"));
    EXPECT_EQ(f.medkit_retry_at, f.run_tick + Flight::MEDKIT_RETRY_TICKS);
    bench.wait(59);
    EXPECT_FALSE(f._collect_pickup("PK_MEDICAL"));
    // The retry tick has not moved, so this call made no new attempt; another failed write would
    // have pushed it a full interval ahead.
    EXPECT_EQ(f.medkit_retry_at, f.run_tick + 1);
    bench.user_data->set_fault_hook({});
    // Reaches the retry tick exactly, which is already enough for a new attempt.
    bench.wait(1);
    EXPECT_TRUE(f._collect_pickup("PK_MEDICAL"));
    EXPECT_TRUE(f.medical_ready);
}

TEST(Pickups, AFireRateGainShrinksThePendingWaits) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.fire_rate_bonus = 0.0;
    f.fire_due = f.run_tick + 10;
    f.wing_due = static_cast<double>(f.run_tick) + 5.0;
    f.weapon_due["W03"] = f.run_tick + 30;
    f.weapon_pause_until["W03"] = f.run_tick + 20;
    // Waits scale by 1 / 1.25 = 0.8, so 10 ticks become 8 and 5 become 4.
    f._gain_fire_rate(0.25);
    EXPECT_DOUBLE_EQ(f.fire_rate_bonus, 0.25);
    EXPECT_EQ(f.fire_due, f.run_tick + 8);
    EXPECT_DOUBLE_EQ(f.wing_due, static_cast<double>(f.run_tick) + 4.0);
    EXPECT_EQ(f.weapon_due["W03"], f.run_tick + 28);  // the rest of 20 keeps; 10 becomes 8
}

TEST(Pickups, AWeaponsCriticalChanceStaysWithinItsCap) {
    HitBench bench;
    Flight& f = *bench.flight;
    struct Case {
        double chance;
        double multiplier;
        double expected;
    };
    // The product is held between 0 and 1: 0.8 x 2 = 1.6 becomes 1, and 0.3 x -1 becomes 0.
    for (const Case& c :
         {Case{0.0, 1.0, 0.0}, Case{0.3, 2.0, 0.6}, Case{0.8, 2.0, 1.0}, Case{0.3, -1.0, 0.0}}) {
        f.weapon_effects["WX"] = Json{{"crit_chance", c.chance}, {"crit_chance_multiplier", c.multiplier}};
        EXPECT_DOUBLE_EQ(f._weapon_critical_chance("WX"), c.expected) << c.chance << " x " << c.multiplier;
    }
}

TEST(WaveClose, AChapterOfFiveWavesOwesCardsForItsFirstFourAtMost) {
    HitBench bench;
    Flight& f = *bench.flight;
    f.chapter["waves"] = Json::array({"A", "B", "C", "D", "E"});
    f.pickups.clear();
    for (std::int64_t i = 0; i < 5; ++i) f._complete_wave(i);
    // Wave 2 is already in completed_waves, so repeating it adds no second upgrade. Index 4, the
    // last wave, added none either.
    f._complete_wave(2);
    EXPECT_EQ(f.pending_wave_upgrades, 4);
    EXPECT_EQ(f.pending_wave_origins, (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(f.completed_waves, (std::set<std::int64_t>{0, 1, 2, 3}));
    // The first wave air-drops the speed pickup.
    ASSERT_EQ(f.pickups.size(), 1u);
    EXPECT_EQ(f.pickups[0]->id, "PK_SPEED");

    // Closing a wave without its reward owes nothing and stays closed.
    f.wave_index = 4;
    f.wave = Json{{"end", "clear"}};
    f._close_wave(true);
    EXPECT_TRUE(f.wave_clear_pending);
    EXPECT_EQ(f.pending_wave_upgrades, 4);
}

}  // namespace
}  // namespace tolvane
