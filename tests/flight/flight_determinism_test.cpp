#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "flight/flight_digest.h"
#include "flight/headless_run.h"
#include "platform/files.h"
#include "platform/scratch_folder.h"
#include "services/headless_game.h"
#include "services/save_store.h"

namespace tolvane {
namespace {

constexpr std::int64_t CHECK_EVERY = 300;

// The game's services over the packaged content, a fresh profile and a fixed clock; the
// cosmetic generators are seeded apart from the run.
HeadlessGame::Options packaged_game(std::uint64_t cosmetic_seed) {
    HeadlessGame::Options options;
    options.content = TOLVANE_CONTENT_DIR;
    options.random_seed = cosmetic_seed;
    return options;
}

// The digest parts at tick 0 and every 300 ticks up to `ticks` or the end of the run, and the
// run result's bytes when it ended.
struct Flown {
    std::vector<std::vector<DigestPart>> checkpoints;
    std::int64_t ticks = 0;  // ticks stepped
    std::string result;      // empty while the run goes on
    std::int64_t rerolls_left = 0;
    std::int64_t black_hole_ticks = 0;  // ticks with a black hole of the player in the air
};

// A profile folder whose save has cleared `reward_chapter` and flies the weapon it gives.
void write_weapon_profile(const std::filesystem::path& folder, const char* reward_chapter,
                          const char* weapon) {
    UserData files(folder);
    auto file = files.open(SAVE_FILE);
    const Json changes{{"cleared", Json::array({reward_chapter})}, {"default_weapon", weapon}};
    ASSERT_TRUE(file && file->write(dump_json(migrated_save_state(changes))) && file->close());
}

Flown fly_run(const std::string& chapter, std::int64_t seed, std::int64_t ticks,
              std::uint64_t cosmetic_seed = 1, bool reroll = false, bool quiet = false,
              const char* weapon_reward = nullptr, const char* weapon = nullptr, bool last_wave = false,
              bool sturdy = false) {
    HeadlessGame::Options options = packaged_game(cosmetic_seed);
    ScratchFolder profile("determinism_profile");
    if (weapon) {
        write_weapon_profile(profile.path(), weapon_reward, weapon);
        options.user_data = profile.path();
    }
    HeadlessGame game(options);
    if (weapon) {
        EXPECT_EQ(game.services().profile->default_weapon(), weapon);
    }
    // Reduced effects, as the fresh profile of `tolvane-sim --quiet` has them.
    if (quiet) {
        EXPECT_TRUE(game.services().profile->toggle_effects());
    }
    HeadlessRun run(game.services(), seed, reroll);
    EXPECT_TRUE(run.begin(chapter));
    if (last_wave) run.open_last_wave();
    Flown flown;
    for (std::int64_t tick = 0; tick <= ticks; ++tick) {
        if (tick % CHECK_EVERY == 0) flown.checkpoints.push_back(digest_parts(run.flight()));
        if (run.result()) break;
        if (tick == ticks) break;
        if (sturdy) run.flight().player_hp = run.flight().player_max_hp;
        run.step();
        flown.ticks = tick + 1;
        const auto& shots = run.flight().shots;
        if (std::any_of(shots.begin(), shots.end(), [](const ProjectileRef& shot) {
                return shot->motion.kind == RoundMotionKind::black_hole;
            }))
            ++flown.black_hole_ticks;
    }
    if (run.result()) flown.result = run.result()->dump();
    flown.rerolls_left = run.flight().upgrade_rerolls_left;
    return flown;
}

std::vector<std::vector<DigestPart>> fly(const std::string& chapter, std::int64_t seed, std::int64_t ticks,
                                         std::uint64_t cosmetic_seed = 1) {
    return fly_run(chapter, seed, ticks, cosmetic_seed).checkpoints;
}

std::string first_difference(const std::vector<std::vector<DigestPart>>& a,
                             const std::vector<std::vector<DigestPart>>& b) {
    return tolvane::first_difference(a, b, CHECK_EVERY);
}

// Whole-run replays: each row flies its chapter twice with one seed and compares the digests at
// every checkpoint. Later rules add their rows here. Under the sanitizers a row stops at a tick
// limit, so the suite stays short.
struct Replay {
    const char* chapter;
    std::int64_t seed;
    std::int64_t ticks;
    bool to_end = false;  // the run must finish within its ticks
    bool reroll = false;  // the pilot rerolls every card offer once before it chooses
    bool quiet = false;   // the profile has reduced effects on
    // The profile flies this weapon, given by clearing `weapon_reward`; none: the fresh profile's.
    const char* weapon_reward = nullptr;
    const char* weapon = nullptr;
    bool last_wave = false;  // flown from the opening of the chapter's final boss wave
    // The aircraft is healed before every tick, so the pilot flies the whole of a fight it would
    // lose in its first seconds (the last chapter's boss wave against a fresh profile).
    bool sturdy = false;
};
constexpr Replay REPLAYS[] = {
    {"S01", 7, 3600},
    {"S73", 7, 3600},         // the chapter whose waves draw the most pool events
    {"S20", 7, 3600},         // the first chapter with every kind of ordinary motion
    {"S60", 7, 3600},         // a late chapter: more groups, heavier hulls, faster waves
    {"S33", 7, 3600},         // campaign layouts: crossings with fire stops and side entries
    {"S20", 1, 36000, true},  // flown to its end, won or lost
    {"S01", 1, 36000, true},  // the first chapter flown to its end by the automatic pilot
    // Flown to their ends with the encounter rules on: side entries and a guided hull (S06), the
    // chapter of the first fast group (S12), four-member groups (S21) and the last chapter (S109).
    {"S06", 7, 36000, true},
    {"S12", 7, 36000, true},
    {"S21", 7, 36000, true},
    {"S109", 7, 36000, true},
    // Laid out wave by wave: crossings, rings and compact walls, flown to its end.
    {"S27", 7, 36000, true},
    // Expansion hulls, flown to their ends: a ram that comes in beside the arena in place of the
    // capital ship (S33), the commander and its escorts (S39) and a payload hull in the first
    // wave (S72).
    {"S33", 7, 36000, true},
    {"S39", 7, 36000, true},
    {"S72", 7, 36000, true},
    // Final bosses that no fleet encounter takes over, flown to their ends: below the baseline
    // chapter of the boss progression (S02), at it (S03) and above it, with skills (S09).
    {"S02", 7, 36000, true},
    {"S03", 7, 36000, true},
    {"S09", 7, 36000, true},
    // A capital ship, flown to the end: the pilot of seed 1 reaches S24's second wave, where the
    // lance cruiser fires its warned beams and three-row cannon volleys.
    {"S24", 1, 36000, true},
    // Carriers, flown to its end: the fortress carrier launching bay after bay (S14).
    {"S14", 7, 36000, true},
    // Flown to their ends with every card offer rerolled once before the pilot chooses.
    {"S01", 7, 36000, true, true},
    {"S02", 7, 36000, true, true},
    {"S05", 7, 36000, true, true},
    // Under reduced effects: the painters' quiet looks never shift a run.
    {"S01", 7, 3600, false, false, true},
    {"S20", 7, 3600, false, false, true},
    // Every wreck of a whole chapter cut and kept under reduced effects.
    {"S20", 1, 36000, true, false, true},
    // Flown with the black holes of W12: their pull, shake and poison, normal and quiet.
    {"S31", 7, 3600, false, false, false, "S30", "W12"},
    {"S31", 7, 3600, false, false, true, "S30", "W12"},
    // The chapters' final boss waves, as `tolvane-sim --wave last` flies them: the first meeting
    // of the campaign, boss-fleet encounters of returning bosses in the middle and at the end of
    // the campaign, and a first meeting that the special attacks set up.
    {.chapter = "S01", .seed = 7, .ticks = 3600, .last_wave = true},
    {.chapter = "S37", .seed = 7, .ticks = 3600, .last_wave = true},
    {.chapter = "S73", .seed = 7, .ticks = 3600, .last_wave = true},
    {.chapter = "S109", .seed = 7, .ticks = 3600, .last_wave = true, .sturdy = true},
    {.chapter = "S03", .seed = 7, .ticks = 3600, .last_wave = true},
    // Returning final bosses that transform at 60 %, from their final boss wave to its end: the
    // first chapter whose boss transforms (S05, port beams), normal and quiet, a boss throwing fire
    // zones (S06) and one throwing poison (S15; seed 7 holds the boss through its unfolding and
    // its first long plan across two checkpoints, so that row would see no enemy move).
    {.chapter = "S05", .seed = 7, .ticks = 36000, .to_end = true, .last_wave = true},
    {.chapter = "S05", .seed = 7, .ticks = 36000, .to_end = true, .quiet = true, .last_wave = true},
    {.chapter = "S06", .seed = 7, .ticks = 36000, .to_end = true, .last_wave = true},
    {.chapter = "S15", .seed = 2, .ticks = 36000, .to_end = true, .last_wave = true},
    // The fleet's hazards at final boss waves: a boss whose plans throw fire zones, one whose plans
    // throw poison, and the last chapter's under reduced effects.
    {.chapter = "S11", .seed = 7, .ticks = 3600, .last_wave = true},
    {.chapter = "S28", .seed = 7, .ticks = 3600, .last_wave = true},
    {.chapter = "S109", .seed = 7, .ticks = 3600, .quiet = true, .last_wave = true, .sturdy = true},
    // The desert chapter over its map with its ground units, normal and quiet, and to its end.
    {"S10", 7, 3600},
    {"S10", 7, 3600, false, false, true},
    {"S10", 7, 36000, true},
};
#if defined(__SANITIZE_ADDRESS__)
constexpr std::int64_t REPLAY_TICK_LIMIT = 1200;
#else
constexpr std::int64_t REPLAY_TICK_LIMIT = 36000;
#endif

// The parts of a checkpoint that say where the enemies are.
std::vector<DigestPart> enemy_positions(const std::vector<DigestPart>& parts) {
    std::vector<DigestPart> positions;
    for (const DigestPart& part : parts) {
        if (part.field.starts_with("enemies[") && part.field.ends_with("].pos")) positions.push_back(part);
    }
    return positions;
}

void PrintTo(const Replay& row, std::ostream* out) {
    *out << row.chapter << " seed " << row.seed << " to tick " << row.ticks;
}

// One replay a test, so the rows run side by side.
class Replays : public ::testing::TestWithParam<Replay> {};

TEST_P(Replays, SameSeedSameRun) {
    const Replay& row = GetParam();
    const std::int64_t ticks = std::min(row.ticks, REPLAY_TICK_LIMIT);
    const Flown first = fly_run(row.chapter, row.seed, ticks, 1, row.reroll, row.quiet, row.weapon_reward,
                                row.weapon, row.last_wave, row.sturdy);
    const Flown second = fly_run(row.chapter, row.seed, ticks, 1, row.reroll, row.quiet, row.weapon_reward,
                                 row.weapon, row.last_wave, row.sturdy);
    // A checkpoint every 300 ticks until the limit or the end of the run.
    ASSERT_EQ(first.checkpoints.size(), static_cast<std::size_t>(first.ticks / CHECK_EVERY + 1))
        << row.chapter;
    EXPECT_EQ(first_difference(first.checkpoints, second.checkpoints), "")
        << row.chapter << " seed " << row.seed;
    EXPECT_EQ(first.ticks, second.ticks) << row.chapter;
    EXPECT_EQ(first.result, second.result) << row.chapter;
    // The opening offer alone is rerolled once.
    if (row.reroll) {
        EXPECT_LT(first.rerolls_left, 2) << row.chapter;
    }
    // A weapon row flies that weapon: the black holes of W12 are out for a good part of the run.
    if (row.weapon && std::string_view(row.weapon) == "W12") {
        EXPECT_GT(first.black_hole_ticks * 10, first.ticks) << row.chapter;
    }
    if (row.to_end && ticks == row.ticks) {
        EXPECT_NE(first.result, "") << row.chapter << " seed " << row.seed << " did not finish";
    }
    // The enemies fly: from one checkpoint to the next their positions change. Once the
    // aircraft clears a wave a checkpoint may fall in the gap before the next one, with no
    // enemy at all; those are skipped, but most checkpoints hold enemies.
    std::size_t compared = 0;
    for (std::size_t c = 1; c < first.checkpoints.size(); ++c) {
        const std::vector<DigestPart> now = enemy_positions(first.checkpoints[c]);
        const std::vector<DigestPart> before = enemy_positions(first.checkpoints[c - 1]);
        if (now.empty() || before.empty()) continue;
        ++compared;
        EXPECT_NE(now, before) << row.chapter << " tick " << c * CHECK_EVERY;
    }
    EXPECT_GE(compared * 2, first.checkpoints.size() - 1)
        << row.chapter << ": too few checkpoints with enemies";
}

INSTANTIATE_TEST_SUITE_P(FlightDeterminism, Replays, ::testing::ValuesIn(REPLAYS),
                         [](const ::testing::TestParamInfo<Replay>& info) {
                             const Replay& row = info.param;
                             std::string name = std::string(row.chapter) + "_seed" + std::to_string(row.seed);
                             name += row.to_end ? "_to_end" : "_" + std::to_string(row.ticks);
                             if (row.reroll) name += "_rerolled";
                             if (row.quiet) name += "_quiet";
                             if (row.weapon) name += std::string("_") + row.weapon;
                             if (row.last_wave) name += "_last_wave";
                             return name;
                         });

TEST(FlightDeterminism, SeedsSevenAndEightDiffer) {
    const auto seven = fly("S01", 7, 0);
    const auto eight = fly("S01", 8, 0);
    EXPECT_NE(flight_digest(seven[0]), flight_digest(eight[0]));
    EXPECT_NE(first_difference(seven, eight), "");
}

TEST(FlightDeterminism, SeedsWithOtherPoolDrawsDifferAtTheStart) {
    // Search a second seed whose pool draws plan another first wave, so the check can fail.
    const auto base = fly("S73", 7, 0);
    std::string difference;
    for (std::int64_t seed = 8; seed < 40 && difference.empty(); ++seed) {
        const auto other = fly("S73", seed, 0);
        bool plan_differs = false;
        for (std::size_t i = 0; i < std::min(base[0].size(), other[0].size()); ++i) {
            if (base[0][i].field.rfind("spawn_plan", 0) == 0 && base[0][i] != other[0][i])
                plan_differs = true;
        }
        if (base[0].size() != other[0].size()) plan_differs = true;
        if (plan_differs) difference = first_difference(base, other);
    }
    EXPECT_NE(difference, "");
    EXPECT_NE(flight_digest(base[0]), 0u);
}

TEST(FlightDeterminism, CosmeticGeneratorsNeverTouchTheRun) {
    const auto plain = fly("S01", 11, 1200, 1);
    const auto other = fly("S01", 11, 1200, 987654321);
    EXPECT_EQ(first_difference(plain, other), "");
}

TEST(FlightDeterminism, TheDigestNamesWhatDiffers) {
    HeadlessGame game(packaged_game(1));
    HeadlessRun run(game.services(), 3);
    ASSERT_TRUE(run.begin("S01"));
    const std::vector<std::vector<DigestPart>> before = {digest_parts(run.flight())};
    run.flight().player.x += 0.5f;
    const std::vector<std::vector<DigestPart>> after = {digest_parts(run.flight())};
    EXPECT_EQ(first_difference(before, after), "tick 0: field player differs");
    EXPECT_NE(flight_digest(before[0]), flight_digest(after[0]));
    EXPECT_EQ(digest_hex(0x1234abcdULL), "000000001234abcd");
}

}  // namespace
}  // namespace tolvane
