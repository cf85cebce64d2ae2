/*
 * Drives the session log from its file names up to the cap on stored parts. The name tests build
 * part names and parse them back, and the listing must follow time rather than text. The line test
 * covers one event turned into text. The rotation tests use a temporary user folder: a log opens a
 * part, takes lines up to the size limit and moves on, and opening a part removes the oldest one
 * beyond eight.
 */
#include "services/session_log.h"

#include <gtest/gtest.h>

#include "diagnostics_test_support.h"

namespace tolvane {
namespace {

using SessionLogTest = testing_support::TempUserFolder;

TEST(SessionNames, FormAndOrder) {
    const UtcTime start{2026, 1, 2, 3, 4, 5, 0};
    const std::string session = session_name(start, 1234);
    EXPECT_EQ(session, "20260102T030405_1234");
    EXPECT_EQ(part_file_name(session, 0), "session_20260102T030405_1234_000.jsonl");
    // Three digits are a minimum width, not a limit, so part 1000 gets four digits and the names
    // stop sorting as plain text.
    EXPECT_EQ(part_file_name(session, 1000), "session_20260102T030405_1234_1000.jsonl");

    const auto order = parse_part_name("session_20260102T030405_1234_007.jsonl");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->start, "20260102T030405");
    EXPECT_EQ(order->start_usec, 1234);
    EXPECT_EQ(order->part, 7);
    for (const char* foreign :
         {"session_.jsonl", "session_2026_x_001.jsonl", "session_20260102T030405_12.jsonl",
          "session_20260102T030405_12_0a1.jsonl", "notes.jsonl"}) {
        EXPECT_FALSE(parse_part_name(foreign)) << foreign;
    }
}

TEST_F(SessionLogTest, PartsAreListedInTimeOrderPastPart999AndUnpaddedMicroseconds) {
    for (const char* name :
         {"session_20260102T030405_99_1000.jsonl", "session_20260102T030405_99_999.jsonl",
          "session_20260102T030405_100_000.jsonl", "session_20260101T235959_5000_002.jsonl",
          "session_broken.jsonl", "last_session.json", "session_x.txt"}) {
        write_file(std::string("diagnostics/") + name, "{}\n");
    }
    UserData data(root_);
    // Numbers decide: 99 microseconds come before 100 and part 999 before 1000, though text order
    // would reverse both. The unparsable session_broken.jsonl is still listed, first, while the
    // .json and .txt names are left out.
    const std::vector<std::string> expected = {
        "session_broken.jsonl", "session_20260101T235959_5000_002.jsonl",
        "session_20260102T030405_99_999.jsonl", "session_20260102T030405_99_1000.jsonl",
        "session_20260102T030405_100_000.jsonl"};
    EXPECT_EQ(list_parts(data), expected);
}

TEST(EventLine, SortedCompactAndTheSizeMarkForALargeEvent) {
    const Json small = Json{{"zeta", 1}, {"alpha", Json{{"b", 2}, {"a", 1}}}};
    EXPECT_EQ(
        event_line("2026-01-02T03:04:05Z", 17, "page", small),
        R"({"data":{"alpha":{"a":1,"b":2},"zeta":1},"elapsed_ms":17,"event":"page","utc":"2026-01-02T03:04:05Z"})");

    const Json big = Json{{"blob", std::string(200 * 1024, 'q')}};
    const std::string full = dump_sorted(
        Json{{"utc", "2026-01-02T03:04:05Z"}, {"elapsed_ms", 17}, {"event", "sample"}, {"data", big}});
    const auto line = parse_json(event_line("2026-01-02T03:04:05Z", 17, "sample", big));
    ASSERT_TRUE(line);
    // event_bytes is the size of the whole line as it would have been, with its time and event
    // name, not the size of the data alone.
    EXPECT_EQ((*line)["data"], (Json{{"event_bytes", full.size()}, {"truncated", true}}));
    EXPECT_EQ((*line)["event"], "sample");

    // Invalid UTF-8 from a platform message is replaced, never a failure.
    const auto odd = parse_json(event_line("u", 0, "engine_error", Json{{"code", "bad \xFF byte"}}));
    ASSERT_TRUE(odd);
    EXPECT_EQ((*odd)["data"]["code"], "bad \xEF\xBF\xBD byte");
}

TEST_F(SessionLogTest, ALineThatWouldPassTwoMebibytesOpensTheNextPart) {
    UserData data(root_);
    ASSERT_TRUE(data.mkdir("diagnostics"));
    SessionLog log(data, "20260102T030405_10");
    ASSERT_TRUE(log.open_next_part());
    // 20 lines of 104857 bytes make 2097140, and the 12 bytes after them reach 2097152. The limit
    // itself still fits; one byte more does not.
    const std::string line(104857, 'x');
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(log.write_line(line));
    ASSERT_TRUE(log.write_line(std::string(12, 'y')));  // exactly 2097152 bytes of lines
    EXPECT_EQ(log.part_name(), "session_20260102T030405_10_000.jsonl");
    EXPECT_EQ(log.part_bytes(), 2097152);
    ASSERT_TRUE(log.write_line("z"));
    EXPECT_EQ(log.part_name(), "session_20260102T030405_10_001.jsonl");
    log.close();
    // The count leaves out line ends, so the file is 21 bytes larger than part_bytes reported: one
    // newline for each of its 21 lines.
    EXPECT_EQ(read_file("diagnostics/session_20260102T030405_10_000.jsonl").size(), 2097152u + 21);
    EXPECT_EQ(read_file("diagnostics/session_20260102T030405_10_001.jsonl"), "z\n");
}

TEST_F(SessionLogTest, TheNinthPartDeletesTheOldestOfAnyButNeverTheCurrentOne) {
    // Eight parts of an earlier session, then this session's first part.
    for (int i = 0; i < 8; ++i) write_file("diagnostics/" + part_file_name("20251231T220000_77", i), "old\n");
    UserData data(root_);
    SessionLog log(data, "20260102T030405_10");
    ASSERT_TRUE(log.open_next_part());
    auto parts = list_parts(data);
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts.front(), part_file_name("20251231T220000_77", 1));
    EXPECT_EQ(parts.back(), log.part_name());
    // The loop starts with seven old parts and this session's 000. Seven openings push out the old
    // ones, and the eighth deletes the session's own 000.
    for (int i = 1; i < 9; ++i) {
        ASSERT_TRUE(log.open_next_part());
        parts = list_parts(data);
        EXPECT_EQ(parts.size(), 8u);
        EXPECT_EQ(parts.back(), log.part_name());
    }
    // Only this session is left: parts 001 .. 008.
    EXPECT_EQ(parts.front(), part_file_name("20260102T030405_10", 1));

    // A session whose clock stands before all others: its part sorts first and is kept.
    SessionLog early(data, "20200101T000000_5");
    ASSERT_TRUE(early.open_next_part());
    parts = list_parts(data);
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts.front(), early.part_name());
    // The 2020 part is the oldest by name, so the deletion falls on the next one, 001, which
    // leaves 002 in second place.
    EXPECT_EQ(parts[1], part_file_name("20260102T030405_10", 2));
}

TEST_F(SessionLogTest, APartThatCannotOpenStopsTheWriting) {
    UserData data(root_);
    ASSERT_TRUE(data.mkdir("diagnostics"));
    // The folder is made before the hook is set, so the open is the step that fails. With no part
    // open, write_line then reports false too.
    data.set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::open; });
    SessionLog log(data, "20260102T030405_10");
    EXPECT_FALSE(log.open_next_part());
    EXPECT_FALSE(log.write_line("lost"));
    EXPECT_TRUE(list_parts(data).empty());
}

}  // namespace
}  // namespace tolvane
