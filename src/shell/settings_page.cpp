// Settings, languages, the update flow and the diagnostic export: the settings page with its
// language, display, sound, replay and about entries; the language page; the volume rows that
// apply live and save at the end of a gesture; the seven quick taps on the application's name
// that export the diagnostic report; and the update button, its states and the new-version
// notice, all driven by the reports of the update plug-in when the platform offers one.

#include <cmath>
#include <string>

#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/range.h"
#include "platform/ui/scroll_container.h"
#include "services/audio_director.h"
#include "services/game_locale.h"
#include "services/pilot_profile.h"
#include "services/runtime_diagnostics.h"
#include "services/services.h"
#include "shell/main.h"
#include "shell/touch_slider.h"

namespace tolvane {
namespace {

// Shown by _show_language_settings when it is called with failed set, which _select_language does
// after the locale service refuses a choice.
constexpr std::string_view LANGUAGE_FAILED = "设置保存失败，请重试";
constexpr std::string_view VOLUME_NOT_SAVED = "保存失败";
constexpr std::string_view VOLUME_KNOB = "assets/ui/volume_knob.svg";
constexpr std::string_view VOLUME_KNOB_HIGHLIGHT = "assets/ui/volume_knob_highlight.svg";
constexpr std::string_view VOLUME_KNOB_DISABLED = "assets/ui/volume_knob_disabled.svg";
// Taps on the application's name more than this far apart start the count again.
constexpr std::int64_t TAP_GAP_MS = 1000;
// Six gaps lie between the first and the seventh tap. Each is measured from the tap before it, so
// an unhurried run can last up to six seconds and still count.
constexpr int TAPS_TO_EXPORT = 7;

// Takes a value on the 0 to 100 scale, not a fraction, and rounds instead of truncating: 0.29 *
// 100.0 is slightly under 29 in floating point, and a plain cast would show 28%.
std::string percent_text(double value) {
    return std::to_string(static_cast<int>(std::lround(value))) + "%";
}

// Draws the title with a one-unit rule at y 35 below it and returns that rule. Callers place their
// main content below the rule, from y 38 down.
ui::Control& entry_heading(Main& host, ui::Control& row, std::string_view title) {
    host._text(row, title, Rect2(14, 4, 200, 30), 18);
    return host._rect(row, Rect2(14, 35, 281, 1), UiKit::EDGE);
}

// A row of the list: a plain control of the list's width that the page builds into.
ui::Control& plain_row(ui::Control& list, float height) {
    ui::Control& row = list.add<ui::Control>();
    row.set_custom_minimum_size({309.0f, height});
    row.mouse_filter = ui::MouseFilter::ignore;
    return row;
}

// The saved volume of a kind (the default when the save has none).
double saved_volume(const PilotProfile& profile, std::string_view kind) {
    // Every kind other than "music" reads the sound effects volume, so a third kind would need its
    // own key here.
    return json_real(profile.state(), kind == "music" ? "music_volume" : "sfx_volume",
                     PilotProfile::DEFAULT_AUDIO_VOLUME);
}

}  // namespace

// ---- the settings page

void Main::_show_settings(bool reveal_update) {
    // The page is rebuilt from scratch on each call, also after a changed setting, so every entry
    // reads its state from the services here and nothing is patched in place. The handles kept in
    // members are weak for the same reason.
    ui::Control& frame = _new_screen("settings");
    _backdrop();
    _top(frame, "设置", "");
    GameLocale& locale = *services.locale;
    PilotProfile& profile = *services.profile;

    ui::VBoxContainer& list = _scroller(frame, 94, 504);
    list.set_separation(4.0f);
    // Relies on _scroller putting the list directly inside its ScrollContainer. The container is
    // needed below to reset the tap count and to scroll to the about entry.
    auto* scroll = dynamic_cast<ui::ScrollContainer*>(list.parent());
    scroll->set_name("SettingsScroll");

    // Language.
    ui::Control& language = _list_row(list, 48);
    language.set_name("LanguageEntry");
    _text(language, "语言", Rect2(14, 0, 120, 48), 18);
    // The active language is the one in use, while the preference may be the automatic choice. In
    // that case the caption names both, so the player sees which language the system setting led
    // to.
    const std::string native(GameLocale::label(locale.active()));
    const std::string caption =
        locale.preference() == GameLocale::AUTOMATIC ? locale.format_text("跟随系统 · %s", native) : native;
    _button(
        language, caption, Rect2(140, 6, 155, 36), [this] { _show_language_settings(); }, false, 14)
        .set_name("OpenLanguageSettings");

    // Display.
    ui::Control& display = _list_row(list, 90);
    display.set_name("DisplayEntry");
    entry_heading(*this, display, "显示");
    _text(display, "减少闪烁", Rect2(14, 44, 180, 40), 16);
    const bool reduced = profile.has_reduced_effects();
    _button(
        display, reduced ? "开" : "关", Rect2(215, 44, 80, 38),
        [this] {
            // A failed write leaves the setting as it was; the page shows the stored one.
            services.profile->toggle_effects();
            _show_settings();
        },
        reduced, 14)
        .set_name("ReducedEffects");

    // Sound.
    ui::Control& sound = _list_row(list, 182);
    sound.set_name("SoundEntry");
    entry_heading(*this, sound, "声音");
    // Each volume row is 68 units high, a 24-unit title line and a 44-unit slider. The second
    // starts at 112 and ends at 180, just inside the entry's 182, so a taller row needs a taller
    // entry.
    _audio_volume_row(sound, "音乐", "music", services.audio->music_volume(), 46);
    _audio_volume_row(sound, "音效", "sfx", services.audio->sfx_volume(), 112);

    // The prologue again, once it has been flown to its end.
    if (profile.prologue_checkpoint() == PilotProfile::PROLOGUE_COMPLETE) {
        ui::Control& replay = plain_row(list, 46);
        replay.set_name("ReplayEntry");
        _button(
            replay, "记忆回放", Rect2(0, 0, 309, 44), [this] { _start_prologue(true); }, false, 16)
            .set_name("MemoryReplay");
    }

    // About: the heading, the application's name, the export's tap area and the update button.
    const bool updates = android_updates != nullptr;
    // With the plug-in, the update button spans 72 to 116 and needs the 120-unit row. Without it,
    // the last content is the name, which ends at 62.
    ui::Control& about = _list_row(list, updates ? 120.0f : 68.0f);
    about.set_name("AboutEntry");
    entry_heading(*this, about, "关于");
    Host& host = services.platform.host;
    ui::Label& title = _text(about, host.app_name(), Rect2(0, 38, 309, 24), 14, MUTED, ui::HAlign::center);
    title.set_name("AboutGameTitle");
    // The tap area and the status line exist only while diagnostics are active.
    // _diagnostic_status_changed therefore has to cope with a handle that leads to no label.
    if (services.diagnostics->active()) {
        auto& tap = about.add<ui::Button>("");
        tap.set_name("DiagnosticTitleTap");
        // Centred over the name: 84 + 141 / 2 is 154.5, half the row's width of 309.
        tap.set_rect(Rect2(84, 36, 141, 28));
        // With no focus and an empty style in all five button states, the tap area stays invisible
        // and out of keyboard navigation.
        tap.set_focus_mode(ui::FocusMode::none);
        for (const auto state : {ui::ButtonState::normal, ui::ButtonState::hover, ui::ButtonState::pressed,
                                 ui::ButtonState::disabled, ui::ButtonState::focus})
            tap.set_style(state, ui::PanelStyle::empty());
        tap.pressed.connect([this] { _tap_diagnostic_title(); });
        diagnostic_title = tap.weak();
        // A scroll that begins between taps drops the count, so touches that move the list don't
        // add up to an export.
        scroll->scroll_started.connect([this] { diagnostic_taps = 0; });

        ui::Label& status = _text(about, "", Rect2(70, 2, 225, 32), 11, MUTED, ui::HAlign::right, true);
        status.set_name("DiagnosticStatus");
        status.line_spacing = 0.0f;
        status.hide();
        diagnostic_status = status.weak();
    }
    if (updates) {
        ui::Button& button = _button(
            about, "检查更新", Rect2(0, 72, 309, 44), [this] { _check_android_update(); }, false, 14);
        button.set_name("CheckAndroidUpdate");
        auto& bar = button.add<ui::ProgressBar>();
        bar.set_name("AndroidUpdateProgress");
        // Lies along the lower edge of the 44-unit button, from y 36 to 40, with 10 units free at
        // each side.
        bar.set_rect(Rect2(10, 36, 289, 4));
        bar.show_percentage = false;
        bar.mouse_filter = ui::MouseFilter::ignore;
        bar.accessible_name = locale.text("更新进度");
        bar.background = ui::PanelStyle::flat(Color::from_hex("#2A4359"), Color::transparent(), 0, 2);
        bar.fill = ui::PanelStyle::flat(Color::from_hex("#46BAFE"), Color::transparent(), 0, 2);
        bar.set_range(0, 100);
        update_button = button.weak();
        update_progress = bar.weak();
        // The handles must be set first, since the refresh finds the button and bar through them.
        // It replaces the starting caption with the last reported state, so a page opened in the
        // middle of a download shows its progress at once.
        _refresh_update_button();
    }

    // The version at the bottom of the frame, also on tall screens.
    ui::Control& band = _band(frame, 1.0f);
    _text(band, locale.format_text("版本 v%s", host.app_version()), Rect2(0, 606, 360, 24), 12, ACCENT,
          ui::HAlign::center)
        .set_name("VersionInfo");

    if (reveal_update && updates) {
        // The callbacks run after this function has returned, and the page may have been replaced
        // by then, so they hold weak handles and check both controls again before scrolling.
        const std::weak_ptr<ui::Control> list_handle = scroll->weak();
        const std::weak_ptr<ui::Control> about_handle = about.weak();
        tree.call_at_end_of_frame([this, list_handle, about_handle] {
            // One frame later, once the list is laid out.
            tree.call_at_end_of_frame([list_handle, about_handle] {
                auto* shown = dynamic_cast<ui::ScrollContainer*>(list_handle.lock().get());
                auto entry = about_handle.lock();
                if (shown && entry && shown->is_ancestor_of(*entry)) shown->ensure_control_visible(*entry);
            });
        });
    }
}

// ---- a volume row

void Main::_audio_volume_row(ui::Control& base, std::string_view title, std::string_view kind, double value,
                             float y) {
    // An owned copy, because the closures below outlive this call and a string_view could outlive
    // its text.
    const std::string which(kind);
    _text(base, title, Rect2(0, y, 180, 24), 14);
    ui::Label& amount =
        _text(base, percent_text(value * 100.0), Rect2(249, y, 60, 24), 14, TEXT, ui::HAlign::right);
    amount.set_name("AudioAmount_" + which);

    auto& slider = base.add<TouchSlider>();
    slider.set_name("AudioVolume_" + which);
    slider.set_rect(Rect2(0, y + 24, 309, 44));
    slider.set_range(0, 100);
    slider.set_step(5);
    // The volume is a fraction from 0 to 1 and the slider works in percent: 0.35 becomes 35.
    // Passing false sets the value quietly, as this is the starting position and not a change by
    // the player.
    slider.set_value(std::round(value * 100.0), false);
    slider.set_focus_mode(ui::FocusMode::all);
    slider.tooltip = services.locale->format_text("%s音量，0 为静音", std::string(title));
    slider.track_height = 4.0f;
    slider.track = ui::PanelStyle::flat(EDGE, Color::transparent(), 0, 2);
    slider.fill = ui::PanelStyle::flat(ACCENT, Color::transparent(), 0, 2);
    slider.focus = ui::PanelStyle::empty();
    const TextureRef knob = packaged_image(VOLUME_KNOB);
    const TextureRef lit = packaged_image(VOLUME_KNOB_HIGHLIGHT);
    slider.grabber_icon = slider.editable ? knob : packaged_image(VOLUME_KNOB_DISABLED);

    // The raw pointer is used only by handlers connected to the slider's own signals. Handlers
    // that can run after the slider is gone, from the list or at the end of the frame, use
    // slider_handle instead.
    TouchSlider* raw = &slider;
    const std::weak_ptr<ui::Control> slider_handle = slider.weak();
    const std::weak_ptr<ui::Control> amount_handle = amount.weak();
    // The knob lights while the slider is focused or hovered.
    slider.focus_entered.connect([raw, lit] { raw->grabber_icon = lit; });
    slider.focus_exited.connect([raw, knob] { raw->grabber_icon = knob; });

    // A list that starts to scroll takes the gesture from the slider.
    for (ui::Control* up = base.parent(); up; up = up->parent()) {
        // The walk stops at the nearest scroll container. The weak handle lets that list keep the
        // connection even if the slider goes first.
        if (auto* list = dynamic_cast<ui::ScrollContainer*>(up)) {
            list->scroll_started.connect([slider_handle] {
                if (auto* shown = dynamic_cast<TouchSlider*>(slider_handle.lock().get()))
                    shown->cancel_gesture();
            });
            break;
        }
    }

    // Every change is heard at once and saved later.
    AudioDirector* audio = services.audio.get();
    slider.value_changed.connect([audio, which, amount_handle](double shown) {
        // The false keeps this call from saving, so a drag across many steps changes the sound at
        // each step without a write for each. The save at the end of the gesture omits the
        // argument.
        audio->set_volume(which, shown / 100.0, false);
        if (auto* label = dynamic_cast<ui::Label*>(amount_handle.lock().get()))
            label->set_text(percent_text(shown));
    });

    PilotProfile* profile = services.profile.get();
    const std::string refused = services.locale->text(VOLUME_NOT_SAVED);
    // Shared by the end of a drag, the loss of focus and the removal of the slider. Audio and
    // profile are captured as raw pointers, so both services must outlive the slider.
    const auto save = [audio, profile, which, amount_handle, refused](TouchSlider* shown) {
        // The pointer is null when the slider went away before the deferred save ran. A gesture
        // that the list took over must not store a volume.
        if (!shown || shown->gesture_cancelled) return;
        const double chosen = shown->value() / 100.0;
        const double stored = saved_volume(*profile, which);
        // Several triggers can follow one gesture, such as the end of a drag and then the loss of
        // focus. Once the volume is stored, the later ones find nothing to do and neither write
        // nor play the cue again.
        if (chosen == stored) return;
        if (!audio->set_volume(which, chosen)) {
            // On a failed write the knob goes back to the stored volume. The label is set after
            // it, so the refusal is what stays on show until the next change writes a percentage
            // over it.
            shown->set_value(std::round(stored * 100.0), false);
            if (auto* label = dynamic_cast<ui::Label*>(amount_handle.lock().get())) label->set_text(refused);
            return;
        }
        if (which == "sfx") audio->play_cue("UI_CONFIRM");
    };
    // Waiting for the end of the frame lets a cancel that arrives in the same frame as the end of
    // the drag be seen by the check in save.
    const auto save_later = [this, slider_handle, save] {
        tree.call_at_end_of_frame(
            [slider_handle, save] { save(dynamic_cast<TouchSlider*>(slider_handle.lock().get())); });
    };
    slider.drag_ended.connect([save_later](bool) { save_later(); });
    slider.focus_exited.connect(save_later);
    // Saves at once and not through save_later, because by the end of the frame the weak handle
    // may no longer lead to the slider and the last change would be lost.
    slider.tree_exiting.connect([raw, save] { save(raw); });
}

// ---- the hidden diagnostic export

void Main::_tap_diagnostic_title() {
    // The monotonic clock keeps a change of the system time from stretching or shrinking the gap
    // between taps.
    const std::int64_t now = services.platform.clock.monotonic_usec() / 1000;
    // The count is reset before this tap is added, so a late tap is the first of a new run and not
    // lost. A gap of exactly 1000 ms still continues the run.
    if (now - diagnostic_tap_time > TAP_GAP_MS) diagnostic_taps = 0;
    diagnostic_tap_time = now;
    ++diagnostic_taps;
    if (diagnostic_taps >= TAPS_TO_EXPORT) {
        // Starting from zero again means that an eighth quick tap doesn't export a second report;
        // seven more are needed.
        diagnostic_taps = 0;
        services.diagnostics->export_report();
    }
}

void Main::_diagnostic_status_changed(const std::string& status) {
    // A status can arrive while another page is shown. The lock or the cast then gives null and
    // the report is dropped. An empty status hides the line.
    auto* line = dynamic_cast<ui::Label*>(diagnostic_status.lock().get());
    if (!line) return;
    line->set_text(status);
    line->set_visible(!status.empty());
}

// ---- the language page

void Main::_show_language_settings(bool failed) {
    ui::Control& frame = _new_screen("settings_language");
    _backdrop();
    _top(frame, "语言", "", [this] { _show_settings(); });
    ui::VBoxContainer& list = _scroller(frame, 100, 524);
    list.set_separation(4.0f);
    // The notice is a row of the list, so it pushes the choices down and scrolls with them.
    if (failed) {
        ui::Control& row = plain_row(list, 31);
        ui::Label& notice =
            _text(row, LANGUAGE_FAILED, Rect2(0, 0, 309, 31), 13, RED, ui::HAlign::center, true);
        notice.set_name("LanguageNotice");
    }
    // Compared with the preference and not the active language, so the automatic row is the one
    // marked when the player follows the system.
    const std::string preference = services.locale->preference();
    std::vector<std::pair<std::string, std::string>> choices = {
        {std::string(GameLocale::AUTOMATIC), "跟随系统"}};
    for (const auto& language : GameLocale::LANGUAGES)
        choices.emplace_back(std::string(language.code), std::string(language.label));
    for (const auto& [choice, caption] : choices) {
        ui::Control& row = plain_row(list, 44);
        // The button outlives the local list of choices, so its handler needs its own copy of the
        // code.
        const std::string picked = choice;
        _button(
            row, caption, Rect2(0, 0, 309, 44), [this, picked] { _select_language(picked); },
            choice == preference, 15)
            .set_name("GameLanguage_" + choice);
    }
}

void Main::_select_language(const std::string& choice) {
    // Success returns to the settings page, which is rebuilt and so reads the locale again. A
    // refusal rebuilds this page with the notice, and the mark comes from the preference the
    // locale service then holds.
    if (services.locale->choose(choice)) {
        _show_settings();
    } else {
        _show_language_settings(true);
    }
}

// ---- the update flow

Main::UpdateButtonLook Main::_update_button_look(std::string_view state, std::int64_t percent) {
    struct Row {
        std::string_view state;
        std::string_view caption;
        bool enabled;
        bool bar;
        bool downloads;
    };
    // The columns are the state's name, the caption, whether the button can be pressed, whether
    // the bar shows, and whether a press starts the download instead of a new check. Captions are
    // looked up by the caller, and only the downloading one holds a placeholder.
    static constexpr Row TABLE[] = {
        {"checking", "正在检查更新…", false, false, false},
        {"available", "立即升级", true, false, true},
        {"downloading", "正在下载更新 %d%%", false, true, false},
        {"verifying", "正在校验更新…", false, true, false},
        {"ready", "更新已就绪", true, true, true},
        {"permission", "允许安装更新", true, true, true},
        {"installing", "正在安装更新…", false, true, false},
        {"current", "已是最新版本 · 重新检查", true, false, false},
        {"error", "更新失败 · 重试", true, false, false},
        {"download_error", "下载中断 · 继续", true, false, true},
        {"install_error", "安装失败 · 重试", true, true, true},
    };
    for (const Row& row : TABLE) {
        if (row.state != state) continue;
        // An interrupted download shows how far it came.
        const bool bar = row.state == "download_error" ? percent > 0 : row.bar;
        return {std::string(row.caption), row.enabled, bar, row.downloads};
    }
    // A state that the table doesn't know, including one not reported yet, gives the plain check
    // button, so the player can always ask again.
    return {"检查更新", true, false, false};
}

std::string Main::_update_megabytes(std::int64_t bytes) {
    // Counts a megabyte as 1,000,000 bytes and rounds to one decimal: 12,345,678 bytes give
    // 123.46, rounded to 123, then 12.3.
    const double megabytes = std::round(static_cast<double>(bytes) / 100000.0) / 10.0;
    return GameLocale::trimmed_number(megabytes, 1);
}

void Main::_check_daily_android_update() {
    // Without the plug-in every update call is skipped.
    if (!android_updates) return;
    android_updates->call("checkForDailyUpdate", Json::array({services.profile->calendar_day()}));
}

void Main::_check_android_update() {
    if (!android_updates) return;
    // The same table decides both the look and the action, so they can't drift apart. For example,
    // "download_error" continues with the stored offer key, while "error" asks for a new check.
    if (_update_button_look(update_state, update_percent).downloads) {
        android_updates->call("startUpdateDownload", Json::array({update_offer_key}));
    } else {
        android_updates->call("checkForUpdate", Json::array({services.profile->calendar_day()}));
    }
}

void Main::_update_status_changed(const std::string& state, std::int64_t percent, const std::string& version,
                                  std::int64_t bytes, const std::string& offer_key, bool notify) {
    // All fields are stored before anything reads them, since the button refresh and the deferred
    // notice both work from the members.
    update_state = state;
    update_percent = percent;
    update_version = version;
    update_bytes = bytes;
    update_offer_key = offer_key;
    // A report without notify withdraws a notice not yet shown.
    update_notice_pending = notify;
    // An open notice whose offer is gone or changed closes.
    if (auto overlay = overlay_page.lock(); overlay && overlay->has_meta("update_notice")) {
        // The key matters as well as the state: a newer offer also reports "available", but the
        // open notice would still show the old version and size.
        if (state != "available" || overlay->get_meta<std::string>("update_notice") != offer_key)
            _close_overlay();
    }
    _refresh_update_button();
    // Deferred so that the page, the overlay and the pending flag are judged as they stand at the
    // end of the frame. If two reports ask for a notice in one frame, the first callback shows it
    // and clears the flag, and the second returns.
    if (update_notice_pending) tree.call_at_end_of_frame([this] { _maybe_show_update_notice(); });
}

void Main::_maybe_show_update_notice() {
    // When a condition fails, the pending flag stays set, so a later call can still show the
    // notice. An overlay that is already open is never replaced.
    if (!update_notice_pending || !update_foreground || (page_ != "home" && page_ != "settings") ||
        overlay_page.lock())
        return;
    update_notice_pending = false;
    // A copy, because a later report may change update_offer_key while the notice is open. The
    // overlay's mark, the accept button and the plug-in call must all mean the offer shown here.
    const std::string key = update_offer_key;
    ui::Control& band = _overlay();
    // The mark tells _update_status_changed that this overlay is an update notice, and for which
    // offer. Other overlays lack it and are left open.
    if (auto overlay = overlay_page.lock()) overlay->set_meta("update_notice", key);
    GameLocale& locale = *services.locale;
    _panel(band, Rect2(30, 214, 300, 212)).set_name("UpdateNoticePanel");
    _text(band, "发现新版本", Rect2(30, 236, 300, 40), 24, TEXT, ui::HAlign::center)
        .set_name("UpdateNoticeTitle");
    _text(band, locale.format_text("版本 %s · %s MB", {update_version, _update_megabytes(update_bytes)}),
          Rect2(30, 284, 300, 28), 15, ACCENT, ui::HAlign::center)
        .set_name("UpdateNoticeVersion");
    ui::Button& later = _button(
        band, "稍后", Rect2(50, 344, 120, 50), [this] { _close_overlay(); }, false, 15);
    later.set_name("UpdateLater");
    ui::Button& accept = _button(
        band, "立即升级", Rect2(190, 344, 120, 50), [this, key] { _accept_update_notice(key); }, true, 16);
    accept.set_name("AcceptUpdate");
    for (ui::Button* button : {&later, &accept}) button->set_focus_mode(ui::FocusMode::all);
    // The two buttons point at each other in both directions, so keyboard focus circles inside the
    // notice and doesn't reach the page beneath. It starts on the accept button.
    later.focus_next = accept.weak();
    later.focus_previous = accept.weak();
    accept.focus_next = later.weak();
    accept.focus_previous = later.weak();
    accept.grab_focus();
    // Reported only after the notice has been built, so an offer held back by the checks above
    // isn't marked as shown.
    if (android_updates) android_updates->call("markUpdateNoticeShown", Json::array({key}));
}

void Main::_accept_update_notice(const std::string& offer_key) {
    // The press counts only if the offer on the notice is still the current one and still waiting.
    // Otherwise nothing is started.
    if (update_state != "available" || update_offer_key != offer_key) return;
    _show_settings(true);
    if (android_updates) android_updates->call("startUpdateDownload", Json::array({offer_key}));
}

void Main::_refresh_update_button() {
    // Reports arrive whatever page is open. Elsewhere only the members change, and _show_settings
    // calls this again when it builds the button.
    if (page_ != "settings") return;
    auto* button = dynamic_cast<ui::Button*>(update_button.lock().get());
    if (!button) return;
    const UpdateButtonLook look = _update_button_look(update_state, update_percent);
    const GameLocale& locale = *services.locale;
    // Only the downloading caption takes the percentage: at 42 it ends in "42%", as its doubled
    // percent sign stands for a literal one.
    button->set_text(update_state == "downloading" ? locale.format_text(look.caption, update_percent)
                                                   : locale.text(look.caption));
    button->set_disabled(!look.enabled);
    if (auto* bar = dynamic_cast<ui::ProgressBar*>(update_progress.lock().get())) {
        // The value is set even while the bar is hidden, so the bar is already at the right place
        // when a later state shows it.
        bar->set_value(static_cast<double>(update_percent), false);
        bar->set_visible(look.bar);
    }
}

}  // namespace tolvane
