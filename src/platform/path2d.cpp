/*
 * Measures positions along a polyline by arc length, in both directions: from a distance to a
 * point and from a point to the nearest distance. The constructor stores the running length at
 * each point, and both lookups rely on that list matching the points index for index and never
 * decreasing.
 */
#include "platform/path2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

Path2D::Path2D(std::span<const Vec2> points) : points_(points.begin(), points.end()) {
    distances_.reserve(points_.size());
    double total = 0.0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) {
            const double dx = double(points_[i].x) - double(points_[i - 1].x);
            const double dy = double(points_[i].y) - double(points_[i - 1].y);
            total += std::sqrt(dx * dx + dy * dy);
        }
        distances_.push_back(total);
    }
}

Vec2 Path2D::point_at(double distance) const {
    if (points_.empty()) return {};
    // The negated test also sends NaN to the first point.
    if (points_.size() == 1 || !(distance > 0.0)) return points_.front();
    if (distance >= length()) return points_.back();
    // The first point at or beyond the distance ends the piece it lies on.
    const auto after = std::lower_bound(distances_.begin(), distances_.end(), distance);
    // The index is at least 1, because the first stored distance is 0 and the distance here is
    // above it. For points (0,0), (3,4), (3,10) the distances are 0, 5, 11; distance 8 gives index
    // 2, t 0.5 and the point (3,7).
    const std::size_t i = static_cast<std::size_t>(after - distances_.begin());
    const double piece = distances_[i] - distances_[i - 1];
    if (piece <= 0.0) return points_[i];
    const double t = (distance - distances_[i - 1]) / piece;
    const Vec2 a = points_[i - 1];
    const Vec2 b = points_[i];
    return {static_cast<float>(a.x + (double(b.x) - a.x) * t),
            static_cast<float>(a.y + (double(b.y) - a.y) * t)};
}

double Path2D::nearest_distance(Vec2 point) const {
    if (points_.empty()) return 0.0;
    double best_distance = 0.0;
    double best_gap = std::numeric_limits<double>::infinity();
    const auto consider = [&](double along, double x, double y) {
        const double dx = x - point.x;
        const double dy = y - point.y;
        const double gap = dx * dx + dy * dy;
        // Gaps are squared, which orders them the same without a root. The strict comparison keeps
        // the earliest place on a tie.
        if (gap < best_gap) {
            best_gap = gap;
            best_distance = along;
        }
    };
    consider(0.0, points_.front().x, points_.front().y);
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const double ax = points_[i - 1].x, ay = points_[i - 1].y;
        const double ex = double(points_[i].x) - ax, ey = double(points_[i].y) - ay;
        const double piece_sq = ex * ex + ey * ey;
        // A repeated point has no direction, and dividing by its zero length would give NaN.
        if (piece_sq <= 0.0) continue;
        // Projects the point onto the piece, with the clamp keeping the result between its two
        // ends.
        const double t = std::clamp(((point.x - ax) * ex + (point.y - ay) * ey) / piece_sq, 0.0, 1.0);
        consider(distances_[i - 1] + t * (distances_[i] - distances_[i - 1]), ax + ex * t, ay + ey * t);
    }
    return best_distance;
}

}  // namespace tolvane
