#pragma once
// Work put off to later on the main thread: to the end of the current frame (after the event
// being handled), to the next frame, or after some seconds (one-shot timers). The UI tree runs
// it as part of its frame.

#include <cstdint>
#include <functional>
#include <vector>

namespace tolvane::ui {

using TimerId = std::uint64_t;

class FrameScheduler {
  public:
    // Runs at the end of the current frame; calls queued while the queue runs run in the same pass.
    void at_end_of_frame(std::function<void()> call);
    // Runs at the start of the next frame.
    void next_frame(std::function<void()> call);
    // Runs once after `seconds` of frame time.
    TimerId after(double seconds, std::function<void()> call);
    void cancel(TimerId id);
    bool is_pending(TimerId id) const;

    // Frame start: the calls waiting for this frame, then the timers that came due.
    void begin_frame(double delta_seconds);
    // Frame end: the end-of-frame queue until it is empty.
    void end_frame();
    std::size_t pending_end_of_frame() const { return end_of_frame_.size(); }

  private:
    struct Timer {
        TimerId id;
        double remaining;
        std::function<void()> call;
    };
    std::vector<std::function<void()>> end_of_frame_;
    std::vector<std::function<void()>> next_frame_;
    std::vector<Timer> timers_;
    TimerId last_id_ = 0;
};

}  // namespace tolvane::ui
