#pragma once
// The fixed-rate step: exactly 60 steps per second of simulated time. Time is kept in units of
// 1/60 microsecond so no rounding drift builds up. A long stall runs at most `max_steps` steps
// in one frame and drops the rest, so a slow frame never snowballs into slower ones.

#include <cstdint>

namespace tolvane {

class FixedStepper {
  public:
    static constexpr std::int64_t kStepsPerSecond = 60;

    explicit FixedStepper(int max_steps = 8) : max_steps_(max_steps) {}

    // Adds elapsed real time and returns how many steps are due now.
    int advance(std::int64_t elapsed_usec);
    // Fraction of a step left over (for interpolation), 0..1.
    double remainder() const { return static_cast<double>(accumulated_) / kStepUnits; }
    std::int64_t total_steps() const { return total_; }
    void reset() { accumulated_ = 0; }

  private:
    static constexpr std::int64_t kStepUnits = 1'000'000;  // one step, in 1/60 us
    std::int64_t accumulated_ = 0;
    std::int64_t total_ = 0;
    int max_steps_;
};

}  // namespace tolvane
