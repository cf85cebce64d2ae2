/*
 * Checks the pieces of text that make up a diagnostic report: the device record, the header, the
 * recorded log parts and the platform log tails, and then the writing of a report to disk. The
 * tests that need files first lay them out below the fixture's root_, then open UserData over that
 * folder and compare the returned text. Log parts are chosen from the newest back until the byte
 * budget is spent, yet printed oldest first. Text that has to be shortened loses its beginning and
 * starts again at a whole line.
 */
#include "services/diagnostic_report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "diagnostics_test_support.h"
#include "services/session_log.h"

namespace tolvane {
namespace {

using DiagnosticReportTest = testing_support::TempUserFolder;

std::string numbered_lines(const std::string& tag, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "{\"%s\":%03d}\n", tag.c_str(), i);
        text += line;
    }
    return text;
}

TEST(DeviceRecord, EveryKeyIsWrittenEvenWhenTheHostCannotTell) {
    Host host;
    const Json device = DiagnosticReport::device_record(host);
    const char* keys[] = {
        "model",  "os",        "os_version", "cpu",          "cpu_count", "arm64",
        "arm32",  "gpu",       "gpu_vendor", "graphics_api", "renderer",  "screen",
        "window", "safe_area", "dpi",        "refresh_hz",   "locale",    "native_file_export"};
    // Together with the loop below this fixes the exact key set: a missing key fails there, an
    // additional one fails the count.
    EXPECT_EQ(device.size(), std::size(keys));
    for (const char* key : keys) EXPECT_TRUE(device.contains(key)) << key;
    // What the host cannot tell is written as an empty or zero value of the key's usual type, not
    // as null.
    EXPECT_EQ(device["model"], "");
    EXPECT_EQ(device["cpu_count"], 0);
    EXPECT_EQ(device["screen"], Json::array({0, 0}));
    EXPECT_EQ(device["native_file_export"], false);

    host.info().cpu_architecture = "arm64";
    host.info().window_size = {1080, 2340};
    host.info().safe_area = Rect2(0, 96, 1080, 2200);
    const Json phone = DiagnosticReport::device_record(host);
    // Both flags follow from the cpu_architecture text set above.
    EXPECT_EQ(phone["arm64"], true);
    EXPECT_EQ(phone["arm32"], false);
    EXPECT_EQ(phone["window"], Json::array({1080, 2340}));
    EXPECT_EQ(phone["safe_area"], "(0, 96, 1080, 2200)");
}

TEST(ReportHeader, FixedLines) {
    const std::string header =
        DiagnosticReport::header("Tolvane", "0.1.0", "2026-01-02T03:04:05Z", Json{{"os", "Linux"}});
    // The Chinese lines state the limits to the reader: the latest eight segments of 2 MiB, and at
    // most 12 MiB a report. Eight full segments are 16 MiB, hence the remark that older records
    // may be left out. A change of either limit has to reach this text too.
    EXPECT_EQ(header,
              "Tolvane测试日志\nVersion: 0.1.0\nUTC: 2026-01-02T03:04:05Z\nDevice: {\"os\":\"Linux\"}\n"
              "记录上限：最近8个2 MiB分段；本报告最多12 MiB，较旧记录可能省略。\n"
              "上次会话closed=false只表示未记录正常退出，可能是系统回收或强制关闭，不能单独认定崩溃。\n"
              "不包含存档文件、设备唯一标识或联网数据。\n");
}

TEST_F(DiagnosticReportTest, PartsThatFitAreWholeAndWrittenOldestFirst) {
    const std::string first = part_file_name("20260102T030405_10", 0);
    const std::string second = part_file_name("20260102T030405_10", 1);
    // The later part is written first, so the expected order must come from the names and not from
    // the order of creation.
    write_file("diagnostics/" + second, "{\"b\":1}\n");
    write_file("diagnostics/" + first, "{\"a\":1}\n");
    UserData data(root_);
    EXPECT_EQ(DiagnosticReport::log_parts(data, 500),
              "\n=== " + first + " ===\n{\"a\":1}\n\n=== " + second + " ===\n{\"b\":1}\n");
}

TEST_F(DiagnosticReportTest, ThePartThatDoesNotFitStartsAtAWholeLineWithinItsBudget) {
    const std::string oldest = part_file_name("20260102T030405_10", 0);
    const std::string middle = part_file_name("20260102T030405_10", 1);
    const std::string newest = part_file_name("20260102T030405_10", 2);
    write_file("diagnostics/" + oldest, numbered_lines("oldest", 5));
    const std::string middle_text = numbered_lines("middle", 40);  // 15 bytes a line
    // 40 lines of 15 bytes are 600 bytes, more than the whole budget of 400, so this part has to
    // be cut.
    write_file("diagnostics/" + middle, middle_text);
    write_file("diagnostics/" + newest, numbered_lines("newest", 4));
    UserData data(root_);

    // Leave 400 bytes of budget for the parts.
    const std::int64_t used = DiagnosticReport::REPORT_BYTES - DiagnosticReport::ROOM_BYTES - 400;
    const std::string text = DiagnosticReport::log_parts(data, used);
    const std::string newest_block = "\n=== " + newest + " ===\n" + numbered_lines("newest", 4);
    // The lengths below are subtractions that hold only if the newest block stands whole at the
    // end, so the test stops here otherwise.
    ASSERT_TRUE(text.ends_with(newest_block));
    EXPECT_EQ(text.find(oldest), std::string::npos);

    // The middle part had 400 - (newest block) bytes; its block starts at a whole line.
    const std::int64_t budget = 400 - static_cast<std::int64_t>(newest_block.size());
    const std::string middle_head = "\n=== " + middle + " ===\n";
    ASSERT_TRUE(text.starts_with(middle_head));
    const std::string kept =
        text.substr(middle_head.size(), text.size() - middle_head.size() - newest_block.size());
    // Being a suffix shows that the latest lines were kept, unchanged and without gaps.
    EXPECT_TRUE(middle_text.ends_with(kept));
    EXPECT_TRUE(kept.starts_with("{\"middle\":"));
    EXPECT_LE(static_cast<std::int64_t>(kept.size()), budget);
    // With the bound above, this leaves one possible length: the largest multiple of 15 within the
    // budget. A budget of 290 would give 285. The part's own heading is not counted in it.
    EXPECT_GT(static_cast<std::int64_t>(kept.size()), budget - 15);

    // With no budget left, no part is taken.
    EXPECT_EQ(
        DiagnosticReport::log_parts(data, DiagnosticReport::REPORT_BYTES - DiagnosticReport::ROOM_BYTES), "");
}

TEST_F(DiagnosticReportTest, PlatformLogTailsMainLogFirstAndUnopenedOnesSkipped) {
    write_file("logs/a.log", "a\n");
    write_file("logs/b.txt", "b\n");
    write_file("logs/c.log", "c\n");
    write_file("logs/notes.md", "not a log\n");
    UserData data(root_);
    // Without the main log file: the two highest names.
    EXPECT_EQ(DiagnosticReport::platform_logs(data, "tolvane.log"),
              "\n=== engine / c.log (tail) ===\nc\n\n=== engine / b.txt (tail) ===\nb\n");

    // The main log comes first; a long one is cut to a whole line within 192 KiB.
    std::string long_log;
    while (long_log.size() < 300 * 1024) long_log += "WARNING: a line of the platform log\n";
    // A line is 36 bytes, so the limit of 196608 falls inside one: 5461 lines make 196596 bytes
    // and leave 12 over.
    write_file("logs/tolvane.log", long_log);
    const std::string text = DiagnosticReport::platform_logs(data, "tolvane.log");
    const std::string head = "\n=== engine / tolvane.log (tail) ===\n";
    ASSERT_TRUE(text.starts_with(head));
    const std::string tail = text.substr(head.size(), text.find("\n=== engine / c.log") - head.size());
    EXPECT_TRUE(tail.starts_with("WARNING: a line"));
    EXPECT_TRUE(long_log.ends_with(tail));
    EXPECT_LE(tail.size(), 196608u);
    // The main log takes one of the two places, so b.txt, listed before, drops out.
    EXPECT_TRUE(text.ends_with("\n=== engine / c.log (tail) ===\nc\n"));

    // A log that does not open is skipped, not replaced by the next one.
    std::filesystem::create_symlink(root_ / "logs/missing-target", root_ / "logs/z.log");
    // z.log ranks highest by name and uses up a place although its target is missing, so c.log
    // does not move up. With "gone.log" as the main name, tolvane.log is picked by its name alone.
    EXPECT_EQ(DiagnosticReport::platform_logs(data, "gone.log"),
              "\n=== engine / tolvane.log (tail) ===\n" + tail);
}

TEST_F(DiagnosticReportTest, WriteTextFileReportsFailure) {
    EXPECT_TRUE(DiagnosticReport::write_text_file(root_ / "report.txt", "report\n"));
    EXPECT_EQ(read_file("report.txt"), "report\n");
    // The missing parent folder is not created; the write reports false instead.
    EXPECT_FALSE(DiagnosticReport::write_text_file(root_ / "no-such-folder/report.txt", "report\n"));
}

}  // namespace
}  // namespace tolvane
