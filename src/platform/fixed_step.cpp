#include "platform/fixed_step.h"

#include <algorithm>

namespace tolvane {

int FixedStepper::advance(std::int64_t elapsed_usec) {
    if (elapsed_usec <= 0) return 0;
    // Cap one frame's time so the multiplication cannot overflow after a long suspend.
    elapsed_usec = std::min<std::int64_t>(elapsed_usec, 10'000'000);
    accumulated_ += elapsed_usec * kStepsPerSecond;
    std::int64_t due = accumulated_ / kStepUnits;
    accumulated_ -= due * kStepUnits;
    if (due > max_steps_) due = max_steps_;  // the rest of a long stall is dropped
    total_ += due;
    return static_cast<int>(due);
}

}  // namespace tolvane
