/*
 * Writes the session log as a chain of numbered part files. An event becomes one bounded JSON
 * line, and write_line appends it to the open part or moves on to a new one when the size limit
 * would be passed. Opening a part prunes the oldest ones, whose order comes from their parsed
 * names. The first part must be opened with open_next_part, as write_line refuses while none is
 * open.
 */
#include "services/session_log.h"

#include <algorithm>
#include <cstdio>

namespace tolvane {

namespace {
constexpr std::size_t LINE_BYTES = 128 * 1024;
constexpr std::string_view PART_PREFIX = "session_";
constexpr std::string_view PART_SUFFIX = ".jsonl";

std::string folder_path(std::string_view name) {
    return std::string(DIAGNOSTICS_FOLDER) + "/" + std::string(name);
}

bool is_part_file(std::string_view name) {
    // The strict comparison demands at least one character between prefix and suffix, so the two
    // can't overlap and parse_part_name can strip both.
    return name.size() > PART_PREFIX.size() + PART_SUFFIX.size() && name.starts_with(PART_PREFIX) &&
           name.ends_with(PART_SUFFIX);
}

std::optional<std::int64_t> parse_count(std::string_view digits) {
    // Eighteen digits stay below the 64-bit maximum of about 9.2e18, so the loop can't overflow.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

std::string dump_sorted(const Json& value) {
    // nlohmann::json keeps its objects sorted by key.
    const nlohmann::json sorted = value;
    // Without the replace handler, dump would throw on invalid UTF-8.
    return sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string session_name(const UtcTime& start, std::int64_t start_usec) {
    return format_utc(start, true) + "_" + std::to_string(start_usec);
}

std::string part_file_name(std::string_view session, std::int64_t part) {
    char number[24];
    // Three digits are a minimum width: part 7 gives "_007", part 1000 gives "_1000".
    std::snprintf(number, sizeof number, "_%03lld", static_cast<long long>(part));
    return std::string(PART_PREFIX) + std::string(session) + number + std::string(PART_SUFFIX);
}

std::optional<PartOrder> parse_part_name(std::string_view name) {
    if (!is_part_file(name)) return std::nullopt;
    name.remove_prefix(PART_PREFIX.size());
    name.remove_suffix(PART_SUFFIX.size());
    // YYYYMMDDTHHMMSS _ usec _ part
    constexpr std::size_t STAMP = 15;
    // The shortest tail is "_0_0", four characters; testing the size first keeps both index reads
    // in range.
    if (name.size() < STAMP + 4 || name[8] != 'T' || name[STAMP] != '_') return std::nullopt;
    const std::string_view stamp = name.substr(0, STAMP);
    // Only digits are checked, not whether they form a real date or time.
    if (!parse_count(stamp.substr(0, 8)) || !parse_count(stamp.substr(9))) return std::nullopt;
    const std::string_view rest = name.substr(STAMP + 1);
    // For the tail "_1500_007" the rest is "1500_007", giving 1500 microseconds and part 7. A
    // further underscore would land in the part text and fail its parse.
    const std::size_t split = rest.find('_');
    if (split == std::string_view::npos) return std::nullopt;
    const auto usec = parse_count(rest.substr(0, split));
    const auto part = parse_count(rest.substr(split + 1));
    if (!usec || !part) return std::nullopt;
    return PartOrder{std::string(stamp), *usec, *part};
}

std::vector<std::string> list_parts(const UserData& user_data) {
    std::vector<std::string> parts;
    for (auto& name : user_data.list(DIAGNOSTICS_FOLDER)) {
        if (is_part_file(name)) parts.push_back(std::move(name));
    }
    // list() gives name order, which stable_sort keeps among the unreadable names.
    std::stable_sort(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
        const auto order_a = parse_part_name(a);
        const auto order_b = parse_part_name(b);
        // An unreadable name sorts before a readable one; two unreadable names compare equal, as a
        // strict weak ordering requires.
        if (!order_a || !order_b) return !order_a && order_b;
        return *order_a < *order_b;
    });
    return parts;
}

std::string event_line(std::string_view utc, std::int64_t elapsed_ms, std::string_view event,
                       const Json& data) {
    Json record = Json::object();
    record["utc"] = utc;
    record["elapsed_ms"] = elapsed_ms;
    record["event"] = event;
    record["data"] = data.is_null() ? Json::object() : data;
    std::string line = dump_sorted(record);
    // A line of exactly 131072 bytes is still kept whole.
    if (line.size() > LINE_BYTES) {
        // Taken before the data is replaced, so the mark reports the size of the whole original
        // line.
        const auto full_bytes = static_cast<std::int64_t>(line.size());
        record["data"] = Json{{"truncated", true}, {"event_bytes", full_bytes}};
        line = dump_sorted(record);
    }
    return line;
}

SessionLog::SessionLog(const UserData& user_data, std::string session)
    : user_data_(user_data), session_(std::move(session)) {}

bool SessionLog::open_next_part() {
    close();
    part_name_ = part_file_name(session_, next_part_);
    // The number advances even if the open below fails, so a later call tries a new name.
    ++next_part_;
    part_bytes_ = 0;
    file_ = user_data_.open(folder_path(part_name_));
    if (!is_open()) {
        file_.reset();
        return false;
    }
    // Pruning follows the open so that the new part is already counted on disk.
    prune();
    return true;
}

void SessionLog::prune() {
    // The part being written counts among the eight but is never deleted: when it is the oldest
    // (a clock set back), the next oldest goes instead, so the disk never holds more than eight.
    std::vector<std::string> parts = list_parts(user_data_);
    std::size_t on_disk = parts.size();
    for (const auto& name : parts) {
        if (on_disk <= KEPT_PARTS) break;
        if (name == part_name_) continue;
        // A failed removal doesn't lower the count, so the next oldest part is tried in its place.
        if (user_data_.remove(folder_path(name))) --on_disk;
    }
}

bool SessionLog::write_line(std::string_view line) {
    if (!is_open()) return false;
    const auto bytes = static_cast<std::int64_t>(line.size());
    // An empty part takes a line of any length, which avoids leaving an empty file behind.
    // Otherwise, with 2097000 bytes written, a line of 200 would pass 2097152 and goes to a new
    // part.
    if (part_bytes_ > 0 && part_bytes_ + bytes > PART_BYTES) {
        if (!open_next_part()) return false;
    }
    std::string text(line);
    // Joined to the line so that both go out in one write.
    text.push_back('\n');
    // The file has no buffer of its own: each line reaches the system as it is written, so a
    // crash loses nothing already logged.
    if (!file_->write(text)) return false;
    // Counted only after a successful write.
    part_bytes_ += bytes;
    return true;
}

void SessionLog::close() {
    if (file_) {
        if (file_->is_open()) {
            file_->flush();
            file_->close();
        }
        // With the file dropped, a second call does nothing; the part's name and byte count remain
        // readable.
        file_.reset();
    }
}

}  // namespace tolvane
