#pragma once
// Where the game finds its packaged content (data/, locales/, audio/, assets/): the folder the
// player names with the --content option, else the one the environment variable TOLVANE_CONTENT
// names, else content/ beside the executable. So an installed or moved game starts wherever it
// lies; the build tree links build/<preset>/content to the source tree's content.

#include <filesystem>
#include <optional>

namespace tolvane {

inline constexpr const char* CONTENT_VARIABLE = "TOLVANE_CONTENT";

// The folder of the running executable (SDL's base path); empty when the host cannot tell.
std::filesystem::path executable_folder();

// The content folder from the three places in their order: `option` when given, `environment`
// when set and not empty, else content/ in `beside`.
std::filesystem::path choose_content_root(const std::optional<std::filesystem::path>& option,
                                          const char* environment, const std::filesystem::path& beside);

// The content folder of this run: `option`, the environment variable, or beside the executable.
std::filesystem::path find_content_root(const std::optional<std::filesystem::path>& option);

// Whether `root` looks like a content folder (it holds data/).
bool is_content_root(const std::filesystem::path& root);

}  // namespace tolvane
