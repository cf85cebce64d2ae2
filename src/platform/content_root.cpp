/*
 * Picks the content folder by precedence and tests a folder by its data directory. The choice does
 * not look at the disk: a named folder without data is still returned, with no fall back to the
 * next place, and is_content_root is the separate test.
 */
#include "platform/content_root.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace tolvane {

std::filesystem::path executable_folder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    // SDL leaves the string to the caller, and the path above has already copied it.
    SDL_free(base);
    return folder;
}

std::filesystem::path choose_content_root(const std::optional<std::filesystem::path>& option,
                                          const char* environment, const std::filesystem::path& beside) {
    if (option) return *option;
    if (environment && *environment) return std::filesystem::path(environment);
    // With an empty `beside` this is the relative path "content", looked up from the working
    // directory.
    return beside / "content";
}

std::filesystem::path find_content_root(const std::optional<std::filesystem::path>& option) {
    return choose_content_root(option, std::getenv(CONTENT_VARIABLE), executable_folder());
}

bool is_content_root(const std::filesystem::path& root) {
    std::error_code ignored;
    return std::filesystem::is_directory(root / "data", ignored);
}

}  // namespace tolvane
