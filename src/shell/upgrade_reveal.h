#pragma once
// The reveal of the upgrade-card overlay: a bright line grows along its top edge, then the
// content unfolds below it from the top down; closing folds the content up and shrinks the line.
// The overlay builds into `content`, which `body` clips to the unfolded height.

#include <memory>

#include "platform/signal.h"
#include "platform/ui/control.h"
#include "platform/ui/tween.h"

namespace tolvane {

class UpgradeReveal final : public ui::Control {
  public:
    static constexpr double LINE_SECONDS = 0.14;
    static constexpr double QUIET_LINE_SECONDS = 0.08;
    static constexpr double UNFOLD_SECONDS = 0.32;
    static constexpr double QUIET_UNFOLD_SECONDS = 0.12;
    static constexpr double FOLD_SECONDS = 0.25;
    static constexpr double QUIET_FOLD_SECONDS = 0.12;
    static constexpr double SHRINK_SECONDS = 0.12;
    static constexpr double QUIET_SHRINK_SECONDS = 0.08;

    UpgradeReveal();

    // The clipping frame, as wide as the reveal and as high as the unfolded share of it.
    ui::Control* body = nullptr;
    // The frame inside `body` the overlay builds into.
    ui::Control* content = nullptr;
    // The bright line, drawn above the content.
    ui::Control* line = nullptr;
    std::shared_ptr<ui::Tween> animation;

    double line_progress() const { return line_progress_; }
    double reveal_progress() const { return reveal_progress_; }
    void set_line_progress(double value);
    void set_reveal_progress(double value);

    // Stops a running animation. Immediate: fully open and `opened` at once; else the line grows,
    // then the content unfolds, then `opened`.
    void open(bool quiet, bool immediate = false);
    // Stops a running animation; the content folds from where it is, the line shrinks, then
    // `closed`.
    void close(bool quiet);

    Signal<> opened;
    Signal<> closed;

    // The line along the top edge, centred, as long as the width times `line_progress`.
    void draw_line(Canvas& canvas) const;

  protected:
    void size_changed() override;

  private:
    void place_body();
    void stop();

    double line_progress_ = 0.0;
    double reveal_progress_ = 0.0;
};

}  // namespace tolvane
