/*
 * Produces the pieces of a diagnostic report as text and writes a finished text to disk. The
 * functions share no state; log_parts is told how many bytes are already taken and fills what is
 * left of the limit. Both log readers go through read_tail and, when the file was cut,
 * from_first_whole_line. A log that cannot be resolved or read is left out, and the rest of the
 * report is still built.
 */
#include "services/diagnostic_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

#include "services/diagnostic_samples.h"
#include "services/session_log.h"

namespace tolvane::DiagnosticReport {

namespace {
Json pair(Vec2 size) {
    return Json::array({static_cast<std::int64_t>(size.x), static_cast<std::int64_t>(size.y)});
}

}  // namespace

Json device_record(Host& host) {
    const HostInfo& info = host.info();
    Json device = Json::object();
    device["model"] = info.device_model;
    device["os"] = info.os_name;
    device["os_version"] = info.os_version;
    device["cpu"] = info.cpu_name;
    device["cpu_count"] = info.cpu_count;
    // Two separate flags, so any other architecture name leaves both false.
    device["arm64"] = info.cpu_architecture == "arm64";
    device["arm32"] = info.cpu_architecture == "arm32";
    device["gpu"] = info.gpu_name;
    device["gpu_vendor"] = info.gpu_vendor;
    device["graphics_api"] = info.gpu_api_version;
    device["renderer"] = info.rendering_method;
    device["screen"] = pair(info.screen_size);
    device["window"] = pair(info.window_size);
    device["safe_area"] = rect_text(info.safe_area);
    device["dpi"] = info.dpi;
    device["refresh_hz"] = info.refresh_rate;
    device["locale"] = info.locale;
    device["native_file_export"] = host.save_dialog() != nullptr;
    return device;
}

std::string header(std::string_view app_name, std::string_view version, std::string_view utc,
                   const Json& device) {
    std::string text;
    text += std::string(app_name) + "测试日志\n";
    text += "Version: " + std::string(version) + "\n";
    text += "UTC: " + std::string(utc) + "\n";
    text += "Device: " + dump_sorted(device) + "\n";
    // Fixed Chinese text on the record limits: the latest 8 segments of 2 MiB, a report of at most
    // 12 MiB, older records possibly left out. The 12 repeats REPORT_BYTES by hand, so a change of
    // that constant has to be made here too.
    text += "记录上限：最近8个2 MiB分段；本报告最多12 MiB，较旧记录可能省略。\n";
    // Tells the reader that closed=false for the last session only means no normal exit was
    // recorded; the system or a forced stop may have ended it, so it does not prove a crash.
    text += "上次会话closed=false只表示未记录正常退出，可能是系统回收或强制关闭，不能单独认定崩溃。\n";
    text += "不包含存档文件、设备唯一标识或联网数据。\n";
    return text;
}

std::string_view from_first_whole_line(std::string_view tail) {
    const std::size_t line_break = tail.find('\n');
    if (line_break == std::string_view::npos) return {};
    return tail.substr(line_break + 1);
}

std::optional<Tail> read_tail(const std::filesystem::path& path, std::int64_t max_bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::int64_t size = static_cast<std::int64_t>(in.tellg());
    if (size < 0) return std::nullopt;
    Tail tail;
    // With 250 bytes and a limit of 100, take is 100, cut is true and reading starts at byte 150.
    // A negative limit counts as 0.
    const std::int64_t take = std::clamp<std::int64_t>(max_bytes, 0, size);
    tail.cut = take < size;
    in.seekg(size - take, std::ios::beg);
    tail.bytes.resize(static_cast<std::size_t>(take));
    // Fewer bytes than measured, as when the file shrinks meanwhile, fail the whole read, so the
    // result never carries zero padding.
    if (take > 0 && !in.read(tail.bytes.data(), take)) return std::nullopt;
    return tail;
}

std::string log_parts(const UserData& user_data, std::int64_t used_bytes) {
    std::vector<std::string> parts = list_parts(user_data);
    std::reverse(parts.begin(), parts.end());  // newest first
    std::vector<std::string> blocks;
    std::int64_t used = used_bytes;
    for (const auto& name : parts) {
        // With 2,000 bytes used, the newest part may take 12,582,912 - 2,000 - 524,288 =
        // 12,056,624 bytes. The block's heading is not part of this sum; it comes out of
        // ROOM_BYTES and is counted in `used` afterwards.
        const std::int64_t budget = REPORT_BYTES - used - ROOM_BYTES;
        if (budget <= 0) break;
        const auto path = user_data.resolve(std::string(DIAGNOSTICS_FOLDER) + "/" + name);
        if (!path) continue;
        const auto tail = read_tail(*path, budget);
        if (!tail) continue;  // a part that does not open is skipped
        const std::string_view bytes =
            tail->cut ? from_first_whole_line(tail->bytes) : std::string_view(tail->bytes);
        std::string block = "\n=== " + name + " ===\n";
        block += bytes;
        used += static_cast<std::int64_t>(block.size());
        blocks.push_back(std::move(block));
    }
    std::string text;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) text += *it;  // oldest first
    return text;
}

std::string platform_logs(const UserData& user_data, std::string_view main_log_name) {
    std::vector<std::string> logs;
    for (auto& name : user_data.list("logs")) {
        if (name.ends_with(".log") || name.ends_with(".txt")) logs.push_back(std::move(name));
    }
    std::sort(logs.begin(), logs.end(), std::greater<>());
    const auto main_log = std::find(logs.begin(), logs.end(), main_log_name);
    // Moves the main log to the front and keeps the others in descending order: d, c, main, a
    // becomes main, d, c, a. Without a main log the two highest names are taken.
    if (main_log != logs.end()) std::rotate(logs.begin(), main_log, main_log + 1);
    std::string text;
    for (std::size_t i = 0; i < logs.size() && i < PLATFORM_LOGS; ++i) {
        const auto path = user_data.resolve("logs/" + logs[i]);
        if (!path) continue;
        const auto tail = read_tail(*path, PLATFORM_LOG_TAIL_BYTES);
        if (!tail) continue;  // skipped, not replaced by the next file
        text += "\n=== engine / " + logs[i] + " (tail) ===\n";
        text += tail->cut ? from_first_whole_line(tail->bytes) : std::string_view(tail->bytes);
    }
    return text;
}

// An existing file is emptied on opening, so after a false result the path may hold only part of
// the text.
bool write_text_file(const std::filesystem::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t written = 0;
    // One write may take fewer bytes than offered, so the loop goes on from `written`; an
    // interrupted call is simply repeated.
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n >= 0)
            written += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even when `ok` is already false; the other way round a
    // failed write would leave the descriptor open.
    return ::close(fd) == 0 && ok;
}

}  // namespace tolvane::DiagnosticReport
