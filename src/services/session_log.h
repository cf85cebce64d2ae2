#pragma once
// The files of the diagnostic session log in the user-data folder `diagnostics/`: the parts of
// JSON lines ("session_" + session name + "_%03d.jsonl"), their names and order, the 128 KiB
// rule for one line, the 2 MiB rule for one part and the pruning to the newest parts of all
// sessions. Everything the log writes is compact JSON with the keys of every object sorted.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"

namespace tolvane {

inline constexpr std::string_view DIAGNOSTICS_FOLDER = "diagnostics";

// Compact JSON with sorted keys; invalid UTF-8 inside strings is replaced.
std::string dump_sorted(const Json& value);

// The session name: UTC start date and time in the form YYYYMMDDTHHMMSS, "_", and the
// microseconds since the app started.
std::string session_name(const UtcTime& start, std::int64_t start_usec);
std::string part_file_name(std::string_view session, std::int64_t part);

// Where a part stands in time, read from its name. Part numbers pass 999 and the microseconds
// are not padded, so ordering by raw name would put part 1000 before part 999; the parsed key
// keeps time order.
struct PartOrder {
    std::string start;  // YYYYMMDDTHHMMSS
    std::int64_t start_usec = 0;
    std::int64_t part = 0;
    auto operator<=>(const PartOrder&) const = default;
};
std::optional<PartOrder> parse_part_name(std::string_view name);

// The part files of `diagnostics/`, oldest first. Files that begin with "session_" and end in
// ".jsonl" but carry no readable time come first, in name order: they are the first pruned.
std::vector<std::string> list_parts(const UserData& user_data);

// One line of the log (without its line break): {data, elapsed_ms, event, utc}. A line longer
// than 128 KiB keeps, in place of its data, the mark `truncated` with the full line's size.
std::string event_line(std::string_view utc, std::int64_t elapsed_ms, std::string_view event,
                       const Json& data);

class SessionLog {
  public:
    static constexpr std::int64_t PART_BYTES = 2 * 1024 * 1024;
    static constexpr std::size_t KEPT_PARTS = 8;

    SessionLog(const UserData& user_data, std::string session);

    // Closes the current part, opens the next one (replacing a file of that name) and prunes the
    // oldest parts of all sessions beyond the newest eight, never the part just opened. False
    // when the part could not be opened: nothing more is written.
    bool open_next_part();

    // Appends one line and its line break, first opening a new part when the line would take
    // the current one past 2 MiB (the line breaks are not counted). False when no part is open
    // or the write failed.
    bool write_line(std::string_view line);

    void close();

    bool is_open() const { return file_ && file_->is_open(); }
    // The file name of the current part ("" before the first).
    const std::string& part_name() const { return part_name_; }
    std::int64_t part_bytes() const { return part_bytes_; }
    const std::string& session() const { return session_; }

  private:
    void prune();

    const UserData& user_data_;
    std::string session_;
    std::int64_t next_part_ = 0;
    std::string part_name_;
    std::int64_t part_bytes_ = 0;
    std::optional<UserFile> file_;
};

}  // namespace tolvane
