// The workshop's tab lists on fixture profiles: the drone marks and advances, the full drone
// slots and the supply box, the gear purchase, the rescue figures, the medkit carry, the per-level
// attack overlay, and every operation of the lists once saved and once failing to save.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "incentives/screens/reward_chest.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "services/audio_director.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/workshop.h"
#include "shell_test_support.h"
#include "workshop_test_support.h"

namespace tolvane {
namespace {

// Ids are padded to two digits and simply grow longer past 99, so a last of 6 gives "S01" to
// "S06", 108 ends with "S108", and 0 gives an empty array.
Json chapters_up_to(int last) {
    Json cleared = Json::array();
    for (int i = 1; i <= last; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "S%02d", i);
        cleared.push_back(id);
    }
    return cleared;
}

// The value for the save's "incentives" key. The tests ask for far more fragments than one upgrade
// costs, so a missing balance is not what blocks a press.
Json fragments(std::int64_t amount) {
    return Json{{"fragments", amount}};
}

// Looks for a label first and falls back to a button. The fallback goes through named, so a name
// that neither has fails the test and throws. The reference points into the control's own text:
// read it at once and do not keep it over a press that rebuilds the page.
const std::string& text_of(Main& main, std::string_view name) {
    if (auto* label = maybe<ui::Label>(main, name)) return label->text();
    return named<ui::Button>(main, name).text();
}

// The drone's mark is the next multiple of ten above its level; the step onto a mark is an advance.
TEST(WorkshopDrones, TheMarkAndTheUpgradeFollowTheLevel) {
    struct Case {
        std::int64_t level;
        std::int64_t mark;
        bool advance;
        bool full;
    };
    // From 9 the mark is 10 and the press lands on it, so it is an advance. From 10 the mark has
    // already moved on to 20 and the press only reaches 11, an ordinary upgrade. At 100 there is
    // no next mark, so the label stays on 100 and the button is shut.
    for (const Case& c :
         {Case{9, 10, true, false}, Case{10, 20, false, false}, Case{100, 100, false, true}}) {
        SCOPED_TRACE(c.level);
        WorkshopBench bench;
        // Every chapter cleared and ample gems and fragments leave the drone's level as the only
        // thing that differs between the cases.
        bench.save({{"cleared", chapters_up_to(108)},
                    {"owned", {"GE01", "DR01"}},
                    {"drone", "DR01"},
                    {"drone_levels", {{"DR01", c.level}}},
                    {"energy_gems", 999999},
                    {"incentives", fragments(999)}});
        Main& main = bench.begin();
        PilotProfile& profile = bench.profile();
        main._show_workshop("drone");
        // This holds the records of all the drones. A drone's advancements are keyed by the level
        // written as text, hence the to_string below.
        const Json& mark = bench.services->flight_data->entry("drone_catalog", "drones");
        const std::string advance_name = json_string(
            json_at(json_at(json_at(mark, "DR01"), "advancements"), std::to_string(c.mark)), "name", "");
        // A missing record falls back to an empty name. Stopping here tells a gap in the content
        // apart from a wrong label on the page.
        ASSERT_FALSE(advance_name.empty()) << "every mark has an advancement";
        EXPECT_EQ(text_of(main, "DroneAdvance_DR01"), "Lv." + std::to_string(c.mark) + " · " + advance_name);
        auto& upgrade = named<ui::Button>(main, "MetaUpgrade_DR01");
        // The full level has no next step to price, so the case ends before meta_cost is asked for
        // level 101.
        if (c.full) {
            EXPECT_EQ(upgrade.text(), "已满级");
            EXPECT_TRUE(upgrade.disabled());
            continue;
        }
        // The cost is asked for by the level to be reached, not the present one: at level 9 this
        // is the price of level 10.
        const PilotProfile::MetaCost cost = profile.meta_cost("drone", c.level + 1);
        const std::string price =
            std::to_string(cost.fragments) + "片+" + std::to_string(cost.energy_gems) + "钻";
        EXPECT_EQ(upgrade.text(), c.advance ? "进阶 " + price : price);
        const std::string_view cue = c.advance ? "UI_ADVANCE" : "UI_UPGRADE";
        // The count is taken just before the press, so cues played while the page opened do not
        // matter and the check below sees exactly one more.
        const int before = bench.cue_count(cue);
        upgrade.pressed.emit();
        EXPECT_EQ(profile.meta_level("drone", "DR01"), c.level + 1);
        EXPECT_EQ(bench.cue_count(cue), before + 1);
        EXPECT_EQ(text_of(main, "WorkshopNotice"), "僚机已升级");
    }
}

// DR03 is owned but has no slot to go to, while DR04 is still to be claimed. A full pair of slots
// must block the first and not the second, whose caption loses its "并安装" part.
TEST(WorkshopDrones, WithBothSlotsFullAnInstallWaitsAndAClaimGoesToStore) {
    WorkshopBench bench;
    bench.save({{"cleared", chapters_up_to(29)},
                {"owned", {"GE01", "DR01", "DR02", "DR03"}},
                {"first_drone_claimed", true},
                {"drone", "DR01"},
                {"drone_right", "DR02"}});
    Main& main = bench.begin();
    PilotProfile& profile = bench.profile();
    main._show_workshop("drone");
    EXPECT_EQ(text_of(main, "WorkshopHeading"), "僚机位 2 / 2");
    auto& install = named<ui::Button>(main, "Equipment_DR03");
    EXPECT_EQ(install.text(), "安装");
    EXPECT_TRUE(install.disabled());
    EXPECT_EQ(install.tooltip, "安装位已满，先卸下一架");

    // If 29 cleared chapters stopped opening DR04, the test ends here instead of reporting a wrong
    // caption on the page.
    ASSERT_TRUE(profile.can_claim_drone("DR04"));
    auto& claim = named<ui::Button>(main, "Equipment_DR04");
    EXPECT_EQ(claim.text(), "领取") << "no room to install";
    EXPECT_FALSE(claim.disabled());
    claim.pressed.emit();
    // The shared pointer from lock() is gone at the end of this statement. The raw pointer is good
    // only while the game itself keeps the chest, so it is used straight away and not after the
    // chest closes.
    auto* chest = dynamic_cast<RewardChest*>(main.reward_chest.lock().get());
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->title, "僚机补给箱");
    named<ui::Button>(main, "OpenRewardChest").pressed.emit();
    // No frame has run since the press, so it is the press that claims and not the end of the
    // opening animation.
    EXPECT_TRUE(profile.owned("DR04")) << "claimed when the crate opens";
    bench.frames(180);  // the crate's opening and the receipt
    EXPECT_EQ(text_of(main, "RewardChestStatus"), "僚机已入库");
    // The pair lists "drone" first and "drone_right" second. Both must be as the save set them,
    // since a claim into store may not push out a fitted drone.
    EXPECT_EQ(profile.drones(), (std::array<std::string, 2>{"DR01", "DR02"}));
    named<ui::Button>(main, "CloseRewardChest").pressed.emit();
    bench.frames(120);  // the fold and the flights
    EXPECT_EQ(main.page(), "workshop");
    // DR04 now reads like DR03 did above: owned, not fitted, and waiting for a slot.
    EXPECT_EQ(named<ui::Button>(main, "Equipment_DR04").text(), "安装");
}

// Six cleared chapters open DR01 and both slots are empty, so the caption offers claim and
// installation in one press. The same bench first fails and then succeeds, which also shows that a
// failed claim can be tried again.
TEST(WorkshopDrones, TheSupplyBoxClaimsOnceAndAFailedClaimChangesNothing) {
    WorkshopBench bench;
    bench.save({{"cleared", chapters_up_to(6)}, {"owned", {"GE01"}}});
    Main& main = bench.begin();
    PilotProfile& profile = bench.profile();
    main._show_workshop("drone");
    ASSERT_EQ(named<ui::Button>(main, "Equipment_DR01").text(), "领取并安装");

    // The write fails: the chest says so, nothing is owned, closing rebuilds without a change.
    bench.fail_writes();
    const std::string before = bench.save_text();
    named<ui::Button>(main, "Equipment_DR01").pressed.emit();
    named<ui::Button>(main, "OpenRewardChest").pressed.emit();
    EXPECT_EQ(text_of(main, "RewardChestStatus"), "保存失败，请重试");
    EXPECT_FALSE(profile.owned("DR01"));
    named<ui::Button>(main, "CloseRewardChest").pressed.emit();
    // An empty text differs from the "±0 战力" that a completed operation without effect shows:
    // closing after a failure counts as a plain return.
    EXPECT_EQ(named<ui::Label>(main, "PowerDelta").text(), "") << "no change mark";
    EXPECT_EQ(bench.save_text(), before);

    // Recovered: "开启" pressed twice claims once and installs the drone.
    bench.allow_writes();
    // The button is looked up again because closing the chest rebuilt the page and the earlier
    // control may be gone.
    named<ui::Button>(main, "Equipment_DR01").pressed.emit();
    // Both presses go to the same button with no frame between them, so the second arrives while
    // the opening is still under way.
    auto& open = named<ui::Button>(main, "OpenRewardChest");
    open.pressed.emit();
    open.pressed.emit();
    bench.frames(180);
    EXPECT_EQ(text_of(main, "RewardChestStatus"), "已安装到僚机位");
    EXPECT_EQ(profile.drone("left"), "DR01");
    // The entries are counted in the saved array itself, since owned() would also be true if the
    // drone had been added twice.
    const Json& owned = json_at(profile.state(), "owned");
    EXPECT_EQ(std::count(owned.begin(), owned.end(), Json("DR01")), 1);
    named<ui::Button>(main, "CloseRewardChest").pressed.emit();
    bench.frames(120);
    EXPECT_EQ(named<ui::Button>(main, "Equipment_DR01").text(), "卸下");
}

TEST(WorkshopDrones, LaterClosesWithoutAClaim) {
    WorkshopBench bench;
    bench.save({{"cleared", chapters_up_to(6)}, {"owned", {"GE01"}}});
    Main& main = bench.begin();
    main._show_workshop("drone");
    // A weak pointer marks the page without keeping it alive. Had the page been rebuilt, the lock
    // below would give null or another control than main.current does.
    const std::weak_ptr<ui::Control> page = main.current;
    named<ui::Button>(main, "Equipment_DR01").pressed.emit();
    named<ui::Button>(main, "DeferRewardChest").pressed.emit();
    EXPECT_FALSE(main.reward_chest.lock());
    EXPECT_EQ(main.current.lock(), page.lock()) << "nothing rebuilt";
    EXPECT_FALSE(bench.profile().owned("DR01"));
}

TEST(WorkshopGear, ABuyWaitsForItsChapterAndCoinsAndEquips) {
    struct Case {
        const char* name;
        int cleared;
        std::int64_t coins;
        bool enabled;
    };
    // Each of the first two cases lacks just one condition, so neither the chapter nor the coins
    // alone can open the button. GE02 needs chapter 4, which is why 3 and 4 are the numbers used.
    const Case cases[] = {{"chapter not cleared", 3, 99999, false},
                          {"coins short", 4, 100, false},
                          {"both there", 4, 99999, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopBench bench;
        bench.save({{"cleared", chapters_up_to(c.cleared)}, {"coins", c.coins}});
        Main& main = bench.begin();
        PilotProfile& profile = bench.profile();
        main._show_workshop("gear");
        auto& buy = named<ui::Button>(main, "Equipment_GE02");
        // The price is read from the profile so that the test follows the content. It must stay
        // above 100 and at most 99999 for the cases to keep their meaning.
        const std::int64_t price = profile.item_price("GE02").amount;
        EXPECT_EQ(buy.text(), std::to_string(price) + "币解锁");
        EXPECT_EQ(buy.disabled(), !c.enabled);
        // The caption shows the price even on a shut button; only the press is left out for these
        // cases.
        if (!c.enabled) continue;
        buy.pressed.emit();
        EXPECT_TRUE(profile.owned("GE02"));
        EXPECT_EQ(profile.gear(), "GE02") << "a buy equips";
        // The exact balance shows that the price was taken once.
        EXPECT_EQ(profile.balance("coins"), c.coins - price);
        EXPECT_EQ(text_of(main, "WorkshopNotice"), "载装已更新");
    }
}

TEST(WorkshopRescue, ThePacksShowTheirValuesAndTheFullPackSaysSo) {
    WorkshopBench bench;
    // Ranks count from zero while the page counts levels from one: rank 20 reads "Lv.21" and uses
    // values[20]. The other packs have no rank in the save, so they read "Lv.1" and use values[0].
    bench.save({{"cleared", chapters_up_to(108)}, {"rescue_ranks", {{"chance", 20}}}});
    Main& main = bench.begin();
    main._show_workshop("rescue");
    const Json& table = bench.services->flight_data->records("rescue_progression");
    // The heal is stored in thousandths and divided by 1000 below, so 150 would read "15%". The
    // speed is already a fraction and is passed on as it is.
    const double heal = json_real(table["heal"]["values"][0], 0.0);
    const double speed = json_real(table["speed"]["values"][0], 0.0);
    EXPECT_EQ(text_of(main, "RescueLevel_heal"),
              "Lv.1 · 首次受伤空投 · 回血" + Workshop::percent(heal / 1000.0));
    EXPECT_EQ(text_of(main, "RescueLevel_speed"), "Lv.1 · 首波完成空投 · 攻速+" + Workshop::percent(speed));
    char chance[64];
    // The chance keeps its decimal, unlike Workshop::percent, which cuts a trailing zero: 0.05 is
    // "5.0%" here and "5%" there.
    std::snprintf(chance, sizeof chance, "%.1f%%", json_real(table["chance"]["values"][20], 0.0) * 100.0);
    EXPECT_EQ(text_of(main, "RescueLevel_chance"),
              "Lv.21 · 开局空投 · 掉落 " + std::string(chance) + " / 3%");
    EXPECT_EQ(text_of(main, "RescueHint_chance"), "已满级");
    auto& full = named<ui::Button>(main, "RescueUpgrade_chance");
    EXPECT_EQ(full.text(), "已满级");
    EXPECT_TRUE(full.disabled());
    EXPECT_TRUE(named(main, "RescueRow_chance").tooltip.starts_with("已满级"));
    EXPECT_TRUE(named(main, "RescueRow_heal").tooltip.starts_with("下级：回血包 "));
}

// With no medkit in stock a pack cannot be taken along, but a carry already set must still be
// cancellable, or the player could not switch it off until the stock was refilled.
TEST(WorkshopRescue, TheMedkitCarryAtNoStockBothWays) {
    struct Case {
        bool carrying;
        const char* caption;
        bool enabled;
    };
    for (const Case& c : {Case{false, "携带1包", false}, Case{true, "取消携带", true}}) {
        SCOPED_TRACE(c.caption);
        WorkshopBench bench;
        bench.save({{"medkits", 0}, {"carry_medkit", c.carrying}});
        Main& main = bench.begin();
        main._show_workshop("rescue");
        auto& carry = named<ui::Button>(main, "RescueCarryMedical");
        EXPECT_EQ(carry.text(), c.caption);
        EXPECT_EQ(carry.disabled(), !c.enabled);
        if (!c.enabled) continue;
        carry.pressed.emit();
        // The default is true, so a key that went missing fails as well: the flag has to be stored
        // as false.
        EXPECT_FALSE(json_bool(bench.profile().state(), "carry_medkit", true));
        EXPECT_EQ(named<ui::Button>(main, "RescueCarryMedical").text(), "携带1包");
    }
}

TEST(WorkshopWeapons, ThePerLevelOverlayShowsTheCurrentLevelThirdAndGivesTheFocusBack) {
    struct Case {
        std::int64_t level;
        float scrolled;
    };
    // Level 10 as the third row leaves levels 1 to 7 scrolled off, and 196 / 7 gives 28 a row.
    // Level 2 has a single row above it, so the list cannot put it third and stays at 0.
    for (const Case& c : {Case{2, 0.0f}, Case{10, 196.0f}}) {
        SCOPED_TRACE(c.level);
        WorkshopBench bench;
        bench.save({{"cleared", chapters_up_to(108)}, {"weapon_levels", {{"W01", c.level}}}});
        Main& main = bench.begin();
        main._show_workshop("weapon");
        bench.settle();
        auto& opener = named<ui::Button>(main, "WeaponAttackDetails_W01");
        // Emitting the signal calls the handler without a real tap, so the focus is set by hand to
        // give the overlay an owner to return it to.
        opener.grab_focus();
        opener.pressed.emit();
        bench.frames(1);
        auto& list = named<ui::ScrollContainer>(main, "WeaponAttackLevels");
        EXPECT_FLOAT_EQ(list.scroll_vertical(), c.scrolled);
        EXPECT_EQ(text_of(main, "WeaponAttackSummary"), "正前方五连发");
        // The level's named control and its "Lv." label are siblings, and the label is taken by
        // position. Adding a control before it in the row means changing the index below.
        auto* row = named(main, "WeaponAttackLevel" + std::to_string(c.level)).parent();
        ASSERT_NE(row, nullptr);
        auto* lv = dynamic_cast<ui::Label*>(row->child(1));
        ASSERT_NE(lv, nullptr);
        EXPECT_EQ(lv->text(), "Lv." + std::to_string(c.level) + "  当前");
        EXPECT_EQ(main.tree.focus_owner(), &named(main, "CloseWeaponAttackLevels"));
        named<ui::Button>(main, "CloseWeaponAttackLevels").pressed.emit();
        bench.frames(1);
        // Comparing addresses works because the overlay lies over the page without rebuilding it,
        // so the opener is still the same control.
        EXPECT_EQ(main.tree.focus_owner(), &opener);
    }
}

// Every operation of the lists, once saved (its message and cue) and once with the write failing
// (the red notice, UI_DENIED, the same tab and offset, the save unchanged). One test per row.
struct WorkshopOperation {
    // Becomes part of the test's name, so it may hold only letters and digits and must not repeat.
    const char* name;
    const char* tab;
    const char* control;
    const char* message;
    const char* cue;
};

const WorkshopOperation WORKSHOP_OPERATIONS[] = {
    {"EquipAWeapon", "weapon", "WeaponLoadout_W03", "武器已更换", "UI_EQUIP"},
    {"UpgradeAWeapon", "weapon", "MetaUpgrade_W01", "升级成功", "UI_UPGRADE"},
    {"TakeOffADrone", "drone", "Equipment_DR01", "僚机已卸下", "UI_EQUIP"},
    {"FitADrone", "drone", "Equipment_DR02", "僚机已安装", "UI_EQUIP"},
    {"UpgradeADrone", "drone", "MetaUpgrade_DR01", "僚机已升级", "UI_UPGRADE"},
    {"EquipGear", "gear", "Equipment_GE01", "载装已更新", "UI_EQUIP"},
    {"UpgradeGear", "gear", "GearUpgrade_GE01", "装备已升级", "UI_UPGRADE"},
    {"UpgradeARescuePack", "rescue", "RescueUpgrade_speed", "救援包已升级", "UI_UPGRADE"},
    {"CarryTheMedicalPack", "rescue", "RescueCarryMedical", "急救载装已更新", "UI_EQUIP"},
};

// Carries nothing but the row. Each run builds its own bench in the test body, so no state passes
// between rows or between the saved and the failing run.
class WorkshopOperations : public ::testing::TestWithParam<WorkshopOperation> {};

TEST_P(WorkshopOperations, SavesWithItsMessageOrFailsLeavingEverythingAsItWas) {
    const WorkshopOperation& c = GetParam();
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(std::string(c.control) + (failing ? " failing" : " saved"));
        WorkshopBench bench;
        // One save serves all the rows, so it must leave each row's control enabled: DR01 is
        // fitted to be taken off, DR02 is owned with a slot free, and two medkits allow a carry. A
        // new row may need more here.
        bench.save({{"cleared", chapters_up_to(108)},
                    {"owned", {"GE01", "DR01", "DR02"}},
                    {"first_drone_claimed", true},
                    {"drone", "DR01"},
                    {"energy_gems", 999999},
                    {"coins", 999999},
                    {"medkits", 2},
                    {"incentives", fragments(999)}});
        Main& main = bench.begin();
        main._show_workshop(c.tab);
        bench.settle();
        const int target = main._workshop_list_target();
        // Twenty past the target is neither the top of the page nor the top of the list, so a
        // rebuild that resets the offset to either is noticed. The jump is not animated, so it is
        // in place before the press.
        main._workshop_scroll_to(target + 20, false);
        auto& button = named<ui::Button>(main, c.control);
        ASSERT_FALSE(button.disabled());
        // Writes start to fail only after the fixture is saved and the page is built, so the
        // operation is the first to meet it.
        if (failing) bench.fail_writes();
        const std::string before = bench.save_text();
        // The gems come from the profile in memory, so a failed save must also undo the spending
        // there and not just leave the file alone.
        const std::int64_t gems = bench.profile().balance("energy_gems");
        const std::string_view cue = failing ? "UI_DENIED" : c.cue;
        const int cues = bench.cue_count(cue);
        button.pressed.emit();
        // The page is rebuilt and its offset put back two frames later, so the position can be
        // checked only after these frames.
        bench.settle();
        EXPECT_EQ(bench.cue_count(cue), cues + 1);
        auto& notice = named<ui::Label>(main, "WorkshopNotice");
        EXPECT_EQ(notice.text(), failing ? "保存失败，请重试" : c.message);
        EXPECT_EQ(notice.font_color(), failing ? UiKit::RED : UiKit::ACCENT);
        EXPECT_EQ(main.workshop_tab, c.tab);
        EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), target + 20);
        if (failing) {
            EXPECT_EQ(bench.save_text(), before);
            EXPECT_EQ(bench.profile().balance("energy_gems"), gems);
        } else {
            EXPECT_NE(bench.save_text(), before);
        }
    }
}

// The names come from the rows, so a failure reads as the operation, such as "FitADrone", and not
// as an index.
INSTANTIATE_TEST_SUITE_P(EveryRow, WorkshopOperations, ::testing::ValuesIn(WORKSHOP_OPERATIONS),
                         [](const ::testing::TestParamInfo<WorkshopOperation>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tolvane
