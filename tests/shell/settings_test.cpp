// The settings and language pages: the about entry with and without the update plug-in and the
// diagnostic log, the seven-tap export on the millisecond clock and what resets its count, the
// update button's states and the new-version notice driven by a scripted plug-in, the volume
// rows, the reduced-effects toggle, the prologue replay and the language choice.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scripted_plugin.h"
#include "platform/ui/controls.h"
#include "platform/ui/range.h"
#include "platform/ui/scroll_container.h"
#include "services/audio_director.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"
#include "services/save_store.h"
#include "shell/touch_slider.h"
#include "shell_test_support.h"

namespace tolvane {
namespace {

// Looks a control up by name on the open overlay page, or returns null when no overlay is open.
// The game is asked through a weak pointer, and the lock taken here ends with the call, so the
// returned pointer is good only while the game itself keeps that overlay alive.
template <typename T = ui::Control>
T* on_overlay(Main& main, std::string_view name) {
    auto shown = main.overlay_page.lock();
    return shown ? shown->find_as<T>(name) : nullptr;
}

// Builds the arguments of one update_status_changed signal in the order _update_status_changed
// takes them: state, percent, version, size in bytes, offer key, notify. The version is fixed, and
// the defaults describe a quiet report for offer-a, so a test spells out just what it varies.
Json report(std::string_view state, std::int64_t percent = 0, std::string_view key = "offer-a",
            bool notify = false, std::int64_t bytes = 25'300'000) {
    return Json::array({std::string(state), percent, "1.4.0", bytes, std::string(key), notify});
}

// Reads in binary mode so that two snapshots of a file can be compared byte for byte. A file that
// cannot be opened gives an empty string, the same as an empty file, so existence has to be
// checked separately where the difference matters.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

// Adds a scripted update plug-in, a save counter and a switch that makes saves fail to the shell
// bench. The fault hook set in open() captures this bench by pointer, so the bench must stay where
// it is for as long as the game can still save.
struct SettingsBench : ShellBench {
    ScriptedPlugin updates;
    // Counts attempts to open the staging file, refused ones included, so a failed save still adds
    // one. Tests compare it with a value taken just before the action, not with zero.
    int save_writes = 0;
    bool refuse_saves = false;

    // Starts on the settings page of a player past the prologue.
    Main& open(bool with_plugin, bool diagnostics) {
        // The plug-in, the diagnostics setting and the save file are all put in place before
        // start_game, because start-up already acts on them: the daily update check, for one, is
        // asked for there.
        if (with_plugin) host.offer_plugin("TolvaneUpdates", &updates);
        host.override_setting("diagnostics/enabled", diagnostics);
        save(Json{{"cleared", Json::array({"S01"})}});
        Main& shown = start_game();
        // The hook is installed after the game has started, so writes made during start-up are not
        // counted. Returning true makes the file step fail; false lets it go ahead.
        user_data->set_fault_hook([this](FileStep step, std::string_view relative) {
            // Opening the staging file stands for one save. Other steps and other files pass
            // untouched, which keeps the count at one per save attempt.
            if (step != FileStep::open || relative != STAGING_FILE) return false;
            ++save_writes;
            return refuse_saves;
        });
        shown._show_settings();
        frames(2);
        return shown;
    }
    void send(const Json& data) { updates.send("update_status_changed", data); }
    // Emits the button's signal directly, without going through Main::input, so the rule about
    // presses beside the title plays no part here. The button is looked up on every tap because
    // the page may have been built again since the last one.
    void tap() { on_page<ui::Button>(*game, "DiagnosticTitleTap").pressed.emit(); }
    void wait_ms(std::int64_t ms) { clock.advance_usec(ms * 1000); }
    std::filesystem::path report_path() const { return root / "user" / RuntimeDiagnostics::REPORT_FILE; }
};

TEST(SettingsPage, AboutEntryByPlugInAndDiagnostics) {
    struct Case {
        bool plugin;
        bool diagnostics;
        float height;
    };
    // The height follows the plug-in alone: 68 without the update button, 120 with it. Turning
    // diagnostics on adds the tap area and the status label but must not move the layout.
    const Case cases[] = {
        {false, false, 68.0f}, {false, true, 68.0f}, {true, false, 120.0f}, {true, true, 120.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plugin) + std::to_string(c.diagnostics));
        SettingsBench bench;
        Main& main = bench.open(c.plugin, c.diagnostics);
        ui::Control& about = on_page(main, "AboutEntry");
        EXPECT_FLOAT_EQ(about.custom_minimum_size().y, c.height);
        EXPECT_EQ(about.find("DiagnosticTitleTap") != nullptr, c.diagnostics);
        EXPECT_EQ(about.find("DiagnosticStatus") != nullptr, c.diagnostics);
        EXPECT_EQ(about.find("CheckAndroidUpdate") != nullptr, c.plugin);
        EXPECT_EQ(main.android_updates != nullptr, c.plugin);
        if (c.diagnostics) {
            EXPECT_FALSE(about.find("DiagnosticStatus")->is_visible_in_tree())
                << "hidden until a status arrives";
            // The tap area takes no focus, so stepping the focus through the page does not stop on
            // it.
            EXPECT_EQ(about.find_as<ui::Button>("DiagnosticTitleTap")->focus_mode(), ui::FocusMode::none);
        }
        if (c.plugin) {
            // Start-up asked for the daily check and every page switch told where the player is.
            EXPECT_EQ(bench.updates.calls_of("checkForDailyUpdate").size(), 1u);
            // Page switches add a setAtMenu call each, so only the last one tells where the player
            // is now.
            EXPECT_EQ(bench.updates.calls_of("setAtMenu").back(), Json::array({true}));
        }
        EXPECT_NE(find_on_page(main, "VersionInfo"), nullptr);
    }
}

TEST(DiagnosticExport, SevenQuickTapsExportTheReportOnce) {
    SettingsBench bench;
    Main& main = bench.open(false, true);
    ASSERT_FALSE(std::filesystem::exists(bench.report_path()));
    // Six taps 900 ms apart put the seventh 5400 ms after the first. The time limit therefore
    // applies between neighbouring taps and not to the whole run.
    for (int i = 1; i <= 6; ++i) {
        bench.tap();
        EXPECT_EQ(main.diagnostic_taps, i);
        bench.wait_ms(900);
    }
    EXPECT_FALSE(std::filesystem::exists(bench.report_path()));
    bench.tap();
    // The seventh tap clears the count at once, so an eighth would begin a new run. The file and
    // the status text are checked two frames later.
    EXPECT_EQ(main.diagnostic_taps, 0);
    bench.frames(2);
    EXPECT_TRUE(std::filesystem::exists(bench.report_path()));
    EXPECT_FALSE(file_text(bench.report_path()).empty());
    auto& status = on_page<ui::Label>(main, "DiagnosticStatus");
    EXPECT_TRUE(status.is_visible_in_tree());
    EXPECT_EQ(status.text(), RuntimeDiagnostics::SAVED_INSIDE);
}

// There are two kinds of reset. A gap that is too long is noticed by the next tap, so the count
// still reads 3 after the wait and then becomes 1. A press beside the title, a scroll or a page
// change clears it to 0 straight away.
TEST(DiagnosticExport, WhatStartsTheCountAgain) {
    enum class Reset { gap, press_beside, scroll, page_change };
    struct Case {
        Reset reset;
        int after;  // the count right after the reset, before the next tap
    };
    const Case cases[] = {
        {Reset::gap, 3}, {Reset::press_beside, 0}, {Reset::scroll, 0}, {Reset::page_change, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reset));
        SettingsBench bench;
        Main& main = bench.open(false, true);
        // Each of the three taps is followed by 900 ms. In the cases that add no further wait the
        // next tap is thus still in time, and would make the count 4 if the reset had not
        // happened.
        for (int i = 0; i < 3; ++i) {
            bench.tap();
            bench.wait_ms(900);
        }
        switch (c.reset) {
            case Reset::gap:
                bench.wait_ms(200);  // 1100 ms since the last tap
                break;
            case Reset::press_beside: {
                // The touch lands 30 units left of the title at the same height, outside its
                // rectangle. It goes through Main::input, since that is where a press beside the
                // title can be seen.
                const Rect2 area = on_page(main, "DiagnosticTitleTap").screen_rect();
                main.input(touch_event(InputKind::touch_down, {area.position.x - 30.0f, area.center().y}));
                main.input(touch_event(InputKind::touch_up, {area.position.x - 30.0f, area.center().y}));
                break;
            }
            case Reset::scroll:
                on_page<ui::ScrollContainer>(main, "SettingsScroll").scroll_started.emit();
                break;
            case Reset::page_change:
                main._show_settings();
                break;
        }
        EXPECT_EQ(main.diagnostic_taps, c.after);
        // The next tap counts one, and six more quick ones would be needed to export.
        bench.tap();
        EXPECT_EQ(main.diagnostic_taps, 1);
        // Three more taps bring the total to 3 + 1 + 3 = 7, all of them quick apart from the gap
        // case. Had the reset been missed, the last one would have exported the report; with it
        // the count stands at 4.
        for (int i = 0; i < 3; ++i) {
            bench.wait_ms(900);
            bench.tap();
        }
        bench.frames(1);
        EXPECT_FALSE(std::filesystem::exists(bench.report_path()));
    }
}

TEST(DiagnosticExport, APressOnTheNameKeepsTheCount) {
    SettingsBench bench;
    Main& main = bench.open(false, true);
    bench.tap();
    const Rect2 area = on_page(main, "DiagnosticTitleTap").screen_rect();
    main.input(touch_event(InputKind::touch_down, area.center()));
    main.input(touch_event(InputKind::touch_up, area.center()));
    bench.frames(1);
    // The touch on the title must not clear the count, and it may itself register as a tap. Both 1
    // and 2 are therefore accepted.
    EXPECT_GE(main.diagnostic_taps, 1);
}

// One reported state and what the settings page must show for it. The percent is also the expected
// value of the progress bar, even in the rows where the bar is hidden.
struct UpdateState {
    const char* name;
    const char* state;
    std::int64_t percent;
    const char* caption;
    bool enabled;
    bool bar;
    const char* press;  // the plug-in call a press makes, or empty
};

// States that concern a known offer lead to startUpdateDownload, the others to checkForUpdate, and
// the busy ones disable the button. An interrupted download shows the bar only once something has
// arrived: hidden at 0, visible at 30, under the same caption. An unknown state falls back to the
// look of no state at all.
const UpdateState UPDATE_STATES[] = {
    {"NoState", "", 0, "检查更新", true, false, "checkForUpdate"},
    {"Checking", "checking", 0, "正在检查更新…", false, false, ""},
    {"Available", "available", 0, "立即升级", true, false, "startUpdateDownload"},
    {"Downloading", "downloading", 42, "正在下载更新 42%", false, true, ""},
    {"Verifying", "verifying", 100, "正在校验更新…", false, true, ""},
    {"Ready", "ready", 100, "更新已就绪", true, true, "startUpdateDownload"},
    {"Permission", "permission", 100, "允许安装更新", true, true, "startUpdateDownload"},
    {"Installing", "installing", 100, "正在安装更新…", false, true, ""},
    {"Current", "current", 0, "已是最新版本 · 重新检查", true, false, "checkForUpdate"},
    {"Error", "error", 0, "更新失败 · 重试", true, false, "checkForUpdate"},
    {"DownloadError", "download_error", 0, "下载中断 · 继续", true, false, "startUpdateDownload"},
    {"DownloadErrorPart", "download_error", 30, "下载中断 · 继续", true, true, "startUpdateDownload"},
    {"InstallError", "install_error", 100, "安装失败 · 重试", true, true, "startUpdateDownload"},
    {"UnknownState", "something_new", 0, "检查更新", true, false, "checkForUpdate"},
};

class UpdateButton : public ::testing::TestWithParam<UpdateState> {};

TEST_P(UpdateButton, FollowsTheReportedState) {
    const UpdateState& c = GetParam();
    SettingsBench bench;
    Main& main = bench.open(true, false);
    bench.send(report(c.state, c.percent));
    auto& button = on_page<ui::Button>(main, "CheckAndroidUpdate");
    auto& bar = on_page<ui::ProgressBar>(main, "AndroidUpdateProgress");
    EXPECT_EQ(button.text(), c.caption);
    EXPECT_EQ(button.disabled(), !c.enabled);
    EXPECT_EQ(bar.is_visible_in_tree(), c.bar);
    EXPECT_DOUBLE_EQ(bar.value(), static_cast<double>(c.percent));
    if (*c.press) {
        // Start-up and the page switch have already called the plug-in. Clearing the record lets
        // the next check demand exactly one call, the one made by the press.
        bench.updates.forget_calls();
        button.pressed.emit();
        ASSERT_EQ(bench.updates.calls().size(), 1u);
        EXPECT_EQ(bench.updates.calls()[0].method, c.press);
        // The two calls carry different arguments: a download names the offer key from the report,
        // while a check passes the profile's calendar day.
        const Json expected = std::string(c.press) == "startUpdateDownload"
                                  ? Json::array({"offer-a"})
                                  : Json::array({bench.services->profile->calendar_day()});
        EXPECT_EQ(bench.updates.calls()[0].arguments, expected);
    }
    // The page built again shows the same state.
    main._show_settings();
    // The button is looked up again because the page was rebuilt. The caption survives since the
    // game keeps the reported state itself and not just in the control.
    EXPECT_EQ(on_page<ui::Button>(main, "CheckAndroidUpdate").text(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(EveryReportedState, UpdateButton, ::testing::ValuesIn(UPDATE_STATES),
                         [](const ::testing::TestParamInfo<UpdateState>& info) {
                             // GoogleTest builds the test name from this string and accepts only
                             // letters, digits and underscores, so the name column must stay free
                             // of spaces and punctuation, and each name must be unique.
                             return std::string(info.param.name);
                         });

TEST(UpdateFlow, SizeInMegabytes) {
    struct Case {
        std::int64_t bytes;
        const char* shown;
    };
    // A megabyte is 1,000,000 bytes here, rounded to one decimal with a trailing zero dropped.
    // 25,049,999 is 25.049999, which rounds to 25.0 and shows as 25; 999,999 rounds up to 1.
    const Case cases[] = {{25'300'000, "25.3"}, {25'000'000, "25"}, {25'049'999, "25"}, {999'999, "1"}};
    for (const Case& c : cases) EXPECT_EQ(Main::_update_megabytes(c.bytes), c.shown) << c.bytes;

    SettingsBench bench;
    Main& main = bench.open(true, false);
    bench.send(report("available", 0, "offer-a", true, 25'000'000));
    bench.frames(1);
    ASSERT_NE(on_overlay<ui::Label>(main, "UpdateNoticeVersion"), nullptr);
    EXPECT_EQ(on_overlay<ui::Label>(main, "UpdateNoticeVersion")->text(), "版本 1.4.0 · 25 MB");
}

TEST(UpdateFlow, NoticeWaitsForHomeOrSettingsInTheForeground) {
    SettingsBench bench;
    Main& main = bench.open(true, false);
    // The report is sent on both pages. On the second pass the notice from the first is still
    // pending, and neither the repeat nor the page change may open it.
    for (const char* away : {"flight", "workshop"}) {
        SCOPED_TRACE(away);
        main._new_screen(away);
        bench.send(report("available", 0, "offer-a", true));
        bench.frames(2);
        EXPECT_EQ(main.overlay_page.lock(), nullptr);
        EXPECT_TRUE(main.update_notice_pending);
    }
    EXPECT_EQ(bench.updates.calls_of("setAtMenu").back(), Json::array({false}));
    main.show_home();
    bench.frames(1);
    ASSERT_NE(main.overlay_page.lock(), nullptr);
    EXPECT_EQ(main.overlay_page.lock()->get_meta<std::string>("update_notice"), "offer-a");
    EXPECT_FALSE(main.update_notice_pending);
    // Two reports for offer-a have asked for a notice, yet the plug-in is told once, when the
    // overlay really opens. Merely pending notices must not be marked as shown.
    EXPECT_EQ(bench.updates.calls_of("markUpdateNoticeShown"), std::vector<Json>{Json::array({"offer-a"})});
    // Focus starts on the accept button and moves only between the two.
    auto* accept = on_overlay<ui::Button>(main, "AcceptUpdate");
    auto* later = on_overlay<ui::Button>(main, "UpdateLater");
    ASSERT_TRUE(accept && later);
    EXPECT_TRUE(accept->has_focus());
    EXPECT_EQ(accept->focus_next.lock().get(), later);
    EXPECT_EQ(later->focus_next.lock().get(), accept);

    // "Later" closes it; a report in the background waits for the return to the foreground.
    later->pressed.emit();
    bench.frames(1);
    EXPECT_EQ(main.overlay_page.lock(), nullptr);
    main._show_settings();
    main.notice(AppNotice::paused);
    // The same offer that was just put off may be announced again when a new report asks for it.
    // Being paused holds it back even though the settings page is open.
    bench.send(report("available", 0, "offer-a", true));
    bench.frames(2);
    EXPECT_EQ(main.overlay_page.lock(), nullptr);
    main.notice(AppNotice::resumed);
    bench.frames(1);
    ASSERT_NE(main.overlay_page.lock(), nullptr);
    EXPECT_TRUE(main.overlay_page.lock()->has_meta("update_notice"));
}

TEST(UpdateFlow, AReportWithoutNotifyWithdrawsAPendingNotice) {
    SettingsBench bench;
    Main& main = bench.open(true, false);
    main._new_screen("workshop");
    bench.send(report("available", 0, "offer-a", true));
    // Same offer, but notify is now false. The latest report decides, so the pending notice is
    // dropped and going home has nothing left to open.
    bench.send(report("available", 0, "offer-a", false));
    main.show_home();
    bench.frames(2);
    EXPECT_EQ(main.overlay_page.lock(), nullptr);
}

TEST(UpdateFlow, AReportForAnotherOfferClosesTheNoticeAndNotifyReopensIt) {
    struct Case {
        bool notify;
        const char* reopened_for;  // empty: stays closed
    };
    // A report for offer-b makes the open offer-a notice out of date, so it closes either way.
    // Whether a new one opens depends on notify, and it must then carry the new key.
    const Case cases[] = {{false, ""}, {true, "offer-b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notify);
        SettingsBench bench;
        Main& main = bench.open(true, false);
        bench.send(report("available", 0, "offer-a", true));
        bench.frames(1);
        ASSERT_NE(main.overlay_page.lock(), nullptr);
        bench.send(report("available", 0, "offer-b", c.notify));
        bench.frames(1);
        auto overlay = main.overlay_page.lock();
        if (*c.reopened_for) {
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(overlay->get_meta<std::string>("update_notice"), c.reopened_for);
        } else {
            EXPECT_EQ(overlay, nullptr);
        }
    }
}

TEST(UpdateFlow, AcceptingOpensSettingsAndStartsTheDownload) {
    SettingsBench bench;
    Main& main = bench.open(true, false);
    main.show_home();
    bench.send(report("available", 0, "offer-a", true));
    bench.frames(1);
    auto* accept = on_overlay<ui::Button>(main, "AcceptUpdate");
    ASSERT_NE(accept, nullptr);
    // Cleared after the notice has opened, so the list compared below holds just the calls that
    // follow from accepting.
    bench.updates.forget_calls();
    accept->pressed.emit();
    bench.frames(3);
    EXPECT_EQ(main.page(), "settings");
    EXPECT_EQ(main.overlay_page.lock(), nullptr);
    EXPECT_EQ(bench.updates.calls_of("startUpdateDownload"), std::vector<Json>{Json::array({"offer-a"})});
    // A stale notice does nothing.
    bench.updates.forget_calls();
    main._accept_update_notice("offer-z");
    EXPECT_TRUE(bench.updates.calls_of("startUpdateDownload").empty());
}

TEST(UpdateFlow, WithoutThePlugInNothingIsAskedOrShown) {
    SettingsBench bench;
    Main& main = bench.open(false, false);
    main._check_daily_android_update();
    main._check_android_update();
    // Called directly, since there is no plug-in connected to send the signal.
    main._update_status_changed("available", 0, "1.4.0", 1, "offer-a", true);
    main.show_home();
    bench.frames(2);
    // The notice may still show: the report came from somewhere. The plug-in calls are skipped.
    EXPECT_TRUE(bench.updates.calls().empty());
    EXPECT_EQ(find_on_page(main, "CheckAndroidUpdate"), nullptr);
}

// A touch drag on a volume slider of the settings page.
void drag(SettingsBench& bench, Vec2 from, Vec2 to, int steps = 6) {
    Main& main = *bench.game;
    // Sends one touch down, evenly spaced moves with a frame before each, and a touch up at the
    // end point. With six steps the third move is half way. The moves are spread over frames so
    // the slider and the list can judge the direction as it develops.
    main.input(touch_event(InputKind::touch_down, from));
    for (int i = 1; i <= steps; ++i) {
        bench.frames(1);
        // The cast matters: with whole numbers i / steps would be 0 until the last step, and the
        // drag would become a single jump.
        main.input(touch_event(InputKind::touch_move, from + (to - from) * (static_cast<float>(i) / steps)));
    }
    main.input(touch_event(InputKind::touch_up, to));
    bench.frames(2);
}

TEST(VolumeRows, AVerticalDragScrollsAndSavesNothingASidewaysOneSavesOnce) {
    SettingsBench bench;
    Main& main = bench.open(false, false);
    auto& slider = on_page<TouchSlider>(main, "AudioVolume_music");
    EXPECT_DOUBLE_EQ(slider.value(), 40.0);
    EXPECT_EQ(slider.tooltip, "音乐音量，0 为静音");
    // A point 10 units inside the left end of the slider, half way up. The first drag starts 50
    // units further right and goes straight up by 120.
    const Vec2 knob = slider.screen_rect().center() - Vec2(slider.width() * 0.5f - 10.0f, 0.0f);
    const int before = bench.save_writes;

    drag(bench, knob + Vec2(50, 0), knob + Vec2(50, -120));
    EXPECT_TRUE(slider.gesture_cancelled) << "an up-and-down drag belongs to the list";
    EXPECT_DOUBLE_EQ(slider.value(), 40.0);
    EXPECT_EQ(bench.save_writes, before);
    EXPECT_DOUBLE_EQ(bench.services->audio->music_volume(), 0.4);

    // Starts at the centre and moves 80 sideways against 4 down, so the slider keeps the gesture.
    // The six moves change the value along the way, but the release makes a single save.
    const Vec2 from = slider.screen_rect().center();
    drag(bench, from, from + Vec2(80, 4));
    const double chosen = slider.value();
    EXPECT_GT(chosen, 40.0);
    EXPECT_EQ(bench.save_writes, before + 1);
    // The fallback of -1 can match no real volume, so the check fails if the key was not written
    // at all.
    EXPECT_DOUBLE_EQ(json_real(bench.services->profile->state(), "music_volume", -1.0), chosen / 100.0);
    EXPECT_EQ(on_page<ui::Label>(main, "AudioAmount_music").text(),
              std::to_string(static_cast<int>(chosen)) + "%");
}

TEST(VolumeRows, LeavingThePageSavesAndTheSavedValueWritesNothing) {
    struct Case {
        double value;
        int writes;
    };
    // 40 is the volume already in force, so leaving the page has nothing to write; 75 differs and
    // costs one save.
    const Case cases[] = {{40.0, 0}, {75.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SettingsBench bench;
        Main& main = bench.open(false, false);
        auto& slider = on_page<TouchSlider>(main, "AudioVolume_sfx");
        slider.set_value(c.value);
        EXPECT_DOUBLE_EQ(bench.services->audio->sfx_volume(), c.value / 100.0) << "heard at once";
        // Taken after set_value, so the writes counted below are those made by leaving the page.
        const int before = bench.save_writes;
        main.show_home();
        EXPECT_EQ(bench.save_writes, before + c.writes);
        // When nothing was written the key may be absent from the state, and the default then has
        // to equal 0.4 for the first case to hold.
        EXPECT_DOUBLE_EQ(
            json_real(bench.services->profile->state(), "sfx_volume", PilotProfile::DEFAULT_AUDIO_VOLUME),
            c.value / 100.0);
    }
}

TEST(VolumeRows, AFailedSaveSnapsBack) {
    SettingsBench bench;
    Main& main = bench.open(false, false);
    auto& slider = on_page<TouchSlider>(main, "AudioVolume_music");
    // Set only after the page is open. The failed save must undo the change everywhere: the slider
    // returns to 40, the sound to 0.4, and the amount label shows the failure in place of a
    // percentage.
    bench.refuse_saves = true;
    const Vec2 from = slider.screen_rect().center();
    drag(bench, from, from + Vec2(80, 4));
    EXPECT_DOUBLE_EQ(slider.value(), 40.0);
    EXPECT_EQ(on_page<ui::Label>(main, "AudioAmount_music").text(), "保存失败");
    EXPECT_DOUBLE_EQ(bench.services->audio->music_volume(), 0.4);
    EXPECT_GT(bench.cue_count("UI_DENIED"), 0);
}

TEST(SettingsPage, ReducedEffectsToggleAndTheReplayEntry) {
    SettingsBench bench;
    Main& main = bench.open(false, false);
    auto& toggle = on_page<ui::Button>(main, "ReducedEffects");
    EXPECT_EQ(toggle.text(), "关");
    toggle.pressed.emit();
    EXPECT_TRUE(bench.services->profile->has_reduced_effects());
    // The toggle is fetched anew after each press instead of through the earlier reference,
    // because the page may have been rebuilt.
    EXPECT_EQ(on_page<ui::Button>(main, "ReducedEffects").text(), "开");
    // A write that fails leaves the setting, and the page shows it as it stands.
    bench.refuse_saves = true;
    on_page<ui::Button>(main, "ReducedEffects").pressed.emit();
    EXPECT_TRUE(bench.services->profile->has_reduced_effects());
    EXPECT_EQ(on_page<ui::Button>(main, "ReducedEffects").text(), "开");
    // Saves are allowed again before the replay starts. Otherwise an unchanged file could simply
    // mean that a write had been refused.
    bench.refuse_saves = false;

    // The replay is offered once the prologue is complete, and its flight writes nothing.
    ASSERT_NE(find_on_page(main, "MemoryReplay"), nullptr);
    const std::string before = file_text(bench.root / "user" / SAVE_FILE);
    on_page<ui::Button>(main, "MemoryReplay").pressed.emit();
    EXPECT_EQ(main.page(), "flight");
    // Runs 600 game steps with a frame on every second one, 300 frames in all, so the replay gets
    // far enough for any progress it might save to reach the file.
    for (int i = 0; i < 600; ++i) {
        main.step();
        if (i % 2 == 0) bench.frames(1);
    }
    main._exit_prologue_replay();
    bench.frames(2);
    EXPECT_EQ(main.page(), "settings");
    EXPECT_EQ(file_text(bench.root / "user" / SAVE_FILE), before);
}

TEST(SettingsPage, NoReplayBeforeThePrologueIsComplete) {
    // Uses the plain bench with no prepared save, so the player is new and the prologue is still
    // open. The about entry is checked as well, to prove that the settings page was really built.
    ShellBench bench;
    Main& main = bench.start_game();
    ASSERT_NE(bench.services->profile->prologue_checkpoint(), PilotProfile::PROLOGUE_COMPLETE);
    main._show_settings();
    EXPECT_EQ(find_on_page(main, "MemoryReplay"), nullptr);
    EXPECT_NE(find_on_page(main, "AboutEntry"), nullptr);
}

TEST(LanguagePage, ChoicesAndTheirOutcomes) {
    struct Case {
        const char* choice;
        bool refuse_saves;
        bool missing_pack;
        const char* page;
        bool notice;
        const char* active;
        int writes;
    };
    // The last column counts save attempts. A refused write therefore counts 1, while an
    // unreadable text pack counts 0, which shows that the pack is read before the choice is saved.
    const Case cases[] = {
        // The stored choice writes nothing and returns to settings.
        {"auto", false, false, "settings", false, "zh_CN", 0},
        // A failed write changes nothing and says so.
        {"de", true, false, "settings_language", true, "zh_CN", 1},
        // A language whose text pack cannot be read changes nothing and writes nothing.
        {"fr", false, true, "settings_language", true, "zh_CN", 0},
        // A choice that is no language.
        {"xx", false, false, "settings_language", true, "zh_CN", 0},
        // A change rebuilds the settings in the new language.
        {"en", false, false, "settings", false, "en", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        SettingsBench bench;
        Main& main = bench.open(false, false);
        on_page<ui::Button>(main, "OpenLanguageSettings").pressed.emit();
        ASSERT_EQ(main.page(), "settings_language");
        EXPECT_EQ(find_on_page(main, "LanguageNotice"), nullptr);
        EXPECT_NE(find_on_page(main, "GameLanguage_auto"), nullptr);
        EXPECT_EQ(on_page<ui::Button>(main, "GameLanguage_ru").text(), "Русский");
        bench.refuse_saves = c.refuse_saves;
        if (c.missing_pack) {
            // Fails reads of the French text pack alone, so the rest of the game's content stays
            // readable.
            bench.content.set_fault_hook([](FileStep step, std::string_view relative) {
                return step == FileStep::read && relative.starts_with("locales/fr");
            });
        }
        const int before = bench.save_writes;
        // Calls the handler directly and not through a button, which also allows a code such as xx
        // that is no language.
        main._select_language(c.choice);
        EXPECT_EQ(main.page(), c.page);
        EXPECT_EQ(find_on_page(main, "LanguageNotice") != nullptr, c.notice);
        EXPECT_EQ(bench.services->locale->active(), c.active);
        EXPECT_EQ(bench.save_writes - before, c.writes);
        if (std::string(c.page) == "settings") {
            const std::string caption = on_page<ui::Button>(main, "OpenLanguageSettings").text();
            // The caption may hold more than the language name, so it is searched, not compared.
            // For auto the name must be that of the language in use, here zh_CN.
            EXPECT_NE(caption.find(std::string(GameLocale::label(c.active))), std::string::npos) << caption;
        }
        if (c.notice) {
            // The three failures share one message, whether the save was refused, the pack was
            // unreadable or the choice was unknown.
            EXPECT_EQ(on_page<ui::Label>(main, "LanguageNotice").text(), "设置保存失败，请重试");
        }
    }
}

}  // namespace
}  // namespace tolvane
