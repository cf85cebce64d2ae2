#include "story/comic_backdrop.h"

#include "platform/ui/ui_tree.h"

namespace tolvane {

ComicBackdrop::ComicBackdrop() {
    set_name("ComicBackdrop");
    mouse_filter = ui::MouseFilter::ignore;
}

std::shared_ptr<ui::Tween> ComicBackdrop::move_globe(double target) {
    if (motion_) motion_->kill();
    ui::UiTree* owner = tree();
    if (!owner) {
        globe = target;
        motion_ = std::make_shared<ui::Tween>();
        motion_->kill();
        return motion_;
    }
    motion_ = owner->create_tween(this);
    motion_->property<double>([this] { return globe; },
                              [this](double value) {
                                  globe = value;
                                  queue_redraw();
                              },
                              target, quiet ? QUIET_GLOBE_SECONDS : GLOBE_SECONDS, ui::Trans::cubic,
                              ui::Ease::out);
    return motion_;
}

}  // namespace tolvane
