/*
 * Flattens Bezier pieces into a fine polyline, walks along it to place points at equal distances,
 * and samples between those with a Catmull-Rom curve. The constructor does all the baking and
 * sample only reads the result. The baked points and their distances grow together, one distance
 * for each point, and sample relies on the equal spacing to find its segment by a division.
 */
#include "platform/cubic_path.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

Vec2 bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
    const float u = 1.0f - t;
    return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

// Catmull-Rom through four neighbouring baked points, between the middle two.
Vec2 catmull_rom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Enough flattening of one piece that its baked points land within a small part of a pixel.
constexpr int FLATTEN_STEPS = 64;

}  // namespace

// The lower bound keeps the walk below moving forward; with an interval of zero its inner loop
// would not end.
CubicPath::CubicPath(std::span<const Point> points, float interval) : interval_(std::max(interval, 0.01f)) {
    if (points.empty()) return;
    // A fine polyline of the pieces first, then points every `interval` along it.
    std::vector<Vec2> fine{points.front().position};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& from = points[i - 1];
        const Point& to = points[i];
        for (int step = 1; step <= FLATTEN_STEPS; ++step)
            fine.push_back(bezier(from.position, from.position + from.out_handle, to.position + to.in_handle,
                                  to.position, static_cast<float>(step) / FLATTEN_STEPS));
    }
    baked_.push_back(fine.front());
    distances_.push_back(0.0f);
    float along = 0.0f;
    float next = interval_;
    for (std::size_t i = 1; i < fine.size(); ++i) {
        const Vec2 step = fine[i] - fine[i - 1];
        const float piece = step.length();
        // One fine step may hold several baked points or none. With interval 5, 3 already walked
        // and a step of length 10, points land at distances 5 and 10 (0.2 and 0.7 of the step),
        // and 15 waits for a later step.
        while (piece > 0.0f && next <= along + piece) {
            baked_.push_back(fine[i - 1] + step * ((next - along) / piece));
            distances_.push_back(next);
            next += interval_;
        }
        along += piece;
    }
    // Keeps the end of the path when the length is no multiple of the interval, so the last gap
    // may be shorter: length 12 at interval 5 gives 0, 5, 10, 12.
    if (along > distances_.back()) {
        baked_.push_back(fine.back());
        distances_.push_back(along);
    }
    length_ = along;
}

Vec2 CubicPath::sample(float distance) const {
    if (baked_.empty()) return {};
    if (baked_.size() == 1) return baked_.front();
    const float at = std::clamp(distance, 0.0f, length_);
    const auto last = static_cast<int>(baked_.size()) - 1;
    // The segment needs a point after it. At distance 10 of a path baked at 0, 5 and 10 the
    // division gives 2, which is lowered to 1, and t then comes out as 1.
    const int index = std::min(static_cast<int>(at / interval_), last - 1);
    const float span =
        distances_[static_cast<std::size_t>(index + 1)] - distances_[static_cast<std::size_t>(index)];
    const float t = span > 0.0f ? (at - distances_[static_cast<std::size_t>(index)]) / span : 0.0f;
    // Neighbours beyond either end repeat the end point, so the first and last segments also have
    // four points to work with.
    const auto point = [&](int i) { return baked_[static_cast<std::size_t>(std::clamp(i, 0, last))]; };
    return catmull_rom(point(index - 1), point(index), point(index + 1), point(index + 2),
                       std::clamp(t, 0.0f, 1.0f));
}

}  // namespace tolvane
