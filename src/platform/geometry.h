#pragma once
// Plane polygon geometry for collision outlines: growing an outline by a margin with round joins,
// uniting polygons, splitting a simple polygon into convex pieces, convex hulls, and the inside
// and distance tests of the hit rules. Points are reals in whatever unit the caller works in
// (view-box units, display pixels, design units); y may point either way.
//
// Conventions shared by every function here:
// - A polygon is its corner list without a repeated closing point; its last corner joins the first.
// - A polygon of fewer than 3 corners has no inside.
// - A point on an edge counts as inside; insideness follows the even-odd rule.
// - Distances are squared, so callers compare them with squared radii.

#include <vector>

namespace tolvane {
namespace Geometry {

struct Point {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Point&, const Point&) = default;
};

using Polygon = std::vector<Point>;
// A list of polygons, as a collision outline holds them.
using Outline = std::vector<Polygon>;

// The largest distance between a round join's chords and the true arc when an outline grows,
// in the caller's units. Small enough that a grown body is indistinguishable from its exact
// shape at any size the game draws, coarse enough to keep arcs to a few dozen corners.
inline constexpr double DEFAULT_ARC_TOLERANCE = 0.01;

// Twice the signed area (shoelace sum); positive when the corners turn counter-clockwise in a
// y-up frame.
double signed_area2(const Polygon& polygon);
// The enclosed area, |shoelace| / 2.
double area(const Polygon& polygon);

// The polygon grown outward by `margin` with round joins. A self-touching or concave outline may
// come back as several outlines; holes are dropped (a collision body has none). A margin of 0 or
// less gives the polygon cleaned of repeated and straight-through corners (a negative margin is
// not a shrink here: bodies never shrink). Fewer than 3 corners give nothing.
Outline grow(const Polygon& polygon, double margin, double arc_tolerance = DEFAULT_ARC_TOLERANCE);

// The union of the polygons (non-zero fill), as outer outlines and holes, each hole listed after
// its outer outline. A union of overlapping convex pieces is one outline.
Outline unite(const Outline& polygons);
Outline unite(const Polygon& a, const Polygon& b);

// A simple polygon (either winding) split into convex pieces that tile it exactly, each
// counter-clockwise in a y-up frame. A convex input comes back as one piece. Repeated corners and
// corners that go straight through are removed first; a polygon with no area gives nothing.
Outline convex_pieces(const Polygon& polygon);

// The convex hull of the points, counter-clockwise in a y-up frame, each corner once, no corner
// on a straight stretch. Fewer than 3 distinct points come back as they are (deduplicated).
Polygon convex_hull(std::vector<Point> points);

// Whether the point lies inside the polygon or on its boundary (even-odd rule).
bool contains(const Polygon& polygon, Point point);

// Squared distance between the segments a0-a1 and b0-b1; 0 when they touch or cross.
double segment_distance_sq(Point a0, Point a1, Point b0, Point b1);
// Squared distance from the point to the segment s0-s1.
double point_segment_distance_sq(Point point, Point s0, Point s1);

// Squared distance from the segment from-to to the outline: 0 when an end lies inside a polygon
// or the segment reaches an edge (within 1e-6 squared units), else the least distance to any
// edge; infinity for an outline without polygons. Polygons with fewer than 3 corners still have
// edges to measure against but no inside.
double segment_outline_distance_sq(Point from, Point to, const Outline& outline);

// Whether two convex polygons share at least one point (touching counts).
bool convex_overlap(const Polygon& a, const Polygon& b);

}  // namespace Geometry
}  // namespace tolvane
