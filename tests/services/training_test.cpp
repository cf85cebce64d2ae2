/*
 * Trains aircraft in a pilot profile and reads the outcome back as flight stats. Experience buys
 * levels, levels give points, and points go into ranks, from which the core stats, resistances and
 * campaign base stats are worked out. Cleared chapters cap the level, and a stored level above the
 * cap is read down to it. Reasons and operations are checked side by side: an empty reason must go
 * with a step that succeeds.
 */
#include <gtest/gtest.h>

#include "profile_test_support.h"

namespace tolvane {
namespace {

using TrainingTest = ProfileTest;

// Ids have at least two digits, as in S09 and S10; 0 gives an empty array.
Json cleared_through(int last) {
    Json cleared = Json::array();
    for (int n = 1; n <= last; ++n) cleared.push_back((n < 10 ? "S0" : "S") + std::to_string(n));
    return cleared;
}

TEST_F(TrainingTest, TrainingLevelsWaitForChaptersAndExperience) {
    PilotProfile& profile = start_with({{"training_xp", 500}});
    EXPECT_EQ(profile.core_level("PL01"), 1);
    EXPECT_EQ(profile.train_reason("PL01"), "");
    ASSERT_TRUE(profile.upgrade_aircraft("PL01"));
    EXPECT_EQ(profile.core_level("PL01"), 2);
    EXPECT_EQ(profile.balance("training_xp"), 380);
    // Each level above 1 gives 3 points, so level 2 has 3 and level 9 has 24. This first step cost
    // 120 experience, from 500 down to 380.
    EXPECT_EQ(profile.training_points("PL01"), 3);
    EXPECT_EQ(profile.state()["incentives"]["task_days"][std::to_string(profile.calendar_day())]["aircraft"],
              1);
    EXPECT_EQ(on_disk(), profile.state());

    // With nothing cleared the cap is level 2.
    EXPECT_EQ(profile.train_reason("PL01"), "通关第 3 关后开放");
    EXPECT_FALSE(profile.upgrade_aircraft("PL01"));

    start_with(
        {{"cleared", cleared_through(3)}, {"training", {{"PL01", {{"level", 2}}}}}, {"training_xp", 10}});
    EXPECT_EQ(profile_->train_reason("PL01"), "训练经验不足");
    EXPECT_FALSE(profile_->upgrade_aircraft("PL01"));
    EXPECT_EQ(profile_->balance("training_xp"), 10);

    // S108 by itself is enough for a stored level 30 to count as full; the chapters before it need
    // not be listed.
    start_with({{"cleared", {"S108"}}, {"training", {{"PL02", {{"level", 30}}}}}});
    EXPECT_EQ(profile_->train_reason("PL02"), "已满级");
    EXPECT_FALSE(profile_->upgrade_aircraft("PL77"));
}

TEST_F(TrainingTest, StatReasons) {
    // Level 9 with 30 cleared chapters: 24 points, resistance cap 3.
    const Json level_nine = {{"level", 9}, {"stats", {{"hp", 5}, {"armor", 2}, {"attack", 7}}}};
    // In the attack row, rank 8 is next and asks for hp 6 and armor 3 where 5 and 2 are stored. In
    // the row without points, level 2 has 3 points, and hp 2 plus armor 1 have spent them.
    const struct {
        const char* name;
        Json changes;
        std::string_view key;
        const char* reason;
    } rows[] = {
        {"an unknown stat", {{"cleared", cleared_through(30)}}, "speed", "未知属性"},
        {"an element before the third chapter",
         {{"cleared", cleared_through(2)}},
         "fire",
         "通关第3关开放抗性"},
        {"an element at its cap",
         {{"cleared", cleared_through(30)},
          {"training", {{"PL01", {{"level", 9}, {"stats", {{"ice", 3}}}}}}}},
         "ice",
         "达到当前训练上限"},
        {"hp at the level",
         {{"cleared", cleared_through(30)}, {"training", {{"PL01", {{"level", 3}, {"stats", {{"hp", 3}}}}}}}},
         "hp",
         "达到当前训练上限"},
        {"attack waits for hull ranks",
         {{"cleared", cleared_through(30)}, {"training", {{"PL01", level_nine}}}},
         "attack",
         "需生命6 / 装甲3档"},
        {"no points left",
         {{"cleared", cleared_through(30)},
          {"training", {{"PL01", {{"level", 2}, {"stats", {{"hp", 2}, {"armor", 1}}}}}}}},
         "attack",
         "属性点不足"},
        {"allowed", {{"cleared", cleared_through(30)}, {"training", {{"PL01", level_nine}}}}, "hp", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PilotProfile& profile = start_with(row.changes);
        EXPECT_EQ(profile.stat_reason("PL01", row.key), row.reason);
        const bool allowed = std::string_view(row.reason).empty();
        EXPECT_EQ(profile.allocate_stat("PL01", row.key), allowed);
    }
}

TEST_F(TrainingTest, AllocationAndResetKeepTheirRecords) {
    PilotProfile& profile = start_with({{"cleared", cleared_through(3)},
                                        {"migration_notice", true},
                                        {"training", {{"PL01", {{"level", 5}, {"stats", {{"hp", 2}}}}}}}});
    // Level 5 is above the cap of 3 cleared chapters: it reads as 3, with 6 points.
    EXPECT_EQ(profile.core_level("PL01"), 3);
    // Level 3 gives 3 * (3 - 1) = 6 points, and the 2 ranks in hp leave 4.
    EXPECT_EQ(profile.training_points("PL01"), 4);
    ASSERT_TRUE(profile.allocate_stat("PL01", "fire"));
    EXPECT_EQ(profile.state()["migration_notice"], false);
    // The write stores the capped level, so the 5 in the save becomes 3.
    EXPECT_EQ(profile.state()["training"]["PL01"]["level"], 3);
    EXPECT_EQ(json_int(profile.state()["training"]["PL01"]["stats"], "fire", 0), 1);
    EXPECT_EQ(profile.training_points("PL01"), 3);

    Json notice = profile.state();
    // The notice is raised again to show that a reset keeps it, whereas an allocation clears it.
    notice["migration_notice"] = true;
    ASSERT_TRUE(profile.write(notice));
    ASSERT_TRUE(profile.reset_training("PL01"));
    EXPECT_EQ(profile.training_points("PL01"), 6);
    EXPECT_EQ(profile.state()["migration_notice"], true);
    EXPECT_FALSE(profile.reset_training("PL99"));

    // Training stays with each aircraft.
    ASSERT_TRUE(profile.select_aircraft("PL02"));
    EXPECT_EQ(profile.aircraft_id(), "PL02");
    // Without an argument the points are those of the selected aircraft; PL02 is untrained and has
    // none.
    EXPECT_EQ(profile.training_points(), 0);
    EXPECT_EQ(profile.training_points("PL01"), 6);
    EXPECT_FALSE(profile.select_aircraft("PL09"));
    EXPECT_FALSE(profile.select_aircraft(""));

    fail_writes();
    EXPECT_FALSE(profile.allocate_stat("PL01", "hp"));
    EXPECT_EQ(profile.training_points("PL01"), 6);
}

TEST_F(TrainingTest, FlightStatsComeFromTheSelectedAircraft) {
    PilotProfile& profile = start_with(
        {{"cleared", cleared_through(30)},
         {"aircraft", "PL02"},
         {"training",
          {{"PL02", {{"level", 9}, {"stats", {{"hp", 12}, {"armor", 4}, {"attack", 3}, {"ice", 2}}}}}}}});
    const Json ranks = profile.training_ranks();
    EXPECT_EQ(ranks["hp"], 9);  // at most the level
    const Json core = profile.core_stats();
    EXPECT_DOUBLE_EQ(json_real(core, "hp", 0), 1.0);
    EXPECT_DOUBLE_EQ(json_real(core, "defense", 0), 0.04);
    EXPECT_DOUBLE_EQ(json_real(core, "attribute_attack", 0), 0.01 + 3 * 0.04 / 30.0);
    const Json resistances = profile.player_resistances();
    EXPECT_EQ(resistances.size(), 6u);
    EXPECT_DOUBLE_EQ(json_real(resistances, "ice", 0), 0.04);
    // The fallback is 1, so a missing fire entry fails instead of passing as 0.
    EXPECT_DOUBLE_EQ(json_real(resistances, "fire", 1), 0.0);
    const Json base = profile.campaign_base_stats();
    // Nine ranks count, not the stored 12: 1000 * 1.06^9 is about 1689.48 and rounds to 1689.
    // Attack rank 3 gives 231.525, rounded to 232.
    EXPECT_EQ(base["hp"], std::llround(1000 * std::pow(1.06, 9)));
    EXPECT_EQ(base["attack"], std::llround(200 * std::pow(1.05, 3)));
}

}  // namespace
}  // namespace tolvane
