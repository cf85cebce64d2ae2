#include "story/comic_view.h"

#include <memory>
#include <utility>

#include "platform/ui/ui_tree.h"

namespace tolvane {

ComicView::ComicView() {
    set_name("ComicView");
}

void ComicView::play(const StoryFrames& frames, const ComicCatalog& /*catalog*/, std::string label,
                     std::string context, bool reduced) {
    frames_ = frames;
    label_ = std::move(label);
    context_ = std::move(context);
    reduced_ = reduced;
    const std::weak_ptr<ui::Control> self = weak();
    auto finish = [self] {
        if (auto view = std::dynamic_pointer_cast<ComicView>(self.lock())) view->completed.emit();
    };
    if (ui::UiTree* owner = tree()) {
        owner->call_at_end_of_frame(std::move(finish));
    } else {
        finish();
    }
}

void ComicView::receive(const InputEvent& /*event*/) {
    // Not built yet: the page turn.
}

}  // namespace tolvane
