// The loadout figures of the hangar screens: one standard hit and its rounding, the expected
// damage per second of a weapon (counts, contacts, cycles and the divisors the data may leave at
// 0), the combat power and the summary of a profile.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "../test_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/flight_data.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"
#include "services/save_store.h"
#include "shell/loadout_summary.h"

namespace tolvane {
namespace {

// A profile over the small profile fixture, with weapons, projectiles and constants of the test's
// own merged into its game data.
struct StatsBench {
    // Builds the fixture in dependency order: the merged game data goes to disk, FlightData loads
    // it, the save is written, and only then is the profile constructed over both. The extra
    // argument has two levels, kind then key, as in weapons, W02, record. Save changes pass
    // through migrated_save_state, so a test names only the fields it cares about.
    explicit StatsBench(const Json& extra, const Json& save_changes = Json::object())
        : root(fresh_test_folder()) {
        log.set_stderr_enabled(false);
        // A fixture that cannot be read or parsed falls back to an empty object, leaving just the
        // records the test supplies.
        const auto text = ContentFiles(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "profile")
                              .read_text("data/flight.json");
        Json game = parse_json(text.value_or("{}")).value_or(Json::object());
        for (const auto& [kind, records] : extra.items()) {
            // The merge replaces whole records, not their fields: a test's W02 keeps nothing of a
            // fixture record with the same id, so a field the test leaves out is truly absent.
            // Other records stay, and constants are replaced one by one.
            for (const auto& [key, value] : records.items()) game[kind][key] = value;
        }
        std::filesystem::create_directories(root / "content" / "data");
        std::filesystem::create_directories(root / "user");
        {
            // The inner scope ends the writer and its file before ContentFiles reads the same
            // folder. The chain stops at the first failing step, and it is an EXPECT because
            // gtest's fatal assertions cannot be used in a constructor.
            UserData writer(root / "content");
            auto file = writer.open("data/flight.json");
            EXPECT_TRUE(file && file->write(dump_json(game)) && file->close());
        }
        content = std::make_unique<ContentFiles>(root / "content");
        data = std::make_unique<FlightData>(*content, log, diagnostics);
        files = std::make_unique<UserData>(root / "user");
        {
            // The save has to be on disk and closed before the profile below is constructed over
            // these files.
            auto file = files->open(SAVE_FILE);
            EXPECT_TRUE(file && file->write(dump_json(migrated_save_state(save_changes))) && file->close());
        }
        profile = std::make_unique<PilotProfile>(*files, *data, clock, random);
    }
    ~StatsBench() {
        // The profile goes first, while the folder it works on still exists.
        profile.reset();
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the whole test program.
        std::filesystem::remove_all(root, ignored);
    }
    // Declaration order matters here: members are destroyed in reverse, so the objects built on
    // the log, the diagnostics, the clock and the content go before the things they were given.
    std::filesystem::path root;
    Log log;
    RuntimeDiagnostics diagnostics;
    FakeClock clock;
    // A fixed seed makes each run draw the same sequence.
    SeededRandom random{3};
    std::unique_ptr<ContentFiles> content;
    std::unique_ptr<FlightData> data;
    std::unique_ptr<UserData> files;
    std::unique_ptr<PilotProfile> profile;
};

// ---- one standard hit: the per-mille factor rounds half up, then the attribute share

struct HitCase {
    double source;
    // Per mille: 1000 leaves the source as it is, 1500 makes it one and a half times as large.
    double factor;
    // A share added on top of the rounded figure, so 0.05 turns 200 into 210.
    double attribute;
    std::int64_t hit;
};

class StandardHit : public ::testing::TestWithParam<HitCase> {};

// The order of the two steps shows in the first case: 100 is rounded to a whole hit before the
// share is applied, giving 100 x 1.01 = 101. A source of 0 stays 0 whatever the share, so a hit
// has no minimum of 1, unlike the combat power.
TEST_P(StandardHit, RoundsTheFactorHalfUpThenAddsTheAttribute) {
    const HitCase& c = GetParam();
    EXPECT_EQ(Stats::standard_hit(c.source, c.factor, c.attribute), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Rounding, StandardHit,
                         ::testing::Values(HitCase{100, 1000, 0.01, 101},  // floor(100.5) = 100, x 1.01
                                           HitCase{1, 500, 0.0, 1},        // a half rounds up
                                           HitCase{1, 499, 0.0, 0},        // just under a half
                                           HitCase{3, 1500, 0.0, 5},       // 4.5 + 0.5 = 5
                                           HitCase{200, 1000, 0.05, 210}, HitCase{0, 1000, 0.05, 0}));

// ---- the combat power

struct PowerCase {
    const char* name;
    double output;
    double effective_hp;
    std::int64_t speed;
    double support;
    // Divides the firepower and survival terms; 0 is read as 1, so 1 output and 1 effective hp
    // give 25 + 5 = 30.
    double units;
    std::int64_t power;
};

class CombatPower : public ::testing::TestWithParam<PowerCase> {};

// With units at 100 the cases fit 0.25 per point of output, 0.05 per effective hit point, 0.2 per
// point of speed and support taken as it is. The worked case is 20 + 40 + 60 + 60 = 180. The sum
// is rounded once at the end, so 0.49 + 0.2 = 0.69 gives 1, and a result below 1 is raised to 1.
TEST_P(CombatPower, SumsFirepowerSurvivalMobilityAndSupport) {
    const PowerCase& c = GetParam();
    EXPECT_EQ(Stats::power(c.output, c.effective_hp, c.speed, c.support, c.units), c.power);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, CombatPower,
    ::testing::Values(
        // 80 per second, 600 hp at a defence of 0.25 (800 effective), speed 300, packs at 3, 1, 2.
        PowerCase{"Worked", 80.0, 800.0, 300, 60.0, 100.0, 180},
        PowerCase{"TinyFiguresStillOne", 0.01, 0.01, 0, 0.0, 100.0, 1},
        PowerCase{"NothingAtAllIsOne", 0.0, 0.0, 0, 0.0, 100.0, 1},
        PowerCase{"HalfRoundsUp", 2.0, 0.0, 0, 0.0, 100.0, 1},        // 0.5
        PowerCase{"JustUnderAHalf", 1.96, 0.0, 1, 0.0, 100.0, 1},     // 0.49 + 0.2
        PowerCase{"RoundsToNearest", 0.0, 250.0, 3, 0.0, 100.0, 13},  // 12.5 + 0.6
        PowerCase{"ZeroUnitsReadAsOne", 1.0, 1.0, 0, 0.0, 0.0, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the expected damage per second of a weapon

struct OutputCase {
    const char* name;
    // The id selects rules of its own, so it is part of the case: W01 fires by player_fire_ticks
    // in place of its interval, W03 and W08 take the interval off their rest, and W10 uses its
    // orbit time.
    const char* weapon_id;
    Json weapon;
    Json projectile;
    Json constants;
    // The output over one standard hit: (1 + crit) x standard count x contacts x 60 / cycle.
    double per_hit;
};

// Contacts and cycle depend on the projectile. Without a hit interval a round counts once and its
// life does not lengthen the cycle: life 60 at interval 20 still gives 60 / 20. With one, contacts
// are the life over the hit interval and the cycle is at least the life. An orbit of life 60
// hitting every 20 makes 3 contacts in 60 ticks, and its base count of 3 does not multiply them.
class ReferenceOutput : public ::testing::TestWithParam<OutputCase> {};

// Measures the hit and the output on the same bench and compares only their ratio, so a case
// states timing and counts without depending on damage levels or attack constants.
TEST_P(ReferenceOutput, FollowsCountContactsAndCycle) {
    const OutputCase& c = GetParam();
    Json weapon = c.weapon;
    weapon["projectile"] = "PT";
    // Some damage is needed for a hit above 0; cases that give none get a single entry of 20.
    if (!weapon.contains("damage")) weapon["damage"] = Json::array({20});
    // The nested braces are key and value pairs: weapons, then the id, then the record. The
    // projectile is stored under the same PT the weapon refers to.
    Json extra = {{"weapons", {{c.weapon_id, weapon}}}, {"projectiles", {{"PT", c.projectile}}}};
    extra["constants"] = c.constants;
    StatsBench bench(extra);
    const std::int64_t hit = Stats::weapon_hit(*bench.profile, c.weapon_id, 1000, 0.0);
    // Fatal, because with a hit of 0 both sides of the last comparison would be 0 and any per_hit
    // would pass.
    ASSERT_GT(hit, 0);
    // The attack and attribute must match those of the hit above, or the ratio would no longer be
    // per_hit.
    const double output = Stats::reference_output(*bench.profile, c.weapon_id, 1000, 0.0);
    EXPECT_TRUE(std::isfinite(output));
    EXPECT_NEAR(output, static_cast<double>(hit) * c.per_hit, 1e-9);
}

// As a weapon or projectile it leaves fields to their defaults; as constants it merges nothing, so
// the fixture's own stay in force.
const Json NONE = Json::object();

// Rests are averaged over the volleys between them: 20 + 60 / 4 = 35 ticks, or 20 + 60 / 1 = 80
// when rest_after is 0. W03 first takes the interval off the rest, 20 + (50 - 20) / 2 = 35, and
// for W08 a rest of 10 under an interval of 20 adds nothing. A cooldown after the volley adds the
// life, 20 + 30 = 50. Thrown fire counts its zone, 90 / 30 = 3 contacts over max(40, 90) ticks,
// and not its base count of 2. Names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Weapons, ReferenceOutput,
    ::testing::Values(
        OutputCase{"OneRoundEveryInterval", "W02", {{"interval", 20}}, {{"life_ticks", 60}}, NONE, 60.0 / 20},
        OutputCase{"AnglesCountTheRounds",
                   "W02",
                   {{"interval", 30}, {"angles", {-0.2, 0, 0.2}}},
                   NONE,
                   NONE,
                   3 * 60.0 / 30},
        OutputCase{"BaseCountBeforeAngles",
                   "W02",
                   {{"interval", 30}, {"base_count", 2}, {"angles", {0, 1, 2}}},
                   NONE,
                   NONE,
                   2 * 60.0 / 30},
        OutputCase{"ExtraTicksLengthenTheInterval",
                   "W02",
                   {{"interval", 20}, {"extra_interval_ticks", 10}},
                   NONE,
                   NONE,
                   60.0 / 30},
        OutputCase{"MissingIntervalReadAsOne", "W02", NONE, NONE, NONE, 60.0},
        OutputCase{"ZeroIntervalReadAsOne", "W02", {{"interval", 0}}, NONE, NONE, 60.0},
        OutputCase{"FirstWeaponUsesTheFireTicks",
                   "W01",
                   {{"interval", 50}},
                   NONE,
                   {{"player_fire_ticks", 12}},
                   60.0 / 12},
        OutputCase{"FirstWeaponWithZeroFireTicks",
                   "W01",
                   {{"interval", 50}},
                   NONE,
                   {{"player_fire_ticks", 0}},
                   60.0},
        OutputCase{"CriticalChanceUnderItsCap",
                   "W02",
                   {{"interval", 20}, {"base_crit", 0.1}, {"crit_chance_cap", 0.12}},
                   NONE,
                   NONE,
                   1.1 * 60.0 / 20},
        OutputCase{"CriticalChanceAtItsCap",
                   "W02",
                   {{"interval", 20}, {"base_crit", 0.2}, {"crit_chance_cap", 0.12}},
                   NONE,
                   NONE,
                   1.12 * 60.0 / 20},
        // No life: active 120 ticks, so 4 contacts at 30 and a cycle of max(10, 120).
        OutputCase{"ZeroLifeCountsAs120",
                   "W02",
                   {{"interval", 10}},
                   {{"life_ticks", 0}, {"hit_interval", 30}},
                   NONE,
                   4 * 60.0 / 120},
        OutputCase{"ZeroHitIntervalReadAsOne",
                   "W02",
                   {{"interval", 10}},
                   {{"life_ticks", 60}, {"hit_interval", 0}},
                   NONE,
                   60 * 60.0 / 60},
        OutputCase{"OrbitHitsWithOneRound",
                   "W02",
                   {{"interval", 30}, {"base_count", 3}},
                   {{"life_ticks", 60}, {"hit_interval", 20}, {"motion", "orbit"}},
                   NONE,
                   3 * 60.0 / 60},
        OutputCase{"ThrownFireBurnsItsZone",
                   "W02",
                   {{"interval", 40}, {"base_count", 2}},
                   {{"motion", "throw_fire"}, {"zone_ticks", 90}, {"zone_interval", 30}},
                   NONE,
                   3 * 60.0 / 90},
        OutputCase{"ThrownFireWithoutZoneInterval",
                   "W02",
                   {{"interval", 40}},
                   {{"motion", "throw_fire"}, {"zone_ticks", 90}},
                   NONE,
                   90 * 60.0 / 90},
        OutputCase{"CooldownAfterTheVolley",
                   "W02",
                   {{"interval", 20}, {"cooldown_after_volley", true}},
                   {{"life_ticks", 30}},
                   NONE,
                   60.0 / 50},
        OutputCase{"RestSpreadOverItsVolleys",
                   "W02",
                   {{"interval", 20}, {"rest_after", 4}, {"rest_ticks", 60}},
                   NONE,
                   NONE,
                   60.0 / 35},
        OutputCase{"ZeroRestAfterReadAsOne",
                   "W02",
                   {{"interval", 20}, {"rest_after", 0}, {"rest_ticks", 60}},
                   NONE,
                   NONE,
                   60.0 / 80},
        OutputCase{"RestShortenedByTheInterval",
                   "W03",
                   {{"interval", 20}, {"rest_after", 2}, {"rest_ticks", 50}},
                   NONE,
                   NONE,
                   60.0 / 35},
        OutputCase{"RestBelowTheIntervalAddsNothing",
                   "W08",
                   {{"interval", 20}, {"rest_after", 2}, {"rest_ticks", 10}},
                   NONE,
                   NONE,
                   60.0 / 20},
        // Not evolved: the orbit's own interval (no extra ticks) and its orbit time.
        OutputCase{"OrbitWeaponNotEvolved",
                   "W10",
                   {{"interval", 30}, {"extra_interval_ticks", 10}},
                   {{"life_ticks", 60}, {"orbit_ticks", 200}, {"hit_interval", 50}, {"motion", "orbit"}},
                   NONE,
                   4 * 60.0 / 200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponHit, ZeroAttackBaseIsReadAsOne) {
    const Json weapon = {{"interval", 20}, {"damage", {30, 99}}, {"projectile", "PT"}};
    // Each call builds a new bench, because the constants are loaded from disk when the bench is
    // constructed. Only the number leaves the lambda; the bench and its folder are gone by then.
    auto hit_with = [&](const Json& constants) {
        StatsBench bench({{"weapons", {{"W02", weapon}}},
                          {"projectiles", {{"PT", {{"factor", 1000}}}}},
                          {"constants", constants}});
        return Stats::weapon_hit(*bench.profile, "W02", 40, 0.0);
    };
    const std::int64_t one = hit_with({{"player_atk_base", 1}});
    // Guards the comparisons below, which would hold trivially between zeros.
    EXPECT_GT(one, 0);
    EXPECT_EQ(hit_with({{"player_atk_base", 0}}), one);
    // The first damage entry, divided by the attack base.
    EXPECT_EQ(hit_with({{"player_atk_base", 4}}), std::llround(static_cast<double>(one) / 4.0));
}

// ---- the summary of a profile

const Json SUMMARY_DATA = {
    {"weapons", {{"W01", {{"interval", 10}, {"damage", {10}}, {"projectile", "PT"}}}}},
    {"projectiles", {{"PT", {{"factor", 1000}, {"life_ticks", 60}}}}},
    {"constants", {{"player_fire_ticks", 8}, {"player_speed", 300}}},
    {"aircraft",
     {{"PL01", {{"name", "晨隼"}, {"hp_factor", 1.5}, {"attack_factor", 2.0}, {"speed_factor", 0.5}}}}}};

// Checks the summary against the same Stats functions called directly with the attack and
// attribute it reports, so the parts and the whole cannot drift apart.
TEST(LoadoutSummaryOfProfile, WithoutDronesTheOutputIsTheWeaponsAlone) {
    StatsBench bench(SUMMARY_DATA);
    const PilotProfile& profile = *bench.profile;
    const LoadoutSummary s = Stats::summary(profile);
    EXPECT_EQ(s.drone_hit, 0);
    EXPECT_DOUBLE_EQ(s.reference_output,
                     Stats::reference_output(profile, profile.default_weapon(), s.attack, s.attribute));
    EXPECT_EQ(s.primary_hit, Stats::weapon_hit(profile, profile.default_weapon(), s.attack, s.attribute));
    // The aircraft factors are plain multipliers.
    const Json base = profile.campaign_base_stats();
    // Core stats are multipliers, hence the default of 1 for a missing one, while a missing base
    // stat counts as 0.
    const Json core = profile.core_stats();
    // Base, aircraft factor and core factor are multiplied first and rounded once; rounding in
    // between could shift the result by a point.
    EXPECT_EQ(s.hp, std::llround(json_real(base, "hp", 0) * 1.5 * json_real(core, "hp", 1)));
    EXPECT_EQ(s.attack, std::llround(json_real(base, "attack", 0) * 2.0 * json_real(core, "attack", 1)));
    // The player_speed of 300 times the aircraft's speed factor of 0.5.
    EXPECT_EQ(s.speed, 150);
    EXPECT_LE(s.attribute, Stats::MAX_ATTRIBUTE);
    EXPECT_LE(s.defense, Stats::MAX_DEFENSE);
    // Effective hit points are what the hull absorbs before defence is taken off, a formula that
    // holds only while defence stays below 1.
    EXPECT_DOUBLE_EQ(s.effective_hp, static_cast<double>(s.hp) / (1.0 - s.defense));
    EXPECT_GE(s.power, 1);
    EXPECT_TRUE(std::isfinite(s.reference_output));
}

struct MedkitCase {
    const char* name;
    // The saved choice to bring a medkit, independent of the stock in the next field.
    bool carry;
    std::int64_t medkits;
    bool carried;
};

class CarriedMedkit : public ::testing::TestWithParam<MedkitCase> {};

// The heal ratio is read from the summary itself, so the check does not depend on its value: at a
// ratio of 0.5, for instance, 800 plain points would have to become 1200.
TEST_P(CarriedMedkit, ScalesTheEffectiveHitPointsOnlyWhenInStock) {
    const MedkitCase& c = GetParam();
    StatsBench bench(SUMMARY_DATA, {{"carry_medkit", c.carry}, {"medkits", c.medkits}});
    const LoadoutSummary s = Stats::summary(*bench.profile);
    EXPECT_EQ(s.carried, c.carried);
    const double plain = static_cast<double>(s.hp) / (1.0 - s.defense);
    EXPECT_DOUBLE_EQ(s.effective_hp, c.carried ? plain * (1.0 + s.rescue.medical_heal_ratio) : plain);
}

// Neither condition is enough alone: the choice with an empty stock and a stock of 3 without the
// choice both leave the hit points plain.
INSTANTIATE_TEST_SUITE_P(Medkits, CarriedMedkit,
                         ::testing::Values(MedkitCase{"CarriedInStock", true, 2, true},
                                           MedkitCase{"CarriedNoneInStock", true, 0, false},
                                           MedkitCase{"NotCarried", false, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
