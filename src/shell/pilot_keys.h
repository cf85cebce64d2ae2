#pragma once
// The automatic pilot's steering as held arrow keys, for a window whose player is the pilot: a
// sortie flown through the shell by the pilot reaches the flight the way a desktop player's keys do.

#include "flight/auto_pilot.h"
#include "platform/input.h"

namespace tolvane {

class PilotKeys final : public KeyState {
  public:
    explicit PilotKeys(const AutoPilot& pilot) : pilot_(pilot) {}
    bool is_down(int code) const override {
        const TickInput& input = pilot_.input();
        return (code == scancode::left && input.steer_x < 0) ||
               (code == scancode::right && input.steer_x > 0) ||
               (code == scancode::up && input.steer_y < 0) || (code == scancode::down && input.steer_y > 0);
    }

  private:
    const AutoPilot& pilot_;
};

}  // namespace tolvane
