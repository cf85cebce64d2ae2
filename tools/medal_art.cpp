// The medal art of the medal page and its dialog, written under the content root:
//   tool_medal_art CONTENT_DIR
// The flat medals (one picture per tier of every track) come from medal_art/flat_medals.h.

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "medal_art/flat_medals.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) return 1;
    const std::filesystem::path root = argv[1];
    bool ok = tolvane::FlatMedals::write_all(root);
    SDL_Quit();
    return ok ? 0 : 1;
}
