/*
 * Runs a profile against real save files in a test folder and compares what it holds in memory
 * with what is on disk. A test lays down a save with put or start_with, starts the profile, which
 * loads and if needed migrates the save, and then calls an operation that writes. A fault hook can
 * make chosen file steps fail, which shows what a refused write leaves behind. The fixture shares
 * its files, clock and current profile between these steps, so a test that starts twice reads
 * profile_ after the second start, not the reference from the first.
 */
#include "services/pilot_profile.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "incentives/incentives.h"
#include "profile_test_support.h"

namespace tolvane {
namespace {

using PilotProfileTest = ProfileTest;

// The record is taken by value, so the caller's book stays as it was. A merge patch goes into
// nested objects but replaces arrays whole: {"board": {"dice": 2}} changes one count and keeps the
// rest of the book, while an emblem patch has to repeat "e1" beside the new "e2".
Json patched(Json record, const Json& patch) {
    record.merge_patch(patch);
    return record;
}

TEST_F(PilotProfileTest, AFreshStartWritesOneMigratedSaveAndASecondStartWritesNothing) {
    PilotProfile& profile = start();
    EXPECT_EQ(profile.loaded_from(), SaveSource::fresh);
    const Json saved = on_disk();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved, profile.state());
    EXPECT_EQ(saved["prologue_wave"], 0);
    EXPECT_EQ(saved["owned"], Json::array({"GE01"}));
    EXPECT_EQ(saved["gear"], "GE01");
    EXPECT_EQ(saved["gear_levels"], (Json{{"GE01", 1}, {"GE02", 1}, {"GE04", 1}, {"GE05", 1}}));
    EXPECT_EQ(saved["equipment_revision"], 2);
    EXPECT_EQ(saved["retired_gear_refund"], 0);
    EXPECT_EQ(saved["coins"], 0);
    // A backup comes from moving an existing save aside, and a fresh start has none to move.
    EXPECT_FALSE(files_->exists(BACKUP_FILE));

    int writes = 0;
    // The hook sees each file step before it happens. Returning false lets the step go on, so this
    // one counts opened files without disturbing the start.
    files_->set_fault_hook([&writes](FileStep step, std::string_view) {
        if (step == FileStep::open) ++writes;
        return false;
    });
    start();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(profile_->loaded_from(), SaveSource::save_file);
    EXPECT_FALSE(files_->exists(BACKUP_FILE));
}

TEST_F(PilotProfileTest, ASchemaOneSaveIsMigratedAndWrittenBackAtOnce) {
    // Kept as raw text, not as Json, because the backup is compared with it character by character
    // at the end.
    const std::string old_save =
        R"({"schema":1,"cleared":["S01"],"owned":["GE03"],"gear":"GE03","receipts":["r1"],"coins":10,)"
        R"("gear_ranks":{"GE03":2},"cores":{"PL01":3},"shards":4})";
    put(SAVE_FILE, old_save);
    PilotProfile& profile = start();
    const Json saved = on_disk();
    EXPECT_EQ(saved, profile.state());
    EXPECT_EQ(saved["schema"], 2);
    EXPECT_EQ(saved["migration_notice"], true);
    EXPECT_EQ(saved["equipment_revision"], 2);
    EXPECT_EQ(saved["owned"], Json::array({"GE01"}));
    EXPECT_EQ(saved["gear"], "GE01");
    // The aircraft core level 3 is above the training cap of one cleared chapter (level 2): its
    // price comes back. The old gear ranks are cleared by the growth conversion before the
    // retired gear is refunded, so only the gear itself is paid back.
    EXPECT_EQ(saved["coins"], 10 + 1500 + 70);
    // The 4 old shards carry over as energy gems, the balance that is also read under the name
    // "shards"; the migration adds the other 60.
    EXPECT_EQ(saved["energy_gems"], 4 + 60);
    EXPECT_EQ(saved["retired_gear_refund"], 70);
    EXPECT_EQ(saved["receipts"], Json::array({"r1"}));
    // The backup holds the file as it was.
    EXPECT_EQ(*files_->read_text(BACKUP_FILE), old_save);
}

TEST_F(PilotProfileTest, AFailedMigrationWriteLeavesTheStateUnmigratedAndIsRetried) {
    put(SAVE_FILE, R"({"schema":1,"cleared":[],"owned":[],"receipts":[]})");
    // Set after the old save is in place and before the start, so the write that fails is the
    // migration's own.
    fail_writes();
    PilotProfile& profile = start();
    EXPECT_EQ(profile.state()["schema"], 1);
    EXPECT_FALSE(profile.select_aircraft("PL02"));
    // The default of 0 keeps a missing schema from passing as the old one.
    EXPECT_EQ(json_int(on_disk(), "schema", 0), 1);
    allow_writes();
    // One good write carries both the postponed migration and the new aircraft to disk.
    EXPECT_TRUE(profile.select_aircraft("PL02"));
    EXPECT_EQ(on_disk()["schema"], 2);
    EXPECT_EQ(on_disk()["aircraft"], "PL02");
}

TEST_F(PilotProfileTest, AFailureAtEachWriteStepChangesNothingInMemory) {
    // The steps stand in the order a save takes them: fill the staging file, drop the old backup,
    // move the save to the backup, move staging into its place.
    const struct {
        const char* name;
        FileStep step;
        std::string_view file;
    } rows[] = {
        {"open staging", FileStep::open, STAGING_FILE},
        {"write", FileStep::write, STAGING_FILE},
        {"flush", FileStep::flush, STAGING_FILE},
        {"delete old backup", FileStep::remove, BACKUP_FILE},
        {"move save to backup", FileStep::rename, SAVE_FILE},
        {"move staging to save", FileStep::rename, STAGING_FILE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        allow_writes();
        // Each row starts from an empty folder, so files left by the previous failure can't decide
        // this one.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // The backup holds 1 coin and the save 2, so a restart that picked the stale backup would
        // show in the comparison. In the last row the old backup is gone and the save has already
        // been moved, yet the state with 2 coins must still be found.
        put(BACKUP_FILE, dump_json(migrated_save({{"coins", 1}})));
        PilotProfile& profile = start_with({{"coins", 2}});
        const Json before = profile.state();
        files_->set_fault_hook(
            [&row](FileStep step, std::string_view file) { return step == row.step && file == row.file; });
        EXPECT_FALSE(profile.select_aircraft("PL02"));
        EXPECT_EQ(profile.state(), before);

        // The restart runs without faults and rebuilds the state from the files alone, which
        // proves the disk kept it as well as memory.
        allow_writes();
        start();
        EXPECT_EQ(profile_->state(), before);
    }
}

TEST_F(PilotProfileTest, PendingStoryMarksSurviveAFailedWriteAndReachTheNextGoodOne) {
    PilotProfile& profile = start_with({{"story_scenes", {{"S01/open", true}}}});
    EXPECT_TRUE(profile.has_story_scene("S01/open"));
    // A scene already recorded is not queued again, and an empty id is refused.
    EXPECT_FALSE(profile._queue_story_scene("S01/open"));
    EXPECT_FALSE(profile._queue_story_scene(""));

    fail_writes();
    EXPECT_TRUE(profile._queue_story_scene("S01/victory"));
    EXPECT_FALSE(profile.select_aircraft("PL02"));
    // The queued scene already counts as seen although the file lacks it, so queries have to look
    // at the pending marks as well as the saved ones.
    EXPECT_TRUE(profile.has_story_scene("S01/victory"));
    EXPECT_FALSE(json_has(on_disk()["story_scenes"], "S01/victory"));
    EXPECT_EQ(profile.pending_story_unread(), true);

    allow_writes();
    ASSERT_TRUE(profile.select_aircraft("PL02"));
    EXPECT_EQ(on_disk()["story_scenes"], (Json{{"S01/open", true}, {"S01/victory", true}}));
    EXPECT_EQ(on_disk()["story_archive_unread"], true);
    // The queue is emptied once a write has succeeded; clearing it on the failed attempt would
    // have lost the victory scene.
    EXPECT_TRUE(profile.pending_story_scenes().empty());
    EXPECT_FALSE(profile.pending_story_unread());
}

TEST_F(PilotProfileTest, TheBagNewsMarkRisesOnlyForNewBagItems) {
    const Json book = {{"fragments", 2}, {"spin_tickets", 1}, {"board", {{"dice", 1}}}, {"emblems", {"e1"}}};
    // Old tickets count as dice: 3 tickets turning into 3 board dice is no news, while 4 dice is
    // one more than before.
    const Json legacy_book = {{"tactics_tickets", 3}};
    const struct {
        const char* name;
        Json before;  // changes over the save
        Json after;   // further changes written
        bool news;
    } rows[] = {
        {"a medkit", {{"medkits", 1}}, {{"medkits", 2}}, true},
        {"fragments", {{"incentives", book}}, {{"incentives", patched(book, {{"fragments", 3}})}}, true},
        {"a spin ticket",
         {{"incentives", book}},
         {{"incentives", patched(book, {{"spin_tickets", 2}})}},
         true},
        {"a die", {{"incentives", book}}, {{"incentives", patched(book, {{"board", {{"dice", 2}}}})}}, true},
        {"an emblem",
         {{"incentives", book}},
         {{"incentives", patched(book, {{"emblems", {"e1", "e2"}}})}},
         true},
        {"a first book", Json::object(), {{"incentives", {{"fragments", 1}}}}, true},
        {"old dice read as before",
         {{"incentives", legacy_book}},
         {{"incentives", {{"board", {{"dice", 3}}}}}},
         false},
        {"more than the old dice",
         {{"incentives", legacy_book}},
         {{"incentives", {{"board", {{"dice", 4}}}}}},
         true},
        {"a drone", Json::object(), {{"owned", {"GE01", "DR01"}}}, true},
        {"gear", Json::object(), {{"owned", {"GE01", "GE02"}}}, false},
        {"coins, energy and experience",
         Json::object(),
         {{"coins", 900}, {"energy_gems", 9}, {"training_xp", 9}},
         false},
        {"fewer medkits", {{"medkits", 2}}, {{"medkits", 1}}, false},
        {"a hand-edited negative count rising to none", {{"medkits", -5}}, {{"medkits", 0}}, false},
        {"a hand-edited negative count rising to one", {{"medkits", -5}}, {{"medkits", 1}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PilotProfile& profile = start_with(row.before);
        // The mark has to start low, or the rows that expect news would pass without the write
        // raising it.
        ASSERT_EQ(profile.state()["bag_unread"], false);
        Json next = profile.state();
        // Each top-level key is replaced whole, not merged, which is why the rows build complete
        // books with patched.
        for (const auto& [key, value] : row.after.items()) next[key] = value;
        ASSERT_TRUE(profile.write(next));
        EXPECT_EQ(profile.state()["bag_unread"], row.news);
        EXPECT_EQ(on_disk()["bag_unread"], row.news);
    }
}

TEST_F(PilotProfileTest, AnUpgradeWriteAdvancesTodaysTask) {
    PilotProfile& profile = start();
    // Both calls pass the current state, so the second upgrade builds on the first and the day's
    // count reaches 2.
    ASSERT_TRUE(profile._write_upgrade(profile.state(), "gear"));
    ASSERT_TRUE(profile._write_upgrade(profile.state(), "gear"));
    const Json book = profile.state()["incentives"];
    EXPECT_EQ(book["day"], profile.calendar_day());
    EXPECT_EQ(book["task_days"][std::to_string(profile.calendar_day())]["gear"], 2);
    // Gear has no weekly or monthly task; an aircraft level moves all three.
    EXPECT_FALSE(book["period_tasks"]["weekly"]["progress"].contains("gear"));
    ASSERT_TRUE(profile._write_upgrade(profile.state(), "aircraft"));
    EXPECT_EQ(profile.state()["incentives"]["period_tasks"]["weekly"]["progress"]["aircraft"], 1);
    EXPECT_EQ(profile.state()["incentives"]["period_tasks"]["monthly"]["progress"]["aircraft"], 1);
    EXPECT_EQ(on_disk()["incentives"], profile.state()["incentives"]);
}

TEST_F(PilotProfileTest, HandEditedNumbersReadSafely) {
    // Reals lose their fraction toward zero, so -3.5 reads as -3 and not -4, and values outside
    // the 64-bit range stop at its ends. A text is not parsed, even "12". The last row is 2^53 +
    // 1, which a detour through double would turn into 9007199254740992.
    const struct {
        const char* name;
        Json coins;
        std::int64_t balance;
    } rows[] = {
        {"a real", 12.9, 12},
        {"a negative real", -3.5, -3},
        {"a text", "12", 0},
        {"huge", 1e300, std::numeric_limits<std::int64_t>::max()},
        {"hugely negative", -1e300, std::numeric_limits<std::int64_t>::min()},
        {"a list", Json::array({1}), 0},
        {"past 2^53", 9007199254740993LL, 9007199254740993LL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PilotProfile& profile = start_with({{"coins", row.coins}, {"medkits", "x"}, {"salvage_runs", -4}});
        EXPECT_EQ(profile.balance("coins"), row.balance);
        EXPECT_EQ(profile.balance("medkits"), 0);
    }
}

// Whatever a hand edit left in the counters, the operations that grow or spend them neither
// overflow nor crash: huge values stay at the top of the range, texts read as none.
TEST_F(PilotProfileTest, OperationsOnHandEditedCountersStayInRange) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    PilotProfile& profile =
        start_with({{"coins", 1e300},
                    {"training_xp", 1e300},
                    {"energy_gems", "lots"},
                    {"medkits", -1e300},
                    {"salvage_runs", 1e300},
                    {"cleared", {"S99999999999999999999999", "S-4", "S01"}},
                    {"training", {{"PL01", {{"level", 1e300}, {"stats", {{"hp", -1e300}}}}}}}});
    // The oversized number and the negative one don't count as chapters, which leaves S01 as the
    // highest and 2 as the stage after it.
    EXPECT_EQ(profile.highest(), 1);
    EXPECT_EQ(profile.stage(), 2);
    // The stored level is held to the cap for one cleared chapter, which is 2.
    EXPECT_EQ(profile.core_level("PL01"), 2);
    EXPECT_EQ(json_int(profile.training_ranks("PL01"), "hp", -1), 0);

    const Json award = profile.settle_result(
        {{"chapter", "S02"}, {"receipt", "r"}, {"won", true}, {"final_hp", 1}, {"max_hp", 1}});
    ASSERT_EQ(award["ok"], true);
    EXPECT_EQ(profile.balance("coins"), top);
    // The text balance counted as 0 before the award, so the new balance equals the award alone.
    EXPECT_EQ(profile.balance("energy_gems"), json_int(award, "energy_gems", -1));
    // The win count stays at the top of the range.
    EXPECT_EQ(profile.balance("salvage_runs"), top);
    EXPECT_EQ(profile.highest(), 2);

    EXPECT_TRUE(profile.allocate_stat("PL01", "hp"));
    // The huge negative rank was read as 0 before the point was added, so one point gives 1.
    EXPECT_EQ(json_int(profile.training_ranks("PL01"), "hp", -1), 1);
    EXPECT_EQ(on_disk(), profile.state());
}

TEST_F(PilotProfileTest, CommonQueries) {
    PilotProfile& profile =
        start_with({{"cleared", {"S10", "S02", "bogus", 7}}, {"energy_gems", 55}, {"aircraft", "PL09"}});
    // The highest chapter goes by number, not by list order, and skips "bogus" and 7; the cleared
    // count takes all four entries.
    EXPECT_EQ(profile.highest(), 10);
    EXPECT_EQ(profile.cleared_count(), 4);
    EXPECT_EQ(profile.balance("shards"), 55);
    EXPECT_EQ(profile.balance("fragments"), 0);
    EXPECT_EQ(profile.balance("no_such_key"), 0);
    EXPECT_TRUE(profile.owned("GE01"));
    EXPECT_FALSE(profile.owned("GE02"));
    // The saved PL09 is not accepted as the aircraft, and PL01 is answered instead.
    EXPECT_EQ(profile.aircraft_id(), "PL01");
    EXPECT_EQ(profile.stage(), 11);
    EXPECT_EQ(profile.progression_caps().fighter, 4);
    EXPECT_EQ(profile.unlock_for("resistance", 1), 3);
    EXPECT_EQ(profile.unlock_for("fighter", 3), 3);
    EXPECT_EQ(profile.unlock_for("fighter", 31), 108);
    EXPECT_EQ(profile.unlock_for("nothing", 1), 108);

    // The incentive calendar turns at midnight UTC+8.
    clock_.set_unix_usec((1'767'225'600LL + 16 * 3600 - 1) * 1'000'000);
    // The base time is a midnight in UTC. Sixteen hours later it is midnight in UTC+8, and the
    // clock stands one second before that, so advancing it by one second must change the day.
    const std::int64_t before_midnight = profile.calendar_day();
    clock_.advance_usec(1'000'000);
    EXPECT_EQ(profile.calendar_day(), before_midnight + 1);
    // The day is shifted by 8 hours, or 28800 seconds: -28800 lands exactly on 0 and is day 0. One
    // second earlier gives -1, which must round down to day -1; plain integer division would cut
    // it to 0.
    EXPECT_EQ(Incentives::day_of(-28800), 0);
    EXPECT_EQ(Incentives::day_of(-28801), -1);
}

}  // namespace
}  // namespace tolvane
