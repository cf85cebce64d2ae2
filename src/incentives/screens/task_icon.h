#pragma once
// The pictogram of a task row, by the task's key, drawn in the task's colour.

#include <string>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

// The pictogram of a task row; a key it does not know draws nothing.
class TaskIcon final : public ui::Control {
  public:
    // The side of the square the pictures are drawn in, in design units.
    static constexpr float DESIGN_BOX = 32.0f;

    TaskIcon();

    std::string kind = "checkin";
    Color tint = Color::white();

    // Whether `kind` has a picture.
    bool has_picture() const;
    void draw(Canvas& canvas) override;

  protected:
    void size_changed() override { queue_redraw(); }
};

}  // namespace tolvane
