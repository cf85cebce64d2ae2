/*
 * Pins the numbers of pilot growth: chapter caps, run ratings, prices, stat ranks, and the
 * conversion of saves that follow earlier rules. Progression and Equipment are called as static
 * functions, mostly on a plain Json save, so the tests write a save as a literal and compare what
 * comes back. Expected prices rest on the small fixture catalogue that ProfileTest loads, so a
 * change to that data changes them too. Only the gear value test starts a PilotProfile, because
 * Equipment::value and Equipment::opening take one.
 */
#include "services/progression.h"

#include <gtest/gtest.h>

#include "profile_test_support.h"
#include "services/equipment.h"

namespace tolvane {
namespace {

using ProgressionTest = ProfileTest;

// The rows sit at both ends of a step: 3 and 6 give fighter cap 3, 7 gives 4, and so on every four
// chapters up to 107. The last step comes at 108, 500 shows that nothing grows beyond it, and -5
// gives the same as 0.
TEST(ProgressionCaps, RiseWithTheChaptersCleared) {
    const struct {
        std::int64_t cleared, fighter, meta, gear, chance, resistance;
    } rows[] = {
        {0, 2, 4, 1, 0, 0},        {2, 2, 4, 1, 0, 0},         {3, 3, 7, 2, 0, 1},
        {6, 3, 7, 2, 0, 1},        {7, 4, 10, 3, 1, 1},        {10, 4, 10, 3, 1, 1},
        {11, 5, 14, 4, 2, 2},      {14, 5, 14, 4, 2, 2},       {51, 15, 49, 14, 9, 5},
        {54, 15, 49, 14, 9, 5},    {103, 28, 94, 27, 19, 9},   {106, 28, 94, 27, 19, 9},
        {107, 29, 98, 28, 20, 10}, {108, 30, 100, 30, 20, 10}, {500, 30, 100, 30, 20, 10},
        {-5, 2, 4, 1, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cleared);
        const Progression::GrowthCaps caps = Progression::caps(row.cleared);
        EXPECT_EQ(caps.fighter, row.fighter);
        EXPECT_EQ(caps.meta, row.meta);
        EXPECT_EQ(caps.gear, row.gear);
        // Rescue ranks share the gear cap, so the table has no column for them.
        EXPECT_EQ(caps.rescue, row.gear);
        EXPECT_EQ(caps.chance, row.chance);
        EXPECT_EQ(caps.resistance, row.resistance);
    }
}

// The winning rows fit one sum: 5000 for the win, up to 4000 for the share of hit points kept, and
// 1000 for a perfect run. So 62 of 100 gives 5000 + 2480 = 7480, and 62.5 gives 7500 and the
// second star. Without usable hit points the loss ratio stands in: 0.5 gives 5000 + 2000 = 7000. A
// text in final_hp counts as unusable.
TEST(ProgressionRating, RatesAFinishedRun) {
    const struct {
        const char* name;
        Json result;
        std::int64_t score, stars;
        bool perfect;
    } rows[] = {
        {"a loss", {{"won", false}, {"final_hp", 100}, {"max_hp", 100}}, 0, 0, false},
        {"no won key", {{"final_hp", 100}, {"max_hp", 100}}, 0, 0, false},
        {"full hit points", {{"won", true}, {"final_hp", 100}, {"max_hp", 100}}, 10000, 3, true},
        {"62.5 %", {{"won", true}, {"final_hp", 62.5}, {"max_hp", 100}}, 7500, 2, false},
        {"62 %", {{"won", true}, {"final_hp", 62}, {"max_hp", 100}}, 7480, 1, false},
        {"overhealed", {{"won", true}, {"final_hp", 140}, {"max_hp", 100}}, 10000, 3, true},
        {"no hp, hurt twice", {{"won", true}, {"hp_loss_ratio", 0.0}, {"hurt_events", 2}}, 9000, 2, false},
        {"no hp, never hurt", {{"won", true}, {"hp_loss_ratio", 0.0}, {"hurt_events", 0}}, 10000, 3, true},
        {"no hp at all", {{"won", true}}, 5000, 1, false},
        {"a text for hp",
         {{"won", true}, {"final_hp", "100"}, {"max_hp", 100}, {"hp_loss_ratio", 0.5}},
         7000,
         1,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Progression::RunRating rated = Progression::rating(row.result);
        EXPECT_EQ(rated.score, row.score);
        EXPECT_EQ(rated.stars, row.stars);
        EXPECT_EQ(rated.perfect, row.perfect);
        EXPECT_DOUBLE_EQ(rated.ratio, static_cast<double>(row.score) / 10000.0);
        // A run that was not won has no health ratio at all, rather than 0. Every win in the table
        // has at least one star, so stars > 0 tells the two apart.
        EXPECT_EQ(rated.health_ratio.has_value(), row.stars > 0);
    }
}

TEST_F(ProgressionTest, PricesAndTheRewardCap) {
    const FlightData& data = *data_;
    // The cap is 1000 times 12 to the power (chapter - 1) / 107, so chapter 108 allows twelve
    // times as much as chapter 1. Chapters outside that range are held to the nearer end.
    EXPECT_EQ(Progression::reward_cap(data, 1), 1000);
    EXPECT_EQ(Progression::reward_cap(data, 0), 1000);
    EXPECT_EQ(Progression::reward_cap(data, 108), 12000);
    EXPECT_EQ(Progression::reward_cap(data, 300), 12000);
    EXPECT_EQ(Progression::reward_cap(data, 55), std::llround(1000 * std::pow(12.0, 54.0 / 107.0)));

    const auto second = Progression::training_cost(data, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cleared, 0);
    EXPECT_EQ(second->xp, 120);
    const auto third = Progression::training_cost(data, 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->cleared, 3);
    // Level 3 opens at 3 chapters, so its base of 260 is scaled with the exponent (3 - 1) / 107.
    EXPECT_EQ(third->xp, std::llround(260 * std::pow(12.0, 2.0 / 107.0)));
    // Prices exist for levels 2 to 30. Outside them the optional is empty, so a caller has to test
    // it before reading.
    EXPECT_FALSE(Progression::training_cost(data, 1));
    EXPECT_FALSE(Progression::training_cost(data, 31));
    // Every level's price asks for exactly the chapters at which the cap allows it.
    for (std::int64_t level = 3; level <= 30; ++level) {
        const auto price = Progression::training_cost(data, level);
        ASSERT_TRUE(price);
        // The loop starts at 3 because level 2 asks for 0 chapters, and the cap does not fall
        // below 2 even for a negative count, so the second check could not hold there.
        EXPECT_GE(Progression::caps(price->cleared).fighter, level) << level;
        EXPECT_LT(Progression::caps(price->cleared - 1).fighter, level) << level;
    }

    const auto gear = Progression::gear_cost(data, 2);
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->cleared, 8);
    EXPECT_EQ(gear->coins, std::llround(1500 * std::pow(12.0, 7.0 / 107.0)));
    EXPECT_FALSE(Progression::gear_cost(data, 4));
    EXPECT_FALSE(Progression::gear_cost(data, 1));

    EXPECT_EQ(Progression::rescue_max_rank("chance"), 20);
    EXPECT_EQ(Progression::rescue_max_rank("heal"), 30);
    EXPECT_EQ(Progression::rescue_cost(data, "speed", 1), 400);
    // Both upgrades reach 4800 at their own last rank, speed at 30 and chance at 20, so the price
    // curve is stretched over the rank count of each.
    EXPECT_EQ(Progression::rescue_cost(data, "speed", 30), 4800);
    EXPECT_EQ(Progression::rescue_cost(data, "chance", 20), 4800);
    EXPECT_EQ(Progression::meta_cost(data, "weapon", 2), 60);
    EXPECT_EQ(Progression::meta_cost(data, "drone", 100), 90 * 36);
    // The sum runs from the first level up to the second, so equal levels cost 0. These 10095
    // return in the schema test as the refund for W01.
    EXPECT_EQ(Progression::legacy_meta_cost(data, "weapon", 10, 40), 10095);
    EXPECT_EQ(Progression::legacy_meta_cost(data, "weapon", 1, 2), 45);
    EXPECT_EQ(Progression::legacy_meta_cost(data, "weapon", 5, 5), 0);

    EXPECT_DOUBLE_EQ(Progression::stat_factor(data, 0, "hp"), 1.0);
    // Hit point growth slows after rank 10: the first ten ranks multiply by 1.06 each, ranks 11
    // and 12 by 1.025.
    EXPECT_DOUBLE_EQ(Progression::stat_factor(data, 12, "hp"), std::pow(1.06, 10) * std::pow(1.025, 2));
    EXPECT_DOUBLE_EQ(Progression::stat_factor(data, 3, "attack"), std::pow(1.05, 3));
}

// Each level above 1 gives 3 points. In the third row level 3 gives 6, spent as 3 + 2 + 1 with
// nothing left for fire. In the fifth, level 9 is held to the cap of 2, so 3 points pay for hp 2
// and armor 1. Points are not the only limit: the fourth row spends 6 of 12, and fire is still cut
// from 9 to 2.
TEST_F(ProgressionTest, SavedRanksAreCutToWhatTheLevelAllows) {
    const struct {
        const char* name;
        std::int64_t level, cleared;
        Json stats;
        Json ranks;  // hp, armor, attack, then the elements that are not 0
    } rows[] = {
        {"an attack rank above its prerequisites",
         30,
         108,
         {{"hp", 5}, {"armor", 2}, {"attack", 12}},
         {{"hp", 5}, {"armor", 2}, {"attack", 7}}},
        {"prerequisites met",
         30,
         108,
         {{"hp", 6}, {"armor", 3}, {"attack", 12}},
         {{"hp", 6}, {"armor", 3}, {"attack", 12}}},
        {"more ranks than points: hp, armor, attack, elements",
         3,
         11,
         {{"hp", 4}, {"armor", 4}, {"attack", 3}, {"fire", 2}},
         {{"hp", 3}, {"armor", 2}, {"attack", 1}}},
        {"elements take what is left, in order",
         5,
         11,
         {{"thunder", 2}, {"ice", 2}, {"fire", 9}},
         {{"hp", 0}, {"armor", 0}, {"attack", 0}, {"fire", 2}, {"thunder", 2}, {"ice", 2}}},
        {"a level above the cap reads as the cap",
         9,
         0,
         {{"hp", 3}, {"armor", 1}},
         {{"hp", 2}, {"armor", 1}, {"attack", 0}}},
        {"texts and negatives",
         5,
         11,
         {{"hp", "4"}, {"armor", -2}, {"attack", 2.7}},
         {{"hp", 0}, {"armor", 0}, {"attack", 2}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Json state = {{"training", {{"PL01", {{"level", row.level}, {"stats", row.stats}}}}}};
        const Json ranks = Progression::ranks(*data_, state, "PL01", row.cleared);
        std::int64_t spent = 0;
        for (const std::string_view key : Progression::STAT_KEYS) {
            // The defaults differ on purpose: a key that is missing from the result reads as -1
            // and fails, while an element left out of the row reads as 0.
            EXPECT_EQ(json_int(ranks, key, -1), json_int(row.ranks, key, 0)) << key;
            spent += json_int(ranks, key, 0);
        }
        const std::int64_t level = Progression::level(state, "PL01", row.cleared);
        EXPECT_EQ(Progression::available_points(*data_, state, "PL01", row.cleared), (level - 1) * 3 - spent);
    }
}

TEST_F(ProgressionTest, ASchemaOneSaveConvertsItsGrowth) {
    Json old = default_save_state();
    old["schema"] = 1;
    // S10 is listed twice but counts once. Counted as 11 chapters, the rescue cap would be 4 and
    // not the 3 expected below.
    old["cleared"] =
        Json::array({"S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08", "S09", "S10", "S10"});
    old["coins"] = 100;
    old["shards"] = 7;
    old["weapon_parts"] = 2;
    old["drone_parts"] = 1;
    // The conversion replaces these two amounts: the 999 is in neither of the expected sums.
    old["energy_gems"] = 999;
    old["training_xp"] = 999;
    old["cores"] = Json{{"PL01", 3}, {"PL02", 9}, {"PL77", 2}};
    old["weapon_levels"] = Json{{"W01", 40}, {"W02", 3}};
    old["drone_levels"] = Json{{"DR01", 12}};
    old["rescue_levels"] = Json{{"speed", 5}, {"chance", 3}};
    old["gear_ranks"] = Json{{"GE02", 4}};
    old["settlements"] = Json{{"r1", Json::object()}};
    old["receipts"] = Json::array({"r1"});

    const Json migrated = Progression::migrate(*data_, old);
    EXPECT_EQ(migrated["schema"], 2);
    EXPECT_EQ(migrated["migration_notice"], true);
    // Ten chapters cleared: training up to level 4, workshop levels up to 10, rescue ranks up
    // to 3 and chance ranks up to 1.
    EXPECT_EQ(migrated["weapon_levels"], (Json{{"W01", 10}, {"W02", 3}}));
    EXPECT_EQ(migrated["drone_levels"], (Json{{"DR01", 10}}));
    const std::int64_t drone_refund = Progression::legacy_meta_cost(*data_, "drone", 10, 12);
    // The 7 shards carry over one for one, the three parts are worth 5 each, and the rest pays for
    // W01 cut from 40 to 10 and DR01 cut from 12 to 10. W02 at level 3 is below the cap and pays
    // nothing.
    EXPECT_EQ(migrated["energy_gems"], 7 + (2 + 1) * 5 + 10095 + drone_refund);
    EXPECT_EQ(migrated["training_xp"], 10 * 1000 + 12 * 45);
    EXPECT_EQ(migrated["training"], (Json{{"PL01", {{"level", 3}, {"stats", Json::object()}}},
                                          {"PL02", {{"level", 3}, {"stats", Json::object()}}}}));
    EXPECT_EQ(migrated["rescue_ranks"], (Json{{"speed", 3}, {"heal", 0}, {"chance", 1}}));
    // Rescue refunds: ceil(960 x 21 / 24) for speed, ceil(420 x 9 / 10) for chance.
    EXPECT_EQ(migrated["coins"], 100 + 840 + 378);
    EXPECT_EQ(migrated["gear_ranks"], Json::object());
    EXPECT_EQ(migrated["settlements"], Json::object());
    EXPECT_EQ(migrated["receipts"], Json::array({"r1"}));
    EXPECT_EQ(migrated["shards"], 0);
    // The old amounts stay readable here although the live shards are set to 0.
    EXPECT_EQ(migrated["legacy_progression"]["cores"], old["cores"]);
    EXPECT_EQ(migrated["legacy_progression"]["shards"], 7);

    // Nothing cleared: the core level 3 above the cap of 2 is paid back.
    Json fresh_old = default_save_state();
    fresh_old["schema"] = 1;
    fresh_old["cores"] = Json{{"PL01", 3}};
    const Json refunded = Progression::migrate(*data_, fresh_old);
    EXPECT_EQ(refunded["training"]["PL01"]["level"], 2);
    EXPECT_EQ(refunded["coins"], 1500);
    EXPECT_EQ(refunded["energy_gems"], 60);

    // A newer save comes back unchanged.
    const Json current = migrated_save({{"coins", 5}});
    EXPECT_EQ(Progression::migrate(*data_, current), current);
}

TEST_F(ProgressionTest, GearMigration) {
    // The retired gear at rank 2, owned and equipped, on a save already at the new gear rules.
    Json retired =
        migrated_save({{"owned", {"GE01", "GE03"}}, {"gear", "GE03"}, {"gear_ranks", {{"GE03", 2}}}});
    ASSERT_TRUE(Equipment::needs_migration(retired));
    const Json refunded = Equipment::migrate(*data_, retired);
    EXPECT_EQ(refunded["coins"], 70 + 92 + 128);
    EXPECT_EQ(refunded["retired_gear_refund"], 290);
    EXPECT_EQ(refunded["owned"], Json::array({"GE01"}));
    EXPECT_EQ(refunded["gear"], "");
    EXPECT_EQ(refunded["gear_ranks"], Json::object());
    // A converted save must not ask for conversion again, or its refund would be paid twice.
    EXPECT_FALSE(Equipment::needs_migration(refunded));

    // Old ranks become levels: 10 ranks of GE02 paid 3020 coins; with 8 chapters cleared level 2
    // (1800) is reached and level 3 is not open, so 1220 come back.
    Json ranked = default_save_state();
    // The list has one entry, yet level 2 needs 8 chapters, so progress follows from which chapter
    // was cleared and not from the length of the list.
    ranked["cleared"] = Json::array({"S08"});
    ranked["gear_ranks"] = Json{{"GE02", 10}, {"GE04", 1}};
    ranked["gear_levels"] = Json{{"GE05", 3}};
    ranked["owned"] = Json::array({"GE02"});
    ranked["gear"] = "GE02";
    ASSERT_TRUE(Equipment::needs_migration(ranked));
    const Json levelled = Equipment::migrate(*data_, ranked);
    // GE05 already has a level and keeps it. GE04 at rank 1 becomes level 1 and pays back 92. GE01
    // is given at level 1 and added to the owned gear, though the save mentioned it nowhere.
    EXPECT_EQ(levelled["gear_levels"], (Json{{"GE05", 3}, {"GE01", 1}, {"GE02", 2}, {"GE04", 1}}));
    EXPECT_EQ(levelled["coins"], 1220 + 92);
    EXPECT_EQ(levelled["retired_gear_refund"], 1220 + 92);
    EXPECT_EQ(levelled["owned"], Json::array({"GE02", "GE01"}));
    EXPECT_EQ(levelled["gear"], "GE02");
    EXPECT_EQ(levelled["equipment_revision"], 2);
    EXPECT_FALSE(Equipment::needs_migration(levelled));
    EXPECT_FALSE(Equipment::needs_migration(migrated_save()));
}

TEST_F(ProgressionTest, GearValues) {
    PilotProfile& profile =
        start_with({{"owned", {"GE01", "GE02"}}, {"gear", "GE02"}, {"gear_levels", {{"GE02", 2}}}});
    EXPECT_DOUBLE_EQ(Equipment::value(profile, "GE02"), 0.2);
    // GE01 is owned but has no stored level and still has a value, while GE03 is not owned and
    // gives 0.
    EXPECT_DOUBLE_EQ(Equipment::value(profile, "GE01"), 0.04);
    EXPECT_DOUBLE_EQ(Equipment::value(profile, "GE03"), 0.0);
    const Json opening = Equipment::opening(profile);
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_DOUBLE_EQ(json_real(opening, "GE02", 0.0), 0.2);
    // This replaces the first profile, so the reference above is dangling from here on and the
    // check goes through profile_. GE02 is equipped but not owned, so the opening stays empty.
    start_with({{"owned", {"GE01"}}, {"gear", "GE02"}});
    EXPECT_EQ(Equipment::opening(*profile_), Json::object());

    const struct {
        double amount;
        const char* text;
    } rows[] = {{0.05, "5%"}, {0.075, "7.5%"}, {0.1, "10%"}, {0.1 / 3.0, "3.3%"}, {0.0, "0%"}, {0.3, "30%"}};
    // One decimal at most, dropped when it is zero: 0.1 / 3 reads 3.3%, and 0.3 reads 30%, not
    // 30.0%.
    for (const auto& row : rows) EXPECT_EQ(Equipment::percent(row.amount), row.text) << row.amount;
}

}  // namespace
}  // namespace tolvane
