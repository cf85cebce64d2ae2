#pragma once
// What the game may ask of the machine it runs on: platform queries, host information, the
// application settings fixed at build time, vibration, and the per-frame performance counters
// the app loop measures. Queries answer as the host really is: on a Linux desktop the game is
// not mobile, not Android and not Windows. Services a host lacks (a native save dialog, the
// Android update plug-in) are absent, and callers take their "not present" paths.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

struct HostInfo {
    std::string locale;  // e.g. "en_US"
    std::string device_model;
    std::string os_name;
    std::string os_version;
    std::string cpu_name;
    int cpu_count = 0;
    std::string cpu_architecture;
    std::string gpu_name;
    std::string gpu_vendor;
    std::string gpu_api_version;
    std::string rendering_method;
    Vec2 screen_size;
    Vec2 window_size;
    float dpi = 0.0f;
    Rect2 safe_area;  // in window pixels
    float refresh_rate = 0.0f;
};

// Counters of the frame just finished, measured by the app loop.
struct FrameCounters {
    double fps = 0.0;
    std::int64_t process_usec = 0;  // the per-frame callback
    std::int64_t physics_usec = 0;  // the fixed-step callbacks of the frame
    std::int64_t draw_calls = 0;    // canvas geometry calls of the frame
    std::int64_t frames = 0;        // frames since start
    std::int64_t static_memory = 0;
    std::int64_t video_memory = 0;
    std::int64_t objects = 0;
};

// One type filter of a save dialog.
struct SaveFileFilter {
    std::string pattern;    // "*.txt"
    std::string label;      // shown to the player
    std::string mime_type;  // "text/plain"
};

// A native file-save dialog; hosts without one return null from `Host::save_dialog`.
class NativeSaveDialog {
  public:
    virtual ~NativeSaveDialog() = default;
    // Shows the dialog with a title, a suggested file name and one type filter; false when it
    // could not be opened. Later, on the main thread, `chosen` receives the path the player
    // picked, or nullopt when they cancelled; the caller writes the file.
    virtual bool open(std::string_view title, std::string_view suggested_name, const SaveFileFilter& filter,
                      std::function<void(std::optional<std::string> path)> chosen) = 0;
};

// A platform plug-in reached by name (the Android update plug-in): calls by method name with
// JSON arguments, and one event callback.
class PlatformPlugin {
  public:
    virtual ~PlatformPlugin() = default;
    virtual Json call(std::string_view method, const Json& arguments) = 0;
    virtual void on_event(std::function<void(std::string_view event, const Json& data)> handler) = 0;
};

class Host {
  public:
    Host();
    virtual ~Host() = default;

    virtual bool is_mobile() const { return mobile_; }
    virtual bool is_android() const { return android_; }
    virtual bool is_windows() const { return windows_; }
    virtual bool is_debug_build() const { return debug_; }

    // Application settings fixed at build time, by key ("application/config/name",
    // "application/config/version", "diagnostics/enabled"); null for an unknown key.
    Json setting(std::string_view key) const;
    std::string app_name() const;
    std::string app_version() const;
    bool diagnostics_enabled() const;
    // The platform's version record (name and version numbers of the SDL library in use).
    Json engine_version() const;

    const HostInfo& info() const { return info_; }
    HostInfo& info() { return info_; }

    const FrameCounters& counters() const { return counters_; }
    FrameCounters& counters() { return counters_; }

    // Vibration of the handset for `milliseconds` at `strength` (amplitude 0 to 1). Only an
    // Android handset has a motor; elsewhere the request is dropped. The count and the last
    // request let tests see what reached the motor.
    virtual void vibrate(int milliseconds, double strength = 1.0);
    std::int64_t vibrations() const { return vibrations_; }
    std::pair<int, double> last_vibration() const { return last_vibration_; }

    // The device's time-zone offset from UTC in minutes (east of Greenwich positive), as the
    // system tells it now; a set offset (tests, ports) answers instead.
    int time_zone_offset_minutes() const;
    void set_time_zone_offset_minutes(std::optional<int> minutes) { time_zone_offset_ = minutes; }

    virtual NativeSaveDialog* save_dialog() { return nullptr; }
    // The plug-in of that name, when the host offers one (a port's own, or a stand-in).
    virtual PlatformPlugin* plugin(std::string_view name);
    // Offers a plug-in under a name (null withdraws it); the host does not own it.
    void offer_plugin(std::string_view name, PlatformPlugin* plugin);

    // For tests and for ports: override the queries and settings.
    void set_platform(bool mobile, bool android, bool windows) {
        mobile_ = mobile;
        android_ = android;
        windows_ = windows;
    }
    void set_debug_build(bool debug) { debug_ = debug; }
    void override_setting(std::string_view key, Json value);

  private:
    bool mobile_ = false;
    bool android_ = false;
    bool windows_ = false;
    bool debug_ = false;
    HostInfo info_;
    FrameCounters counters_;
    Json setting_overrides_ = Json::object();
    std::map<std::string, PlatformPlugin*, std::less<>> plugins_;
    std::int64_t vibrations_ = 0;
    std::optional<int> time_zone_offset_;
    std::pair<int, double> last_vibration_{0, 0.0};
};

}  // namespace tolvane
