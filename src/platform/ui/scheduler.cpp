/*
 * Keeps calls in three queues, for the end of the frame, the next frame and timers, and runs them
 * from begin_frame and end_frame. Due calls are moved to a local list before they run, so a call
 * may schedule more without upsetting the loop.
 */
#include "platform/ui/scheduler.h"

#include <algorithm>

namespace tolvane::ui {

void FrameScheduler::at_end_of_frame(std::function<void()> call) {
    end_of_frame_.push_back(std::move(call));
}

void FrameScheduler::next_frame(std::function<void()> call) {
    next_frame_.push_back(std::move(call));
}

TimerId FrameScheduler::after(double seconds, std::function<void()> call) {
    timers_.push_back({++last_id_, seconds, std::move(call)});
    return last_id_;
}

void FrameScheduler::cancel(TimerId id) {
    for (auto& timer : timers_) {
        // The emptied entry is erased in a later begin_frame; is_pending reports it as gone at
        // once.
        if (timer.id == id) timer.call = nullptr;
    }
}

bool FrameScheduler::is_pending(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id && t.call; });
}

void FrameScheduler::begin_frame(double delta_seconds) {
    std::vector<std::function<void()>> due;
    due.swap(next_frame_);
    for (auto& call : due) call();

    // Timers started by a timer's call wait for the next frame.
    const std::size_t count = timers_.size();
    std::vector<std::function<void()>> fired;
    for (std::size_t i = 0; i < count; ++i) {
        Timer& timer = timers_[i];
        if (!timer.call) continue;
        timer.remaining -= delta_seconds;
        if (timer.remaining <= 0.0) {
            // A due call leaves its timer here, so cancelling it from another call fired in the
            // same frame no longer stops it.
            fired.push_back(std::move(timer.call));
            timer.call = nullptr;
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.call; }),
                  timers_.end());
    for (auto& call : fired) call();
}

void FrameScheduler::end_frame() {
    // Calls may queue more calls; a chain that never ends is cut off rather than hanging the frame.
    for (int round = 0; round < 64 && !end_of_frame_.empty(); ++round) {
        // Whatever is left after 64 rounds stays queued for the next end_frame.
        std::vector<std::function<void()>> queue;
        queue.swap(end_of_frame_);
        for (auto& call : queue) call();
    }
}

}  // namespace tolvane::ui
