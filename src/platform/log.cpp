/*
 * Sends messages to stderr, an appended log file and an optional callback, with SDL's own messages
 * joining the same path through Log::write. One mutex guards the file, its path, the callback and
 * the stderr settings, so threads may log and reconfigure at once. Nothing reaches the file before
 * open_file succeeds, and a failed write closes it until open_file is called again.
 */
#include "platform/log.h"

#include <SDL.h>

#include <cstdio>
#include <system_error>

namespace tolvane {

namespace {
const char* level_name(LogLevel level) {
    switch (level) {
        case LogLevel::info:
            return "INFO";
        case LogLevel::warning:
            return "WARNING";
        case LogLevel::error:
            return "ERROR";
    }
    return "INFO";
}

// The userdata pointer is the Log that capture_sdl_messages registered. SDL priorities rise with
// severity, so critical counts as error, while debug and verbose fall to info.
void sdl_output(void* userdata, int /*category*/, SDL_LogPriority priority, const char* message) {
    auto* log = static_cast<Log*>(userdata);
    const LogLevel level = priority >= SDL_LOG_PRIORITY_ERROR  ? LogLevel::error
                           : priority >= SDL_LOG_PRIORITY_WARN ? LogLevel::warning
                                                               : LogLevel::info;
    log->write(level, message ? message : "");
}
}  // namespace

Log::~Log() {
    // SDL holds a raw pointer to this log, so the callback is removed before the object goes away.
    if (routes_sdl_) SDL_LogSetOutputFunction(nullptr, nullptr);
}

bool Log::open_file(const std::filesystem::path& user_data_root) {
    std::error_code ignored;
    const auto folder = user_data_root / "logs";
    std::filesystem::create_directories(folder, ignored);
    std::lock_guard lock(mutex_);
    // Closing first lets a repeated call succeed, since opening a stream that is already open
    // fails.
    file_.close();
    file_path_ = folder / "tolvane.log";
    file_.open(file_path_, std::ios::out | std::ios::app);
    return file_.is_open();
}

std::filesystem::path Log::file_path() const {
    std::lock_guard lock(mutex_);
    return file_path_;
}

void Log::info(std::string_view message) {
    write(LogLevel::info, message);
}
void Log::warning(std::string_view message) {
    write(LogLevel::warning, message);
}
void Log::error(std::string_view message) {
    write(LogLevel::error, message);
}

void Log::write(LogLevel level, std::string_view message) {
    Capture capture;
    std::string lost;
    {
        std::lock_guard lock(mutex_);
        if (stderr_enabled_ && level >= stderr_level_) {
            std::fprintf(stderr, "%s: %.*s\n", level_name(level), static_cast<int>(message.size()),
                         message.data());
        }
        if (file_.is_open()) {
            file_ << level_name(level) << ": " << message << '\n';
            // Flushing each message brings a full disk to light in the stream state tested next.
            file_.flush();
            // A file that takes no more (a full disk) is closed once, with one word about it.
            if (!file_) {
                file_.close();
                lost = std::string(FILE_LOST) + file_path_.string();
                if (stderr_enabled_ && LogLevel::warning >= stderr_level_)
                    std::fprintf(stderr, "%s: %s\n", level_name(LogLevel::warning), lost.c_str());
            }
        }
        // The copy lets another thread replace the hook while this one still calls the old one,
        // which may therefore run once more after set_capture returns.
        capture = capture_;
    }
    // The hook runs outside our lock so that it may log or take its own lock freely.
    if (capture && level != LogLevel::info) capture(level, message);
    if (capture && !lost.empty()) capture(LogLevel::warning, lost);
}

void Log::set_capture(Capture capture) {
    std::lock_guard lock(mutex_);
    capture_ = std::move(capture);
}

void Log::set_stderr_level(LogLevel level) {
    std::lock_guard lock(mutex_);
    stderr_level_ = level;
}

void Log::set_stderr_enabled(bool enabled) {
    std::lock_guard lock(mutex_);
    stderr_enabled_ = enabled;
}

void Log::capture_sdl_messages() {
    SDL_LogSetOutputFunction(sdl_output, this);
    routes_sdl_ = true;
}

}  // namespace tolvane
