#pragma once
// The pieces of the once-a-second diagnostic sample that do not depend on where the numbers come
// from: the frame statistics, the enemy column histogram and span, and the narrow-column rule
// (enemies bunched into one column of the arena, a formation fault testers look for).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math2d.h"

namespace tolvane {

// Frame times between two samples.
class FrameStats {
  public:
    static constexpr std::int64_t SLOW_FRAME_USEC = 50'000;
    static constexpr std::int64_t VERY_SLOW_FRAME_USEC = 100'000;

    void add(std::int64_t frame_usec);
    void reset() { *this = FrameStats(); }
    std::int64_t frames() const { return frames_; }

    // frames, interval_ms, frame_mean_ms, frame_max_ms, frames_over_50_ms, frames_over_100_ms.
    Json record() const;

  private:
    std::int64_t frames_ = 0;
    std::int64_t interval_usec_ = 0;
    std::int64_t max_usec_ = 0;
    std::int64_t over_50_ = 0;
    std::int64_t over_100_ = 0;
};

// The column of an x position among 16 across the arena; enemies off the arena give columns
// below 0 or from 16 on.
std::int64_t x_bin(double x, double arena_width);
// Column (as text) to number of enemies.
Json x_bins(const std::vector<double>& xs, double arena_width);
// [smallest x, largest x], or [] without enemies.
Json x_span(const std::vector<double>& xs);

// A rectangle as text, "(x, y, w, h)" in whole units (the player area and the safe area).
std::string rect_text(const Rect2& rect);

// Counts samples in a row in which a flying flight has at least 6 enemies spread over less
// than 6 % of the arena's width; the event is written at the 3rd such sample and at every
// count divisible by 10. Any other sample of a flight starts the count again.
class NarrowColumnRule {
  public:
    static constexpr std::int64_t MIN_ENEMIES = 6;
    static constexpr double MAX_SPAN_SHARE = 0.06;

    // One sample of a flight; true when `narrow_column_observed` is to be written now.
    bool observe(bool flying, const std::vector<double>& enemy_xs, double arena_width);
    std::int64_t samples() const { return samples_; }

  private:
    std::int64_t samples_ = 0;
};

}  // namespace tolvane
