// A whole game driven by synthetic touches through the workshop: the home's "整备", a weapon
// upgrade, a drone install and a weapon evolution; the save holds each change once.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/controls.h"
#include "services/evolution.h"
#include "services/pilot_profile.h"
#include "shell_test_support.h"
#include "workshop_test_support.h"

namespace tolvane {
namespace {

// A touch down and up on the middle of a control, after a frame has laid the page out.
void touch(WorkshopBench& bench, Main& main, std::string_view name) {
    bench.frames(1);
    main.tree.update_layout();
    auto& control = named<ui::Button>(main, name);
    ASSERT_FALSE(control.disabled()) << name;
    const Vec2 at = control.screen_transform().apply(control.size() * 0.5f);
    main.input(touch_event(InputKind::touch_down, at));
    main.input(touch_event(InputKind::touch_up, at));
    bench.settle();
}

std::int64_t count_in(const Json& list, std::string_view id) {
    return list.is_array() ? std::count(list.begin(), list.end(), Json(std::string(id))) : 0;
}

TEST(WorkshopScript, HomeThenAnUpgradeAnInstallAndAnEvolutionEachSaveOnce) {
    WorkshopBench bench;
    bench.save({{"prologue_wave", -1},
                {"cleared", {"S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08"}},
                {"owned", {"GE01", "DR01"}},
                {"first_drone_claimed", true},
                {"energy_gems", 5000},
                {"incentives", {{"fragments", 299}}}});
    Main& main = bench.begin();
    PilotProfile& profile = bench.profile();
    ASSERT_EQ(main.page(), "home");

    touch(bench, main, "HomeEntry_workshop");
    ASSERT_EQ(main.page(), "workshop");
    touch(bench, main, "WorkshopTab_weapon");
    touch(bench, main, "MetaUpgrade_W01");
    EXPECT_EQ(profile.meta_level("weapon", "W01"), 2);

    touch(bench, main, "WorkshopTab_drone");
    touch(bench, main, "Equipment_DR01");
    EXPECT_EQ(profile.drone("left"), "DR01");

    touch(bench, main, "WorkshopTab_weapon");
    touch(bench, main, "WeaponEvolution_W01");
    touch(bench, main, "PurchaseWeaponEvolution");
    // A second press while "进化中" shows spends nothing more.
    auto* again = maybe<ui::Button>(main, "PurchaseWeaponEvolution");
    if (again) again->pressed.emit();
    bench.settle();
    EXPECT_TRUE(profile.weapon_evolved("W01"));
    EXPECT_EQ(profile.balance("fragments"), 0);
    EXPECT_EQ(named<ui::Label>(main, "WeaponEvolutionState").text(), "已经进化");

    // The save on disk holds each change once.
    const std::optional<Json> saved = parse_json(bench.save_text());
    ASSERT_TRUE(saved);
    EXPECT_EQ(json_int(json_at(*saved, "weapon_levels"), "W01", 0), 2);
    EXPECT_EQ(json_string(*saved, "drone", ""), "DR01");
    EXPECT_NE(json_string(*saved, "drone_right", ""), "DR01");
    EXPECT_EQ(count_in(json_at(*saved, "weapon_evolutions"), "W01"), 1);
    EXPECT_EQ(json_int(json_at(*saved, "incentives"), "fragments", -1), 0);
    EXPECT_EQ(json_int(*saved, "energy_gems", 0), 5000 - profile.meta_cost("weapon", 2).energy_gems);
}

}  // namespace
}  // namespace tolvane
