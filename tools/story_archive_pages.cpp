// Pictures of the story archive and the comic backdrop into a folder:
//   tool_story_archive_pages OUT_DIR
// (the story page tool draws the same pictures with the comics').

#include "picture_tool.h"
#include "story_pages_archive.h"

int main(int argc, char** argv) {
    if (const int status = tolvane::start_picture_tool(argc, argv, "OUT_DIR")) return status;
    const bool ok = tolvane::story_pages::write_archive_pictures(argv[1]);
    SDL_Quit();
    return ok ? 0 : 1;
}
