#include "story/prologue_view.h"

#include <utility>

#include "shell/main.h"

namespace tolvane {

PrologueView::PrologueView(Main& host, std::string kind) : host_(host), kind_(std::move(kind)) {
    mouse_filter = ui::MouseFilter::ignore;
}

void PrologueView::build(std::function<void()> action) {
    fill_parent();
    if (kind_ == "drag") return;
    host_._panel(*this, Rect2(40, 440, 280, 120));
    ui::Button& button = host_._button(*this, CONTINUE, Rect2(110, 494, 140, 44), std::move(action), true);
    button.set_name("PrologueContinue");
}

void PrologueView::show_save_error() {
    if (auto shown = error_.lock(); shown && !shown->is_disposed()) return;
    ui::Label& line =
        host_._text(*this, SAVE_ERROR, Rect2(50, 452, 260, 32), 14, Main::RED, ui::HAlign::center);
    line.set_name("PrologueSaveError");
    error_ = line.weak();
}

bool PrologueView::accepts_drag_at(Vec2 screen_point) const {
    if (is_disposed() || !is_visible_in_tree()) return false;
    const Vec2 local = to_local(screen_point);
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= width() && local.y <= height();
}

}  // namespace tolvane
