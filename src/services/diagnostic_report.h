#pragma once
// The diagnostic report: a text file that a tester sends back from a device. It holds a header
// with the device record, the newest log parts (within 12 MiB less 512 KiB of room, chosen newest
// first and written oldest first, each block starting at a whole line) and the tails of up to two
// of the platform's own log files from `logs/`.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/json.h"

namespace tolvane::DiagnosticReport {

inline constexpr std::int64_t REPORT_BYTES = 12 * 1024 * 1024;
inline constexpr std::int64_t ROOM_BYTES = 512 * 1024;
inline constexpr std::int64_t PLATFORM_LOG_TAIL_BYTES = 192 * 1024;
inline constexpr std::size_t PLATFORM_LOGS = 2;

// The device record: every key is written, with "" / 0 / false where the host cannot tell.
Json device_record(Host& host);

// The header lines, each ending in a line break.
std::string header(std::string_view app_name, std::string_view version, std::string_view utc,
                   const Json& device);

// The log part blocks, given the bytes the report already holds.
std::string log_parts(const UserData& user_data, std::int64_t used_bytes);

// The tails of the platform's log files, the main log file (a name in `logs/`) first.
std::string platform_logs(const UserData& user_data, std::string_view main_log_name);

// The text after the first line break, so that a block cut from a file starts at a whole line
// (empty when there is none).
std::string_view from_first_whole_line(std::string_view tail);

// The last `max_bytes` of a file and whether that is less than the whole; nullopt when the file
// does not open.
struct Tail {
    std::string bytes;
    bool cut = false;
};
std::optional<Tail> read_tail(const std::filesystem::path& path, std::int64_t max_bytes);

// Writes a text file and flushes it to the disk; false on any error.
bool write_text_file(const std::filesystem::path& path, std::string_view text);

}  // namespace tolvane::DiagnosticReport
