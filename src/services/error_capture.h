#pragma once
// The platform-error capture: every error and warning the platform logs becomes a record that the
// diagnostic log writes once a second. It is the only code of the game that other threads enter
// (SDL and the OS may log from their own threads), so the pending list and the dropped count sit
// behind one lock, held only to append a record or to swap the list out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"

namespace tolvane {

// The platform's numbers for the kinds of message.
enum class ErrorType : int { error = 0, warning = 1, script_error = 2, shader_error = 3 };

struct CapturedError {
    std::string function;  // at most 256 characters
    std::string file;      // at most 512
    std::int64_t line = 0;
    std::string code;     // the failing condition or the error text, at most 2048
    std::string message;  // its explanation, at most 2048
    int type = static_cast<int>(ErrorType::error);
    // The closing record of a drained list when messages were lost: only `dropped` counts.
    bool overflow = false;
    std::int64_t dropped = 0;

    Json to_json() const;
};

// The first `limit` characters (code points) of a text, never cut inside a UTF-8 sequence. A
// byte that starts no valid sequence counts as one character (it is replaced when written).
std::string cut_characters(std::string_view text, std::size_t limit);

class ErrorCapture {
  public:
    static constexpr std::size_t MAX_PENDING = 64;
    static constexpr std::size_t FUNCTION_CHARACTERS = 256;
    static constexpr std::size_t FILE_CHARACTERS = 512;
    static constexpr std::size_t TEXT_CHARACTERS = 2048;

    // Called from any thread.
    void capture(std::string_view function, std::string_view file, std::int64_t line, std::string_view code,
                 std::string_view message, ErrorType type);
    // The log hook's form: the log gives one text per message, the error text.
    void capture_log(LogLevel level, std::string_view text);

    // On the main thread: the pending records, then an overflow record when messages were lost.
    std::vector<CapturedError> take();

    // Hooks the capture into the platform log. The hook holds the capture by a shared pointer, so
    // a thread still inside the hook after `uninstall` never touches a destroyed capture.
    static void install(Log& log, const std::shared_ptr<ErrorCapture>& capture);
    static void uninstall(Log& log);

  private:
    std::mutex mutex_;
    std::vector<CapturedError> pending_;
    std::int64_t dropped_ = 0;
};

}  // namespace tolvane
