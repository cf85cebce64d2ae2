#pragma once
// The platform's error and warning log. Every message goes to stderr and to the main log file
// `logs/tolvane.log` of the user-data folder (the diagnostic report appends its tail). A capture
// hook sees every message; it may be called from any thread, so it must do its own locking.

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace tolvane {

enum class LogLevel { info, warning, error };

class Log {
  public:
    using Capture = std::function<void(LogLevel, std::string_view message)>;

    // The warning, followed by the path, when the log file stops taking messages (a full disk):
    // the file is closed and later messages reach stderr and the hook only.
    static constexpr std::string_view FILE_LOST =
        "The log file cannot be written; messages go to stderr only: ";

    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    // Starts writing `logs/tolvane.log` below the user-data folder (made when missing). Until a
    // file is open, messages go to stderr only.
    bool open_file(const std::filesystem::path& user_data_root);
    std::filesystem::path file_path() const;

    void info(std::string_view message);
    void warning(std::string_view message);
    void error(std::string_view message);
    void write(LogLevel level, std::string_view message);

    // Installs (or, with an empty function, removes) the capture hook.
    void set_capture(Capture capture);

    // Messages below this level are not printed to stderr (the file and the hook still see them).
    void set_stderr_level(LogLevel level);
    // Quiet mode for tests: nothing reaches stderr.
    void set_stderr_enabled(bool enabled);

    // Routes SDL's own log messages into this log (until the log is destroyed).
    void capture_sdl_messages();

  private:
    mutable std::mutex mutex_;
    std::ofstream file_;
    std::filesystem::path file_path_;
    Capture capture_;
    LogLevel stderr_level_ = LogLevel::info;
    bool stderr_enabled_ = true;
    bool routes_sdl_ = false;
};

}  // namespace tolvane
