#pragma once
// A polyline through a list of points, measured along its length: the point at a distance along
// it and the distance along it of the point nearest a given point. Roads of the desert map are
// such paths in the pixels of their tile.

#include <span>
#include <vector>

#include "platform/math2d.h"

namespace tolvane {

class Path2D {
  public:
    Path2D() = default;
    explicit Path2D(std::span<const Vec2> points);

    const std::vector<Vec2>& points() const { return points_; }
    bool empty() const { return points_.empty(); }
    // The length along all pieces.
    double length() const { return distances_.empty() ? 0.0 : distances_.back(); }
    // The point at `distance` along the path, clamped into 0..length; the origin for an empty path.
    Vec2 point_at(double distance) const;
    // The distance along the path of its point nearest `point` (the first such point on a tie);
    // 0 for an empty path.
    double nearest_distance(Vec2 point) const;

  private:
    std::vector<Vec2> points_;
    // The distance along the path of each point.
    std::vector<double> distances_;
};

}  // namespace tolvane
