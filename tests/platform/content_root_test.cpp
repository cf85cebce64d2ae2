// Where the executables find the packaged content: the option, then the environment variable,
// then content/ beside the executable.

#include "platform/content_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "../test_folder.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

TEST(ContentRoot, TheOptionThenTheVariableThenBesideTheExecutable) {
    const fs::path beside = "/opt/game";
    struct Case {
        const char* what;
        std::optional<fs::path> option;
        const char* environment;
        fs::path expected;
    };
    const Case cases[] = {
        {"the option wins over the variable", fs::path("/data/mine"), "/data/other", "/data/mine"},
        {"a relative option is kept as given", fs::path("content"), nullptr, "content"},
        {"the variable without an option", std::nullopt, "/data/other", "/data/other"},
        {"an empty variable counts as unset", std::nullopt, "", "/opt/game/content"},
        {"neither: content/ beside the executable", std::nullopt, nullptr, "/opt/game/content"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_content_root(c.option, c.environment, beside), c.expected) << c.what;
}

TEST(ContentRoot, AContentFolderHoldsData) {
    const fs::path root = fresh_test_folder();
    EXPECT_FALSE(is_content_root(root));
    EXPECT_FALSE(is_content_root(root / "missing"));
    std::ofstream(root / "data") << "a file, not a folder";
    EXPECT_FALSE(is_content_root(root));
    fs::remove(root / "data");
    fs::create_directories(root / "data");
    EXPECT_TRUE(is_content_root(root));
    EXPECT_TRUE(is_content_root(TOLVANE_CONTENT_DIR));
    fs::remove_all(root);
}

// The build tree links the source tree's content beside its executables, so a build starts as
// an installed game does.
TEST(ContentRoot, TheBuildTreeHasTheContentBesideItsExecutables) {
    const fs::path beside = executable_folder();
    ASSERT_FALSE(beside.empty());
    EXPECT_TRUE(is_content_root(choose_content_root(std::nullopt, nullptr, beside)))
        << beside << " has no content/";
}

}  // namespace
}  // namespace tolvane
