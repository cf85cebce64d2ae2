/*
 * Builds a cleaned, unique folder name, clears what stands there and makes the folder; any failure
 * ends in an empty path.
 */
#include "platform/scratch_folder.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace tolvane {

std::filesystem::path make_scratch_folder(std::string_view name) {
    static std::atomic<long long> made{0};
    // Only letters, digits, '-' and '_' of the name: a test's name may hold '/'.
    std::string leaf = "tolvane_";
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        leaf += plain ? c : '_';
    }
    // The counter parts folders within one process, the id parts processes: "a/b" in process 7
    // gives "tolvane_a_b_7_0" first.
    leaf += "_" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return {};
    const std::filesystem::path root = temporary / leaf;
    std::filesystem::remove_all(root, error);
    // False also when the folder still exists, so leftovers that resisted removal yield an empty
    // path.
    if (!std::filesystem::create_directories(root, error) || error) return {};
    return root;
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tolvane
