#include "platform/host.h"

#include <algorithm>

#include <SDL.h>

#include "build_config.h"

namespace tolvane {

Host::Host() {
#if defined(__ANDROID__)
    mobile_ = true;
    android_ = true;
#elif defined(_WIN32)
    windows_ = true;
#endif
    debug_ = build_config::debug_build;
}

Json Host::setting(std::string_view key) const {
    if (json_has(setting_overrides_, key)) return json_at(setting_overrides_, key);
    if (key == "application/config/name") return build_config::app_name;
    if (key == "application/config/version") return build_config::app_version;
    if (key == "diagnostics/enabled") return build_config::diagnostics_enabled;
    return nullptr;
}

std::string Host::app_name() const {
    return json_string(setting("application/config/name"), "Tolvane");
}
std::string Host::app_version() const {
    return json_string(setting("application/config/version"), "");
}
bool Host::diagnostics_enabled() const {
    return json_bool(setting("diagnostics/enabled"), false);
}

Json Host::engine_version() const {
    SDL_version linked;
    SDL_GetVersion(&linked);
    return Json{{"name", "SDL"},
                {"major", linked.major},
                {"minor", linked.minor},
                {"patch", linked.patch},
                {"revision", SDL_GetRevision()}};
}

void Host::vibrate(int milliseconds, double strength) {
    // Desktop hosts have no vibration motor. Not built yet: the Android port's motor call; the
    // handset's request is counted where the motor would take it.
    if (milliseconds <= 0 || !is_android()) return;
    ++vibrations_;
    last_vibration_ = {milliseconds, std::clamp(strength, 0.0, 1.0)};
}

void Host::override_setting(std::string_view key, Json value) {
    setting_overrides_[std::string(key)] = std::move(value);
}

PlatformPlugin* Host::plugin(std::string_view name) {
    const auto found = plugins_.find(name);
    return found == plugins_.end() ? nullptr : found->second;
}

void Host::offer_plugin(std::string_view name, PlatformPlugin* plugin) {
    if (plugin) {
        plugins_[std::string(name)] = plugin;
    } else if (const auto found = plugins_.find(name); found != plugins_.end()) {
        plugins_.erase(found);
    }
}

}  // namespace tolvane
