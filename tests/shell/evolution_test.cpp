// The weapon evolution overlay over the workshop: its three states and the price strip, the
// evolve with its two frames of "进化中", the revert and its confirmation, failures that leave the
// save as it was, the debug evolve, the close that gives the list and the focus back, the badge's
// looks and the preview clip's rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../test_folder.h"
#include "build_config.h"
#include "platform/ui/controls.h"
#include "platform/ui/scroll_container.h"
#include "platform/video_view.h"
#include "services/evolution.h"
#include "services/pilot_profile.h"
#include "shell/evolution_view.h"
#include "shell_test_support.h"
#include "workshop_test_support.h"

namespace tolvane {
namespace {

// Each test builds its own WorkshopBench, writes a save as JSON, begins the game on it and opens
// the overlay over the weapon page. Buttons are driven by emitting their pressed signal, and time
// moves on when the test runs frames, seconds or settle, which matters because an evolve waits for
// frames before it writes. Results are read back three ways: from controls looked up by name, from
// the profile and save text, and from cue counts. The preview test also swaps the video backend
// factory, which is shared by the whole process, and puts it back at its end.
Json fragments(std::int64_t amount) {
    return Json{{"fragments", amount}};
}

// Opens the workshop's weapon tab and the evolution overlay of W01 from its entry.
Main& open_w01(WorkshopBench& bench, const Json& save) {
    // The save is written before begin, so that the profile starts from it; a later change would
    // not stand for what the player had on entry.
    bench.save(save);
    Main& main = bench.begin();
    main._show_workshop("weapon");
    bench.settle();
    // Emitting the signal runs the handlers directly, with no touch event, so the row's place in
    // the scrolled list plays no part.
    named<ui::Button>(main, "WeaponEvolution_W01").pressed.emit();
    bench.frames(1);
    return main;
}

TEST(EvolutionOverlay, ALockedWeaponIsRefusedWithAGreyStillBadge) {
    WorkshopBench bench;
    // 999 is far above the price of 299, so a refusal here can come from the lock but not from a
    // shortage.
    bench.save({{"incentives", fragments(999)}});
    Main& main = bench.begin();
    main._show_workshop("weapon");
    bench.settle();
    // Guards the setup: were W03 unlocked in this save, the checks below would be about another
    // state.
    ASSERT_FALSE(bench.profile().weapon_unlocked("W03"));
    // The controls are looked up with no frame in between, so the overlay has to be fully built
    // when open returns.
    EvolutionView::open(main, "W03");
    EXPECT_EQ(named<ui::Label>(main, "EvolutionStatus").text(), "原武器未解锁");
    auto& purchase = named<ui::Button>(main, "PurchaseWeaponEvolution");
    EXPECT_TRUE(purchase.disabled());
    auto& badge = named<VipBadge>(main, "EvolutionVipBadge");
    EXPECT_EQ(badge.gold(), VipBadge::DISABLED_GOLD);
    EXPECT_EQ(badge.fill(), VipBadge::DISABLED_FILL);
    EXPECT_DOUBLE_EQ(badge.pulse(), 0.42);
    // The clock is compared with its own earlier value, not with zero, because a badge can start
    // at an offset, as the rows of the list do.
    const double clock = badge.clock;
    bench.seconds(0.5);
    EXPECT_DOUBLE_EQ(badge.clock, clock) << "a disabled badge stays still";
}

TEST(EvolutionBadge, NeighbouringRowsBreatheOutOfStepAndReducedEffectsKeepThemStill) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        WorkshopBench bench;
        bench.save({{"cleared", {"S01", "S02", "S03"}}, {"reduce_effects", reduced}});
        Main& main = bench.begin();
        main._show_workshop("weapon");
        bench.frames(1);
        // Both rows' badges carry the same name, so each is searched for below its own entry; a
        // search from main could not tell them apart.
        auto& first = *named(main, "WeaponEvolution_W01").find_as<VipBadge>("EvolutionVipBadge");
        auto& second = *named(main, "WeaponEvolution_W03").find_as<VipBadge>("EvolutionVipBadge");
        const double start = first.clock;
        // The offset must hold in both passes: running clocks advance together and keep their
        // distance, still ones never lose it.
        EXPECT_NEAR(second.clock - first.clock, 0.17, 1e-9) << "one row further, 0.17 s later";
        bench.seconds(0.5);
        if (reduced) {
            EXPECT_DOUBLE_EQ(first.clock, start);
            EXPECT_DOUBLE_EQ(first.pulse(), 0.42);
        } else {
            EXPECT_GT(first.clock, start);
            EXPECT_EQ(first.gold(), VipBadge::GOLD);
        }
    }
}

TEST(EvolutionOverlay, FragmentsShortShowTheMissingCountAndThePriceStrip) {
    WorkshopBench bench;
    // The price is 299, so 250 held leaves 299 - 250 = 49 missing, the number the status must
    // show.
    Main& main = open_w01(bench, {{"incentives", fragments(250)}});
    EXPECT_EQ(named<ui::Label>(main, "EvolutionStatus").text(), "军需碎片不足 · 还差 49");
    EXPECT_EQ(named<ui::Label>(main, "WeaponEvolutionCost").text(), "需要 299");
    EXPECT_EQ(named<ui::Label>(main, "WeaponEvolutionHeld").text(), "持有 250");
    EXPECT_TRUE(named<ui::Button>(main, "PurchaseWeaponEvolution").disabled());
    // With the price strip the panel is 490 high; the free restore, which has no strip, expects
    // 450.
    EXPECT_FLOAT_EQ(named(main, "WeaponEvolutionPanel").size().y, 490.0f);
    auto& badge = named<VipBadge>(main, "EvolutionVipBadge");
    EXPECT_EQ(badge.gold(), VipBadge::DISABLED_GOLD);
}

TEST(EvolutionOverlay, ExactlyThePriceEvolvesAfterTwoFramesAndAPressMoreSpendsNothing) {
    WorkshopBench bench;
    // The boundary case: 299 held against a price of 299 must count as enough and leave exactly 0.
    Main& main = open_w01(bench, {{"incentives", fragments(299)}});
    PilotProfile& profile = bench.profile();
    auto& purchase = named<ui::Button>(main, "PurchaseWeaponEvolution");
    ASSERT_FALSE(purchase.disabled());
    // The cue is counted from here, so that any played while the overlay was opening does not
    // matter.
    const int advances = bench.cue_count("UI_ADVANCE");
    purchase.pressed.emit();
    EXPECT_EQ(purchase.text(), "进化中");
    EXPECT_EQ(named<ui::Label>(main, "EvolutionStatus").text(), "进化中");
    EXPECT_TRUE(named<ui::Button>(main, "CloseWeaponEvolution").disabled());
    // This press arrives before any frame has run, while the first evolve is still waiting.
    // Emitting bypasses the button's own press handling, so the handler itself has to ignore the
    // repeat.
    purchase.pressed.emit();
    bench.frames(1);
    EXPECT_FALSE(profile.weapon_evolved("W01")) << "nothing is written before the second frame";
    // Together with the frame above this makes three, one past the second frame on which the
    // evolve may write.
    bench.frames(2);
    EXPECT_TRUE(profile.weapon_evolved("W01"));
    EXPECT_EQ(profile.balance("fragments"), 0) << "spent once";
    EXPECT_EQ(bench.cue_count("UI_ADVANCE"), advances + 1);
    // The overlay opens again over the rebuilt page, evolved.
    EXPECT_EQ(named<ui::Label>(main, "WeaponEvolutionState").text(), "已经进化");
    // From here on controls are looked up afresh. The purchase reference belongs to the overlay
    // from before the rebuild and must not be used again.
    EXPECT_NE(maybe<ui::Button>(main, "RevertWeaponEvolution"), nullptr);
    EXPECT_EQ(maybe<ui::Button>(main, "PurchaseWeaponEvolution"), nullptr);
    EXPECT_FLOAT_EQ(named(main, "CloseWeaponEvolution").size().x, 288.0f);
    EXPECT_EQ(named<ui::Label>(main, "PowerDelta").text().empty(), false) << "the change mark";
}

TEST(EvolutionOverlay, AReversedEvolutionIsRestoredFreeFromTheShorterPanel) {
    WorkshopBench bench;
    // W01 stands in both lists: its evolution was obtained once and is now reverted. With a
    // balance of 0, a restore that asked for any fragments could not succeed.
    Main& main = open_w01(bench, {{"incentives", fragments(0)},
                                  {"weapon_evolutions", {"W01"}},
                                  {"reverted_weapon_evolutions", {"W01"}}});
    EXPECT_EQ(maybe<ui::Control>(main, "WeaponEvolutionPrice"), nullptr);
    EXPECT_FLOAT_EQ(named(main, "WeaponEvolutionPanel").size().y, 450.0f);
    auto& restore = named<ui::Button>(main, "PurchaseWeaponEvolution");
    EXPECT_EQ(restore.text(), "恢复进化");
    ASSERT_FALSE(restore.disabled());
    restore.pressed.emit();
    // The result is read after settling because the evolve does not finish within the press.
    bench.settle();
    EXPECT_TRUE(bench.profile().weapon_evolved("W01"));
    EXPECT_EQ(bench.profile().balance("fragments"), 0);
}

TEST(EvolutionOverlay, ClosingDuringTheEvolveDropsIt) {
    WorkshopBench bench;
    Main& main = open_w01(bench, {{"incentives", fragments(299)}});
    // The whole save text is kept, so that any write at all shows up, not just a change in
    // fragments or evolutions.
    const std::string before = bench.save_text();
    named<ui::Button>(main, "PurchaseWeaponEvolution").pressed.emit();
    // The close button is disabled during the wait, but going back must still work and must cancel
    // the pending evolve.
    main._back();
    // Gives a pending evolve the frames it would need; without this the checks would pass even if
    // it were still queued.
    bench.settle();
    EXPECT_EQ(bench.save_text(), before);
    EXPECT_FALSE(bench.profile().weapon_evolved("W01"));
    // The page is held weakly here, so an empty lock means that the overlay is gone.
    EXPECT_FALSE(main.overlay_page.lock());
}

TEST(EvolutionOverlay, AFailedEvolveKeepsTheFragmentsAndTheOverlayUsable) {
    WorkshopBench bench;
    Main& main = open_w01(bench, {{"incentives", fragments(299)}});
    // Writes start to fail after the overlay is open, so the setup save is unaffected and the
    // evolve's own write is the one that fails.
    bench.fail_writes();
    const int denied = bench.cue_count("UI_DENIED");
    named<ui::Button>(main, "PurchaseWeaponEvolution").pressed.emit();
    bench.settle();
    EXPECT_EQ(bench.cue_count("UI_DENIED"), denied + 1);
    EXPECT_EQ(named<ui::Label>(main, "EvolutionStatus").text(), "进化未完成，请重试");
    auto& purchase = named<ui::Button>(main, "PurchaseWeaponEvolution");
    // The label must return from "进化中" to "进化" and both buttons must be enabled again, or the
    // player could neither retry nor leave by the button.
    EXPECT_EQ(purchase.text(), "进化");
    EXPECT_FALSE(purchase.disabled());
    EXPECT_FALSE(named<ui::Button>(main, "CloseWeaponEvolution").disabled());
    // The profile in memory must also still hold 299: a failed write may not leave the fragments
    // spent until the next load.
    EXPECT_EQ(bench.profile().balance("fragments"), 299);
}

TEST(EvolutionOverlay, TheRevertAsksFirstAndItsBackOrCancelReopensTheOverlay) {
    const Json evolved = {{"weapon_evolutions", {"W01"}}};
    for (const bool with_back : {true, false}) {
        SCOPED_TRACE(with_back ? "back" : "cancel");
        WorkshopBench bench;
        Main& main = open_w01(bench, evolved);
        named<ui::Button>(main, "RevertWeaponEvolution").pressed.emit();
        ASSERT_NE(maybe<ui::Control>(main, "WeaponEvolutionRevert"), nullptr);
        // Focus is checked a frame after opening, as for the overlay itself. It starts on cancel,
        // so an immediate confirm key does not revert.
        bench.frames(1);
        EXPECT_EQ(main.tree.focus_owner(), &named(main, "CancelWeaponRevert"));
        if (with_back) {
            main._back();
        } else {
            named<ui::Button>(main, "CancelWeaponRevert").pressed.emit();
        }
        EXPECT_NE(maybe<ui::Control>(main, "WeaponEvolution"), nullptr);
        EXPECT_TRUE(bench.profile().weapon_evolved("W01"));
    }
}

TEST(EvolutionOverlay, ARevertSavesOrSaysTheSaveFailed) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "saved");
        WorkshopBench bench;
        Main& main = open_w01(bench, {{"weapon_evolutions", {"W01"}}});
        named<ui::Button>(main, "RevertWeaponEvolution").pressed.emit();
        // The failure is switched on with the confirmation already showing, so it hits the write
        // made by the confirm press.
        if (failing) bench.fail_writes();
        // No frame is run after this press: unlike the evolve, the revert saves or fails within
        // the handler.
        named<ui::Button>(main, "ConfirmWeaponRevert").pressed.emit();
        if (failing) {
            EXPECT_EQ(named<ui::Label>(main, "WeaponRevertStatus").text(), "保存失败，请重试");
            EXPECT_TRUE(bench.profile().weapon_evolved("W01"));
        } else {
            EXPECT_FALSE(bench.profile().weapon_evolved("W01"));
            EXPECT_EQ(named<ui::Button>(main, "PurchaseWeaponEvolution").text(), "恢复进化");
        }
    }
}

TEST(EvolutionOverlay, OnlyADebugBuildOffersTheFreeEvolveUntilTheEvolutionIsUnlocked) {
    struct Case {
        const char* name;
        bool debug;
        bool unlocked;
        bool offered;
    };
    const Case cases[] = {{"release", false, false, false},
                          {"debug, not unlocked", true, false, true},
                          {"debug, unlocked", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopBench bench;
        // Set before the game begins. This flag of the host decides whether the button is offered,
        // while the compiled build_config value decides whether pressing it grants anything, so
        // the two can differ in one run.
        bench.host.set_debug_build(c.debug);
        Json save = {{"incentives", fragments(0)}};
        if (c.unlocked) save["weapon_evolutions"] = {"W01"};
        Main& main = open_w01(bench, save);
        auto* debug = maybe<ui::Button>(main, "DebugWeaponEvolution");
        EXPECT_EQ(debug != nullptr, c.offered);
        // The release and already unlocked cases end here, having no button to press.
        if (!debug) continue;
        debug->pressed.emit();
        bench.settle();
        // The profile grants the free evolve only when the game itself was built for debugging.
        EXPECT_EQ(bench.profile().weapon_evolved("W01"), build_config::debug_build);
        // The balance was 0 from the start and must stay so, whether or not the evolve was
        // granted.
        EXPECT_EQ(bench.profile().balance("fragments"), 0);
    }
}

TEST(EvolutionOverlay, ClosingPutsTheListBackAndFocusesTheEntry) {
    WorkshopBench bench;
    bench.save({{"reduce_effects", true}});
    Main& main = bench.begin();
    main._show_workshop("weapon");
    bench.settle();
    // The second row's entry stays clear of the compact header at this offset.
    const double at = main._workshop_list_target() + 24;
    main._workshop_scroll_to(at, false);
    named<ui::Button>(main, "WeaponEvolution_W03").pressed.emit();
    bench.frames(1);
    EXPECT_EQ(main.tree.focus_owner(), &named(main, "CloseWeaponEvolution"));
    // Something under the overlay moved the list meanwhile.
    main._workshop_scroll_to(0, false);
    named<ui::Button>(main, "CloseWeaponEvolution").pressed.emit();
    bench.frames(1);
    // The list stood at 0 just before the close, so the overlay must have remembered the offset
    // from when it was opened.
    EXPECT_DOUBLE_EQ(main._workshop_scroll_position(), at);
    EXPECT_EQ(main.tree.focus_owner(), &named(main, "WeaponEvolution_W03"));
}

// A backend that plays whatever it opens.
class FakeVideo final : public VideoBackend {
  public:
    // Accepts any path without reading it, so whether a clip plays is decided by the code that
    // looks for the file, and an empty file will do as a clip.
    bool open(const ContentFiles&, std::string_view) override { return true; }
    void play(bool looping) override {
        playing_ = true;
        looped = looping;
    }
    bool is_playing() const override { return playing_; }
    bool looped = false;

  private:
    bool playing_ = false;
};

// The packaged content seen through links, with a preview clip for W01 when asked.
std::filesystem::path content_with_clip(const std::filesystem::path& root, bool clip) {
    namespace fs = std::filesystem;
    const fs::path real = TOLVANE_CONTENT_DIR;
    const fs::path made = root / "content";
    // These two folders are made for real because their contents differ from the packaged ones.
    // Linking weapon_evolution as a whole would place the clip created below in the real content
    // folder.
    fs::create_directories(made / "assets" / "weapon_evolution");
    // Each level links everything except the one folder that is rebuilt a level further down:
    // first assets, then weapon_evolution, whose files are linked one by one.
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "assets")
            fs::create_directory_symlink(entry.path(), made / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(real / "assets"))
        if (entry.path().filename() != "weapon_evolution")
            fs::create_directory_symlink(entry.path(), made / "assets" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(real / "assets" / "weapon_evolution"))
        fs::create_symlink(entry.path(), made / "assets" / "weapon_evolution" / entry.path().filename());
    if (clip) {
        std::FILE* file =
            std::fopen((made / "assets" / "weapon_evolution" / "W01_preview.ogv").c_str(), "wb");
        // Passing null to fclose is undefined. If the file could not be created, the clip is
        // simply missing and the "packaged" case fails on its play check.
        if (file) std::fclose(file);
    }
    return made;
}

TEST(EvolutionPreview, AClipPlaysOnlyWhenPackagedAndEffectsAreNotReduced) {
    struct Case {
        const char* name;
        bool packaged;
        bool reduced;
        bool plays;
    };
    const Case cases[] = {{"packaged", true, false, true},
                          {"reduced effects", true, true, false},
                          {"not packaged", false, false, false}};
    // Installed before any bench exists, so that every video view made in the loop gets the fake.
    VideoView::set_backend_factory([] { return std::make_unique<FakeVideo>(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because creating a link where one already exists throws.
        const std::filesystem::path scratch = fresh_test_folder();
        {
            // The inner block ends the bench, and with it the game using this content, before the
            // folder is removed.
            WorkshopBench bench(content_with_clip(scratch, c.packaged));
            Main& main = open_w01(bench, {{"reduce_effects", c.reduced}});
            EXPECT_NE(maybe<ui::Control>(main, "WeaponEvolutionPoster"), nullptr)
                << "the poster always shows";
            auto* video = maybe<VideoView>(main, "WeaponEvolutionPreview");
            // A missing view and a view that is not playing both count as no clip, so the test
            // does not fix which of them the overlay uses.
            EXPECT_EQ(video != nullptr && video->is_playing(), c.plays);
            if (video) {
                // The video must let presses through to whatever lies under it.
                EXPECT_EQ(video->mouse_filter, ui::MouseFilter::ignore);
            }
        }
        std::error_code ignored;
        // remove_all deletes symbolic links without following them, so the real content stays. The
        // error_code form keeps a failed clean-up from throwing and failing the test.
        std::filesystem::remove_all(scratch, ignored);
    }
    // An empty factory removes the fake; left in place, it would also serve later tests in the
    // same process.
    VideoView::set_backend_factory({});
    // The game's own backend opens nothing, so the poster stays.
    NoVideoBackend none;
    EXPECT_FALSE(none.open(ContentFiles(TOLVANE_CONTENT_DIR), Evolution::preview_path("W01")));
}

}  // namespace
}  // namespace tolvane
