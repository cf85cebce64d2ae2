#pragma once
// The breathing neon frame laid over the task row or play button the player should act on.

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

// A breathing neon frame over a guided row or a play button.
class IncentiveGuide final : public ui::Control {
  public:
    // One breath: up to full, down, back to the start, in seconds.
    static constexpr double CYCLE_SECONDS = 0.64 + 0.76 + 0.34;

    // Reads reduced effects once, here: under them the frame stays fully opaque and still.
    explicit IncentiveGuide(bool reduced = false);

    Color tint = Color::white();

    // The frame's opacity a time into its breathing: 0.75 up to 1 over 0.64 s, down to 0.42 over
    // 0.76 s, back to 0.75 over 0.34 s, each eased in and out.
    static float opacity_at(double seconds);
    bool reduced() const { return reduced_; }

    void process(double delta_seconds) override;
    void draw(Canvas& canvas) override;

  private:
    bool reduced_;
    double clock_ = 0.0;
};

}  // namespace tolvane
