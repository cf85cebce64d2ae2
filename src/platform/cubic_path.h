#pragma once
// A closed or open path of cubic pieces, each point with its in- and out-handle (relative to the
// point), baked once into points a fixed distance apart and sampled by the distance along it.

#include <span>
#include <vector>

#include "platform/math2d.h"

namespace tolvane {

class CubicPath {
  public:
    struct Point {
        Vec2 position;
        Vec2 in_handle;   // towards the piece before, relative to `position`
        Vec2 out_handle;  // towards the piece after, relative to `position`
    };

    // Bakes the path through `points` (the piece from each point to the next) into points
    // `interval` apart along it; the last baked point is the path's end. A path that should close
    // repeats its first point at the end.
    CubicPath(std::span<const Point> points, float interval);

    const std::vector<Vec2>& baked() const { return baked_; }
    float interval() const { return interval_; }
    // The length along the baked points.
    float length() const { return length_; }
    // The point at a distance along the path (clamped into 0..length), interpolated cubically
    // between the baked points.
    Vec2 sample(float distance) const;

  private:
    std::vector<Vec2> baked_;
    // The distance along the path of each baked point.
    std::vector<float> distances_;
    float interval_;
    float length_ = 0.0f;
};

}  // namespace tolvane
