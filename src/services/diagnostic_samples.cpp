/*
 * Reduces frame times and enemy positions to the figures of a diagnostic sample. FrameStats sums
 * frames until it is reset, and NarrowColumnRule counts consecutive narrow samples; the free
 * functions keep no state.
 */
#include "services/diagnostic_samples.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tolvane {

// Both limits are strict: 50,000 raises neither counter, 120,000 raises both. A negative time is
// counted as a frame of length 0.
void FrameStats::add(std::int64_t frame_usec) {
    frame_usec = std::max<std::int64_t>(0, frame_usec);
    ++frames_;
    interval_usec_ += frame_usec;
    max_usec_ = std::max(max_usec_, frame_usec);
    if (frame_usec > SLOW_FRAME_USEC) ++over_50_;
    if (frame_usec > VERY_SLOW_FRAME_USEC) ++over_100_;
}

Json FrameStats::record() const {
    const double interval_ms = static_cast<double>(interval_usec_) / 1000.0;
    Json record = Json::object();
    record["frames"] = frames_;
    record["interval_ms"] = interval_ms;
    // Dividing by at least 1 gives a mean of 0 when no frame was added.
    record["frame_mean_ms"] = interval_ms / static_cast<double>(std::max<std::int64_t>(1, frames_));
    record["frame_max_ms"] = static_cast<double>(max_usec_) / 1000.0;
    record["frames_over_50_ms"] = over_50_;
    record["frames_over_100_ms"] = over_100_;
    return record;
}

std::int64_t x_bin(double x, double arena_width) {
    // floor keeps positions left of the arena out of column 0: x = -10 in a width of 400 gives
    // -0.4, hence column -1.
    const double column = std::floor(x / std::max(1.0, arena_width) * 16.0);
    if (!std::isfinite(column)) return 0;
    // The clamp keeps the cast within the integer's range; NaN has to be caught before it, since
    // clamping does not remove it.
    return static_cast<std::int64_t>(std::clamp(column, -1e15, 1e15));
}

Json x_bins(const std::vector<double>& xs, double arena_width) {
    Json bins = Json::object();
    for (double x : xs) {
        const std::string key = std::to_string(x_bin(x, arena_width));
        bins[key] = json_int(bins, key, 0) + 1;
    }
    return bins;
}

Json x_span(const std::vector<double>& xs) {
    if (xs.empty()) return Json::array();
    const auto [low, high] = std::minmax_element(xs.begin(), xs.end());
    return Json::array({*low, *high});
}

std::string rect_text(const Rect2& rect) {
    const auto whole = [](float v) {
        if (!std::isfinite(v)) return std::string("0");
        return std::to_string(static_cast<std::int64_t>(std::clamp(v, -1e15f, 1e15f)));
    };
    return "(" + whole(rect.position.x) + ", " + whole(rect.position.y) + ", " + whole(rect.size.x) + ", " +
           whole(rect.size.y) + ")";
}

bool NarrowColumnRule::observe(bool flying, const std::vector<double>& enemy_xs, double arena_width) {
    bool narrow = flying && static_cast<std::int64_t>(enemy_xs.size()) >= MIN_ENEMIES;
    // The size test above guarantees elements here, so both iterators can be read.
    if (narrow) {
        const auto [low, high] = std::minmax_element(enemy_xs.begin(), enemy_xs.end());
        narrow = *high - *low < MAX_SPAN_SHARE * arena_width;
    }
    if (!narrow) {
        samples_ = 0;
        return false;
    }
    ++samples_;
    // True at samples 3, 10, 20, 30 and so on; a lasting bunch is reported again without an event
    // every time.
    return samples_ == 3 || samples_ % 10 == 0;
}

}  // namespace tolvane
