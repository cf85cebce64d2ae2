// Settings, languages, the update flow and the diagnostic export. Not built yet beyond the page's
// header and what the page system calls: the diagnostic status line and the update checks
// without the plug-in.

#include "platform/host.h"
#include "services/pilot_profile.h"
#include "services/services.h"
#include "shell/main.h"

namespace tolvane {

void Main::_show_settings() {
    ui::Control& frame = _new_screen("settings");
    _backdrop();
    _top(frame, "设置", "");
    // Not built yet: the language, display, sound, replay and about entries.
}

void Main::_show_language_settings() {
    // Not built yet: the language page.
}

void Main::_diagnostic_status_changed(const std::string& status) {
    if (auto* line = dynamic_cast<ui::Label*>(diagnostic_status.lock().get())) line->set_text(status);
}

void Main::_check_daily_android_update() {
    // Without the plug-in every update call is skipped.
    if (!android_updates) return;
    android_updates->call("checkForDailyUpdate", Json::array({services.profile->calendar_day()}));
}

void Main::_maybe_show_update_notice() {
    // Not built yet: the update notice.
}

void Main::_update_status_changed(std::string_view, const Json&) {
    // Not built yet: the update flow's states.
}

}  // namespace tolvane
