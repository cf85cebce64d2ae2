// The chapters page and the briefing.

#include "shell/main.h"

namespace tolvane {

// Declared for the home page
void Main::_show_briefing(const std::string& chapter_id, std::function<void()> back) {
    // Not built yet: the briefing page; until it is, its launch starts the chapter at once.
    (void)back;
    _launch(chapter_id);
}

}  // namespace tolvane
