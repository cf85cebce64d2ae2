#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "../test_folder.h"
#include "platform/command_line.h"
#include "platform/instance_lock.h"

namespace tolvane {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(CommandLine, AnIntegerOptionIsWholeAndInItsRangeOrNothing) {
    const struct {
        const char* text;
        std::int64_t lowest, highest;
        std::optional<std::int64_t> value;
    } rows[] = {
        {"0", 0, kMax, 0},
        {"600", 0, kMax, 600},
        {"-7", kMin, kMax, -7},
        {"9223372036854775807", 0, kMax, kMax},
        {"-9223372036854775808", kMin, kMax, kMin},
        {"", 0, kMax, std::nullopt},  // an empty frame count once ran forever
        {"9223372036854775808", 0, kMax, std::nullopt},
        {"99999999999999999999", 0, kMax, std::nullopt},
        {"-1", 0, kMax, std::nullopt},
        {"11", 0, 10, std::nullopt},
        {"12x", 0, kMax, std::nullopt},
        {" 3", 0, kMax, std::nullopt},
        {"3 ", 0, kMax, std::nullopt},
        {"+3", 0, kMax, std::nullopt},
        {"1e3", 0, kMax, std::nullopt},
        {"0x10", 0, kMax, std::nullopt},
        {"-", kMin, kMax, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parse_integer_option(row.text, row.lowest, row.highest), row.value)
            << '"' << row.text << '"';
    }
}

// Two games on one folder: the second lock on it is refused for as long as the first is held,
// even inside one process, and the folder is free again once the first is gone.
TEST(UserDataLockTest, ASecondLockOnTheFolderIsRefusedWhileTheFirstIsHeld) {
    const std::filesystem::path root = fresh_test_folder();
    {
        auto first = std::make_unique<UserDataLock>(root);
        EXPECT_EQ(first->outcome(), UserDataLock::Outcome::taken);
        const UserDataLock second(root);
        EXPECT_EQ(second.outcome(), UserDataLock::Outcome::held);
        EXPECT_TRUE(second.held_elsewhere());
        EXPECT_NE(second.refusal().find(root.string()), std::string::npos);
        first.reset();
        const UserDataLock third(root);
        EXPECT_EQ(third.outcome(), UserDataLock::Outcome::taken);
        // Another folder is another lock.
        std::filesystem::create_directories(root / "other");
        EXPECT_EQ(UserDataLock(root / "other").outcome(), UserDataLock::Outcome::taken);
    }
    std::filesystem::remove_all(root);
}

// Where no lock file can be had, no lock is taken, and the refusal names the folder and the
// reason; a reader takes the lock without ever making the file.
TEST(UserDataLockTest, AFolderWithoutALockFileIsNoLock) {
    const std::filesystem::path root = fresh_test_folder();
    namespace fs = std::filesystem;
    fs::create_directories(root / "in the way" / UserDataLock::LOCK_FILE / "inner");
    std::ofstream(root / "a file") << "x";
    const struct {
        const char* name;
        fs::path folder;
        const char* reason;
    } rows[] = {
        {"a missing folder", root / "missing", "No such file"},
        {"a folder in the lock file's place", root / "in the way", "Is a directory"},
        {"a file in the folder's place", root / "a file", "Not a directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const UserDataLock lock(row.folder);
        EXPECT_EQ(lock.outcome(), UserDataLock::Outcome::unavailable);
        EXPECT_FALSE(lock.held_elsewhere());
        EXPECT_NE(lock.refusal().find(row.folder.string()), std::string::npos) << lock.refusal();
        EXPECT_NE(lock.refusal().find(row.reason), std::string::npos) << lock.refusal();
    }
    EXPECT_TRUE(fs::is_directory(root / "in the way" / UserDataLock::LOCK_FILE / "inner"));

    fs::create_directories(root / "plain");
    {
        const UserDataLock reader(root / "plain", UserDataLock::Access::read);
        EXPECT_FALSE(reader.held_elsewhere());
        EXPECT_FALSE(fs::exists(root / "plain" / UserDataLock::LOCK_FILE));
        const UserDataLock writer(root / "plain");
        EXPECT_EQ(writer.outcome(), UserDataLock::Outcome::taken);
        // A reader is refused while a game holds the folder, and holds it against a game.
        const UserDataLock refused(root / "plain", UserDataLock::Access::read);
        EXPECT_TRUE(refused.held_elsewhere());
    }
    {
        const UserDataLock reader(root / "plain", UserDataLock::Access::read);
        EXPECT_EQ(reader.outcome(), UserDataLock::Outcome::taken);
        EXPECT_TRUE(UserDataLock(root / "plain").held_elsewhere());
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace tolvane
