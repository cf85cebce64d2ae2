#include "story/comic_archive.h"

#include "shell/main.h"

namespace tolvane {

void ComicArchive::back() {
    // No chapter drawer yet: back goes home.
    host_.show_home();
}

}  // namespace tolvane
