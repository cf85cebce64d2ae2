#pragma once
// The perforated, stamp-like background of the catalogue and medal cards, lit while the pointer
// is over an enabled card.

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

// The perforated, stamp-like background of a catalogue or medal card.
class Stamp final : public ui::Control {
  public:
    static constexpr float PERFORATION_RADIUS = 1.75f;
    static constexpr float PERFORATION_STEP = 8.0f;

    Stamp();

    Color accent = Color::white();
    bool unlocked = false;
    bool highlighted() const { return highlighted_; }
    // The pointer over an enabled card lights the stamp.
    void highlight(bool enabled);

    // The perforations' centres along one edge: every 8 px from 8 below length - 6.
    static int perforations_along(float length);
    void draw(Canvas& canvas) override;

  protected:
    void size_changed() override { queue_redraw(); }

  private:
    bool highlighted_ = false;
};

}  // namespace tolvane
