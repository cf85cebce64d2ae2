#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tolvane {

// A scratch folder of the running test's own, named after the test and the process, so tests run
// in parallel never share one. It is emptied first: a crashed earlier run leaves nothing behind.
inline std::filesystem::path fresh_test_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / (std::string("tolvane_") + info->test_suite_name() + "_" +
                                                  info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
}

}  // namespace tolvane
