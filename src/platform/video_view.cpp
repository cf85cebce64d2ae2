/*
 * Each view takes its backend once, at construction, and hands it play and status calls only after
 * a clip has opened.
 */
#include "platform/video_view.h"

#include "platform/files.h"

namespace tolvane {

namespace {

VideoView::BackendFactory& factory() {
    static VideoView::BackendFactory made;
    return made;
}

}  // namespace

void VideoView::set_backend_factory(BackendFactory made) {
    factory() = std::move(made);
}

VideoView::VideoView() {
    mouse_filter = ui::MouseFilter::ignore;
    // An unset factory and one that returns null both end at NoVideoBackend, so the other methods
    // can use backend_ without a null check.
    backend_ = factory() ? factory()() : nullptr;
    if (!backend_) backend_ = std::make_unique<NoVideoBackend>();
}

bool VideoView::open(const ContentFiles& files, std::string_view path) {
    path_ = std::string(path);
    opened_ = files.exists(path) && backend_->open(files, path);
    return opened_;
}

void VideoView::play() {
    if (opened_) backend_->play(looping);
}

bool VideoView::is_playing() const {
    return opened_ && backend_->is_playing();
}

}  // namespace tolvane
