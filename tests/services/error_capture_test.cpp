/*
 * Checks how errors are trimmed, stored and drained. Texts are cut by character count, records
 * gather in the capture from direct calls or from a log it is installed on, and take() hands them
 * over and leaves the capture empty. Beyond 64 records only a count is kept, delivered as one
 * extra record at the end.
 */
#include "services/error_capture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tolvane {
namespace {

TEST(CutCharacters, CountsCodePointsAndNeverSplitsASequence) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    // The limit counts characters while std::string holds bytes, so a result can be longer than
    // its limit: the second case keeps 2 characters in 6 bytes.
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"日志写入", 2, "日志"},                         // three bytes a character
        {"a\xF0\x9F\x9A\x80z", 2, "a\xF0\x9F\x9A\x80"},  // a four-byte character stays whole
        {"ab", 5, "ab"},
        {"\xFF\xFEok", 3, "\xFF\xFEo"},  // stray bytes count one each
        {"\xE6\x97x", 2, "\xE6\x97"},    // a broken sequence is two stray bytes
        {"", 4, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cut_characters(c.text, c.limit), c.expected) << c.text;
}

TEST(ErrorCapture, CutsTheTextsOfARecord) {
    ErrorCapture capture;
    const std::string long_text(3000, 'x');
    std::string wide;
    // Each of these characters takes three bytes, so the byte sizes below show that the limits are
    // in characters: 600 are cut to 512 (1536 bytes), and the 2400 of the message to 2048 (6144
    // bytes).
    for (int i = 0; i < 600; ++i) wide += "界";
    capture.capture(long_text, wide, 42, long_text, wide + wide + wide + wide, ErrorType::shader_error);
    const auto records = capture.take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].function.size(), 256u);
    EXPECT_EQ(records[0].file.size(), 512u * 3);
    EXPECT_EQ(records[0].code.size(), 2048u);
    EXPECT_EQ(records[0].message.size(), 2048u * 3);
    const Json record = records[0].to_json();
    EXPECT_EQ(record["line"], 42);
    EXPECT_EQ(record["type"], 3);
    EXPECT_TRUE(capture.take().empty());
}

TEST(ErrorCapture, SeventyErrorsFromFourThreadsKeepSixtyFourAndCountTheRest) {
    ErrorCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&capture, t] {
            const int count = t < 2 ? 18 : 17;  // 70 in all
            for (int i = 0; i < count; ++i)
                capture.capture_log(LogLevel::error, "thread " + std::to_string(t));
        });
    }
    // Every thread must finish before the drain, or late errors would miss it and the totals would
    // vary.
    for (auto& thread : threads) thread.join();
    const auto records = capture.take();
    ASSERT_EQ(records.size(), 65u);
    // Only properties shared by all records are checked, because the order in which the threads'
    // errors arrive is not fixed.
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_FALSE(records[i].overflow);
        EXPECT_EQ(records[i].type, static_cast<int>(ErrorType::error));
    }
    const Json overflow = records[64].to_json();
    EXPECT_EQ(overflow["type"], "overflow");
    // 18 + 18 + 17 + 17 = 70 errors, less the 64 kept.
    EXPECT_EQ(overflow["dropped"], 6);
    // The count starts again after the drain.
    capture.capture_log(LogLevel::warning, "later");
    const auto later = capture.take();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].code, "later");
    EXPECT_EQ(later[0].type, static_cast<int>(ErrorType::warning));
}

TEST(ErrorCapture, HooksIntoTheLogForErrorsAndWarningsOnly) {
    Log log;
    log.set_stderr_enabled(false);
    // The test holds its own reference, so the records can still be taken after uninstall.
    auto capture = std::make_shared<ErrorCapture>();
    ErrorCapture::install(log, capture);
    log.info("ordinary message");
    log.warning("texture missing");
    log.error("render target lost");
    ErrorCapture::uninstall(log);
    log.error("after removal");
    const auto records = capture->take();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, "texture missing");
    EXPECT_EQ(records[1].code, "render target lost");
}

}  // namespace
}  // namespace tolvane
