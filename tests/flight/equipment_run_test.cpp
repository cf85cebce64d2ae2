/*
 * Checks how equipped gear changes a chapter flight, from the profile through the opening bonuses
 * to the upgrade cards picked during the run. GearBench attaches a profile and begins chapter S01,
 * and each test then reads the flight's attack, defense, fire rate or critical chance. Expected
 * bonuses are worked out from the caps in the loaded catalogue, at a third of the cap per level,
 * so they follow the data. Picks go in either through the flight's own choose or straight through
 * Equipment::apply.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/equipment_run.h"
#include "flight_test_support.h"
#include "services/equipment.h"
#include "services/save_store.h"

namespace tolvane {
namespace {

using testing::FlightBench;

// A chapter flight (no opening offer) whose profile owns and equips `gear` at `level`.
struct GearBench : FlightBench {
    GearBench(const std::string& gear, std::int64_t level) : FlightBench(packaged_root()) {
        Json owned = Json::array({"GE01"});
        // GE01 is in the list already, so adding it again would list it twice.
        if (gear != "GE01") owned.push_back(gear);
        Json levels = Json{{"GE01", 1}, {"GE02", 1}, {"GE04", 1}, {"GE05", 1}};
        levels[gear] = level;
        attach_profile(
            Json{{"owned", owned}, {"gear", gear}, {"gear_levels", levels}, {"equipment_revision", 2}});
        // The profile has to be attached by now, as the run opens with its gear. A fatal gtest
        // assertion can't stand in a constructor, so a failed begin is reported but the test body
        // still runs.
        EXPECT_TRUE(flight->begin("S01", 7, "r"));
    }

    double cap(const std::string& gear) const {
        return json_real(json_at(Equipment::catalog(*data), gear), "cap", 0.0);
    }
    // Returns the key of the first upgrade record tied to the gear, or an empty string if none is.
    std::string card_of(const std::string& gear) const {
        const Json& cards = data->records("upgrades");
        for (auto it = cards.begin(); it != cards.end(); ++it) {
            if (json_string(it.value(), "equipment", "") == gear) return it.key();
        }
        return "";
    }
};

TEST(GearInFlight, ARunOpensWithTheEquippedGearsBonus) {
    struct Case {
        const char* gear;
        std::int64_t level;
    };
    for (const Case& row : {Case{"GE02", 2}, Case{"GE02", 3}, Case{"GE01", 1}, Case{"GE05", 2}}) {
        GearBench bench(row.gear, row.level);
        Flight& f = *bench.flight;
        // Level 3 gives the whole cap and level 2 two thirds of it: a cap of 0.3 would open at
        // 0.2.
        const double opening = bench.cap(row.gear) * static_cast<double>(row.level) / 3.0;
        // The fallback of -1 makes a missing entry fail instead of passing as a bonus of zero.
        EXPECT_NEAR(json_real(f.equipment_base, row.gear, -1.0), opening, 1e-12) << row.gear;
        EXPECT_EQ(f.equipment_values, f.equipment_base);
        EXPECT_NEAR(Equipment::bonus(f, row.gear), opening, 1e-12);
        EXPECT_EQ(Equipment::level(f, row.gear), row.level);
        // For the other gear the expected bonus is zero, so attack must equal its base exactly.
        const double attack_bonus = std::string(row.gear) == "GE02" ? opening : 0.0;
        EXPECT_EQ(f.player_attack, static_cast<std::int64_t>(std::round(
                                       static_cast<double>(f.equipment_attack_base) * (1.0 + attack_bonus))))
            << row.gear;
        const double defense_bonus = std::string(row.gear) == "GE01" ? opening : 0.0;
        EXPECT_NEAR(f.defense_bonus, std::min(0.3, f.equipment_defense_base + defense_bonus), 1e-12);
        EXPECT_NEAR(f.fire_rate_bonus, std::string(row.gear) == "GE05" ? opening : 0.0, 1e-12);
    }
}

TEST(GearInFlight, AttackGearAtLevelTwoReachesItsCapWithOnePickAndIsNoLongerOffered) {
    GearBench bench("GE02", 2);
    Flight& f = *bench.flight;
    const std::string card = bench.card_of("GE02");
    ASSERT_FALSE(card.empty());
    const Json& record = bench.data->entry("upgrades", card);
    EXPECT_TRUE(Equipment::available(f, record));
    // The run starts at level 2, so one pick makes three levels, which is the full cap.
    EXPECT_NEAR(Equipment::next_value(f, "GE02", 1), bench.cap("GE02"), 1e-12);
    const std::string shown = f.option_details(card).name;
    EXPECT_NE(shown.find("Lv.3"), std::string::npos) << shown;

    // The offer is set by hand, so the choice does not depend on which cards a roll would bring.
    f.offer = {card};
    f._present_upgrade();
    ASSERT_TRUE(f.choose(card));
    EXPECT_EQ(f.upgrades.get(card, 0), 1);
    EXPECT_NEAR(Equipment::bonus(f, "GE02"), bench.cap("GE02"), 1e-12);
    EXPECT_EQ(f.player_attack,
              static_cast<std::int64_t>(
                  std::round(static_cast<double>(f.equipment_attack_base) * (1.0 + bench.cap("GE02")))));
    EXPECT_FALSE(Equipment::available(f, record));
    // The name never shows a level above 3.
    EXPECT_NE(f.option_details(card).name.find("Lv.3"), std::string::npos);
    // A single roll could miss the card by chance, so the absence is checked over twenty.
    for (int roll = 0; roll < 20; ++roll) {
        ASSERT_TRUE(f._roll_upgrade_cards(false));
        EXPECT_EQ(std::count(f.offer.begin(), f.offer.end(), card), 0);
    }
}

TEST(GearInFlight, EachPickRaisesUnequippedGearOneLevelFromNothing) {
    GearBench bench("GE01", 1);
    Flight& f = *bench.flight;
    const double cap = bench.cap("GE05");
    // The fourth pick shows the clamp: it still gives the cap, not four thirds of it.
    for (std::int64_t picks = 0; picks <= 4; ++picks) {
        EXPECT_NEAR(Equipment::next_value(f, "GE05", picks),
                    cap * static_cast<double>(std::min<std::int64_t>(picks, 3)) / 3.0, 1e-12)
            << picks;
    }
    const std::string card = bench.card_of("GE05");
    const Json& record = bench.data->entry("upgrades", card);
    const double before = f.fire_rate_bonus;
    Equipment::apply(f, record, 1);
    EXPECT_NEAR(f.fire_rate_bonus - before, cap / 3.0, 1e-12);
    EXPECT_EQ(Equipment::level(f, "GE05"), 1);
    // With one pick applied, the text shows the step from a third to two thirds of the cap, and so
    // names level 2.
    EXPECT_EQ(Equipment::description(f, record, 1),
              json_string(json_at(Equipment::catalog(*bench.data), "GE05"), "label", "") + " " +
                  Equipment::percent(cap / 3.0) + " → " + Equipment::percent(cap * 2.0 / 3.0) +
                  "\nLv.2 / 3 · 合计上限 " + Equipment::percent(cap));
}

TEST(GearInFlight, ArmourIsNotOfferedOnceDamageReductionReachesItsLimit) {
    GearBench bench("GE01", 1);
    Flight& f = *bench.flight;
    const Json& record = bench.data->entry("upgrades", bench.card_of("GE01"));
    // The gear still has levels to gain, so the refusal below can come only from the reduction
    // limit.
    ASSERT_LT(Equipment::bonus(f, "GE01"), bench.cap("GE01"));
    EXPECT_TRUE(Equipment::available(f, record));
    f.defense_bonus = 0.3;
    EXPECT_FALSE(Equipment::available(f, record));
    // The pick never takes the reduction past its limit.
    f.defense_bonus = 0.29;
    // The base is raised along with the total, because the opening reduction is the base plus the
    // gear bonus, held to 0.3.
    f.equipment_defense_base = 0.29;
    Equipment::apply(f, record, 1);
    EXPECT_DOUBLE_EQ(f.defense_bonus, 0.3);
}

TEST(GearInFlight, ScopeGearGivesShotsInTheAirTheirNewCriticalChance) {
    GearBench bench("GE01", 1);
    Flight& f = *bench.flight;
    const ProjectileRef orb = f._add_projectile(f.shots, "PP06", {100.0f, 300.0f}, {0.0f, -1.0f}, 100);
    orb->owner = "W06";
    // Made from the same PP06 record as the orb, so the owner is what tells the two shots apart.
    const ProjectileRef round = f._add_projectile(f.shots, "PP06", {100.0f, 300.0f}, {0.0f, -1.0f}, 100);
    round->owner = "E01";  // not a weapon's shot
    auto queued = std::make_shared<QueuedPlayerShot>();
    queued->owner = "W06";
    // The queued shot starts out pointing at the shared record, so its new chance has to land in a
    // spec of its own.
    queued->spec = f._projectile_record("PP06");
    f.queued_player_shots.push_back(queued);
    const double before = f._weapon_critical_chance("W06");
    Equipment::apply(f, bench.data->entry("upgrades", bench.card_of("GE04")), 1);
    EXPECT_NEAR(f._weapon_critical_chance("W06") - before, bench.cap("GE04") / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(json_real(*orb->data, "crit_chance", -1.0), f._weapon_critical_chance("W06"));
    EXPECT_DOUBLE_EQ(json_real(*queued->spec, "crit_chance", -1.0), f._weapon_critical_chance("W06"));
    EXPECT_FALSE(json_has(*round->data, "crit_chance"));
    EXPECT_FALSE(json_has(*f._projectile_record("PP06"), "crit_chance"))
        << "the shared record stays as it was";
}

}  // namespace
}  // namespace tolvane
