// The log file on a disk that takes no more: one warning says so, and the messages still reach
// the capture hook.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../test_folder.h"
#include "platform/log.h"

namespace tolvane {
namespace {

TEST(LogFile, AFullDiskIsToldOnceAndTheMessagesGoOn) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::filesystem::path root = fresh_test_folder();
    std::filesystem::create_directories(root / "logs");
    // Every write to /dev/full fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", root / "logs/tolvane.log");
    Log log;
    log.set_stderr_enabled(false);
    std::vector<std::string> seen;
    log.set_capture([&](LogLevel, std::string_view message) { seen.emplace_back(message); });
    ASSERT_TRUE(log.open_file(root));
    log.warning("first");
    log.warning("second");
    log.error("third");
    const std::string lost = std::string(Log::FILE_LOST) + log.file_path().string();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", lost, "second", "third"}));
    std::filesystem::remove_all(root);
}

TEST(LogFile, AWritableFileGivesNoSuchWarning) {
    const std::filesystem::path root = fresh_test_folder();
    Log log;
    log.set_stderr_enabled(false);
    std::vector<std::string> seen;
    log.set_capture([&](LogLevel, std::string_view message) { seen.emplace_back(message); });
    ASSERT_TRUE(log.open_file(root));
    log.warning("first");
    log.warning("second");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tolvane
