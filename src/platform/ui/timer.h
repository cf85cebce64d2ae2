#pragma once
// A timer that lives in the control tree: it counts frame time only while inside the tree, and
// goes with the control it belongs to.

#include "platform/ui/control.h"

namespace tolvane::ui {

class Timer : public Control {
  public:
    explicit Timer(double wait_seconds = 1.0, bool one_shot = true);

    double wait_time = 1.0;
    bool one_shot = true;
    // Starts (or restarts) the count; a positive `seconds` replaces `wait_time`.
    void start(double seconds = -1.0);
    void stop();
    bool is_stopped() const { return !running_; }
    double time_left() const { return running_ ? left_ : 0.0; }

    Signal<> timeout;

    void process(double delta_seconds) override;

  private:
    bool running_ = false;
    double left_ = 0.0;
};

}  // namespace tolvane::ui
