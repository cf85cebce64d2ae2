#include "story/comic_archive.h"

#include "shell/main.h"

namespace tolvane {

void ComicArchive::build(ui::Control& page, const ComicCatalog&) {
    auto& view = page.add<ui::Control>();
    view.set_name("StoryArchive");
    view.mouse_filter = ui::MouseFilter::pass;
    view.fill_parent();
    host_._top(view, "故事卷轴", "", [this] { back(); });
    // Not built yet: the chapter drawer and the timeline of the unlocked scenes.
}

void ComicArchive::back() {
    // No chapter drawer yet: back goes home.
    host_.show_home();
}

}  // namespace tolvane
