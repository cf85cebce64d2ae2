// Story marks, the prologue checkpoint, medkits, the bag, settings and the incentive actions.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "incentives/incentives.h"
#include "profile_test_support.h"
#include "services/save_values.h"

namespace tolvane {
namespace {

// Hands out the given draws in order (then zeros): a draw v gives low + v % span in `range`.
class ScriptedRandom final : public RandomSource {
  public:
    // Tests also use what is left in the list as a counter: `draws.size()` after an action tells
    // how many draws it took. An empty list keeps answering 0, the lowest result, so a test that
    // only needs the smallest outcome can leave it unset.
    std::uint64_t next_u64() override {
        if (draws.empty()) return 0;
        const std::uint64_t draw = draws.front();
        draws.pop_front();
        return draw;
    }
    std::deque<std::uint64_t> draws;
};

// Adds to the base fixture a profile with scripted draws, ready-made incentive books and raw file
// bytes. Comparing bytes rather than parsed values is how the tests tell "nothing was written"
// from "the same values were written again".
class ProfileExtrasTest : public ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The content has to exist first: the flight data and the locale are both built from it on
        // the next lines.
        content_ = std::make_unique<ContentFiles>(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "workshop");
        data_ = std::make_unique<FlightData>(*content_, log_, diagnostics_);
        locale_ = std::make_unique<GameLocale>(*content_, log_);
    }

    // A profile whose incentive plays draw from `scripted_`.
    PilotProfile& start_scripted(const Json& changes) {
        // The save must be on disk before the profile is constructed, since the profile takes its
        // state from the file. The old profile is dropped before the new one is built, so two of
        // them never share the files. A reference returned by an earlier call is dead from here
        // on. Draws still in `scripted_` are not cleared, and tests set them after this call.
        put(SAVE_FILE, dump_json(migrated_save(changes)));
        profile_.reset();
        profile_ = std::make_unique<PilotProfile>(*files_, *data_, clock_, scripted_);
        profile_->use_locale(locale_.get());
        return *profile_;
    }

    // A file that cannot be read gives an empty string, so two equal results may also mean that
    // the file was absent both times.
    std::string disk_bytes(std::string_view name = SAVE_FILE) const {
        return files_->read_text(name).value_or("");
    }
    // Reads the same clock that the profile gets, so a book made with offset 0 is current for it
    // and one made with -1 is due for a rollover.
    std::int64_t today() const { return Incentives::day_now(clock_); }
    RewardCaps caps() const {
        // The returned function holds on to the fixture through `this`, so it must not outlive the
        // test.
        return [this](std::int64_t chapter) { return Progression::reward_cap(*data_, chapter); };
    }
    // A book prepared for today (or another day) with some changes.
    Json book(const Json& changes, std::int64_t day_offset = 0) const {
        // Preparing an empty profile gives a complete book, and the changes then replace whole
        // top-level values without merging. Passing a board with only `dice` and `rolls`, for
        // example, drops every other board field that was prepared, so a test that cares about
        // `position` has to name it.
        Json profile = Json::object();
        Json prepared = Incentives::prepare(*data_, profile, today() + day_offset, 1, caps());
        for (const auto& [key, value] : changes.items()) prepared[key] = value;
        return prepared;
    }

    ScriptedRandom scripted_;
};

// A story mark has two homes: the save, and a pending set in memory for marks whose write failed.
// Queries look at both, so the player sees the scene at once, while the disk catches up with the
// next save that succeeds.
TEST_F(ProfileExtrasTest, StoryMarksStayPendingThroughAFailedWrite) {
    PilotProfile& profile = start();
    EXPECT_FALSE(profile.story_archive_unread());
    profile.unlock_story_scene("S01/opening");
    EXPECT_EQ(on_disk()["story_archive_unread"], true);

    fail_writes();
    profile.unlock_story_scene("S01/boss/3");
    EXPECT_TRUE(profile.has_story_scene("S01/boss/3"));
    EXPECT_FALSE(json_has(on_disk()["story_scenes"], "S01/boss/3"));
    // Reading the archive while the save cannot be written lowers the mark in memory only.
    profile.read_story_archive();
    EXPECT_FALSE(profile.story_archive_unread());
    EXPECT_EQ(on_disk()["story_archive_unread"], true);

    // Getting the disk back does not flush the pending marks by itself. The scene already counts
    // as known, so unlocking it again is no reason to write, and the file still lacks it after
    // these three calls.
    allow_writes();
    const std::string bytes = disk_bytes();
    profile.unlock_story_scene("S01/boss/3");
    profile.unlock_story_scene("");
    profile.read_story_archive();
    EXPECT_EQ(disk_bytes(), bytes) << "a known or empty key, or a read archive, writes nothing";
    // An unrelated settings change serves as the next successful save. It has to carry both the
    // waiting scene and the lowered unread mark, and afterwards nothing may be left pending.
    ASSERT_TRUE(profile.toggle_effects());
    EXPECT_TRUE(json_has(on_disk()["story_scenes"], "S01/boss/3")) << "the pending scene rode along";
    EXPECT_EQ(on_disk()["story_archive_unread"], false);
    EXPECT_TRUE(profile.pending_story_scenes().empty());
    EXPECT_FALSE(profile.pending_story_unread());
}

// Moving backwards is not an error: the call answers true and leaves the file alone, so a caller
// replaying an earlier wave need not treat it as a failed save.
TEST_F(ProfileExtrasTest, ThePrologueCheckpointOnlyMovesForward) {
    PilotProfile& profile = start_with({{"prologue_wave", 0}});
    ASSERT_TRUE(profile.save_prologue_checkpoint(3));
    const std::string bytes = disk_bytes();
    EXPECT_TRUE(profile.save_prologue_checkpoint(2));
    EXPECT_EQ(disk_bytes(), bytes);
    EXPECT_EQ(profile.prologue_checkpoint(), 3);
    // -1 is smaller than 3 as a number but ranks after every wave here. A bare "greater than the
    // saved wave" test would reject it, and would then let the later 4 overwrite the finished
    // state.
    ASSERT_TRUE(profile.save_prologue_checkpoint(-1));
    EXPECT_EQ(on_disk()["prologue_wave"], -1);
    EXPECT_TRUE(profile.save_prologue_checkpoint(4));
    EXPECT_EQ(profile.prologue_checkpoint(), -1);

    // A cleared first chapter outranks the saved wave: the stored value is 0, yet the checkpoint
    // reads as complete.
    PilotProfile& veteran = start_with({{"prologue_wave", 0}, {"cleared", {"S01"}}});
    EXPECT_EQ(veteran.prologue_checkpoint(), PilotProfile::PROLOGUE_COMPLETE);
}

// A receipt names the run that used a medkit, so repeating the request for one run cannot take a
// second. The list is full at the start with run-0 to run-31; adding run-32 would make 33, so
// run-0 goes and run-1 becomes the front.
TEST_F(ProfileExtrasTest, OneMedkitPerReceiptAndTheNewest32ReceiptsKept) {
    Json receipts = Json::array();
    for (int i = 0; i < 32; ++i) receipts.push_back("run-" + std::to_string(i));
    PilotProfile& profile =
        start_with({{"medkits", 3}, {"carry_medkit", true}, {"medical_receipts", receipts}});
    // Three medkits are in stock and carrying is on, so the used receipt is the one thing that
    // refuses this run.
    EXPECT_FALSE(profile.medkit_available("run-5"));
    ASSERT_TRUE(profile.medkit_available("run-32"));
    ASSERT_TRUE(profile.consume_medkit("run-32"));
    const Json kept = on_disk()["medical_receipts"];
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(kept.front(), "run-1") << "the oldest receipt is dropped";
    EXPECT_EQ(kept.back(), "run-32");
    EXPECT_EQ(profile.state()["medkits"], 2);
    EXPECT_FALSE(profile.consume_medkit("run-32")) << "a receipt takes one medkit";
    EXPECT_EQ(profile.state()["medkits"], 2);

    // Two medkits remain and run-99 is a new receipt, so this refusal comes from the carry switch
    // alone. The last case does the reverse, with carrying on and nothing in stock.
    ASSERT_TRUE(profile.set_carry_medkit(false));
    EXPECT_FALSE(profile.medkit_available("run-99"));
    PilotProfile& empty = start_with({{"medkits", 0}, {"carry_medkit", true}});
    EXPECT_FALSE(empty.consume_medkit("run-1"));
}

// The bag lists more than it counts. Coins, energy gems and training points get entries but are
// left out of the total, which here is 1 medkit, 7 fragments, 2 tickets, 3 dice, 2 emblems and
// DR02, or 16, and not hundreds more.
TEST_F(ProfileExtrasTest, TheBagCountsItemsButNotTheWallet) {
    const Json stocked = book({{"fragments", 7},
                               {"spin_tickets", 2},
                               {"board", {{"dice", 3}, {"rolls", 0}}},
                               {"emblems", Json::array({Json::object(), Json::object()})}});
    PilotProfile& profile = start_with({{"medkits", 1},
                                        {"coins", 500},
                                        {"energy_gems", 40},
                                        {"training_xp", 90},
                                        {"owned", {"GE01", "DR02"}},
                                        {"incentives", stocked}});
    const BagContents contents = profile.inventory_contents(stocked);
    std::vector<std::string> keys;
    for (const auto& [key, count] : contents.items()) keys.push_back(key);
    // The comparison is on a vector, so the order of the entries is fixed as well as their
    // presence. GE01 is owned too but gets no entry, which is why only one piece of gear adds to
    // the total.
    EXPECT_EQ(keys, (std::vector<std::string>{"medkits", "fragments", "spin_tickets", "dice", "coins",
                                              "energy_gems", "training_xp", "emblems", "DR02"}));
    EXPECT_EQ(contents["emblems"], 2);
    EXPECT_EQ(profile.inventory_total(stocked), 1 + 7 + 2 + 3 + 2 + 1);
    EXPECT_EQ(profile.inventory_total(), 1 + 7 + 2 + 3 + 2 + 1) << "the saved book's preview";
    // Emblems appear only when there are some: a freshly prepared book leaves the key out instead
    // of listing it with a count of 0.
    EXPECT_FALSE(json_has(profile.inventory_contents(book({})), "emblems"));

    const std::string bytes = disk_bytes();
    EXPECT_TRUE(profile.mark_bag_seen());
    EXPECT_EQ(disk_bytes(), bytes) << "not unread: nothing to write";
    PilotProfile& unread = start_with({{"bag_unread", true}});
    ASSERT_TRUE(unread.mark_bag_seen());
    EXPECT_EQ(on_disk()["bag_unread"], false);
}

// Volumes outside 0 to 1 are pulled to the nearer end and saved, so 1.7 becomes 1.0 and -2 becomes
// 0.0. Only requests that have no sensible value are refused.
TEST_F(ProfileExtrasTest, Settings) {
    PilotProfile& profile = start();
    EXPECT_DOUBLE_EQ(json_real(profile.state(), "music_volume", 0), 0.4);
    ASSERT_TRUE(profile.set_audio_volume("music", 1.7));
    EXPECT_EQ(on_disk()["music_volume"], 1.0);
    ASSERT_TRUE(profile.set_audio_volume("sfx", -2));
    EXPECT_EQ(on_disk()["sfx_volume"], 0.0);
    const std::string bytes = disk_bytes();
    EXPECT_FALSE(profile.set_audio_volume("voice", 0.5));
    // NaN needs its own refusal because it compares false with both ends of the range, so clamping
    // by comparison could let it through into the save.
    EXPECT_FALSE(profile.set_audio_volume("music", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(disk_bytes(), bytes);

    EXPECT_FALSE(profile.has_reduced_effects());
    ASSERT_TRUE(profile.toggle_effects());
    EXPECT_TRUE(profile.has_reduced_effects());
    ASSERT_TRUE(profile.set_language("ja"));
    EXPECT_EQ(on_disk()["language"], "ja");
}

// The stock has to cover all five plays before the first one runs. Four tickets could be enough
// with luck, since the next test pays for five spins with four when one gives its ticket back, but
// that chance is not counted. The message says there are too few spin tickets.
TEST_F(ProfileExtrasTest, AFiveSpinWithFourTicketsIsRefusedUpFront) {
    // Yesterday's book: even the day's rollover is not written.
    PilotProfile& profile = start_with({{"incentives", book({{"spin_tickets", 4}}, -1)}});
    const std::string bytes = disk_bytes();
    const Json before = profile.state();
    const IncentiveResult result = profile.incentive_action("spin", {{"count", 5}});
    EXPECT_FALSE(result["ok"].get<bool>());
    EXPECT_EQ(result["message"], "转盘券不足");
    EXPECT_EQ(disk_bytes(), bytes);
    EXPECT_EQ(profile.state(), before);
}

TEST_F(ProfileExtrasTest, FiveSpinsSumTheirItems) {
    // Chance 0 and choice 0 five times: the week's retry first (the ticket stays), then the four
    // lowest undrawn slots: 10 energy and three times 10 fragments.
    PilotProfile& profile = start_scripted({{"incentives", book({{"spin_tickets", 6}})}});
    // No draws are scripted, so each one is 0. Five plays cost four tickets, 6 down to 2, because
    // the retry returns its own. The items of the plays are added up by name, which turns three
    // lots of 10 fragments into one entry of 30.
    const IncentiveResult result = profile.incentive_action("spin", {{"count", 5}});
    ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
    EXPECT_EQ(result["plays"].size(), 5u);
    EXPECT_EQ(result["plays"][0]["spin"]["slot"], 8);
    EXPECT_FALSE(result.contains("message"));
    EXPECT_EQ(result["items"], (Json{{"energy_gems", 10}, {"fragments", 30}}));
    EXPECT_EQ(on_disk()["incentives"]["spin_tickets"], 2);
    EXPECT_EQ(on_disk()["incentives"]["fragments"], 30);
    // The retry slot, 8, is absent from the drawn slots: only the four slots that paid something
    // are recorded.
    EXPECT_EQ(on_disk()["incentives"]["spin_results"], Json::array({0, 1, 2, 3}));
}

// The board's `rolls` count doubles as its revision: a request names the count its screen was
// showing, and a different number means the board has moved since. The refusal text says that the
// board's progress has been updated.
TEST_F(ProfileExtrasTest, ARefusedFiveRollKeepsNothingEvenOnANewDay) {
    // Yesterday's book: a stale revision refuses the first roll, and even the rollover is not kept.
    PilotProfile& profile = start_scripted(
        {{"incentives", book({{"board", {{"dice", 5}, {"rolls", 7}, {"position", 20}}}}, -1)}});
    scripted_.draws = {0, 1, 2, 3, 4};
    const std::string bytes = disk_bytes();
    const Json before = profile.state();
    const IncentiveResult result = profile.incentive_action("board_roll", {{"count", 5}, {"revision", 6}});
    EXPECT_EQ(result, (Json{{"ok", false}, {"message", "棋盘进度已更新"}}));
    // A stale roll takes its draw before it is refused, so one of the five draws is gone. A batch
    // that checked the revision only after all its plays would have used up all of them.
    EXPECT_EQ(scripted_.draws.size(), 4u) << "the first roll was the refused one";
    EXPECT_EQ(disk_bytes(), bytes);
    EXPECT_EQ(profile.state(), before);

    // With the revision the screen saw, the five rolls move on one revision each.
    const IncentiveResult rolled = profile.incentive_action("board_roll", {{"count", 5}, {"revision", 7}});
    ASSERT_TRUE(rolled["ok"].get<bool>()) << rolled.dump();
    EXPECT_EQ(rolled["plays"].size(), 5u);
    EXPECT_EQ(on_disk()["incentives"]["board"]["rolls"], 12);
    EXPECT_EQ(on_disk()["incentives"]["board"]["laps"], 1);
}

// Dice won during the batch do not count towards its price. A check made roll by roll would let
// this one through, as the die won on the first roll would pay for the fifth.
TEST_F(ProfileExtrasTest, AFiveRollWithFourDiceIsRefusedUpFront) {
    // The first roll of 1 would land on the die tile and pay the fifth die back: still refused.
    PilotProfile& profile =
        start_scripted({{"incentives", book({{"board", {{"dice", 4}, {"rolls", 0}, {"position", 8}}}})}});
    scripted_.draws = {0, 0, 0, 0, 0};
    const std::string bytes = disk_bytes();
    const IncentiveResult result = profile.incentive_action("board_roll", {{"count", 5}, {"revision", 0}});
    EXPECT_FALSE(result["ok"].get<bool>());
    EXPECT_EQ(result["message"], "骰子不足");
    // All five draws are still there, unlike with a stale revision, which uses one: the dice are
    // counted before the rolling starts. The message says there are too few dice.
    EXPECT_EQ(scripted_.draws.size(), 5u) << "no roll was drawn";
    EXPECT_EQ(disk_bytes(), bytes);
}

// An old save whose migration cannot be written refuses every incentive step before it runs.
TEST_F(ProfileExtrasTest, AnUnwrittenMigrationRefusesTheIncentives) {
    // The raw text is stored directly because the other helpers write a save that is already
    // migrated. Writes have to fail before `start()`, so that the attempt made while loading is
    // the one that cannot be stored.
    put(SAVE_FILE, R"({"schema":1,"cleared":["S01"],"owned":[],"receipts":[]})");
    fail_writes();
    PilotProfile& profile = start();
    const std::string bytes = disk_bytes();
    const IncentiveResult result = profile.incentive_action("checkin");
    EXPECT_FALSE(result["ok"].get<bool>());
    EXPECT_EQ(result["message"], "存档迁移失败，请重试");
    EXPECT_FALSE(profile.prepare_incentives());
    EXPECT_FALSE(profile.record_incentive_discoveries({{"E01", {{"asset", "E01"}}}}));
    EXPECT_EQ(disk_bytes(), bytes);

    allow_writes();
    // The same profile recovers without a restart: once writing works, the next action gets the
    // migration onto the disk and then runs, leaving schema 2 in the file.
    EXPECT_TRUE(profile.incentive_action("checkin")["ok"].get<bool>());
    EXPECT_EQ(on_disk()["schema"], 2);
}

// The board here has no saved position, so the token starts at 0, and a draw of 2 gives a roll of
// 3. The tile's reward goes to two places: energy gems to the profile itself, fragments to the
// incentive book inside it.
TEST_F(ProfileExtrasTest, OneRollMovesSpendsADieAndCreditsTheTile) {
    PilotProfile& profile = start_scripted({{"incentives", book({{"board", {{"dice", 1}, {"rolls", 0}}}})}});
    scripted_.draws = {2};
    const IncentiveResult result = profile.incentive_action("board_roll", {{"revision", 0}});
    ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
    EXPECT_EQ(result["roll"]["to"], 3);
    EXPECT_EQ(result["items"], (Json{{"energy_gems", 2}, {"fragments", 2}}));
    const Json board = on_disk()["incentives"]["board"];
    EXPECT_EQ(board["dice"], 0);
    EXPECT_EQ(board["rolls"], 1);
    EXPECT_EQ(on_disk()["energy_gems"], 2);
    EXPECT_EQ(on_disk()["incentives"]["fragments"], 2);

    // These refusals show the order of the checks. Revision 1 is current, so the empty dice stock
    // is what answers. Revision 0 is stale and the stock is still empty, yet the stale message
    // wins, so the revision is looked at first. A count of 3 is refused as an invalid number of
    // plays although no revision is given at all.
    const IncentiveResult stale = profile.incentive_action("board_roll", {{"revision", 1}});
    EXPECT_EQ(stale["message"], "请先完成任务并领取骰子");
    EXPECT_EQ(profile.incentive_action("board_roll", {{"revision", 0}})["message"], "棋盘进度已更新");
    EXPECT_EQ(profile.incentive_action("board_roll", {{"count", 3}})["message"], "操作次数无效");
    EXPECT_EQ(profile.incentive_action("dance")["message"], "未知操作");
}

// Unlike a refused batch of five, a refused task claim still keeps the new day's book. The second
// refusal finds the book already on today, so it has nothing to store and the bytes stay equal.
TEST_F(ProfileExtrasTest, ARefusalOnANewDayWritesTheRolloverOnlyOnce) {
    PilotProfile& profile = start_with({{"incentives", book({}, -1)}});
    const IncentiveResult first = profile.incentive_action("tasks");
    EXPECT_EQ(first["message"], "暂无可领任务奖励");
    EXPECT_EQ(on_disk()["incentives"]["day"], today()) << "the rollover is written with the refusal";
    const std::string bytes = disk_bytes();
    EXPECT_EQ(profile.incentive_action("tasks")["message"], "暂无可领任务奖励");
    EXPECT_EQ(disk_bytes(), bytes);
}

// Values saturate when a save is read; the incentive rules' arithmetic on them saturates as
// well, so a hand-edited day or roll count at the end of the range never overflows.
TEST_F(ProfileExtrasTest, SaturatedSavedCountsNeverOverflow) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    {
        SCOPED_TRACE("a check-in on a saturated day");
        // 1e300 is far beyond a 64-bit integer and is read as `kMax`. That day lies ahead of the
        // clock and is kept, not reset to today, so the sign-in is filed under `kMax` and a second
        // one on the same day is refused.
        PilotProfile& profile = start_with({{"incentives", book({{"day", 1e300}})}});
        const IncentiveResult signed_in = profile.incentive_action("checkin");
        ASSERT_TRUE(signed_in["ok"].get<bool>()) << signed_in.dump();
        EXPECT_EQ(on_disk()["incentives"]["checked_days"], (Json{{std::to_string(kMax), true}}));
        // 2^63 - 1 is a multiple of 7, and the week of such a day begins three days before it.
        // Adding an offset to the day before taking the remainder would run past the end of the
        // range here.
        EXPECT_EQ(Incentives::week_of(kMax), kMax - 3);
        EXPECT_EQ(profile.incentive_action("checkin")["message"], "今日已签到");
    }
    {
        SCOPED_TRACE("a roll after a saturated count of rolls");
        PilotProfile& profile =
            start_scripted({{"incentives", book({{"board", {{"dice", 1}, {"rolls", 1e300}}}})}});
        scripted_.draws = {0};
        // The saved count reads as `kMax`, so the request must name the same number to count as
        // current. The roll then leaves the count where it is, as one more would wrap round to a
        // negative revision.
        const IncentiveResult rolled = profile.incentive_action("board_roll", {{"revision", kMax}});
        ASSERT_TRUE(rolled["ok"].get<bool>()) << rolled.dump();
        EXPECT_EQ(on_disk()["incentives"]["board"]["rolls"], kMax);
    }
}

// Follows one day through its three sources of reward: the sign-in, a task and the daily box. Each
// is claimed once and then asked for again, and each repeat has to be refused with its own
// message.
TEST_F(ProfileExtrasTest, CheckInTasksAndTheDailyBox) {
    PilotProfile& profile =
        start_with({{"incentives", book({{"pending", {{"daily", {0, 80, 0}}, {"training", {0, 0, 0}}}}})}});
    const IncentiveResult signed_in = profile.incentive_action("checkin");
    ASSERT_TRUE(signed_in["ok"].get<bool>());
    EXPECT_EQ(profile.state()["medkits"], 1) << "the week's first sign-in brings a medkit";
    EXPECT_EQ(profile.incentive_action("checkin")["message"], "今日已签到");

    // Three paid upgrades ready their task.
    for (int level = 0; level < 3; ++level) {
        // The state is handed over with no price taken off it, so the coins stay at 0 and the 80
        // checked at the end come from the box alone. The refusals after the first and second
        // upgrade also show that asking too early does not lose the progress made.
        ASSERT_TRUE(profile._write_upgrade(profile.state(), "gear"));
        if (level < 2) {
            EXPECT_EQ(profile.incentive_action("tasks")["message"], "暂无可领任务奖励");
        }
    }
    const IncentiveResult tasks = profile.incentive_action("tasks", {{"id", "all"}});
    ASSERT_TRUE(tasks["ok"].get<bool>());
    EXPECT_EQ(tasks["items"], (Json{{"spin_tickets", 1}}));
    EXPECT_EQ(profile.incentive_action("tasks")["message"], "暂无可领任务奖励");
    // The task paid one ticket, so the other one was already in the book before the claim.
    EXPECT_EQ(json_int(profile.state()["incentives"], "spin_tickets", 0), 2);

    const IncentiveResult box = profile.incentive_action("claim", {{"key", "daily"}});
    ASSERT_TRUE(box["ok"].get<bool>());
    // The box pays out its three pending amounts together, and the middle one is coins: 80 here,
    // which matches both the items and the balance.
    EXPECT_EQ(box["paid"], Json::array({0, 80, 0}));
    EXPECT_EQ(box["items"], (Json{{"coins", 80}}));
    EXPECT_EQ(on_disk()["coins"], 80);
    EXPECT_EQ(profile.incentive_action("claim", {{"key", "daily"}})["message"], "暂无可领补给");
    // A key that names no box gets its own answer, different from that of a known box with nothing
    // in it.
    EXPECT_EQ(profile.incentive_action("claim", {{"key", "yearly"}})["message"], "未知奖励");
}

// A sighting is stored once per model and opens that model's award; claiming it is a separate
// step. Reporting the same sighting again answers true without a write, so callers may send what
// they have seen repeatedly.
TEST_F(ProfileExtrasTest, SightingsEarnCatalogueAwardsThatPayOnce) {
    PilotProfile& profile = start_with({{"cleared", {"S01"}}});
    const Json sightings = {{"E01", {{"chapter", 1}, {"asset", "E01"}, {"kills", 0}}}};
    ASSERT_TRUE(profile.record_incentive_discoveries(sightings));
    const std::string bytes = disk_bytes();
    EXPECT_TRUE(profile.record_incentive_discoveries(sightings));
    EXPECT_EQ(disk_bytes(), bytes) << "nothing new";
    EXPECT_TRUE(json_has(on_disk()["incentives"]["awards"], "model:E01"));
    EXPECT_EQ(on_disk()["incentives"]["counts"]["clears"], 1);

    EXPECT_EQ(profile.incentive_action("record", {{"id", "model:E99"}})["message"], "尚未达标");

    // A model reward counts from the chapter of its sighting: a tenth of that chapter's cap.
    Json stocked = on_disk();
    stocked["incentives"]["awards"]["model:E01"] =
        Json{{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}};
    PilotProfile& collector = start_with(stocked);
    const std::int64_t coins = json_int(collector.state(), "coins", 0);
    const IncentiveResult paid = collector.incentive_action("record", {{"id", "model:E01"}});
    ASSERT_TRUE(paid["ok"].get<bool>()) << paid.dump();
    // The expected amount is worked out from the same cap table, so other numbers in the fixture
    // do not break the test. All three parts of the payment equal this tenth, and the coin balance
    // rises by it once.
    const std::int64_t tenth =
        round_half_away(static_cast<double>(Progression::reward_cap(*data_, 1)) / 10.0);
    EXPECT_EQ(paid["paid"], Json::array({tenth, tenth, tenth}));
    EXPECT_EQ(json_int(collector.state(), "coins", 0), coins + tenth);
    EXPECT_EQ(collector.incentive_action("record", {{"id", "model:E01"}})["message"], "奖励已领取");

    // Before the first clear a model's reward pays on its debut, a medal waits.
    const Json before_first_clear = {
        {"incentives",
         book({{"known", {{"E01", {{"chapter", 1}, {"asset", "E01"}, {"kills", 0}}}}},
               {"awards",
                {{"model:E01", {{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}}},
                 {"medal:pulse:0", {{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}}}}}})}};
    PilotProfile& rookie = start_with(before_first_clear);
    // Both awards are open and unpaid in this save and no chapter is cleared, so the kind of award
    // alone decides. The refusal says it can be claimed after clearing chapter 1.
    EXPECT_EQ(rookie.incentive_action("record", {{"id", "medal:pulse:0"}})["message"], "通关第 1 关后可领取");
    EXPECT_TRUE(rookie.incentive_action("record", {{"id", "model:E01"}})["ok"].get<bool>());
}

// Reading the status brings a copy of the book up to today, so the screen sees the right day while
// the state stays two days behind. Storing the rollover takes `prepare_incentives`, which writes
// on its first call of the day only.
TEST_F(ProfileExtrasTest, TheStatusIsAPreviewThatWritesNothing) {
    PilotProfile& profile = start_with({{"incentives", book({{"spin_tickets", 3}}, -2)}});
    const std::string bytes = disk_bytes();
    const IncentiveBook status = profile.incentive_status();
    EXPECT_EQ(status["day"], today());
    EXPECT_EQ(status["spin_tickets"], 3);
    EXPECT_EQ(disk_bytes(), bytes);
    EXPECT_EQ(profile.state()["incentives"]["day"], today() - 2);

    ASSERT_TRUE(profile.prepare_incentives());
    EXPECT_EQ(on_disk()["incentives"]["day"], today());
    const std::string prepared = disk_bytes();
    EXPECT_TRUE(profile.prepare_incentives());
    EXPECT_EQ(disk_bytes(), prepared) << "already prepared today";
}

// Every changing operation, when the save cannot be written, fails, keeps its state and leaves
// the files readable as they were.
TEST_F(ProfileExtrasTest, AFailedWriteChangesNothing) {
    // The book is a day old, so even an action with nothing to pay has a rollover to store. Nine
    // tickets and nine dice let the batches of five past their check of the stock, which would
    // otherwise refuse them before any write.
    const Json stocked = {
        {"medkits", 2},
        {"carry_medkit", true},
        {"bag_unread", true},
        {"prologue_wave", 1},
        {"incentives", book({{"spin_tickets", 9}, {"board", {{"dice", 9}, {"rolls", 0}}}}, -1)}};
    const struct {
        const char* name;
        std::function<bool(PilotProfile&)> operation;
    } rows[] = {
        {"medkit", [](PilotProfile& p) { return p.consume_medkit("run-1"); }},
        {"carry", [](PilotProfile& p) { return p.set_carry_medkit(false); }},
        {"bag seen", [](PilotProfile& p) { return p.mark_bag_seen(); }},
        {"effects", [](PilotProfile& p) { return p.toggle_effects(); }},
        {"volume", [](PilotProfile& p) { return p.set_audio_volume("sfx", 0.9); }},
        {"language", [](PilotProfile& p) { return p.set_language("de"); }},
        {"checkpoint", [](PilotProfile& p) { return p.save_prologue_checkpoint(3); }},
        {"prepare", [](PilotProfile& p) { return p.prepare_incentives(); }},
        {"sightings",
         [](PilotProfile& p) {
             return p.record_incentive_discoveries({{"E02", {{"asset", "E02"}}}});
         }},
    };
    // Every incentive action reaches the write on this first action of a new day.
    const struct {
        const char* name;
        const char* action;
        Json arguments;
    } actions[] = {
        {"check-in", "checkin", Json::object()},
        {"tasks", "tasks", {{"id", "all"}}},
        {"box", "claim", {{"key", "daily"}}},
        {"one spin", "spin", Json::object()},
        {"five spins", "spin", {{"count", 5}}},
        {"one roll", "board_roll", {{"revision", 0}}},
        {"five rolls", "board_roll", {{"count", 5}, {"revision", 0}}},
        {"record", "record", {{"id", "model:E01"}}},
    };
    // The message of the last incentive action; an action that failed to write says so.
    std::optional<std::string> message;
    std::vector<std::pair<std::string, std::function<bool(PilotProfile&)>>> operations;
    for (const auto& row : rows) operations.emplace_back(row.name, row.operation);
    for (const auto& row : actions) {
        // The lambda keeps references to its row and to `message`, so both must outlive
        // `operations`. They do, as all of them are locals of this test and the row belongs to the
        // array, not to the loop.
        operations.emplace_back(row.name, [&row, &message](PilotProfile& p) {
            const IncentiveResult result = p.incentive_action(row.action, row.arguments);
            message = json_string(result, "message", "");
            return result["ok"].get<bool>();
        });
    }
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        allow_writes();
        {
            // With a working disk the same step writes, so the failure below is the write's.
            PilotProfile& probe = start_with(stocked);
            const std::string untouched = disk_bytes();
            // The answer is ignored on purpose: claiming tasks with none ready is refused and
            // still writes the rollover. What counts here is that the file changed.
            operation(probe);
            EXPECT_NE(disk_bytes(), untouched) << "the step reaches its write";
        }
        PilotProfile& profile = start_with(stocked);
        ASSERT_TRUE(profile.set_audio_volume("music", 0.5)) << "a second write leaves a backup";
        const Json before = profile.state();
        const std::string main_bytes = disk_bytes();
        const std::string backup_bytes = disk_bytes(BACKUP_FILE);
        fail_writes();
        // The scene is unlocked while writes fail, so it waits in memory outside `state()`, which
        // is why `before` can be taken ahead of it. The failing operation must neither drop it nor
        // report it as saved.
        profile.unlock_story_scene("S01/opening");
        // The probe run above has set the message too. Clearing it makes sure that the check below
        // sees only this run's answer, and skips the operations that return a plain bool and have
        // no message.
        message.reset();
        EXPECT_FALSE(operation(profile));
        if (message) {
            EXPECT_EQ(*message, "保存失败，请重试");
        }
        EXPECT_EQ(profile.state(), before);
        EXPECT_TRUE(json_has(profile.pending_story_scenes(), "S01/opening")) << "still waiting";
        EXPECT_EQ(disk_bytes(), main_bytes);
        EXPECT_EQ(disk_bytes(BACKUP_FILE), backup_bytes);
        EXPECT_TRUE(parse_json(main_bytes) && parse_json(backup_bytes));
    }
}

// Every incentive action pays exactly once: a failed write keeps the state and the file (a restart
// loads the previous save), the retry with the disk back pays, and asking again pays nothing and,
// refused, leaves the file as it was.
TEST_F(ProfileExtrasTest, EachIncentiveActionPaysExactlyOnce) {
    const std::string day = std::to_string(today());
    // One save stocked so that each row below has something to pay. The week's retry is marked as
    // used because every draw is 0 here: as in the five-spin test, the first spin would otherwise
    // get its ticket back and leave the counted stock unchanged.
    Json stocked_book =
        book({{"spin_tickets", 6},
              {"spin_retry_used", true},
              {"board", {{"dice", 6}, {"rolls", 0}}},
              {"task_days", {{day, {{"weapon", 3}}}}},
              {"pending",
               {{"daily", {0, 50, 0}},
                {"weekly", {0, 10, 0}},
                {"monthly", {0, 5, 0}},
                {"collection", {0, 5, 0}},
                {"training", {0, 0, 0}}}},
              {"weekly_medkits", 1},
              {"unclaimed_emblems", {202512}},
              {"known", {{"E01", {{"chapter", 1}, {"asset", "E01"}, {"kills", 0}}}}},
              {"awards",
               {{"model:E01", {{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}}},
                {"medal:clears:0", {{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}}},
                {"series:regular", {{"amount", 1}, {"queued", false}, {"funded", {0, 0, 0}}}}}}});
    // Set separately because `book` replaces whole top-level values, which would wipe the other
    // pools. The collection pool is filled well beyond the rewards asked for, so that a record can
    // pay at once and its row shows a gain.
    stocked_book["pools"]["collection"]["value"] = Json::array({10000, 10000, 10000});
    const Json stocked = {{"cleared", {"S01"}}, {"incentives", stocked_book}};
    const struct {
        const char* name;
        const char* action;
        Json arguments;
        bool repeatable;  // a play spends its stock and may be played again
    } rows[] = {
        {"check-in", "checkin", Json::object(), false},
        {"tasks", "tasks", {{"id", "all"}}, false},
        {"daily box", "claim", {{"key", "daily"}}, false},
        {"weekly box", "claim", {{"key", "weekly"}}, false},
        {"monthly box", "claim", {{"key", "monthly"}}, false},
        {"collection box", "claim", {{"key", "collection"}}, false},
        {"one spin", "spin", Json::object(), true},
        {"five spins", "spin", {{"count", 5}}, true},
        {"one roll", "board_roll", {{"revision", 0}}, true},
        {"five rolls", "board_roll", {{"count", 5}, {"revision", 0}}, true},
        {"model record", "record", {{"id", "model:E01"}}, false},
        {"medal record", "record", {{"id", "medal:clears:0"}}, false},
        {"series record", "record", {{"id", "series:regular"}}, false},
    };
    // Lists the stocks that the payouts and plays below change, so two states can be compared
    // without their bookkeeping, such as the day or the claimed marks. For a play, the spent
    // ticket or die is already a difference.
    const auto wealth = [](const Json& state) {
        const Json& book = state["incentives"];
        return std::vector<std::int64_t>{
            json_int(state, "coins", 0),       json_int(state, "medkits", 0),
            json_int(book, "spin_tickets", 0), json_int(book["board"], "dice", 0),
            json_int(book, "fragments", 0),    static_cast<std::int64_t>(book["emblems"].size())};
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        allow_writes();
        PilotProfile& profile = start_scripted(stocked);
        ASSERT_TRUE(profile.set_audio_volume("music", 0.5));
        const Json before = profile.state();
        const std::string bytes = disk_bytes();

        fail_writes();
        // The whole answer is compared, not just its message, so a failed action may not report
        // items or plays that were never kept.
        EXPECT_EQ(profile.incentive_action(row.action, row.arguments),
                  (Json{{"ok", false}, {"message", "保存失败，请重试"}}));
        EXPECT_EQ(profile.state(), before);
        EXPECT_EQ(disk_bytes(), bytes);
        allow_writes();
        // This stores `before` as a new save and replaces the profile, so `profile` is no longer
        // valid below this line. The check that the failed action left the file alone had to come
        // first.
        PilotProfile& restarted = start_scripted(before);
        EXPECT_EQ(restarted.state(), before) << "a restart loads the previous save";

        const IncentiveResult paid = restarted.incentive_action(row.action, row.arguments);
        ASSERT_TRUE(paid["ok"].get<bool>()) << paid.dump();
        EXPECT_NE(wealth(restarted.state()), wealth(before)) << "the action pays";
        // Memory and file have to agree after a payment; otherwise a restart could bring the
        // reward back or lose it.
        EXPECT_EQ(on_disk(), restarted.state());
        if (row.repeatable) continue;

        const Json after = restarted.state();
        const std::string written = disk_bytes();
        const IncentiveResult again = restarted.incentive_action(row.action, row.arguments);
        EXPECT_EQ(wealth(restarted.state()), wealth(after)) << "asking again pays nothing: " << again.dump();
        // A repeat may also be accepted without paying anything, and such an answer is free to
        // write. Only a refusal is held to unchanged bytes.
        if (!again["ok"].get<bool>()) {
            EXPECT_EQ(disk_bytes(), written) << "a refusal writes nothing";
        }
    }
}

// A model, a medal and a series record each pay exactly once: a failed write answers so and keeps
// the save, the same request then pays, and asking again pays nothing and writes nothing.
TEST_F(ProfileExtrasTest, EachRecordPaysOnceThroughAFailedWrite) {
    const Json fresh = {{"amount", 0}, {"queued", false}, {"funded", {0, 0, 0}}};
    Json series = fresh;
    // The series award carries its own amount, 100, while the other two start at 0. The collection
    // pool is left as prepared, and a repeated series request is answered as registered with its
    // supply still to come, not as already claimed.
    series["amount"] = 100;
    const Json saved = {
        {"cleared", {"S01", "S02", "S03", "S04"}},
        {"incentives",
         book({{"known", {{"E01", {{"chapter", 1}, {"asset", "E01"}, {"kills", 0}}}}},
               {"awards", {{"model:E01", fresh}, {"medal:clears:0", fresh}, {"series:ground", series}}}})}};
    const struct {
        const char* id;
        const char* again;  // the answer to the second request
    } rows[] = {
        {"model:E01", "奖励已领取"},
        {"medal:clears:0", "奖励已领取"},
        {"series:ground", "已登记，常驻补给待发"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        allow_writes();
        PilotProfile& profile = start_with(saved);
        const Json before = profile.state();
        const std::string bytes = disk_bytes();
        fail_writes();
        EXPECT_EQ(profile.incentive_action("record", {{"id", row.id}})["message"], "保存失败，请重试");
        EXPECT_EQ(profile.state(), before);
        allow_writes();
        // `start()` loads the file as it lies on the disk, while `start_with` would store a new
        // one. Equal bytes afterwards show that loading did not write either.
        EXPECT_EQ(start().state(), before) << "a restart loads the save before the request";
        EXPECT_EQ(disk_bytes(), bytes);

        PilotProfile& again = start();
        const IncentiveResult paid = again.incentive_action("record", {{"id", row.id}});
        ASSERT_TRUE(paid["ok"].get<bool>()) << paid.dump();
        const Json after = again.state();
        const std::string written = disk_bytes();
        EXPECT_NE(written, bytes);
        const IncentiveResult repeated = again.incentive_action("record", {{"id", row.id}});
        EXPECT_EQ(repeated["message"], row.again);
        EXPECT_EQ(again.state()["coins"], after["coins"]) << "nothing paid twice";
        // A reward can also be owed through this queue instead of being paid in coins. Comparing
        // coins alone would miss a repeated request that put the same reward in the queue twice.
        EXPECT_EQ(json_at(json_at(again.state(), "incentives"), "collection_queue"),
                  json_at(json_at(after, "incentives"), "collection_queue"));
        if (!json_bool(repeated, "ok", false)) {
            EXPECT_EQ(disk_bytes(), written) << "a refusal writes nothing";
        }
    }
}

}  // namespace
}  // namespace tolvane
