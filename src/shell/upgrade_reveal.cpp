/*
 * Uncovers a panel downward from a bright line along its top edge, and folds it back into that
 * line. Two progress values from 0 to 1 hold the state, one for the line's length and one for the
 * body's height; the tweens write them through the setters, which redraw or lay out again. open
 * and close each stop the running animation first and finish with opened or closed. Either signal
 * can come before the call returns, so listeners must connect beforehand.
 */
#include "shell/upgrade_reveal.h"

#include <array>

#include "platform/canvas.h"
#include "platform/ui/ui_tree.h"

namespace tolvane {

namespace {
constexpr float LINE_STRIP = 8.0f;
}  // namespace

UpgradeReveal::UpgradeReveal() {
    set_name("UpgradeReveal");
    mouse_filter = ui::MouseFilter::ignore;
    body = &add<ui::Control>();
    body->set_name("RevealBody");
    body->mouse_filter = ui::MouseFilter::ignore;
    body->clip_children = true;
    content = &body->add<ui::Control>();
    content->set_name("RevealContent");
    content->mouse_filter = ui::MouseFilter::ignore;
    line = &add<ui::Control>();
    line->set_name("RevealLine");
    line->mouse_filter = ui::MouseFilter::ignore;
    line->on_draw = [this](ui::Control&, Canvas& canvas) { draw_line(canvas); };
    place_body();
}

void UpgradeReveal::set_line_progress(double value) {
    if (value == line_progress_) return;
    line_progress_ = value;
    line->queue_redraw();
}

void UpgradeReveal::set_reveal_progress(double value) {
    reveal_progress_ = value;
    place_body();
}

void UpgradeReveal::size_changed() {
    place_body();
}

// Only the clipping body changes height; the content keeps its full size, so the cards are
// uncovered and not squeezed. At a height of 540 and a progress of 0.25 the body shows the top
// 135.
void UpgradeReveal::place_body() {
    body->set_rect(Rect2(0.0f, 0.0f, width(), height() * static_cast<float>(reveal_progress_)));
    content->set_size(size());
    // A strip around the top edge, so no clip leaves the line out.
    line->set_rect(Rect2(0.0f, -LINE_STRIP * 0.5f, width(), LINE_STRIP));
    queue_redraw();
}

// Killing the tween also drops its final callback, so an interrupted opening or fold does not
// report its end.
void UpgradeReveal::stop() {
    if (animation) animation->kill();
    animation.reset();
}

void UpgradeReveal::open(bool quiet, bool immediate) {
    stop();
    ui::UiTree* owner = tree();
    // Without a tree there is nothing to run a tween, so the end state is set directly and opened
    // still fires.
    if (immediate || !owner) {
        set_line_progress(1.0);
        set_reveal_progress(1.0);
        opened.emit();
        return;
    }
    // Both values go to zero now, so that the full panel does not show before the tween's first
    // step.
    set_line_progress(0.0);
    set_reveal_progress(0.0);
    animation = owner->create_tween(this);
    animation->property_from<double>([this](double v) { set_line_progress(v); }, 0.0, 1.0,
                                     quiet ? QUIET_LINE_SECONDS : LINE_SECONDS);
    animation->property_from<double>([this](double v) { set_reveal_progress(v); }, 0.0, 1.0,
                                     quiet ? QUIET_UNFOLD_SECONDS : UNFOLD_SECONDS, ui::Trans::cubic,
                                     ui::Ease::out);
    animation->callback([this] { opened.emit(); });
}

void UpgradeReveal::close(bool quiet) {
    stop();
    ui::UiTree* owner = tree();
    if (!owner) {
        set_reveal_progress(0.0);
        set_line_progress(0.0);
        closed.emit();
        return;
    }
    animation = owner->create_tween(this);
    // Starts from the present progress and not from 1, so closing a half-open panel does not make
    // it jump. The line shrinks after the body has folded.
    animation->property<double>([this] { return reveal_progress_; },
                                [this](double v) { set_reveal_progress(v); }, 0.0,
                                quiet ? QUIET_FOLD_SECONDS : FOLD_SECONDS, ui::Trans::cubic, ui::Ease::in);
    animation->property<double>([this] { return line_progress_; }, [this](double v) { set_line_progress(v); },
                                0.0, quiet ? QUIET_SHRINK_SECONDS : SHRINK_SECONDS);
    animation->callback([this] { closed.emit(); });
}

// The line grows from its middle: at a width of 320 and a progress of 0.5 it is 160 long and
// starts at 80. Its y of 4 in the strip, which begins 4 above the panel, is the panel's top edge.
void UpgradeReveal::draw_line(Canvas& canvas) const {
    if (line_progress_ <= 0.0) return;
    const float length = width() * static_cast<float>(line_progress_);
    const float left = (width() - length) * 0.5f;
    const float y = LINE_STRIP * 0.5f;
    const std::array<Vec2, 2> line = {Vec2{left, y}, Vec2{left + length, y}};
    const std::array<Color, 1> glow = {Color(0.53f, 0.91f, 0.93f, 0.15f)};
    const std::array<Color, 1> core = {Color::rgba8(0xB0, 0xF9, 0xF4)};
    canvas.draw_polyline(line, glow, 6.0f);
    canvas.draw_polyline(line, core, 1.8f);
}

}  // namespace tolvane
