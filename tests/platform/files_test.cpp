#include <gtest/gtest.h>

#include <filesystem>

#include "../test_folder.h"
#include "platform/files.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, named after the test and the process.
class UserDataTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = fresh_test_folder(); }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(UserDataTest, DurableReplaceLeavesOldOrNewUnderAFailureAtEachStep) {
    const FileStep steps[] = {FileStep::open,  FileStep::write,  FileStep::flush,      FileStep::sync,
                              FileStep::close, FileStep::rename, FileStep::sync_folder};
    for (FileStep failing : steps) {
        UserData data(root_);
        ASSERT_TRUE(data.durable_replace("save.json", "old"));
        data.set_fault_hook([failing](FileStep step, std::string_view) { return step == failing; });
        const bool replaced = data.durable_replace("save.json", "new");
        const auto text = data.read_text("save.json");
        ASSERT_TRUE(text) << static_cast<int>(failing);
        if (failing == FileStep::sync_folder) {
            // The rename went through; only its durability is in doubt, and the caller hears so.
            EXPECT_FALSE(replaced);
            EXPECT_EQ(*text, "new");
        } else {
            EXPECT_FALSE(replaced) << static_cast<int>(failing);
            EXPECT_EQ(*text, "old") << static_cast<int>(failing);
        }
        // No staging file is left behind.
        for (const auto& name : data.list("")) EXPECT_EQ(name.find("tmp"), std::string::npos) << name;
    }
}

TEST_F(UserDataTest, FileOperations) {
    UserData data(root_);
    ASSERT_TRUE(data.mkdir("diagnostics/parts"));
    {
        auto file = data.open("diagnostics/a.jsonl");
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->write("one\n"));
        EXPECT_TRUE(file->flush());
    }
    {
        auto file = data.open("diagnostics/a.jsonl", true);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->write("two\n"));
    }
    EXPECT_EQ(data.read_text("diagnostics/a.jsonl").value_or(""), "one\ntwo\n");
    EXPECT_EQ(data.file_size("diagnostics/a.jsonl").value_or(-1), 8);
    EXPECT_TRUE(data.rename("diagnostics/a.jsonl", "diagnostics/b.jsonl"));
    EXPECT_EQ(data.list("diagnostics"), (std::vector<std::string>{"b.jsonl", "parts"}));
    EXPECT_TRUE(data.remove("diagnostics/b.jsonl"));
    EXPECT_FALSE(data.exists("diagnostics/b.jsonl"));
    EXPECT_TRUE(data.remove("diagnostics/never-there"));
    EXPECT_TRUE(data.list("no-such-folder").empty());
}

TEST_F(UserDataTest, PathsCannotLeaveTheirRoot) {
    UserData data(root_ / "inner");
    ASSERT_TRUE(fs::create_directories(root_ / "inner"));
    for (const char* bad : {"../escape.txt", "/etc/passwd", "a/../../b", ""}) {
        EXPECT_FALSE(data.open(bad)) << bad;
        EXPECT_FALSE(data.read_text(bad)) << bad;
        EXPECT_FALSE(data.durable_replace(bad, "x")) << bad;
    }
    EXPECT_FALSE(fs::exists(root_ / "escape.txt"));
    ContentFiles content(root_);
    EXPECT_FALSE(content.read_text("../x"));
    EXPECT_TRUE(is_safe_relative_path("data/flight.json"));
    EXPECT_TRUE(is_safe_relative_path("a/./b..c"));
}

TEST(ContentFiles, ReadsThePackagedFont) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    const auto font = content.find_font("assets/fonts/GameFont");
    ASSERT_TRUE(font);
    EXPECT_TRUE(fs::is_regular_file(*font));
    EXPECT_FALSE(content.exists("assets/fonts"));  // a folder is no packaged item
}

}  // namespace
}  // namespace tolvane
