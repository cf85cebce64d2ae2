#pragma once
// The pictogram of a task row, drawn in the task's colour.

#include <string>

#include "platform/math2d.h"
#include "platform/ui/control.h"

namespace tolvane {

// Declared for the incentives screen
class TaskIcon final : public ui::Control {
  public:
    TaskIcon();
    // A task key.
    std::string kind = "checkin";
    Color tint = Color::white();
};

}  // namespace tolvane
