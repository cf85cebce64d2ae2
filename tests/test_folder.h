#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/scratch_folder.h"

namespace tolvane {

// A scratch folder of the running test's own, named after the test (see make_scratch_folder), so
// tests run in parallel never share one. The test removes it.
inline std::filesystem::path fresh_test_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path root =
        make_scratch_folder(std::string(info->test_suite_name()) + "_" + info->name());
    EXPECT_FALSE(root.empty()) << "no scratch folder";
    return root;
}

}  // namespace tolvane
