#pragma once
// What the fuzz targets share: a scratch folder of the process's own, in memory when the machine
// has one (every input writes files, and a disk would make each fsync a real one), and a check
// that stops the run with a message when a property of the game does not hold.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace tolvane::fuzzing {

// The folders to remove when the run ends (a crash leaves its folder for a look).
inline std::vector<std::filesystem::path>& scratch_folders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

inline std::filesystem::path scratch_folder(std::string_view name) {
    std::error_code ignored;
    const std::filesystem::path shared_memory = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shared_memory, ignored)
                                           ? shared_memory
                                           : std::filesystem::temp_directory_path(ignored);
    const std::filesystem::path folder =
        base / ("tolvane-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    if (scratch_folders().empty()) {
        std::atexit([] {
            std::error_code unused;
            for (const auto& made : scratch_folders()) std::filesystem::remove_all(made, unused);
        });
    }
    scratch_folders().push_back(folder);
    return folder;
}

// Empties a folder without removing it.
inline void empty_folder(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// A property of the game that must hold for every input; a broken one is a finding.
inline void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A log that keeps quiet: the inputs are meant to be damaged.
inline Log& quiet_log() {
    static Log* log = [] {
        auto* made = new Log;
        made->set_stderr_enabled(false);
        return made;
    }();
    return *log;
}

}  // namespace tolvane::fuzzing
