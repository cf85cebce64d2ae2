// The workshop of the profile: weapons, evolutions, drones, gear, rescue packs and the shop. Every
// refusal names its reason and writes nothing; every allowed step spends its price exactly once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build_config.h"
#include "profile_test_support.h"
#include "services/evolution.h"

namespace tolvane {
namespace {

// The profile over tests/fixtures/workshop: the profile fixture with weapons, the shop, drones,
// the drone feature (open after 2 clears, shown as chapter 3) and the rescue packs.
class WorkshopTest : public ProfileTest {
  protected:
    // The base set-up runs first, then its content is replaced by the workshop fixture. The flight
    // data and the locale are built from *content_, so the content must be set before them, and
    // all of it before a test starts a profile.
    void SetUp() override {
        ProfileTest::SetUp();
        content_ = std::make_unique<ContentFiles>(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "workshop");
        data_ = std::make_unique<FlightData>(*content_, log_, diagnostics_);
        locale_ = std::make_unique<GameLocale>(*content_, log_);
    }

    // Returns raw text, not parsed JSON, so two calls show whether a step changed the file in any
    // way. A file that cannot be read gives an empty string.
    std::string disk_bytes(std::string_view name = SAVE_FILE) const {
        return files_->read_text(name).value_or("");
    }

    // Chapters S01..S<n> cleared.
    static Json cleared(int count) {
        // Ids have at least two digits, and a count of 0 gives an empty list.
        Json list = Json::array();
        for (int i = 1; i <= count; ++i) list.push_back((i < 10 ? "S0" : "S") + std::to_string(i));
        return list;
    }
    // Makes the value for the incentives key of a save, with nothing but the amount in it.
    static Json fragments(std::int64_t amount) { return Json{{"fragments", amount}}; }

    // One row of a reason table: a save, the id asked about and the refusal text.
    struct ReasonRow {
        const char* name;
        // Holds just the keys that matter to the row; those left out keep the values of the
        // default save.
        Json save;
        std::string id;
        std::string expected;
    };
    using Query = std::function<std::string(PilotProfile&, const std::string&)>;
    using Operation = std::function<bool(PilotProfile&, const std::string&)>;

    // Every row gives its text, and the operation then refuses and writes nothing.
    void expect_refusals(const std::vector<ReasonRow>& rows, const Query& reason,
                         const Operation& operation) {
        // State and bytes are taken once the profile has started and before the reason is asked,
        // so the comparison covers the question as well as the operation.
        for (const ReasonRow& row : rows) {
            SCOPED_TRACE(row.name);
            PilotProfile& profile = start_with(row.save);
            const Json before = profile.state();
            const std::string bytes = disk_bytes();
            EXPECT_EQ(reason(profile, row.id), row.expected);
            EXPECT_FALSE(operation(profile, row.id));
            EXPECT_EQ(profile.state(), before);
            EXPECT_EQ(disk_bytes(), bytes);
        }
    }

    // Reads profile_, so it tells of the profile the test started last.
    std::int64_t fragments_left() const { return json_int(profile_->state()["incentives"], "fragments", 0); }
    // Looks up the counter under the book's own day. A book without a day gives the key -1, and a
    // missing day or counter reads as 0, so 0 means that nothing was counted.
    std::int64_t task(std::string_view key) const {
        const Json& book = json_at(profile_->state(), "incentives");
        return json_int(json_at(json_at(book, "task_days"), std::to_string(json_int(book, "day", -1))), key,
                        0);
    }
};

TEST_F(WorkshopTest, WeaponLevels) {
    // The probe is asked which chapter opens level 5, so the expected text follows the fixture's
    // tables and not a number written here.
    PilotProfile& probe = start();
    const std::string capped = "通关第 " + std::to_string(probe.unlock_for("meta", 5)) + " 关后开放";
    // The stored level 150 gets the same answer as 4: a level above the cap is treated as being at
    // it. Clearing S108 lifts the cap, and then 100 is the top.
    expect_refusals(
        {
            {"energy short", {{"energy_gems", 0}}, "W01", "能量不足"},
            {"at the level cap", {{"energy_gems", 99999}, {"weapon_levels", {{"W01", 4}}}}, "W01", capped},
            {"stored above the cap",
             {{"energy_gems", 99999}, {"weapon_levels", {{"W01", 150}}}},
             "W01",
             capped},
            {"top level",
             {{"energy_gems", 99999}, {"cleared", {"S108"}}, {"weapon_levels", {{"W01", 100}}}},
             "W01",
             "已满级"},
        },
        [](PilotProfile& p, const std::string& id) { return p.meta_reason("weapon", id); },
        [](PilotProfile& p, const std::string& id) { return p.upgrade_meta("weapon", id); });

    // A weapon not yet won, and a kind that is no workshop kind, are refused too.
    PilotProfile& rich = start_with({{"energy_gems", 99999}});
    const std::string bytes = disk_bytes();
    EXPECT_FALSE(rich.upgrade_meta("weapon", "W02"));
    EXPECT_FALSE(rich.upgrade_meta("aircraft", "W01"));
    EXPECT_EQ(disk_bytes(), bytes);

    EXPECT_EQ(rich.meta_level("weapon", "W01"), 1);
    EXPECT_EQ(rich.meta_reason("weapon", "W01"), "");
    // The level passed is the one to be reached, so 2 is the price of the step from level 1. It is
    // read before the upgrade because the balance is checked against it afterwards.
    const auto price = rich.meta_cost("weapon", 2);
    EXPECT_GT(price.energy_gems, 0);
    EXPECT_EQ(price.fragments, 0);
    ASSERT_TRUE(rich.upgrade_meta("weapon", "W01"));
    EXPECT_EQ(rich.meta_level("weapon", "W01"), 2);
    EXPECT_EQ(rich.balance("energy_gems"), 99999 - price.energy_gems);
    EXPECT_EQ(task("weapon"), 1);
    EXPECT_EQ(on_disk()["weapon_levels"]["W01"], 2);
}

TEST_F(WorkshopTest, WeaponMultiplierGrowsByLevelThenByTheAdvancedRate) {
    PilotProfile& profile = start_with({{"cleared", {"S108"}}, {"weapon_levels", {{"W01", 12}}}});
    // Nine steps up to level 10 add 6 percent each, and levels 11 and 12 each multiply by 1.018:
    // 1.54 * 1.018 * 1.018, about 1.596.
    EXPECT_DOUBLE_EQ(profile.weapon_multiplier("W01"), (1 + 9 * 0.06) * 1.018 * 1.018);
    // The second argument asks for a level other than the stored 12, as a preview.
    EXPECT_DOUBLE_EQ(profile.weapon_multiplier("W01", 1), 1.0);
    EXPECT_DOUBLE_EQ(profile.weapon_multiplier("W01", 5), 1 + 4 * 0.06);
    // A preview level is clamped to the table's top level.
    EXPECT_DOUBLE_EQ(profile.weapon_multiplier("W01", 500), profile.weapon_multiplier("W01", 100));
}

TEST_F(WorkshopTest, WeaponsAreWonByTheirChaptersAndOnlyThenChosen) {
    PilotProfile& profile = start_with({{"cleared", {"S01"}}, {"default_weapon", "W03"}});
    EXPECT_TRUE(profile.weapon_unlocked("W01"));
    // W02 comes with the cleared S01, whereas W01 needs no chapter at all.
    EXPECT_TRUE(profile.weapon_unlocked("W02"));
    EXPECT_FALSE(profile.weapon_unlocked("W03"));
    EXPECT_FALSE(profile.weapon_unlocked("W99"));
    EXPECT_FALSE(profile.weapon_unlocked(""));
    EXPECT_EQ(profile.default_weapon(), "W01") << "a saved weapon not won reads as W01";
    // The unlock is checked both when the default is set and when it is read, so a save that names
    // W03 does not make it the default.
    EXPECT_FALSE(profile.set_default_weapon("W03"));
    ASSERT_TRUE(profile.set_default_weapon("W02"));
    EXPECT_EQ(profile.default_weapon(), "W02");
    EXPECT_EQ(on_disk()["default_weapon"], "W02");
}

TEST_F(WorkshopTest, DroneLevels) {
    const Json open = cleared(2);
    // Each row meets the conditions of the rows above it and fails on the next one: feature, first
    // claim, ownership, fragments, energy. The first row owns the drone but has cleared nothing,
    // so ownership alone does not open the feature.
    expect_refusals(
        {
            {"feature locked", {{"owned", {"GE01", "DR01"}}}, "DR01", "解锁第3关开启僚机"},
            {"first drone not claimed", {{"cleared", open}}, "DR01", "先领取僚机"},
            {"other drone not owned",
             {{"cleared", open}, {"owned", {"GE01", "DR01"}}},
             "DR02",
             "尚未拥有僚机"},
            {"fragments short",
             {{"cleared", open},
              {"owned", {"GE01", "DR02"}},
              {"energy_gems", 9999},
              {"incentives", fragments(0)}},
             "DR02",
             "军需碎片不足"},
            {"energy short",
             {{"cleared", open}, {"owned", {"GE01", "DR02"}}, {"incentives", fragments(5)}},
             "DR02",
             "能量不足"},
        },
        [](PilotProfile& p, const std::string& id) { return p.meta_reason("drone", id); },
        [](PilotProfile& p, const std::string& id) { return p.upgrade_meta("drone", id); });

    PilotProfile& profile = start_with({{"cleared", open},
                                        {"owned", {"GE01", "DR02"}},
                                        {"energy_gems", 9999},
                                        {"incentives", fragments(5)}});
    const auto price = profile.meta_cost("drone", 2);
    // Drones pay a fifth of the table price, rounded to the nearest whole number and at least 1: a
    // table price of 12 gives 14 / 5 = 2, and 13 gives 15 / 5 = 3.
    EXPECT_EQ(price.energy_gems,
              std::max<std::int64_t>(1, (Progression::meta_cost(*data_, "drone", 2) + 2) / 5));
    EXPECT_EQ(price.fragments, 1);
    ASSERT_TRUE(profile.upgrade_meta("drone", "DR02"));
    EXPECT_EQ(profile.meta_level("drone", "DR02"), 2);
    EXPECT_EQ(profile.balance("energy_gems"), 9999 - price.energy_gems);
    EXPECT_EQ(fragments_left(), 4);
    EXPECT_EQ(task("drone"), 1);
}

TEST_F(WorkshopTest, DroneFragmentPriceRisesAtLevels21And51And81) {
    PilotProfile& profile = start();
    // The pairs stand on both sides of each step: 20 and 21, 50 and 51, 80 and 81. The level is
    // the one to be reached.
    const struct {
        std::int64_t level, fragments;
    } rows[] = {{2, 1}, {20, 1}, {21, 2}, {50, 2}, {51, 3}, {80, 3}, {81, 4}, {100, 4}};
    for (const auto& row : rows)
        EXPECT_EQ(profile.meta_cost("drone", row.level).fragments, row.fragments) << row.level;
}

TEST_F(WorkshopTest, EvolutionRefusals) {
    // The price is 299, so with 100 fragments 199 are missing. A weapon with no evolution gets the
    // same text as one not won. In the saturated row, 299 minus the smallest 64-bit number does
    // not fit in 64 bits, so the missing amount stops at the largest.
    expect_refusals(
        {
            {"weapon not won", {{"cleared", {"S02"}}, {"incentives", fragments(999)}}, "W03", "原武器未解锁"},
            {"no evolution for the weapon",
             {{"cleared", {"S01"}}, {"incentives", fragments(999)}},
             "W02",
             "原武器未解锁"},
            {"fragments short", {{"incentives", fragments(100)}}, "W01", "军需碎片不足 · 还差 199"},
            // A saved count saturates when read; what is still missing saturates too.
            {"fragments saturated below zero",
             {{"incentives", {{"fragments", -1e300}}}},
             "W01",
             "军需碎片不足 · 还差 9223372036854775807"},
            {"already evolved",
             {{"incentives", fragments(999)}, {"weapon_evolutions", {"W01"}}},
             "W01",
             "已经进化"},
        },
        [](PilotProfile& p, const std::string& id) { return p.weapon_evolution_reason(id); },
        [](PilotProfile& p, const std::string& id) { return p.evolve_weapon(id); });
    PilotProfile& profile = start_with({{"incentives", fragments(999)}});
    EXPECT_FALSE(profile.revert_weapon_evolution("W01")) << "nothing to switch off";
}

TEST_F(WorkshopTest, EvolveRevertEvolveCostsThePriceOnce) {
    // 300 fragments leave 1 after the price of 299, too few to pay again, so the second evolve
    // below can succeed only if it is free.
    PilotProfile& profile = start_with({{"incentives", fragments(300)}});
    EXPECT_FALSE(profile.weapon_evolved("W01"));
    EXPECT_DOUBLE_EQ(Evolution::attack_multiplier(profile, "W01"), 1.0);
    EXPECT_EQ(Evolution::display_name(profile, "W01"), "航炮");

    ASSERT_TRUE(profile.evolve_weapon("W01"));
    EXPECT_EQ(fragments_left(), 1);
    EXPECT_TRUE(profile.weapon_evolved("W01"));
    EXPECT_DOUBLE_EQ(Evolution::attack_multiplier(profile, "W01"), Evolution::CALIBER_MULTIPLIER);
    EXPECT_EQ(Evolution::display_name(profile, "W01"), "加农航空炮");

    // Reverting keeps the paid unlock and switches off its effect, so evolved and unlocked give
    // different answers from here on.
    ASSERT_TRUE(profile.revert_weapon_evolution("W01"));
    EXPECT_FALSE(profile.weapon_evolved("W01"));
    EXPECT_TRUE(profile.weapon_evolution_unlocked("W01"));
    EXPECT_EQ(profile.weapon_evolution_reason("W01"), "") << "switching back on is free";
    EXPECT_EQ(Evolution::display_name(profile, "W01"), "航炮");

    ASSERT_TRUE(profile.evolve_weapon("W01"));
    EXPECT_TRUE(profile.weapon_evolved("W01"));
    EXPECT_EQ(fragments_left(), 1);
    // The unlock stays in one list and switched-off ids go in another; evolving again empties the
    // second and adds no duplicate to the first.
    EXPECT_EQ(on_disk()["weapon_evolutions"], Json::array({"W01"}));
    EXPECT_EQ(on_disk()["reverted_weapon_evolutions"], Json::array());
    EXPECT_EQ(task("weapon"), 0) << "evolutions are no daily task";
}

TEST_F(WorkshopTest, EvolvedIconsComeFromThePackagedArtAndW08IsReframed) {
    // The icons come from the game's own content folder, while the profile itself keeps running on
    // the fixture.
    const ContentFiles game(TOLVANE_CONTENT_DIR);
    PilotProfile& profile =
        start_with({{"weapon_evolutions", {"W01", "W08"}}, {"reverted_weapon_evolutions", {"W01"}}});
    EXPECT_EQ(Evolution::icon_texture(game, profile, "W01"), nullptr) << "switched off";
    EXPECT_EQ(Evolution::icon_texture(game, profile, "W03"), nullptr) << "never evolved";
    const TextureRef icon = Evolution::icon_texture(game, profile, "W08");
    ASSERT_NE(icon, nullptr);
    const Image& framed = icon->image();
    ASSERT_EQ(framed.width(), 256);
    ASSERT_EQ(framed.height(), 256);
    const Image source = *game.load_image(Evolution::icon_path("W08"));
    // The source is moved 42 columns to the right inside the frame, so its column 100 lands on
    // 142, and column 10 lies in the empty strip. The alpha of every sixteenth row is compared.
    for (int y = 0; y < 256; y += 16) {
        EXPECT_EQ(framed.pixel(10, y).a, 0) << "the left columns stay empty";
        EXPECT_EQ(framed.pixel(42 + 100, y).a, source.pixel(100, y).a);
    }
}

TEST_F(WorkshopTest, DroneClaimsAndSlots) {
    // Three clears are enough for the first drone but not for DR02.
    PilotProfile& profile = start_with({{"cleared", cleared(3)}});
    EXPECT_TRUE(profile.can_claim_first_drone());
    EXPECT_FALSE(profile.can_claim_drone("DR02")) << "DR02 opens once chapter 4 is cleared";
    EXPECT_FALSE(profile.can_claim_drone("DR09"));
    // Buying DR01 goes the way of a claim: the coins stay at 0, the drone lands in the left slot
    // and the claimed flag is set.
    ASSERT_TRUE(profile.buy("DR01"));
    EXPECT_EQ(profile.drone("left"), "DR01") << "bought drones are claimed at no cost";
    EXPECT_EQ(profile.balance("coins"), 0);
    EXPECT_TRUE(json_bool(profile.state(), "first_drone_claimed", false));
    EXPECT_TRUE(profile.state()["bag_unread"].get<bool>()) << "a new drone is bag news";

    // Claimed once for good, even when the save no longer owns it.
    PilotProfile& edited = start_with({{"cleared", cleared(4)}, {"first_drone_claimed", true}});
    EXPECT_FALSE(edited.can_claim_first_drone());
    EXPECT_FALSE(edited.claim_first_drone());
    EXPECT_FALSE(edited.claim_drone("DR01"));
}

TEST_F(WorkshopTest, EquippingTheOtherSlotsDroneSwapsTheSlots) {
    const Json both = {{"cleared", cleared(5)}, {"owned", {"GE01", "DR01", "DR02"}}};
    Json save = both;
    save["drone"] = "DR01";
    save["drone_right"] = "DR02";
    PilotProfile& profile = start_with(save);
    // DR02 has to move over to the left; setting the right slot alone would put DR01 in both.
    ASSERT_TRUE(profile.equip("DR01", "drone_right"));
    EXPECT_EQ(profile.drones(), (std::array<std::string, 2>{"DR02", "DR01"}));
    ASSERT_TRUE(profile.equip("DR01", "drone_left"));
    EXPECT_EQ(profile.drones(), (std::array<std::string, 2>{"DR01", "DR02"}));

    // A damaged save with one drone in both slots shows it on the left only.
    save["drone_right"] = "DR01";
    PilotProfile& damaged = start_with(save);
    EXPECT_EQ(damaged.drones(), (std::array<std::string, 2>{"DR01", ""}));
    // The right slot already reads as empty, so there is nothing to swap back and the left one
    // ends up empty.
    ASSERT_TRUE(damaged.equip("DR01", "drone_right"));
    // The save keeps the left slot under the key drone. The ? fallback makes a missing key fail
    // instead of reading as an empty slot.
    EXPECT_EQ(json_string(damaged.state(), "drone", "?"), "");
    EXPECT_EQ(json_string(damaged.state(), "drone_right", "?"), "DR01");

    const struct {
        const char* name;
        const char* item;
        const char* slot;
    } refused[] = {{"no such slot", "DR01", "wing"},
                   {"gear in a drone slot", "GE01", "drone"},
                   {"drone in the gear slot", "DR01", "gear"},
                   {"not owned", "GE02", "gear"}};
    PilotProfile& slots = start_with(both);
    const std::string bytes = disk_bytes();
    // The bytes are compared once after the whole table, so a change left by one of the refusals
    // shows there.
    for (const auto& row : refused) EXPECT_FALSE(slots.equip(row.item, row.slot)) << row.name;
    EXPECT_EQ(disk_bytes(), bytes);
    // An empty id takes the item out of the slot and counts as success.
    ASSERT_TRUE(slots.equip("", "gear"));
    EXPECT_EQ(slots.gear(), "");
}

TEST_F(WorkshopTest, InstallingAndRemovingDrones) {
    PilotProfile& profile = start_with({{"cleared", cleared(5)}, {"owned", {"GE01", "DR01", "DR02"}}});
    // The first install goes to the left slot and the next one to the free right slot.
    ASSERT_TRUE(profile.set_drone_installed("DR02", true));
    ASSERT_TRUE(profile.set_drone_installed("DR01", true));
    EXPECT_EQ(profile.drones(), (std::array<std::string, 2>{"DR02", "DR01"}));
    const std::string bytes = disk_bytes();
    // Asking for a state that already holds succeeds without changing the save, so success here
    // does not mean that something was written.
    EXPECT_TRUE(profile.set_drone_installed("DR01", true)) << "already installed";
    EXPECT_EQ(disk_bytes(), bytes);
    ASSERT_TRUE(profile.set_drone_installed("DR02", false));
    // The remaining drone keeps its place on the right; it does not move over to the left.
    EXPECT_EQ(profile.drones(), (std::array<std::string, 2>{"", "DR01"}));
    EXPECT_TRUE(profile.set_drone_installed("DR02", false)) << "held by no slot";
    EXPECT_FALSE(profile.set_drone_installed("DR09", true));

    PilotProfile& locked = start_with({{"owned", {"GE01", "DR01"}}});
    // Owning the drone is not enough: nothing is cleared, so the feature is still locked.
    EXPECT_FALSE(locked.set_drone_installed("DR01", true));
}

TEST_F(WorkshopTest, DroneStatsFollowTheLevel) {
    PilotProfile& profile = start_with({{"cleared", {"S108"}},
                                        {"owned", {"GE01", "DR01", "DR02"}},
                                        {"drone_levels", {{"DR01", 1}, {"DR02", 100}}}});
    const DroneStats first = profile.drone_stats("DR01");
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.damage, 260);
    EXPECT_DOUBLE_EQ(first.interval, 24.0);
    EXPECT_DOUBLE_EQ(first.crit_chance, 0.03);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.pierce, 1);
    EXPECT_TRUE(first.guidance.empty());

    const DroneStats top = profile.drone_stats("DR02");
    // The critical damage checked next, 8400, is twice this capped value.
    EXPECT_EQ(top.damage, 4200) << "capped at the reference damage";
    EXPECT_EQ(top.critical_damage, 8400);
    // The interval of 26 is cut to 70 percent, then by 15 percent twice, which gives about 13.15.
    EXPECT_DOUBLE_EQ(top.interval, 26.0 * 0.7 * 0.85 * 0.85);
    EXPECT_DOUBLE_EQ(top.crit_chance, 0.4);
    EXPECT_EQ(top.count, 4) << "a thunder drone fires 4 from level 80";
    EXPECT_EQ(top.stage, 3);
    EXPECT_EQ(top.chain_targets, 3);
    EXPECT_DOUBLE_EQ(top.chain_range_ratio, 0.5);
    EXPECT_EQ(json_int(top.guidance, "projectiles_per_volley", 0), 2);
    EXPECT_TRUE(profile.drone_stats("DR09").empty());

    EXPECT_DOUBLE_EQ(profile.support_bonus("DR02", "hp"), 3.0) << "capped";
    EXPECT_DOUBLE_EQ(profile.support_bonus("DR01", "defense"), 0.0);
}

TEST_F(WorkshopTest, GearLevels) {
    const Json eight = cleared(8);
    // The top-level row sets no chapters, coins or fragments and still gets the top-level text, so
    // that check comes before those for the price. The fragments row is one short of the 12
    // needed.
    expect_refusals(
        {
            {"not in the catalogue", {{"coins", 99999}}, "GE09", "尚未拥有"},
            {"not owned", {{"coins", 99999}}, "GE02", "尚未拥有"},
            {"top level", {{"gear_levels", {{"GE01", 3}}}}, "GE01", "已满级"},
            {"chapters short", {{"coins", 99999}, {"incentives", fragments(99)}}, "GE01", "通关第8关开放"},
            {"fragments short",
             {{"cleared", eight}, {"coins", 99999}, {"incentives", fragments(11)}},
             "GE01",
             "军需碎片不足"},
            {"coins short",
             {{"cleared", eight}, {"coins", 1}, {"incentives", fragments(12)}},
             "GE01",
             "金币不足"},
        },
        [](PilotProfile& p, const std::string& id) { return p.gear_reason(id); },
        [](PilotProfile& p, const std::string& id) { return p.upgrade_gear(id); });

    PilotProfile& profile = start_with({{"cleared", eight}, {"coins", 99999}, {"incentives", fragments(30)}});
    const auto price = profile.gear_cost("GE01");
    ASSERT_TRUE(price);
    EXPECT_EQ(price->cleared, 8);
    EXPECT_EQ(price->fragments, 12);
    // Gear also pays a fifth of its table price, rounded to the nearest whole number and at least
    // 1: 12 gives 29 / 10 = 2, and 13 gives 31 / 10 = 3.
    EXPECT_EQ(price->coins,
              std::max<std::int64_t>(1, (Progression::gear_cost(*data_, 2)->coins * 2 + 5) / 10));
    ASSERT_TRUE(profile.upgrade_gear("GE01"));
    EXPECT_EQ(profile.gear_level("GE01"), 2);
    EXPECT_EQ(profile.balance("coins"), 99999 - price->coins);
    EXPECT_EQ(fragments_left(), 18);
    EXPECT_EQ(task("gear"), 1);
    // The next step, to level 3, asks for 24 fragments, more than the 18 left.
    EXPECT_EQ(profile.gear_cost("GE01")->fragments, 24);
}

TEST_F(WorkshopTest, RescuePacks) {
    PilotProfile& probe = start();
    // Saved ranks count upgrades, so one upgrade from a fresh save shows as level 2. The cap rows
    // ask about the next rank: 2 for speed, which has 1 stored, and 1 for chance, which has none.
    const std::string speed_cap = "通关第 " + std::to_string(probe.unlock_for("rescue", 2)) + " 关后开放";
    const std::string chance_cap = "通关第 " + std::to_string(probe.unlock_for("chance", 1)) + " 关后开放";
    expect_refusals(
        {
            {"top rank",
             {{"cleared", {"S108"}}, {"coins", 99999}, {"rescue_ranks", {{"speed", 30}}}},
             "speed",
             "已满级"},
            {"rank at its cap",
             {{"coins", 99999}, {"incentives", fragments(9)}, {"rescue_ranks", {{"speed", 1}}}},
             "speed",
             speed_cap},
            {"chance closed", {{"coins", 99999}, {"incentives", fragments(9)}}, "chance", chance_cap},
            {"fragments short", {{"coins", 99999}}, "speed", "军需碎片不足"},
            {"coins short", {{"incentives", fragments(9)}}, "speed", "金币不足"},
        },
        [](PilotProfile& p, const std::string& id) { return p.rescue_reason(id); },
        [](PilotProfile& p, const std::string& id) { return p.upgrade_rescue(id); });
    PilotProfile& closed = start_with({{"coins", 99999}, {"incentives", fragments(9)}});
    // An id that is no rescue pack is refused even with coins and fragments at hand.
    EXPECT_FALSE(closed.upgrade_rescue("shield"));

    PilotProfile& profile = start_with({{"coins", 99999}, {"incentives", fragments(9)}});
    const auto price = profile.rescue_cost("speed");
    EXPECT_EQ(price.fragments, 1);
    ASSERT_TRUE(profile.upgrade_rescue("speed"));
    EXPECT_EQ(profile.rescue_level("speed"), 2);
    EXPECT_EQ(profile.balance("coins"), 99999 - price.coins);
    EXPECT_EQ(fragments_left(), 8);
    EXPECT_EQ(task("rescue"), 1);
    const RescueValues values = profile.rescue_values();
    // The bought speed rank shows here as 0.16; the other three values equal the fallbacks that
    // the next test checks.
    EXPECT_DOUBLE_EQ(values.fire_rate_bonus, 0.16);
    EXPECT_EQ(values.heal_permille, 200);
    EXPECT_DOUBLE_EQ(values.medical_heal_ratio, 0.25);
    EXPECT_DOUBLE_EQ(values.drop_chance, 0.01);
}

TEST_F(WorkshopTest, RescueValuesWithoutTheirTableFallBack) {
    // The plain profile fixture has no rescue table. The flight data is built again over the new
    // content, and before start(), so that the profile works from the replaced data.
    content_ = std::make_unique<ContentFiles>(std::filesystem::path(TOLVANE_FIXTURES_DIR) / "profile");
    data_ = std::make_unique<FlightData>(*content_, log_, diagnostics_);
    const RescueValues values = start().rescue_values();
    EXPECT_DOUBLE_EQ(values.fire_rate_bonus, 0.15);
    EXPECT_EQ(values.heal_permille, 200);
    EXPECT_DOUBLE_EQ(values.medical_heal_ratio, 0.25);
    EXPECT_DOUBLE_EQ(values.drop_chance, 0.01);
}

TEST_F(WorkshopTest, TheShop) {
    // GE01 is owned in the default save, so that row needs no owned list. GE02 asks for chapter 4
    // to be cleared, and 2399 coins are one short of its price.
    const struct {
        const char* name;
        Json save;
        const char* item;
    } refused[] = {
        {"not in the shop", {{"coins", 99999}, {"cleared", cleared(4)}}, "GE09"},
        {"already owned", {{"coins", 99999}, {"cleared", cleared(4)}}, "GE01"},
        {"chapter not reached", {{"coins", 99999}, {"cleared", cleared(3)}}, "GE02"},
        {"coins short", {{"coins", 2399}, {"cleared", cleared(4)}}, "GE02"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        PilotProfile& profile = start_with(row.save);
        const std::string bytes = disk_bytes();
        EXPECT_FALSE(profile.buy(row.item));
        EXPECT_EQ(disk_bytes(), bytes);
    }

    PilotProfile& profile = start_with({{"coins", 2500}, {"cleared", cleared(4)}});
    EXPECT_EQ(profile.item_price("GE02").asset, "coins");
    EXPECT_EQ(profile.item_price("GE02").amount, 2400);
    EXPECT_EQ(profile.item_price("DR01").amount, 0);
    ASSERT_TRUE(profile.buy("GE02"));
    EXPECT_EQ(profile.balance("coins"), 100);
    EXPECT_TRUE(profile.owned("GE02"));
    EXPECT_EQ(profile.gear(), "GE02") << "a bought item is equipped at once";
}

// Every changing operation, when the save cannot be written, fails, keeps its state (and a story
// scene waiting for the next write) and leaves the files as they were.
TEST_F(WorkshopTest, AFailedWriteChangesNothing) {
    // This save can pay for the steps in the table. Rows whose step needs another starting point
    // lay changes over it, such as the first claim, which needs a save without DR01.
    const Json stocked = {{"cleared", cleared(8)},        {"coins", 99999},  {"energy_gems", 99999},
                          {"owned", {"GE01", "DR01"}},    {"drone", "DR01"}, {"weapon_evolutions", {"W03"}},
                          {"incentives", fragments(9999)}};
    const struct {
        const char* name;
        std::function<bool(PilotProfile&)> operation;
        Json changes = Json::object();
    } rows[] = {
        {"weapon level", [](PilotProfile& p) { return p.upgrade_meta("weapon", "W01"); }},
        {"drone level", [](PilotProfile& p) { return p.upgrade_meta("drone", "DR01"); }},
        {"evolve", [](PilotProfile& p) { return p.evolve_weapon("W01"); }},
        {"revert", [](PilotProfile& p) { return p.revert_weapon_evolution("W03"); }},
        {"restore",
         [](PilotProfile& p) { return p.evolve_weapon("W03"); },
         {{"reverted_weapon_evolutions", {"W03"}}}},
        // Refused outright outside a debug build.
        {"debug evolve", [](PilotProfile& p) { return p.debug_evolve_weapon("W04"); }},
        {"gear level", [](PilotProfile& p) { return p.upgrade_gear("GE01"); }},
        {"rescue pack", [](PilotProfile& p) { return p.upgrade_rescue("heal"); }},
        {"buy", [](PilotProfile& p) { return p.buy("GE02"); }},
        {"buy a drone", [](PilotProfile& p) { return p.buy("DR02"); }},
        {"claim drone", [](PilotProfile& p) { return p.claim_drone("DR02"); }},
        {"claim the first drone",
         [](PilotProfile& p) { return p.claim_first_drone(); },
         {{"owned", {"GE01"}}, {"drone", ""}}},
        {"install drone",
         [](PilotProfile& p) { return p.set_drone_installed("DR02", true); },
         {{"owned", {"GE01", "DR01", "DR02"}}}},
        {"remove drone", [](PilotProfile& p) { return p.set_drone_installed("DR01", false); }},
        {"equip", [](PilotProfile& p) { return p.equip("DR01", "drone_right"); }},
        {"take gear off", [](PilotProfile& p) { return p.equip("", "gear"); }},
        {"default weapon", [](PilotProfile& p) { return p.set_default_weapon("W02"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Json save = stocked;
        // A changed key replaces the stocked value whole; an owned list, for instance, is not
        // merged with the one above.
        for (const auto& [key, value] : row.changes.items()) save[key] = value;
        // The row before left writes failing, so they must be allowed again before a new profile
        // is started.
        allow_writes();
        {
            // With a working disk the same step writes, so the failure below is the write's.
            PilotProfile& probe = start_with(save);
            const std::string untouched = disk_bytes();
            // The result is not looked at; the bytes on disk tell whether the step wrote. Without
            // this run, a step refused for some other cause would pass the checks below as well.
            row.operation(probe);
            if (!build_config::debug_build && std::string_view(row.name) == "debug evolve")
                EXPECT_EQ(disk_bytes(), untouched);
            else
                EXPECT_NE(disk_bytes(), untouched) << "the step reaches its write";
        }
        PilotProfile& profile = start_with(save);
        ASSERT_TRUE(profile.set_language("en")) << "a second write leaves a backup";
        const Json before = profile.state();
        const std::string main_bytes = disk_bytes();
        const std::string backup_bytes = disk_bytes(BACKUP_FILE);
        fail_writes();
        // The scene cannot reach the file now, so it waits in memory and must still be there after
        // the operation has failed too.
        profile.unlock_story_scene("S01/opening");
        EXPECT_FALSE(row.operation(profile));
        EXPECT_EQ(profile.state(), before);
        EXPECT_TRUE(json_has(profile.pending_story_scenes(), "S01/opening")) << "still waiting";
        EXPECT_EQ(disk_bytes(), main_bytes);
        EXPECT_EQ(disk_bytes(BACKUP_FILE), backup_bytes);
        // Equal bytes would also be found if there were no backup at all; parsing shows that a
        // real one exists.
        ASSERT_TRUE(parse_json(backup_bytes));
    }
}

TEST_F(WorkshopTest, DebugEvolutionsAreFreeAndOnlyInDebugBuilds) {
    PilotProfile& profile = start_with({{"incentives", fragments(0)}});
    const std::string bytes = disk_bytes();
    // Outside a debug build the call must leave the save alone, and the test ends here.
    if (!build_config::debug_build) {
        EXPECT_FALSE(profile.debug_evolve_weapon("W03"));
        EXPECT_EQ(disk_bytes(), bytes);
        EXPECT_FALSE(profile.weapon_unlocked("W03"));
        return;
    }
    EXPECT_FALSE(profile.debug_evolve_weapon("W02")) << "W02 has no evolution";
    ASSERT_TRUE(profile.debug_evolve_weapon("W03"));
    // Nothing is cleared and there are no fragments, so this unlock can come from the debug step
    // alone.
    EXPECT_TRUE(profile.weapon_unlocked("W03")) << "a debug-evolved weapon counts as won";
    EXPECT_TRUE(profile.weapon_evolved("W03"));
    EXPECT_EQ(fragments_left(), 0);
    EXPECT_FALSE(profile.debug_evolve_weapon("W03")) << "already unlocked";
}

}  // namespace
}  // namespace tolvane
