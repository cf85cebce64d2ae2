#pragma once
// The diagnostic session log, for testing the game on devices: JSON lines in the user-data folder
// `diagnostics/` with the device, the app's life, a performance sample every second, the pages
// shown and every error or warning the platform logs. A journal records how far the last session
// got, so the next start can log whether it ended normally, and on request the service builds a
// text report of the newest log parts and the platform's own log tails. What the log reads of the
// running flight (the battle of each sample, the run results) comes from the diagnostics layer
// above the flight (diagnostics/flight_diagnostics.h), through the battle sampler below.
//
// The whole service exists only when the build turns diagnostics on ("diagnostics/enabled");
// while it is off every operation does nothing and nothing is written. A default-made service is
// off.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/signal.h"
#include "services/diagnostic_samples.h"
#include "services/error_capture.h"
#include "services/session_log.h"

namespace tolvane {

class GameLocale;
class UiKitHost;

// The battle's share of the once-a-second sample, supplied by a layer that knows the flight. The
// diagnostics own the sampler they are bound with and drop it at shutdown.
class BattleSampler {
  public:
    virtual ~BattleSampler() = default;
    // The `battle` record of sample number `sample`, or nullopt while there is no battle to
    // report. `last_wave` is the key of the wave the log reported last (kept in the journal): on
    // a new wave the sampler writes its events first and updates the key.
    virtual std::optional<Json> battle_sample(std::int64_t sample, std::string& last_wave) = 0;
};

class RuntimeDiagnostics {
  public:
    static constexpr std::string_view JOURNAL_FILE = "diagnostics/last_session.json";
    static constexpr std::string_view REPORT_FILE = "diagnostics/diagnostic_report.txt";
    static constexpr std::int64_t SAMPLE_USEC = 1'000'000;
    static constexpr std::int64_t JOURNAL_EVERY = 5;  // samples
    static constexpr std::int64_t DETAIL_EVERY = 5;   // samples

    // Status texts (source texts, shown translated).
    static constexpr std::string_view WRITE_FAILED = "日志写入失败，请检查剩余空间";
    static constexpr std::string_view CHOOSE_LOCATION = "请选择日志文件的保存位置";
    static constexpr std::string_view SAVED_OUTSIDE = "日志已保存，可通过文件管理器发送";
    static constexpr std::string_view SAVE_FAILED_ELSEWHERE = "日志保存失败，请换个位置重试";
    static constexpr std::string_view EXPORT_CANCELLED = "已取消导出";
    static constexpr std::string_view SAVED_INSIDE = "日志已保存在应用内，可连接电脑采集";
    static constexpr std::string_view SAVE_FAILED_SPACE = "日志保存失败，请检查剩余空间后重试";
    static constexpr std::string_view DIALOG_TITLE = "保存运行日志";
    static constexpr std::string_view DIALOG_FILTER = "运行日志";

    // Off: nothing is ever written.
    RuntimeDiagnostics();
    // Reads the build setting "diagnostics/enabled"; when it is on, opens the session's first
    // log part, installs the platform-error capture, logs the start (and the previous session's
    // journal when one was left) and rewrites the journal.
    RuntimeDiagnostics(Log& log, Host& host, Clock& clock, const UserData& user_data);
    RuntimeDiagnostics(const RuntimeDiagnostics&) = delete;
    RuntimeDiagnostics& operator=(const RuntimeDiagnostics&) = delete;
    // Removes the capture and closes the part without a closing record: only `shutdown` marks
    // the session as ended normally.
    virtual ~RuntimeDiagnostics();

    // Whether the session log is on (the settings page offers the export only then).
    bool active() const { return active_; }

    // Appends one event of `kind` with the record `fields` to the session log. Does nothing while
    // the service is off, when no log part is open, or after the closing record.
    virtual void write_event(std::string_view kind, const Json& fields);

    // Status texts are translated once the text service exists (it starts after this one).
    void use_locale(const GameLocale* locale);

    // The app is up and the host knows its screen: writes the device record.
    void ready();

    // Called once by the main object after it made the flight: keeps the main object without
    // owning it, owns `battle` (the sampler of its flight, if any) and writes `main_ready`. A
    // sampler bound before is dropped. While off nothing is kept.
    void bind(const std::shared_ptr<UiKitHost>& main, std::unique_ptr<BattleSampler> battle = nullptr);

    // Every frame: measures the frame and, once a second, writes the captured errors, the page
    // and the sample.
    void frame();

    // The app was paused or resumed or is low on memory.
    void notice(AppNotice notice);

    // The app exits: `session_end`, the journal marked closed, nothing written afterwards.
    void shutdown();

    // Builds the report and saves it through the host's save dialog or, without one, into
    // `diagnostics/diagnostic_report.txt`. Ignored while off or while an export runs.
    void export_report();
    bool export_running() const { return export_running_; }
    std::string report_text();
    // Writes a text file; true when it was written and flushed without error.
    bool save_report(const std::filesystem::path& path, std::string_view text);

    // The log's failure and the export's progress, for the settings page.
    Signal<const std::string&> status_changed;
    const std::string& status_text() const { return status_text_; }

    const std::string& session() const { return session_; }
    std::int64_t samples() const { return samples_; }

  private:
    std::string utc_text() const;
    std::int64_t elapsed_ms() const;
    void set_status(std::string_view source);
    void write_journal(bool closed);
    void take_sample(std::int64_t now);
    void finish_export(std::string_view status);

    Log* log_ = nullptr;
    Host* host_ = nullptr;
    Clock* clock_ = nullptr;
    const UserData* user_data_ = nullptr;
    const GameLocale* locale_ = nullptr;

    bool active_ = false;
    bool closing_ = false;
    std::string session_;
    std::int64_t start_usec_ = 0;
    std::optional<SessionLog> log_parts_;
    std::shared_ptr<ErrorCapture> capture_;

    std::weak_ptr<UiKitHost> main_;
    std::unique_ptr<BattleSampler> battle_;
    std::int64_t last_frame_usec_ = -1;  // no per-frame call yet
    std::int64_t last_sample_usec_ = 0;
    std::int64_t samples_ = 0;
    FrameStats frame_stats_;
    std::string last_page_;
    std::string last_wave_;

    bool export_running_ = false;
    std::string export_report_text_;
    // Dialog answers that arrive after the service is gone find this expired.
    std::shared_ptr<RuntimeDiagnostics*> self_ = std::make_shared<RuntimeDiagnostics*>(this);

    std::string status_source_;
    std::string status_text_;
};

}  // namespace tolvane
