#pragma once
// Scratch folders: a folder of the process's own below the system's temporary folder, named
// "tolvane_<name>_<process id>_<n>" so runs and tests in parallel never share one, and emptied
// first, so a crashed earlier run leaves nothing behind. The tests, the benchmarks and
// tolvane-sim keep their throw-away profiles in them.

#include <filesystem>
#include <string_view>

namespace tolvane {

// Makes a fresh scratch folder and returns its path (empty when it cannot be made). The caller
// removes it.
std::filesystem::path make_scratch_folder(std::string_view name);

// A scratch folder removed with the object.
class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view name) : path_(make_scratch_folder(name)) {}
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tolvane
