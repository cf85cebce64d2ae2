/*
 * Answers the game's questions about its machine from three sources: platform flags set at compile
 * time, build constants that overrides can shadow, and live calls to the system clock and SDL. The
 * name, version and diagnostics getters all go through `setting`, so an override reaches them too.
 * Vibration requests are recorded here, and plug-ins are kept by name as borrowed pointers.
 */
#include "platform/host.h"

#include <algorithm>
#include <ctime>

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

namespace {

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first: -1 gives era -1, and
    // `yoe` stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 gives era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

std::int64_t minutes_of(const std::tm& t) {
    return (days_from_civil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) * 24 + t.tm_hour) * 60 + t.tm_min;
}

}  // namespace

// Reads one instant as local and as UTC time and subtracts. Whole dates are counted, so 01:00
// against 23:00 the day before gives 120.
int Host::time_zone_offset_minutes() const {
    if (time_zone_offset_) return *time_zone_offset_;
    const std::time_t now = std::time(nullptr);
    std::tm local{}, utc{};
#if defined(_WIN32)
    if (localtime_s(&local, &now) != 0 || gmtime_s(&utc, &now) != 0) return 0;
#else
    if (!localtime_r(&now, &local) || !gmtime_r(&now, &utc)) return 0;
#endif
    return static_cast<int>(minutes_of(local) - minutes_of(utc));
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

// Offering a name again replaces its pointer. A plug-in must outlive its entry.
void Host::offer_plugin(std::string_view name, PlatformPlugin* plugin) {
    if (plugin) {
        plugins_[std::string(name)] = plugin;
    } else if (const auto found = plugins_.find(name); found != plugins_.end()) {
        plugins_.erase(found);
    }
}

}  // namespace tolvane
