/*
 * Settles chapter results against a pilot profile and checks the award, the state in memory and
 * the save on disk together. A result goes in with a receipt; the profile pays it, records the
 * award under that receipt and updates clears, ratings and the incentive book. The receipt ties
 * the tests together: a repeat gets the recorded award back, while a refused or failed settlement
 * leaves the receipt free to be used again.
 */
#include <gtest/gtest.h>

#include "profile_test_support.h"

namespace tolvane {
namespace {

using SettlementTest = ProfileTest;

// Carries no completion; the default of full hit points gives the top rating.
Json won(std::string_view chapter, std::string_view receipt, double final_hp = 100.0) {
    return Json{{"chapter", chapter},   {"receipt", receipt}, {"won", true},
                {"final_hp", final_hp}, {"max_hp", 100.0},    {"settled_day", 20000}};
}

// Leaves out the won key altogether, so a result without it must count as a loss.
Json lost(std::string_view chapter, std::string_view receipt, double completion) {
    return Json{
        {"chapter", chapter}, {"receipt", receipt}, {"completion", completion}, {"settled_day", 20000}};
}

TEST_F(SettlementTest, RewardsFollowTheRatingAndHoldBackAShare) {
    const struct {
        const char* name;
        Json result;
        std::int64_t score, stars;
        Json granted;   // training_xp, coins, energy_gems after the hold-back
        Json reserved;  // what was held back
    } rows[] = {
        {"a win at full hit points",
         won("S01", "r"),
         10000,
         3,
         {{"training_xp", 700}, {"coins", 700}, {"energy_gems", 700}},
         {{"training_xp", 300}, {"coins", 300}, {"energy_gems", 300}}},
        {"a win at score 8000",
         won("S01", "r", 75.0),
         8000,
         2,
         {{"training_xp", 560}, {"coins", 560}, {"energy_gems", 560}},
         {{"training_xp", 240}, {"coins", 240}, {"energy_gems", 240}}},
        {"a loss halfway",
         lost("S01", "r", 0.5),
         0,
         0,
         {{"training_xp", 105}, {"coins", 70}, {"energy_gems", 35}},
         {{"training_xp", 45}, {"coins", 30}, {"energy_gems", 15}}},
        {"a loss past the end",
         lost("S01", "r", 3.0),
         0,
         0,
         {{"training_xp", 210}, {"coins", 140}, {"energy_gems", 70}},
         {{"training_xp", 90}, {"coins", 60}, {"energy_gems", 30}}},
        {"a loss at the start",
         lost("S01", "r", 0.0),
         0,
         0,
         {{"training_xp", 0}, {"coins", 0}, {"energy_gems", 0}},
         {{"training_xp", 0}, {"coins", 0}, {"energy_gems", 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row settles the receipt r, which pays once, so no save of the row before may
        // remain.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        PilotProfile& profile = start_with({{"coins", 5}});
        const Json award = profile.settle_result(row.result);
        const bool win = json_bool(row.result, "won", false);
        EXPECT_EQ(award["ok"], true);
        EXPECT_EQ(award["already_claimed"], false);
        EXPECT_EQ(award["chapter"], "S01");
        EXPECT_EQ(award["first"], win);
        EXPECT_EQ(award["score"], row.score);
        EXPECT_EQ(award["stars"], row.stars);
        EXPECT_EQ(award["perfect"], row.stars == 3);
        // The fallback of -1 makes a missing ratio fail even for the losses, whose ratio is 0.
        EXPECT_DOUBLE_EQ(json_real(award, "ratio", -1), static_cast<double>(row.score) / 10000.0);
        EXPECT_EQ(award["cap"], 1000);
        EXPECT_EQ(award["medkits"], 0);
        EXPECT_EQ(award["weapon"], win ? "W02" : "");
        EXPECT_EQ(award["incentive_reserved"], row.reserved);
        EXPECT_EQ(award["incentive_day"], 20000);
        // The checks around this one cover 16 fields, so a field added to the award fails here
        // until the test knows it.
        EXPECT_EQ(award.size(), 16u);
        for (const auto& [key, amount] : row.granted.items()) EXPECT_EQ(award[key], amount) << key;

        const Json& state = profile.state();
        // Balances take the granted share alone: the first row ends at 705 coins, not 1005.
        EXPECT_EQ(profile.balance("coins"), 5 + json_int(row.granted, "coins", 0));
        EXPECT_EQ(profile.balance("training_xp"), json_int(row.granted, "training_xp", 0));
        EXPECT_EQ(state["receipts"], Json::array({"r"}));
        EXPECT_EQ(state["settlements"]["r"], award);
        EXPECT_EQ(state["cleared"], win ? Json::array({"S01"}) : Json::array());
        EXPECT_EQ(json_int(state, "salvage_runs", 0), win ? 1 : 0);
        EXPECT_EQ(json_has(state["chapter_ratings"], "S01"), win);
        EXPECT_EQ(on_disk(), state);
    }
}

TEST_F(SettlementTest, TheSameReceiptIsPaidOnce) {
    PilotProfile& profile = start();
    const Json award = profile.settle_result(won("S01", "r1", 80.0));
    ASSERT_EQ(award["ok"], true);
    const Json after = profile.state();
    const auto file = files_->read_text(SAVE_FILE);

    // The repeat claims full hit points, yet must return the award earned at 80. Setting the flag
    // back lets the two objects be compared whole.
    Json repeated = profile.settle_result(won("S01", "r1"));
    EXPECT_EQ(repeated["already_claimed"], true);
    repeated["already_claimed"] = false;
    EXPECT_EQ(repeated, award);
    EXPECT_EQ(profile.state(), after);
    EXPECT_EQ(files_->read_text(SAVE_FILE), file);

    // A receipt settled before awards were stored.
    Json old = profile.state();
    // r0 is among the receipts but has no entry in settlements, so there is no award to give back
    // and the profile answers with zeros and no chapter, ratio or cap.
    old["receipts"].push_back("r0");
    ASSERT_TRUE(profile.write(old));
    const Json zero = profile.settle_result(won("S01", "r0"));
    EXPECT_EQ(zero, (Json{{"ok", true},
                          {"already_claimed", true},
                          {"coins", 0},
                          {"energy_gems", 0},
                          {"training_xp", 0},
                          {"stars", 0},
                          {"score", 0},
                          {"perfect", false},
                          {"first", false},
                          {"weapon", ""},
                          {"medkits", 0}}));
}

TEST_F(SettlementTest, EveryThirdWinBringsAMedkit) {
    PilotProfile& profile = start();
    std::vector<std::int64_t> medkits;
    int receipt = 0;
    // Losses do not advance the count, so the third and the sixth win stand at positions 3 and 7,
    // counted from 0.
    for (const bool win : {true, false, true, true, true, false, true, true}) {
        const std::string id = "r" + std::to_string(receipt++);
        const Json award = profile.settle_result(win ? won("S01", id, 50.0) : lost("S01", id, 0.4));
        ASSERT_EQ(award["ok"], true);
        // A repeat neither counts nor pays.
        profile.settle_result(win ? won("S01", id) : lost("S01", id, 0.4));
        medkits.push_back(json_int(award, "medkits", 0));
    }
    EXPECT_EQ(medkits, (std::vector<std::int64_t>{0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(profile.balance("medkits"), 2);
    EXPECT_EQ(profile.balance("salvage_runs"), 6);
    EXPECT_EQ(profile.state()["bag_unread"], true);
}

TEST_F(SettlementTest, ReplaysKeepTheBestOfEachRatingField) {
    PilotProfile& profile = start();
    ASSERT_EQ(profile.settle_result(won("S01", "a", 90.0))["first"], true);
    const Json replay = profile.settle_result(won("S01", "b", 50.0));
    EXPECT_EQ(replay["first"], false);
    EXPECT_EQ(replay["weapon"], "");
    EXPECT_EQ(profile.state()["cleared"], Json::array({"S01"}));
    EXPECT_EQ(profile.state()["chapter_ratings"]["S01"],
              (Json{{"stars", 2}, {"score", 8600}, {"perfect", false}}));
    Json stored = profile.state();
    // This mix tells the fields apart: the replay at 70 hit points raises the stars from 1 to 2,
    // but cannot lower the score of 9900 or take away perfect.
    stored["chapter_ratings"]["S01"] = Json{{"stars", 1}, {"score", 9900}, {"perfect", true}};
    ASSERT_TRUE(profile.write(stored));
    profile.settle_result(won("S01", "c", 70.0));
    EXPECT_EQ(profile.state()["chapter_ratings"]["S01"],
              (Json{{"stars", 2}, {"score", 9900}, {"perfect", true}}));
    // A loss leaves the rating alone.
    profile.settle_result(lost("S01", "d", 1.0));
    EXPECT_EQ(profile.state()["chapter_ratings"]["S01"],
              (Json{{"stars", 2}, {"score", 9900}, {"perfect", true}}));
}

TEST_F(SettlementTest, Refusals) {
    PilotProfile& profile = start_with({{"cleared", {"S01"}}});
    const Json before = profile.state();
    const Json refused = {{"ok", false}};
    EXPECT_EQ(profile.settle_result(won("S01", "")), refused);
    EXPECT_EQ(profile.settle_result(won("S99", "r")), refused);
    EXPECT_EQ(profile.settle_result(won("", "r")), refused);
    EXPECT_EQ(profile.settle_result(Json::array()), refused);
    // S03 is beyond the next open chapter.
    EXPECT_EQ(profile.settle_result(won("S03", "r")), refused);
    // Receipt r was refused three times above and still pays here: a refusal does not use it up.
    EXPECT_EQ(profile.settle_result(won("S02", "r"))["ok"], true);
    EXPECT_NE(profile.state(), before);
}

TEST_F(SettlementTest, AFailedWriteGrantsNothingButKeepsTheVictoryScene) {
    PilotProfile& profile = start();
    const Json before = profile.state();
    fail_writes();
    EXPECT_EQ(profile.settle_result(won("S01", "r1"), "S01/victory"), (Json{{"ok", false}}));
    EXPECT_EQ(profile.state(), before);
    // The scene is known although the state is unchanged, because waiting scenes are kept apart
    // from the saved state.
    EXPECT_TRUE(profile.has_story_scene("S01/victory"));
    allow_writes();
    // The retry settles afresh, and the scene reaches the file with it.
    const Json award = profile.settle_result(won("S01", "r1"), "S01/victory");
    // This still counts as the first clear because the failed attempt left neither the clear nor
    // the receipt behind.
    EXPECT_EQ(award["first"], true);
    EXPECT_EQ(award["already_claimed"], false);
    EXPECT_EQ(on_disk()["story_scenes"], (Json{{"S01/victory", true}}));
    EXPECT_EQ(on_disk()["story_archive_unread"], true);

    // A replay's scene is not queued again.
    ASSERT_TRUE(profile.settle_result(won("S01", "r2"), "S01/other")["ok"]);
    EXPECT_FALSE(profile.has_story_scene("S01/other"));
}

TEST_F(SettlementTest, DiscoveriesJoinTheBook) {
    PilotProfile& profile = start();
    Json result = won("S01", "r1");
    result["discoveries"] = Json{{"E01", {{"chapter", 1}, {"asset", "e01"}, {"kills", 0}}}};
    ASSERT_EQ(profile.settle_result(result)["ok"], true);
    EXPECT_EQ(profile.state()["incentives"]["known"]["E01"]["asset"], "e01");
    EXPECT_EQ(profile.state()["incentives"]["day"], 20000);
    // A later day's result with an older day never moves the book back.
    Json older = lost("S01", "r2", 0.1);
    older["settled_day"] = 19000;
    // The award reports the book's day, 20000, rather than the result's own 19000.
    EXPECT_EQ(profile.settle_result(older)["incentive_day"], 20000);
}

}  // namespace
}  // namespace tolvane
