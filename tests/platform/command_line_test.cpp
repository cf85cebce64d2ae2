#include <gtest/gtest.h>

#include <filesystem>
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
    // A folder where no lock file can be made has nothing to share and refuses no one.
    const UserDataLock nowhere(root / "missing");
    EXPECT_EQ(nowhere.outcome(), UserDataLock::Outcome::unavailable);
    EXPECT_FALSE(nowhere.held_elsewhere());
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tolvane
