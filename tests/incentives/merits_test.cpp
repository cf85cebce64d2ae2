// The enemy catalogue and the medals on a small game data of their own: which model an enemy
// counts as, what its kills count for, the reward records a book reaches and what each pays, the
// names and the tactics notes the catalogue shows.

#include "incentives/merits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../test_folder.h"
#include "incentives/incentives.h"
#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/game_locale.h"
#include "services/progression.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {
namespace {

// Enemies of every kind the rules tell apart, three boss encounters and a reward cap that grows
// by chapter, with an English pack that names the armoured form.
const Json FLIGHT = {
    {"progression_v2", {{"reward_base", 100}, {"reward_cap_multiplier", 10.0}, {"reward_cap_chapter", 109}}},
    {"enemies",
     {{"E01", {{"name", "游隼侦察机"}, {"kind", "普通"}, {"attack1", "A01"}}},
      {"E06", {{"name", "装甲护卫舰"}, {"kind", "普通"}, {"attack1", "A06"}}},
      {"E13", {{"name", "母舰"}, {"kind", "精英"}}},
      {"E14", {{"name", "激光舰"}, {"kind", "精英"}}},
      {"E24", {{"name", "重舰"}, {"kind", "精英"}}},
      {"E30", {{"name", "编队机"}, {"kind", "普通"}}},
      {"E45", {{"name", "滑翔机"}, {"kind", "普通"}, {"attack1", "A09"}}},
      {"X01", {{"name", "裂隙先锋"}, {"kind", "普通"}, {"attack1", "A18"}, {"expansion", true}}},
      {"X04", {{"name", "裂隙统领"}, {"kind", "精英"}, {"expansion", {{"tactics", "俯冲后急停"}}}}},
      {"B05", {{"name", "铁砧号"}, {"kind", "首领"}, {"tier", "boss"}}},
      {"B06", {{"name", "风暴号"}, {"kind", "首领"}, {"tier", "boss"}}}}},
    {"assets", {{"E01_SKIN", {{"name", "涂装"}}}, {"P01", {{"name", "补给舱"}}}}},
    {"boss_encounters",
     {{"S05",
       {{"boss", "B05"},
        {"phases",
         {{{"name", "合围"}, {"steps", {{{"kind", "ring"}}}}},
          {{"name", ""}, {"steps", {{{"kind", "lanes"}}, {{"kind", "dash"}}}}},
          {{"name", "冲锋"}, {"steps", Json::array()}}}}}},
      {"S06", {{"boss", "B06"}, {"phases", {{{"steps", {{{"kind", "sweep"}}}}}}}}},
      {"S07", {{"boss", "B09"}, {"phases", {{{"name", "别人"}}}}}}}},
};
// SetUp doesn't write this table, so a test without write_debuts runs with no debut file at all.
// The two chapters lie on either side of the sighting in chapter 12 that the debut tests use: 9 is
// earlier, 15 is later.
const Json DEBUTS = {{"E01", 9}, {"E02", 15}};
// The keys are the source texts themselves, with %s kept in both key and translation. Names
// missing here stay in the source language, which the English name checks count on.
const Json ENGLISH = {
    {"%s装甲型", "Armored %s"}, {"首胜 · %s", "First Win · %s"}, {"常规歼敌", "Regular Kills"}};
// These names are keyed by language and then by model id. E06 has one but tank_E06 doesn't, and
// B20 has one although FLIGHT lists no such enemy, so each expected name can be traced to one
// source.
const Json ENEMY_NAMES = {{"en", {{"E06", "Frigate"}, {"B20", "Doom Flagship"}}}};

// Replaces whatever the file held. The stream is a temporary that closes at the end of its
// statement, so the content is on disk before the caller loads it.
void write_file(const std::filesystem::path& path, const Json& value) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << dump_json(value);
}

// Gives each test its own folder with the game data, the English pack and the enemy names. The
// member order matters: members are destroyed in reverse, so the locales and the flight data go
// before the content files, diagnostics and log that were passed to their constructors.
class MeritsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fresh_test_folder();
        write_file(root_ / "data/flight.json", FLIGHT);
        write_file(root_ / "locales/en.json", ENGLISH);
        write_file(root_ / "locales/enemy_names.json", ENEMY_NAMES);
        log_.set_stderr_enabled(false);
        content_ = std::make_unique<ContentFiles>(root_);
    }
    // Runs before the fixture's members are destroyed, so the folder disappears while the data and
    // locales still exist.
    void TearDown() override { std::filesystem::remove_all(root_); }

    // The game data, loaded after the files a test wrote.
    const FlightData& data() {
        // Built on the first call and then reused for the rest of the test. Flight data written
        // after that call isn't loaded again, so a test that changes it has to write first. The
        // debut table is different: Merits reads it when it is needed.
        if (!data_) data_ = std::make_unique<FlightData>(*content_, log_, diagnostics_);
        return *data_;
    }
    // The text service of a device language; each one lives as long as the test.
    const GameLocale& locale(const std::string& device) {
        // Each service sits behind its own pointer, so a reference handed out earlier stays valid
        // when the vector grows. The name test relies on this: it still uses the source locale
        // after asking for the English one.
        locales_.push_back(std::make_unique<GameLocale>(*content_, log_, nullptr, device));
        return *locales_.back();
    }
    void write_debuts(const Json& table) { write_file(root_ / std::string(Merits::DEBUT_DATA), table); }

    std::filesystem::path root_;
    Log log_;
    RuntimeDiagnostics diagnostics_;
    std::unique_ptr<ContentFiles> content_;
    std::unique_ptr<FlightData> data_;
    std::vector<std::unique_ptr<GameLocale>> locales_;
};

// The exact shape of a new, unstamped reward record. Tests compare whole records with it, so one
// extra field in a new record makes them fail. The amount stays 0 for models and medals, whose
// worth is worked out when an offer is made; a series passes the amount fixed at its creation.
Json record(std::int64_t amount = 0) {
    return Json{{"amount", amount}, {"queued", false}, {"funded", {0, 0, 0}}};
}

// The boss flag is stronger than the role: B03 keeps its id as mini or tank, while the ordinary
// E05 becomes E21 as a mini. An empty id stays empty and doesn't turn into a bare "tank_".
TEST_F(MeritsTest, EnemiesCountAsTheirCatalogueModels) {
    const struct {
        const char* id;
        bool boss;
        const char* role;
        const char* model;
    } cases[] = {
        {"E06", false, "tank", "tank_E06"},
        {"E05", false, "mini", "E21"},
        {"B03", true, "mini", "B03"},
        {"B03", true, "tank", "B03"},
        {"E05", false, "normal", "E05"},
        {"", true, "normal", ""},
        {"", false, "tank", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Merits::model_id(c.id, c.boss, c.role), c.model) << c.id << " " << c.role;
}

// Without the boss flag the model's series decides before the tier: E30 flown as elite is still
// regular, E13 is heavy and E21 is elite even at normal tier. The tank_ prefix is enough for
// heavy, as E77 isn't in the data, and B40 counts as a boss by its id. With the flag the tier
// decides: mini and miniboss are the same, and an empty tier means a full boss.
TEST_F(MeritsTest, KillsCountForTheirSeriesOrTheBossTier) {
    const struct {
        bool boss;
        const char* tier;
        const char* model;
        const char* kind;
    } cases[] = {
        {false, "normal", "tank_E06", "heavy"},
        {false, "normal", "tank_E77", "heavy"},
        {false, "normal", "E21", "elite"},
        {false, "elite", "E11", "elite"},
        {false, "normal", "GV02", "ground"},
        {false, "normal", "E01", "regular"},
        {false, "elite", "E13", "heavy"},
        {false, "normal", "X01", "regular"},
        {false, "normal", "X04", "elite"},
        {false, "elite", "E30", "regular"},
        {false, "normal", "B40", "boss"},
        {true, "mini", "B05", "miniboss"},
        {true, "miniboss", "B05", "miniboss"},
        {true, "boss", "B05", "boss"},
        {true, "", "B06", "boss"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Merits::kill_kind(data(), c.boss, c.tier, c.model), c.kind) << c.model << " " << c.tier;
}

TEST_F(MeritsTest, SeriesTakeTheirExpansionHullsAfterTheFixedModels) {
    const std::vector<std::string> regular = Merits::catalog_ids(data(), "regular");
    // The one extra entry is X01, whose kind is ordinary and whose expansion mark is a plain true.
    ASSERT_EQ(regular.size(), Merits::REGULAR_IDS.size() + 1);
    EXPECT_EQ(regular.front(), "E01");
    EXPECT_EQ(regular.back(), "X01");
    const std::vector<std::string> elite = Merits::catalog_ids(data(), "elite");
    // The whole list is compared, so order counts. E13, E14 and E24 have the elite kind too but
    // carry no expansion mark, so they must not slip into this series; X04 joins because its
    // expansion is set, here as an object.
    EXPECT_EQ(elite, (std::vector<std::string>{"E10", "E11", "E21", "X04"}));
    EXPECT_EQ(Merits::catalog_ids(data(), "ground").size(), 8u);
    EXPECT_EQ(Merits::catalog_ids(data(), "boss").size(), 20u);
    // An unknown series gives an empty list and no error.
    EXPECT_TRUE(Merits::catalog_ids(data(), "wings").empty());
}

// Looks at add_discoveries alone, without refresh: a first sighting makes the known entry and its
// model reward in one step, and repeated sightings must leave the reward, the chapter and the kill
// count alone.
TEST_F(MeritsTest, DiscoveriesCreateOneModelRewardAndKeepTheFirstChapter) {
    Json book = Json::object();
    Merits::add_discoveries(book,
                            {{"E01", Merits::sighting("E01", 3)}, {"tank_E06", Merits::sighting("E06", 4)}});
    EXPECT_EQ(book["known"]["E01"], (Json{{"chapter", 3}, {"asset", "E01"}, {"kills", 0}}));
    EXPECT_EQ(book["awards"]["model:E01"], record());
    EXPECT_TRUE(json_has(book["awards"], "model:tank_E06"));

    // A later sighting with another asset replaces only the asset; an empty one changes nothing.
    book["awards"]["model:E01"]["queued"] = true;
    Merits::add_discoveries(book, {{"E01", Merits::sighting("E01_SKIN", 8)}});
    Merits::add_discoveries(book, {{"E01", Merits::sighting("", 9)}});
    EXPECT_EQ(book["known"]["E01"], (Json{{"chapter", 3}, {"asset", "E01_SKIN"}, {"kills", 0}}));
    EXPECT_TRUE(book["awards"]["model:E01"]["queued"].get<bool>()) << "no second reward";
    EXPECT_EQ(book["awards"].size(), 2u);
}

// Four runs are added: the same unhurt win twice, a loss, and a win with damage. Kills and pulse
// blocks count from all four, while the unhurt chapter and the aircraft win depend on the result.
TEST_F(MeritsTest, ARunAddsItsCountsAndAnUnhurtWinCountsItsChapterOnce) {
    Json book = Json::object();
    Merits::add_discoveries(book, {{"E01", Merits::sighting("E01", 1)}});
    const Json won = {{"won", true},
                      {"chapter", "S04"},
                      {"aircraft", "F02"},
                      {"hurt_events", 0},
                      {"medal_kills", {{"regular", 250}, {"ground", 60}}},
                      {"weapon_kills", {{"W01", 40}, {"W02", 9}, {"W03", 0}, {"D01", 5}}},
                      {"catalog_kills", {{"E01", 7}, {"E99", 3}}},
                      {"pulse_blocks", 12}};
    Merits::add_run(book, won);
    Merits::add_run(book, won);
    // The loss gets a chapter and an aircraft of its own, so a wrongly counted one would appear as
    // S05 or F03 below. The hurt win gets S06 for the same reason.
    Json lost = won;
    lost["won"] = false;
    lost["chapter"] = "S05";
    lost["aircraft"] = "F03";
    Merits::add_run(book, lost);
    Json hurt = won;
    hurt["chapter"] = "S06";
    hurt["hurt_events"] = 2;
    Merits::add_run(book, hurt);

    // Four times each run's numbers: 250 gives 1000, 60 gives 240, W01's 40 gives 160 and 12
    // blocks give 48. The comparison is exact, so W02, which has no track, W03 with its zero kills
    // and D01 must leave no key behind.
    EXPECT_EQ(book["counts"], (Json{{"regular", 1000}, {"ground", 240}, {"weapon_W01", 160}, {"pulse", 48}}));
    // Seven kills in each of four runs make 28. E99 was never sighted, so its kills are dropped
    // and don't create an entry.
    EXPECT_EQ(book["known"]["E01"]["kills"], 28);
    EXPECT_FALSE(json_has(book["known"], "E99"));
    EXPECT_EQ(book["no_hit"], (Json{{"S04", true}}));
    EXPECT_EQ(book["aircraft_wins"], (Json{{"F02", true}}));

    // The no_hit count isn't kept by add_run; refresh derives it from the map of chapters. The
    // same chapter won unhurt twice is one entry, hence 1, which reaches the first tier but not
    // the second.
    Merits::refresh(book, Json{{"cleared", {"S04"}}}, data(), 100);
    EXPECT_EQ(book["counts"]["no_hit"], 1);
    EXPECT_TRUE(json_has(book["awards"], "medal:no_hit:0"));
    EXPECT_FALSE(json_has(book["awards"], "medal:no_hit:1"));
}

TEST_F(MeritsTest, RefreshCreatesEveryReachedTierOnce) {
    // The counts are set by hand to land on chosen sides of the tier limits. Pulse is one short of
    // its first tier at 49, and regular reaches two tiers of three with 3000.
    Json book = {{"counts", {{"regular", 3000}, {"boss", 30}, {"pulse", 49}, {"weapon_W12", 150}}},
                 {"aircraft_wins", {{"F01", true}, {"F02", true}}}};
    Json cleared = Json::array();
    // Pads the number to two digits, S01 to S20, to match the chapter ids used elsewhere. Twenty
    // clears reach the second clears tier but not the third.
    for (int i = 1; i <= 20; ++i) cleared.push_back("S" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    Merits::refresh(book, {{"cleared", cleared}}, data(), 100, 1700000000);
    const struct {
        const char* id;
        bool made;
    } cases[] = {
        {"medal:regular:0", true},   {"medal:regular:1", true}, {"medal:regular:2", false},
        {"medal:boss:2", true},      {"medal:pulse:0", false},  {"medal:weapon_W12:0", true},
        {"medal:clears:1", true},    {"medal:clears:2", false}, {"medal:aircraft:0", true},
        {"medal:aircraft:1", false}, {"medal:final:0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(json_has(book["awards"], c.id), c.made) << c.id;
    // Refresh stamps the time it is given on the records it creates.
    EXPECT_EQ(book["awards"]["medal:clears:0"]["earned_at"], 1700000000);
    EXPECT_EQ(book["counts"]["clears"], 20);
    EXPECT_EQ(book["counts"]["final"], 0);

    // A later refresh leaves the records as they are and stamps nothing without a time.
    book["awards"]["medal:regular:0"]["queued"] = true;
    Merits::refresh(book, {{"cleared", cleared}}, data(), 100);
    EXPECT_TRUE(book["awards"]["medal:regular:0"]["queued"].get<bool>());
    // One more block crosses the limit of 50, so this refresh creates a new record, this time
    // without a time argument.
    book["counts"]["pulse"] = 50;
    Merits::refresh(book, {{"cleared", cleared}}, data(), 100);
    EXPECT_FALSE(json_has(book["awards"]["medal:pulse:0"], "earned_at"));

    // The final medal depends on this one chapter, not on the number of clears: with twenty others
    // its count was 0. It has a single tier, so no second record follows.
    cleared.push_back("S109");
    Merits::refresh(book, {{"cleared", cleared}}, data(), 100);
    EXPECT_EQ(book["counts"]["final"], 1);
    EXPECT_TRUE(json_has(book["awards"], "medal:final:0"));
    EXPECT_FALSE(json_has(book["awards"], "medal:final:1"));
}

// A series reward needs every model of its catalogue list in the known entries. Sightings only
// fill those entries; it is refresh that checks for completeness and fixes the amount from the cap
// it is given.
TEST_F(MeritsTest, TheLastMissingModelCreatesItsSeriesRewardOnce) {
    Json book = Json::object();
    Json sightings = Json::object();
    for (const std::string_view id : Merits::GROUND_IDS)
        sightings[std::string(id)] = Merits::sighting(id, 10);
    // Leaves the ground series exactly one model short, so the next sighting alone completes it.
    sightings.erase("GV03");
    Merits::add_discoveries(book, sightings);
    Merits::refresh(book, Json::object(), data(), 105);
    EXPECT_FALSE(json_has(book["awards"], "series:ground"));

    Merits::add_discoveries(book, {{"GV03", Merits::sighting("GV03", 10)}});
    Merits::refresh(book, Json::object(), data(), 105);
    EXPECT_EQ(book["awards"]["series:ground"], record(11)) << "10 % of the cap, rounded";
    // A cap of 900 would make the amount 90. The record already exists, so it keeps 11.
    Merits::refresh(book, Json::object(), data(), 900);
    EXPECT_EQ(book["awards"]["series:ground"]["amount"], 11) << "fixed when it was created";

    // The regular series also waits for its expansion hull.
    Json regular = Json::object();
    for (const std::string_view id : Merits::REGULAR_IDS) regular[std::string(id)] = Merits::sighting(id, 1);
    Merits::add_discoveries(book, regular);
    Merits::refresh(book, Json::object(), data(), 105);
    EXPECT_FALSE(json_has(book["awards"], "series:regular"));
    Merits::add_discoveries(book, {{"X01", Merits::sighting("X01", 30)}});
    Merits::refresh(book, Json::object(), data(), 105);
    EXPECT_TRUE(json_has(book["awards"], "series:regular"));
}

TEST_F(MeritsTest, RewardsOfTheCapRoundHalvesUp) {
    // Bronze is 10 % of 105, or 10.5, rounded to 11; silver is 21. Gold is 2 × 21 − 11 = 31, so
    // gold plus bronze is exactly twice silver. Plain 30 % would be 31.5 and round to 32, which is
    // what stage_reward gives below.
    EXPECT_EQ(Merits::medal_reward(105, 0), 11);
    EXPECT_EQ(Merits::medal_reward(105, 1), 21);
    EXPECT_EQ(Merits::medal_reward(105, 2), 31) << "twice the silver less the bronze, not 30 %";
    EXPECT_EQ(Merits::stage_reward(105, 30), 32);
    EXPECT_EQ(Merits::stage_reward(0, 10), 0);
    // The expected value is the largest integer divided by 100, not 20 % of it: the product with
    // the percentage stops at the maximum before the division, so it can't wrap to a negative
    // reward.
    EXPECT_EQ(Merits::stage_reward(std::numeric_limits<std::int64_t>::max(), 20),
              std::numeric_limits<std::int64_t>::max() / 100)
        << "a hand-edited cap saturates";
}

// The grade runs from 0 for bronze to 2 for gold, and −1 means the id is no medal. The final
// medal's only tier, 0, is graded as gold. The track must exist and the tier must be a plain
// number in range, so "1x", "-1" and an empty tier are refused, as is W02, which has no track.
TEST_F(MeritsTest, MedalGradesReadOnlyWellFormedIds) {
    const struct {
        const char* id;
        int grade;
    } cases[] = {
        {"medal:regular:0", 0},   {"medal:elite:2", 2},      {"medal:final:0", 2},
        {"medal:final:1", -1},    {"medal:regular:3", -1},   {"medal:regular:", -1},
        {"medal:regular:1x", -1}, {"medal:nothing:0", -1},   {"medal:regular", -1},
        {"model:E01", -1},        {"series:boss", -1},       {"medal:weapon_W02:0", -1},
        {"medal:regular:-1", -1}, {"medal:weapon_W11:1", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Merits::medal_grade(c.id), c.grade) << c.id;
    // Direct rewards are models and medals, which are paid on request. A series is not direct; it
    // goes through the collection queue.
    EXPECT_TRUE(Merits::is_direct("model:E01"));
    EXPECT_TRUE(Merits::is_direct("medal:final:0"));
    EXPECT_FALSE(Merits::is_direct("series:boss"));
    EXPECT_EQ(Merits::weapon_track("W11"), "weapon_W11");
    EXPECT_EQ(Merits::weapon_track("W02"), "");
    EXPECT_EQ(Merits::weapon_track(""), "");
}

// The stage is the earlier of the sighting and the planned debut: E01 seen in 12 but planned for 9
// gives 9, while E02 planned for 15 gives 12 when seen in 12 and 15 when seen in 20. A sighting of
// 0 means no known chapter, so the plan alone decides, and with neither the stage is 0.
TEST_F(MeritsTest, AModelRewardPaysOnItsPlannedDebutNeverLater) {
    write_debuts(DEBUTS);
    const struct {
        const char* model;
        std::int64_t seen;
        std::int64_t stage;
    } cases[] = {
        {"E01", 12, 9}, {"E03", 12, 12}, {"E02", 12, 12}, {"E01", 0, 9}, {"E03", 0, 0}, {"E02", 20, 15},
    };
    for (const auto& c : cases) EXPECT_EQ(Merits::debut_stage(data(), c.model, c.seen), c.stage) << c.model;

    Json book = Json::object();
    Merits::add_discoveries(book, {{"E01", Merits::sighting("E01", 12)}});
    // The player has reached chapter 40 and saw the model in 12, yet the offer must use 9. A
    // model's worth therefore doesn't grow with progress, unlike a medal's.
    const std::optional<Merits::AwardOffer> offer = Merits::direct_offer(data(), book, "model:E01", 40);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->stage, 9);
    EXPECT_EQ(offer->maximum, Progression::reward_cap(data(), 9));
    EXPECT_EQ(offer->percent, 10);
    EXPECT_EQ(offer->amount, Merits::stage_reward(Progression::reward_cap(data(), 9), 10));
    EXPECT_TRUE(offer->ready);
    EXPECT_FALSE(offer->claimed);
}

// All calls share one FlightData, built before the first table is written. A missing or unusable
// table must not be remembered as the answer, or the valid one written later would never be read.
TEST_F(MeritsTest, AMissingDebutTableIsReadAgainAtTheNextNeed) {
    EXPECT_EQ(Merits::debut_stage(data(), "E01", 12), 12);
    write_debuts(Json::array({1, 2}));
    EXPECT_EQ(Merits::debut_stage(data(), "E01", 12), 12) << "not an object";
    write_debuts(DEBUTS);
    EXPECT_EQ(Merits::debut_stage(data(), "E01", 12), 9);
    // This table would give stage 2. The result stays 9 because a valid table has been read and
    // later changes to the file are ignored.
    write_debuts({{"E01", 2}});
    EXPECT_EQ(Merits::debut_stage(data(), "E01", 12), 9) << "a table read is kept";
}

TEST_F(MeritsTest, AMedalIsWorthTheFurthestChapterUntilItIsPaid) {
    // An offer needs a record in the book, so the records are put in directly, without reaching
    // any tier limits through refresh.
    Json book = {
        {"awards", {{"medal:boss:1", record()}, {"medal:final:0", record()}, {"series:boss", record(5)}}}};
    const std::int64_t cap = Progression::reward_cap(data(), 30);
    const std::optional<Merits::AwardOffer> silver = Merits::direct_offer(data(), book, "medal:boss:1", 30);
    ASSERT_TRUE(silver);
    EXPECT_EQ(silver->stage, 30);
    EXPECT_EQ(silver->percent, 20);
    EXPECT_EQ(silver->amount, Merits::medal_reward(cap, 1));
    const std::optional<Merits::AwardOffer> final_medal =
        Merits::direct_offer(data(), book, "medal:final:0", 30);
    ASSERT_TRUE(final_medal);
    EXPECT_EQ(final_medal->percent, 30) << "the single tier pays as gold";
    EXPECT_EQ(final_medal->amount, Merits::medal_reward(cap, 2));

    // Funded units are deducted; before the first clear nothing is ready.
    book["awards"]["medal:boss:1"]["funded"] = {silver->amount, 1, 0};
    const std::optional<Merits::AwardOffer> funded = Merits::direct_offer(data(), book, "medal:boss:1", 30);
    EXPECT_EQ(funded->paid, (std::array<std::int64_t, 3>{0, silver->amount - 1, silver->amount}));
    // With no chapter cleared the cap is 0. The offer still exists, but it must not look claimed
    // merely because there is nothing to pay.
    const std::optional<Merits::AwardOffer> early = Merits::direct_offer(data(), book, "medal:boss:1", 0);
    EXPECT_EQ(early->maximum, 0);
    EXPECT_FALSE(early->ready);
    EXPECT_FALSE(early->claimed);

    // Once paid the offer keeps its basis, whatever the player reached since.
    book["awards"]["medal:boss:1"] = {
        {"amount", 77}, {"queued", true}, {"funded", {0, 0, 0}}, {"direct_paid", true}, {"basis_stage", 12}};
    const std::optional<Merits::AwardOffer> paid = Merits::direct_offer(data(), book, "medal:boss:1", 90);
    EXPECT_EQ(paid->stage, 12);
    EXPECT_EQ(paid->amount, 77);
    EXPECT_EQ(paid->paid, (std::array<std::int64_t, 3>{0, 0, 0}));
    EXPECT_TRUE(paid->claimed);
    EXPECT_FALSE(paid->ready);

    // No offer comes back in three cases: a series is not a direct reward, tier 7 doesn't exist,
    // and a model without a record has earned nothing.
    EXPECT_FALSE(Merits::direct_offer(data(), book, "series:boss", 30));
    EXPECT_FALSE(Merits::direct_offer(data(), book, "medal:boss:7", 30));
    EXPECT_FALSE(Merits::direct_offer(data(), book, "model:E01", 30)) << "no record";
}

// The lookup goes from the enemy's name to the asset's, then to the built-in ground unit names,
// and ends with the id itself. For a tank_ model the prefix is taken off first, the base is looked
// up the same way and the armoured pattern is put around it, so even the unknown Z99 gets a
// readable name.
TEST_F(MeritsTest, NamesComeFromTheEnemyTheAssetOrTheGroundUnit) {
    const GameLocale& source = locale("zh_CN");
    const struct {
        const char* model;
        const char* name;
    } cases[] = {
        {"E01", "游隼侦察机"},     {"tank_E01", "游隼侦察机装甲型"},  {"P01", "补给舱"},
        {"GR01", "多管火箭车"},    {"tank_GV01", "装甲侦察车装甲型"}, {"Z99", "Z99"},
        {"tank_Z99", "Z99装甲型"},
    };
    for (const auto& c : cases) EXPECT_EQ(Merits::name_for(data(), source, c.model), c.name) << c.model;

    // In English the armoured pattern wraps the localized name of the base model, unless the
    // variant has a name of its own.
    const GameLocale& english = locale("en");
    // The pack has no entry for the base name, so it stays in the source language inside the
    // English pattern. Frigate belongs to E06 itself and isn't used here.
    EXPECT_EQ(Merits::name_for(data(), english, "tank_E06"), "Armored 装甲护卫舰");
    EXPECT_EQ(Merits::name_for(data(), english, "E06"), "Frigate");
    // The final track puts the name of B20 into its pattern, and that name comes from the enemy
    // names file.
    EXPECT_EQ(Merits::track_name(data(), english, "final"), "First Win · Doom Flagship");
    EXPECT_EQ(Merits::track_name(data(), english, "regular"), "Regular Kills");
    EXPECT_EQ(Merits::track_name(data(), source, "weapon_W11"), "95式");
}

TEST_F(MeritsTest, PortraitsAndGroundPictures) {
    EXPECT_EQ(Merits::ground_texture("GB01"), "assets/maps/desert/ground/parts/GB01.png");
    EXPECT_EQ(Merits::ground_texture("GV02"), "assets/maps/desert/ground/parts/GV02.png") << "no turret";
    EXPECT_EQ(Merits::ground_texture("E01"), "");
    // The skin seen in play is used for the plain model. The armoured E06 falls back to its base
    // id, both with the recorded E06_WORN, which the data doesn't list, and with a null entry.
    EXPECT_EQ(Merits::catalog_asset(data(), "E01", {{"asset", "E01_SKIN"}}), "E01_SKIN");
    EXPECT_EQ(Merits::catalog_asset(data(), "tank_E06", {{"asset", "E06_WORN"}}), "E06");
    EXPECT_EQ(Merits::catalog_asset(data(), "tank_E06", Json()), "E06");
}

// Rule order is what this table protects, since many models fit several rules: E45 also has a
// first attack, and E14 must get its laser note before a broader rule applies. Moving a rule
// changes the note of such models.
TEST_F(MeritsTest, TacticsTakeTheFirstRuleThatApplies) {
    const GameLocale& source = locale("zh_CN");
    // For B05 in chapter 5 the unnamed phase is left out of the joined names, yet its dash step
    // still supplies the hint. B06 in chapter 6 has no phase names, so only the hint remains.
    // Chapter 7's encounter belongs to B09 and chapter 8 has none, so both fall back to the
    // general boss note. E30 has no attack and E98 isn't in the data; both end at the formation
    // note.
    const struct {
        const char* model;
        std::int64_t chapter;
        std::string note;
    } cases[] = {
        // 1: the glider, before any other rule.
        {"E45", 1, "直线滑翔。保持距离，从侧面避让。"},
        // 2: ground units by their weapon.
        {"GR01", 1, "火箭弹沿发射方向直飞。炮架转向后，横移离开发射方向。"},
        {"GB02", 1, "留意炮塔转向和红点提示。利用纵向距离远离车队开火位置。"},
        {"GV02", 1, "沿道路编队行进。保持距离，优先处理仍在开火的车队成员。"},
        // 3: bosses by their chapter's encounter: named phases and the hint of all steps.
        {"B05", 5, "合围／冲锋。首领开始蓄势时横移，避开冲撞方向。"},
        {"B06", 6, "出现射线预警时，迅速离开警示方向。"},
        {"B06", 7, "先观察两阶段弹幕的间隙，再从侧边返回输出位置。"},
        {"B05", 8, "先观察两阶段弹幕的间隙，再从侧边返回输出位置。"},
        // 4 and 5: hangars and the laser ship, before the heavy series.
        {"E13", 1, "机库会放出小型机。趁机库收回时进攻，避免被子机夹击。"},
        {"E14", 1, "舰体会向不同方向发射激光线段。观察炮口朝向并横移。"},
        // 6: the heavy series.
        {"E24", 1, "机体血量较高。给射击和横移留出空间，持续削减装甲。"},
        {"tank_E01", 1, "机体血量较高。给射击和横移留出空间，持续削减装甲。"},
        // 7: an expansion hull's own advice; one without a text goes on to its attack.
        {"X04", 1, "俯冲后急停。观察机首、炮口和落点提示，留出横移空间。"},
        {"X01", 1, "留意枪口红点和齐射方向。穿过两组子弹之间的空隙。"},
        // 8 and 9: by the first attack.
        {"E01", 1, "留意枪口红点和齐射方向。穿过两组子弹之间的空隙。"},
        {"E30", 1, "常以编队进场。沿队形边缘避开交叠，再攻击较近的机体。"},
        {"E98", 1, "常以编队进场。沿队形边缘避开交叠，再攻击较近的机体。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Merits::tactics_for(data(), source, c.model, c.chapter), c.note)
            << c.model << " " << c.chapter;
}

// Claiming records through the incentive rules: a medal and a model pay once, a series is
// registered for the collection pool.
TEST_F(MeritsTest, RecordsPayOnceAndASeriesIsRegisteredOnce) {
    // The wallet starts at zero, so the coins afterwards equal exactly what was paid.
    Json profile = {{"coins", 0}, {"training_xp", 0}, {"energy_gems", 0}};
    Json cleared = Json::array();
    // Five clears reach the first clears tier and no further, and make 5 the chapter the medal is
    // valued at.
    for (int i = 1; i <= 5; ++i) cleared.push_back("S0" + std::to_string(i));
    profile["cleared"] = cleared;
    const RewardCaps caps = [this](std::int64_t chapter) { return Progression::reward_cap(data(), chapter); };
    Json book = Incentives::prepare(data(), profile, 20000, 6, caps);
    Json sightings = Json::object();
    // Every ground model is sighted, so the refresh below also creates the ground series record
    // that is claimed last.
    for (const std::string_view id : Merits::GROUND_IDS) sightings[std::string(id)] = Merits::sighting(id, 3);
    Merits::add_discoveries(book, sightings);
    Merits::refresh(book, profile, data(), 105);
    EXPECT_TRUE(json_has(book["awards"], "medal:clears:0"));
    EXPECT_FALSE(json_has(book["awards"], "medal:clears:1"));

    // The expected payment uses the cap of chapter 5, the one passed with the request, and not the
    // 105 given to refresh, which only prices series.
    const std::int64_t bronze = Merits::medal_reward(Progression::reward_cap(data(), 5), 0);
    // A direct reward is placed in the queue by hand, because the claim has to remove it there;
    // left in place, it would still wait for the pool after being paid.
    book["collection_queue"] = Json::array({"medal:clears:0"});
    const IncentiveResult medal = Incentives::request_record(data(), book, profile, "medal:clears:0", 5);
    ASSERT_TRUE(medal["ok"].get<bool>()) << medal.dump();
    EXPECT_EQ(profile["coins"], bronze);
    EXPECT_EQ(book["awards"]["medal:clears:0"]["basis_stage"], 5);
    EXPECT_EQ(book["collection_queue"], Json::array()) << "a paid direct reward leaves the queue";
    // Chapter 9 is passed on purpose: further progress must neither reopen a paid medal nor add
    // the difference.
    EXPECT_EQ(Incentives::request_record(data(), book, profile, "medal:clears:0", 9)["message"],
              "奖励已领取");
    EXPECT_EQ(profile["coins"], bronze) << "paid once";
    EXPECT_EQ(Incentives::request_record(data(), book, profile, "medal:clears:2", 9)["message"], "尚未达标");

    // A series request succeeds without paying at once: it sets the queued flag and adds the id to
    // the collection queue. Asking again must not add a second entry, as the last check shows.
    const IncentiveResult series = Incentives::request_record(data(), book, profile, "series:ground", 5);
    ASSERT_TRUE(series["ok"].get<bool>());
    EXPECT_EQ(series["message"], "已登记，常驻补给待发");
    EXPECT_TRUE(book["awards"]["series:ground"]["queued"].get<bool>());
    EXPECT_EQ(book["collection_queue"], Json::array({"series:ground"}));
    Incentives::request_record(data(), book, profile, "series:ground", 5);
    EXPECT_EQ(book["collection_queue"], Json::array({"series:ground"})) << "registered once";
}

}  // namespace
}  // namespace tolvane
