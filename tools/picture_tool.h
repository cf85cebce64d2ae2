#pragma once

#include <SDL.h>

#include <cstdio>

namespace tolvane {

// The picture tools take one argument, the PNG to write (or the folder of the tools that write
// several, `what` in the usage line), and draw off-screen, so SDL starts with no window. Returns 0
// when the tool can go on, otherwise the exit status to give back.
inline int start_picture_tool(int argc, char** argv, const char* what = "OUT.png") {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], what);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}

// The same start for a tool with arguments of its own: between `least` and `most` of them after
// the program's name, described by `usage`.
inline int start_picture_tool(int argc, char** argv, const char* usage, int least, int most) {
    if (argc - 1 < least || argc - 1 > most) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}

}  // namespace tolvane
