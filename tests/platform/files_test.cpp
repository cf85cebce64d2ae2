/*
 * Checks reading and writing below a user data root and a content root, using real files in a
 * folder made for each test. Fault hooks stand in for failures a test can't easily cause: a hook
 * sees each step before its result counts, and returning true fails that step. The tests pin what
 * a caller may rely on after a failure: the old or the new text but no mixture, a reason for a
 * failed read, and one warning per folder object. The last test reads the packaged content
 * instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "../test_folder.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/log.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, named after the test and the process.
class UserDataTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = fresh_test_folder(); }
    // The fixture runs this even when an ASSERT has ended the test early, so a failed test leaves
    // no folder behind.
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

// Each round writes "old" without a fault, then fails one step while replacing it with "new".
// Before the rename has happened a failure must leave "old"; after it the file holds "new",
// whatever the call returns.
TEST_F(UserDataTest, DurableReplaceLeavesOldOrNewUnderAFailureAtEachStep) {
    const FileStep steps[] = {FileStep::open,  FileStep::write,  FileStep::flush,      FileStep::sync,
                              FileStep::close, FileStep::rename, FileStep::sync_folder};
    for (FileStep failing : steps) {
        // A new object each round starts without the last round's hook, so the write of "old" can
        // succeed and reset the file.
        UserData data(root_);
        ASSERT_TRUE(data.durable_replace("save.json", "old"));
        data.set_fault_hook([failing](FileStep step, std::string_view) { return step == failing; });
        const bool replaced = data.durable_replace("save.json", "new");
        // The hook fails a single step and none of those listed is the read, so this shows what is
        // really on disk.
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
        // The block closes the file before it is opened again below, so the append starts from
        // finished contents.
        auto file = data.open("diagnostics/a.jsonl");
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->write("one\n"));
        EXPECT_TRUE(file->flush());
    }
    {
        // The second argument asks for appending: the four bytes of "two\n" must follow those of
        // "one\n", which gives the size of 8 checked below.
        auto file = data.open("diagnostics/a.jsonl", true);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->write("two\n"));
    }
    EXPECT_EQ(data.read_text("diagnostics/a.jsonl").value_or(""), "one\ntwo\n");
    EXPECT_EQ(data.file_size("diagnostics/a.jsonl").value_or(-1), 8);
    EXPECT_TRUE(data.rename("diagnostics/a.jsonl", "diagnostics/b.jsonl"));
    // The list holds bare names, files and folders together, in this order.
    EXPECT_EQ(data.list("diagnostics"), (std::vector<std::string>{"b.jsonl", "parts"}));
    EXPECT_TRUE(data.remove("diagnostics/b.jsonl"));
    EXPECT_FALSE(data.exists("diagnostics/b.jsonl"));
    // Removing what is not there counts as success, and listing a missing folder gives an empty
    // list, so callers need not check first.
    EXPECT_TRUE(data.remove("diagnostics/never-there"));
    EXPECT_TRUE(data.list("no-such-folder").empty());
}

TEST_F(UserDataTest, PathsCannotLeaveTheirRoot) {
    // The root is one level below the test's own folder, so "../escape.txt" would land in a folder
    // that exists and can be written. Only the path check can then refuse it, and a file that got
    // out would be found below.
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
    // Single dots and dots inside a name are allowed; it is a ".." part that is refused.
    EXPECT_TRUE(is_safe_relative_path("a/./b..c"));
}

// A read that fails is a failed read with its reason, never an exception: a folder where the file
// should be, a pipe, a disk error, a file over the caller's limit. Both roots read alike.
TEST_F(UserDataTest, AReadThatFailsReturnsItsReason) {
    fs::create_directories(root_ / "a_folder.json" / "inner");
    std::ofstream(root_ / "good.json") << "{}";
    std::ofstream(root_ / "big.json") << std::string(100, 'x');
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
    // that did not look at the file's kind first could hang the test.
    ASSERT_EQ(::mkfifo((root_ / "pipe.json").c_str(), 0644), 0);
    // The limit is inclusive: the 100 bytes of big.json pass at 100 and fail at 99. The disk error
    // and the good file use the same file, so the hook alone makes the difference.
    const struct {
        const char* name;
        std::string_view file;
        std::uint64_t limit;
        bool fault;  // the hook fails the read
        ReadFailure failure;
    } rows[] = {
        {"a folder", "a_folder.json", NO_SIZE_LIMIT, false, ReadFailure::not_a_file},
        {"a pipe", "pipe.json", NO_SIZE_LIMIT, false, ReadFailure::not_a_file},
        {"missing", "none.json", NO_SIZE_LIMIT, false, ReadFailure::missing},
        {"missing folder", "none/x.json", NO_SIZE_LIMIT, false, ReadFailure::missing},
        {"outside the root", "../x.json", NO_SIZE_LIMIT, false, ReadFailure::unsafe_path},
        {"a disk error", "good.json", NO_SIZE_LIMIT, true, ReadFailure::io_error},
        {"over the limit", "big.json", 99, false, ReadFailure::too_large},
        {"at the limit", "big.json", 100, false, ReadFailure::none},
        {"a good file", "good.json", NO_SIZE_LIMIT, false, ReadFailure::none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The hook matches on the relative path as the caller gave it, and fails just the read
        // step of this row's file.
        const FileFaultHook hook = [&row](FileStep step, std::string_view relative) {
            return row.fault && step == FileStep::read && relative == row.file;
        };
        UserData data(root_);
        data.set_fault_hook(hook);
        ContentFiles content(root_);
        content.set_fault_hook(hook);
        for (const FileText& read : {data.read(row.file, row.limit), content.read(row.file, row.limit)}) {
            EXPECT_EQ(read.failure, row.failure);
            // The text is present exactly when there is no failure, so a caller may test either
            // one.
            EXPECT_EQ(read.text.has_value(), row.failure == ReadFailure::none);
        }
        EXPECT_EQ(data.read_text(row.file).has_value(), content.read_text(row.file).has_value());
        // The calls below pass no limit, so big.json would be read in full; that is why the row
        // over the limit is left out.
        if (row.failure != ReadFailure::none && row.failure != ReadFailure::too_large) {
            EXPECT_FALSE(data.read_text(row.file));
            EXPECT_FALSE(content.read_bytes(row.file));
            EXPECT_FALSE(content.load_image(row.file));
        }
    }
    // The image and font loaders that take a path read the same way.
    EXPECT_FALSE(load_image_file(root_ / "a_folder.json"));
    EXPECT_FALSE(FontFace::open(root_ / "a_folder.json"));
    EXPECT_FALSE(FontFace::open(root_ / "pipe.json"));
}

TEST_F(UserDataTest, AFolderThatRefusesWritesIsLoggedOnceAtTheFirstFailure) {
    Log log;
    log.set_stderr_enabled(false);
    std::mutex mutex;
    std::vector<std::string> warnings;
    // The message is only a view, so it is copied into the vector to stay readable after the
    // callback returns.
    log.set_capture([&](LogLevel level, std::string_view message) {
        std::lock_guard lock(mutex);
        if (level == LogLevel::warning) warnings.emplace_back(message);
    });
    UserData data(root_);
    data.set_log(&log);
    ASSERT_TRUE(data.durable_replace("fine.json", "{}"));
    EXPECT_TRUE(data.remove("never-there"));
    EXPECT_TRUE(data.read_text("fine.json"));
    EXPECT_FALSE(data.read_text("missing.json"));
    EXPECT_TRUE(warnings.empty());  // reads and successes say nothing

    // A real refusal: a file in a folder that does not exist.
    EXPECT_FALSE(data.open("no-folder/file.json"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("refuses writes"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("no-folder/file.json"), std::string::npos) << warnings[0];
    // Later failures of any step stay quiet.
    data.set_fault_hook([](FileStep step, std::string_view) { return step != FileStep::read; });
    EXPECT_FALSE(data.durable_replace("fine.json", "[]"));
    EXPECT_FALSE(data.mkdir("more"));
    EXPECT_FALSE(data.rename("fine.json", "other.json"));
    EXPECT_EQ(warnings.size(), 1u);

    // Each folder object speaks for itself, and an injected failure counts as one.
    UserData other(root_);
    other.set_log(&log);
    other.set_fault_hook([](FileStep step, std::string_view) { return step == FileStep::sync; });
    EXPECT_FALSE(other.durable_replace("fine.json", "[]"));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("sync"), std::string::npos) << warnings[1];
}

TEST(ContentFiles, ReadsThePackagedFont) {
    ContentFiles content(TOLVANE_CONTENT_DIR);
    // The name is given without an extension, and the result is a path that can be opened
    // directly.
    const auto font = content.find_font("assets/fonts/GameFont");
    ASSERT_TRUE(font);
    EXPECT_TRUE(fs::is_regular_file(*font));
    EXPECT_FALSE(content.exists("assets/fonts"));  // a folder is no packaged item
}

}  // namespace
}  // namespace tolvane
