#include "platform/ui/timer.h"

namespace tolvane::ui {

Timer::Timer(double wait_seconds, bool shot_once) : wait_time(wait_seconds), one_shot(shot_once) {
    mouse_filter = MouseFilter::ignore;
}

void Timer::start(double seconds) {
    if (seconds > 0.0) wait_time = seconds;
    left_ = wait_time;
    running_ = true;
    set_process(true);
}

void Timer::stop() {
    running_ = false;
    set_process(false);
}

void Timer::process(double delta_seconds) {
    if (!running_) return;
    left_ -= delta_seconds;
    // Frame steps summed in floating point land a hair off the wait; half a microsecond is on time.
    if (left_ > 5e-7) return;
    if (one_shot) {
        stop();
    } else {
        left_ += wait_time;
    }
    timeout.emit();
}

}  // namespace tolvane::ui
