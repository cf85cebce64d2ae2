/*
 * Fixture base that sets root_ before the test body, resolves the helpers' relative paths against
 * it and deletes the tree afterwards; a subclass with its own SetUp must call this one first.
 */
#pragma once
// A temporary user-data folder of its own for each diagnostics test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../test_folder.h"

namespace tolvane::testing_support {

class TempUserFolder : public ::testing::Test {
  protected:
    void SetUp() override { root_ = fresh_test_folder(); }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void write_file(const std::string& relative, const std::string& content) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the content can be read
        // back on return.
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string read_file(const std::string& relative) {
        // A file that cannot be opened reads as an empty string, just like an empty one.
        std::ifstream in(root_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root_;
};

}  // namespace tolvane::testing_support
