/*
 * Plane geometry on polygons given as corner lists: growing, uniting, splitting into convex
 * pieces, hulls, containment, distances and overlap. Growing and uniting convert to Clipper's
 * scaled integers and back, so their corners land on a 1/65536 grid, while the rest works directly
 * on doubles. Splitting runs as a chain: clean the corners, make them counter-clockwise, cut
 * triangles, merge neighbours while they stay convex, then clean again. Nearly all of it rests on
 * the sign of cross, which is positive for a counter-clockwise turn with y pointing up. No state
 * is kept between calls.
 */
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <polyclipping/clipper.hpp>

namespace tolvane {
namespace Geometry {

namespace {

// Clipper works on integers: reals are scaled to 1/65536 of a unit. Coordinates up to 16384
// units then stay in Clipper's fast 32-bit range; larger ones still work through its 128-bit
// path, and anything beyond that range is clamped rather than thrown at.
constexpr double CLIPPER_SCALE = 65536.0;
// Stays below the largest coordinate Clipper accepts, about 4.6e18, so oversized input does not
// make it throw.
constexpr double CLIPPER_LIMIT = 4.0e18;

ClipperLib::cInt to_fixed(double value) {
    double scaled = value * CLIPPER_SCALE;
    // Tested after scaling, so a finite value that overflows in the multiplication is caught too.
    // NaN becomes 0 and infinities become the limit; an ordinary 1.5 becomes 98304.
    if (!std::isfinite(scaled)) {
        scaled = std::isnan(scaled) ? 0.0 : (scaled > 0 ? CLIPPER_LIMIT : -CLIPPER_LIMIT);
    }
    scaled = std::clamp(scaled, -CLIPPER_LIMIT, CLIPPER_LIMIT);
    return static_cast<ClipperLib::cInt>(std::llround(scaled));
}

ClipperLib::Path to_path(const Polygon& polygon) {
    ClipperLib::Path path;
    path.reserve(polygon.size());
    for (const Point& p : polygon) {
        path.push_back(ClipperLib::IntPoint(to_fixed(p.x), to_fixed(p.y)));
    }
    return path;
}

// Coordinates that went through to_path come back rounded to the nearest 1/65536, so exact
// equality with the input is not to be expected.
Polygon to_polygon(const ClipperLib::Path& path) {
    Polygon polygon;
    polygon.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path) {
        polygon.push_back(
            {static_cast<double>(p.X) / CLIPPER_SCALE, static_cast<double>(p.Y) / CLIPPER_SCALE});
    }
    return polygon;
}

// Twice the signed area of triangle o-a-b: (0,0), (1,0), (0,1) gives 1, swapping the last two
// gives -1, and points on one line give 0.
double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Corners closer than this (relative to the polygon's size) count as the same corner, and a turn
// whose sine is below it counts as straight.
constexpr double STRAIGHT_SINE = 1e-10;

// Drops repeated corners and corners that go straight through (including spikes that double
// back), so the remaining corners all turn.
Polygon clean(const Polygon& input) {
    Polygon poly;
    poly.reserve(input.size());
    for (const Point& p : input) {
        // One NaN or infinite corner would spoil the turn tests of its neighbours, so it is left
        // out and the rest is kept.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            continue;
        }
        if (poly.empty() || !(poly.back() == p)) {
            poly.push_back(p);
        }
    }
    // The ring closes by itself, so a last corner that repeats the first is redundant.
    while (poly.size() > 1 && poly.front() == poly.back()) {
        poly.pop_back();
    }
    // Removing a corner gives its neighbours new edges and may make them straight, so passes
    // repeat until one removes nothing.
    bool changed = true;
    while (changed && poly.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < poly.size() && poly.size() >= 3; ++i) {
            const std::size_t n = poly.size();
            const Point& prev = poly[(i + n - 1) % n];
            const Point& here = poly[i];
            const Point& next = poly[(i + 1) % n];
            const double ax = here.x - prev.x;
            const double ay = here.y - prev.y;
            const double bx = next.x - here.x;
            const double by = next.y - here.y;
            const double lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
            const double turn = ax * by - ay * bx;
            // The turn equals the product of both edge lengths and the sine of the angle, so
            // dividing the lengths out makes the test independent of scale. In (0,0), (1,0),
            // (2,0), (2,2), (0,2) the corner (1,0) has turn 0 and goes. A spike also has sine 0.
            if (lengths == 0.0 || std::fabs(turn) <= STRAIGHT_SINE * lengths) {
                poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Looks again at the corner that slid into this place. At i = 0 the unsigned value
                // wraps and the loop's increment brings it back to 0.
                --i;
            }
        }
    }
    // Fewer than three turning corners enclose nothing; callers take an empty polygon as "no
    // shape".
    if (poly.size() < 3) {
        poly.clear();
    }
    return poly;
}

// Whether p lies in the closed triangle a-b-c (counter-clockwise).
bool in_triangle(Point p, Point a, Point b, Point c) {
    return cross(a, b, p) >= 0.0 && cross(b, c, p) >= 0.0 && cross(c, a, p) >= 0.0;
}

// Ear clipping of a clean counter-clockwise polygon into triangles of corner indices.
std::vector<std::vector<int>> triangulate(const Polygon& poly) {
    std::vector<std::vector<int>> triangles;
    std::vector<int> ring(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
        ring[i] = static_cast<int>(i);
    }
    // Counts the corners refused since the last cut; more than a full round without an ear
    // triggers the fallback.
    std::size_t guard = 0;
    std::size_t i = 0;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        const int a = ring[(i + n - 1) % n];
        const int b = ring[i % n];
        const int c = ring[(i + 1) % n];
        // Only a strictly left-turning corner can be an ear; reflex and straight ones are passed
        // over.
        bool ear = cross(poly[a], poly[b], poly[c]) > 0.0;
        if (ear) {
            for (std::size_t k = 0; k < n; ++k) {
                const int v = ring[k];
                if (v == a || v == b || v == c) {
                    continue;
                }
                // Corners sharing a position with the ear's own corners (a polygon touching itself) do
                // not block the ear; any other corner inside or on it does.
                if (poly[v] == poly[a] || poly[v] == poly[b] || poly[v] == poly[c]) {
                    continue;
                }
                if (in_triangle(poly[v], poly[a], poly[b], poly[c])) {
                    ear = false;
                    break;
                }
            }
        }
        if (ear) {
            triangles.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % n));
            guard = 0;
            // After the cut, i already points at the following corner, unless the last one was
            // removed.
            if (i >= ring.size()) {
                i = 0;
            }
            continue;
        }
        i = (i + 1) % n;
        if (++guard > n) {
            // Not simple after all (rounding left no clean ear): cut the flattest remaining corner
            // so the pieces still cover the shape.
            std::size_t best = 0;
            double best_turn = -std::numeric_limits<double>::infinity();
            for (std::size_t k = 0; k < n; ++k) {
                const double turn =
                    cross(poly[ring[(k + n - 1) % n]], poly[ring[k]], poly[ring[(k + 1) % n]]);
                // The largest cross product wins, which is the corner whose triangle has the
                // largest signed area.
                if (turn > best_turn) {
                    best_turn = turn;
                    best = k;
                }
            }
            if (best_turn > 0.0) {
                triangles.push_back({ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
            }
            // A corner is removed even when no triangle was added, so the ring shrinks and the
            // loop must end.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(best));
            guard = 0;
            i = 0;
        }
    }
    if (ring.size() == 3 && cross(poly[ring[0]], poly[ring[1]], poly[ring[2]]) > 0.0) {
        triangles.push_back(ring);
    }
    return triangles;
}

// Straight corners pass, since merging can leave them behind; only a clockwise turn fails. The
// ring must be counter-clockwise.
bool convex_ring(const Polygon& poly, const std::vector<int>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (cross(poly[ring[(k + n - 1) % n]], poly[ring[k]], poly[ring[(k + 1) % n]]) < 0.0) {
            return false;
        }
    }
    return true;
}

// Joins two pieces across their shared edge when the result stays convex (Hertel-Mehlhorn).
bool try_merge(const Polygon& poly, std::vector<int>& first, const std::vector<int>& second) {
    const std::size_t n = first.size();
    const std::size_t m = second.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int u = first[i];
        const int v = first[(i + 1) % n];
        for (std::size_t j = 0; j < m; ++j) {
            // Both pieces run counter-clockwise, so a shared edge appears in opposite directions:
            // u to v in one, v to u in the other.
            if (second[j] != v || second[(j + 1) % m] != u) {
                continue;
            }
            // first runs ... u v ...; second runs ... v u ...: walk first from v round to u, then
            // second's corners strictly between u and v.
            std::vector<int> merged;
            merged.reserve(n + m - 2);
            // Joining {3,0,1} and {1,2,3} finds u = 1 and v = 3, walks 3, 0, 1 and then adds 2.
            // The result has n + m - 2 corners, as u and v are counted once.
            for (std::size_t k = 0; k < n; ++k) {
                merged.push_back(first[(i + 1 + k) % n]);
            }
            for (std::size_t k = 2; k < m; ++k) {
                merged.push_back(second[(j + k) % m]);
            }
            // The first shared edge found decides; first is changed only on success.
            if (!convex_ring(poly, merged)) {
                return false;
            }
            first = std::move(merged);
            return true;
        }
    }
    return false;
}

// Drops corners of a convex ring that go straight through after a merge.
Polygon ring_polygon(const Polygon& poly, const std::vector<int>& ring) {
    Polygon piece;
    piece.reserve(ring.size());
    for (int index : ring) {
        piece.push_back(poly[index]);
    }
    return clean(piece);
}

}  // namespace

// Shoelace sum: positive for counter-clockwise corners, negative for clockwise, 0 for an empty
// polygon. A 3 by 2 rectangle gives 12 or -12, and area halves that to 6.
double signed_area2(const Polygon& polygon) {
    const std::size_t n = polygon.size();
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

double area(const Polygon& polygon) {
    return std::fabs(signed_area2(polygon)) * 0.5;
}

Outline grow(const Polygon& polygon, double margin, double arc_tolerance) {
    Outline result;
    // Written as a negated test so that a NaN margin also lands here. Without a positive margin
    // the polygon is merely cleaned, never shrunk.
    if (!(margin > 0.0)) {
        Polygon cleaned = clean(polygon);
        if (!cleaned.empty()) {
            result.push_back(std::move(cleaned));
        }
        return result;
    }
    ClipperLib::Path path = to_path(polygon);
    if (path.size() < 3) {
        return result;
    }
    // The tolerance is the allowed gap between a true round corner and its straight pieces, scaled
    // like the coordinates. The floor keeps a zero or negative request from reaching Clipper.
    const double tolerance = std::max(arc_tolerance, 1e-6) * CLIPPER_SCALE;
    try {
        // The first argument limits mitred joins and has no effect on the round joins used here.
        ClipperLib::ClipperOffset offset(2.0, tolerance);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::PolyTree tree;
        offset.Execute(tree, margin * CLIPPER_SCALE);
        for (ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
            // Holes are skipped, so a gap enclosed by the grown outline counts as filled.
            if (node->IsHole() || node->Contour.size() < 3) {
                continue;
            }
            result.push_back(to_polygon(node->Contour));
        }
    } catch (const std::exception&) {
        // A partial result is thrown away; after a failure the caller gets an empty outline.
        result.clear();
    }
    return result;
}

Outline unite(const Outline& polygons) {
    Outline result;
    try {
        ClipperLib::Clipper clipper;
        for (const Polygon& polygon : polygons) {
            ClipperLib::Path path = to_path(polygon);
            if (path.size() >= 3) {
                clipper.AddPath(path, ClipperLib::ptSubject, true);
            }
        }
        ClipperLib::PolyTree tree;
        // Non-zero filling joins overlapping polygons that wind the same way. Inputs should share
        // one winding, because opposite windings over the same spot add up to zero and leave it
        // out.
        clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        // Walk outer outlines with their holes right after them.
        std::vector<ClipperLib::PolyNode*> pending;
        for (ClipperLib::PolyNode* child : tree.Childs) {
            pending.push_back(child);
        }
        // Walked by index because islands inside holes are appended to the list during the walk,
        // which may move its storage. The nodes themselves belong to the tree and stay put.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            ClipperLib::PolyNode* outer = pending[i];
            result.push_back(to_polygon(outer->Contour));
            for (ClipperLib::PolyNode* hole : outer->Childs) {
                // Clipper winds holes opposite to outer outlines, so the sign of signed_area2
                // tells them apart in the flat list.
                result.push_back(to_polygon(hole->Contour));
                for (ClipperLib::PolyNode* island : hole->Childs) {
                    pending.push_back(island);
                }
            }
        }
    } catch (const std::exception&) {
        result.clear();
    }
    return result;
}

Outline unite(const Polygon& a, const Polygon& b) {
    return unite(Outline{a, b});
}

Outline convex_pieces(const Polygon& polygon) {
    Polygon poly = clean(polygon);
    Outline pieces;
    if (poly.empty()) {
        return pieces;
    }
    // triangulate and convex_ring treat left turns as convex, so a clockwise polygon would yield
    // no triangles without this reversal.
    if (signed_area2(poly) < 0.0) {
        std::reverse(poly.begin(), poly.end());
    }
    std::vector<int> whole(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
        whole[i] = static_cast<int>(i);
    }
    // An already convex shape is returned as one piece, skipping the cutting and merging.
    if (convex_ring(poly, whole)) {
        pieces.push_back(std::move(poly));
        return pieces;
    }
    std::vector<std::vector<int>> rings = triangulate(poly);
    // A ring that has grown may now fit one it was refused with earlier, so passes repeat until
    // none merges. For (0,0), (4,0), (4,4), (2,1) the two triangles stay apart, as joining them
    // would restore the reflex corner at (2,1).
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            for (std::size_t j = i + 1; j < rings.size(); ++j) {
                if (try_merge(poly, rings[i], rings[j])) {
                    rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    // Tests the ring that moved into place j; j is at least 1 here, so it cannot
                    // wrap.
                    --j;
                }
            }
        }
    }
    for (const std::vector<int>& ring : rings) {
        Polygon piece = ring_polygon(poly, ring);
        if (!piece.empty()) {
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// Builds the lower chain from left to right and the upper chain back, giving a counter-clockwise
// hull. Takes its own copy because it sorts. Coordinates must not be NaN, which would break the
// sort order.
Polygon convex_hull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // One or two distinct points come back as they are, so the result is not necessarily a
    // polygon.
    if (points.size() < 3) {
        return points;
    }
    Polygon hull(points.size() * 2);
    std::size_t k = 0;
    for (const Point& p : points) {
        // Pops corners that turn right or go straight, so points along a hull edge are left out.
        // With a 2 by 2 square and its centre (1,1), the centre is popped when (2,0) arrives.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0) {
            --k;
        }
        hull[k++] = p;
    }
    // Protects the rightmost point, the end of the lower chain, from being popped by the upper
    // one.
    const std::size_t lower = k + 1;
    for (std::size_t i = points.size() - 1; i-- > 0;) {
        const Point& p = points[i];
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= 0.0) {
            --k;
        }
        hull[k++] = p;
    }
    // The upper chain ends by adding the start point again, so that last entry is cut. Points all
    // on one line leave just the two ends.
    hull.resize(k - 1);
    return hull;
}

// Counts how many edges a ray toward larger x crosses; an odd number means inside. Winding does
// not matter, and a point exactly on an edge counts as inside.
bool contains(const Polygon& polygon, Point point) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // On the edge a-b (collinear and within its box): inside.
        if (cross(a, b, point) == 0.0 && point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) &&
            point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y)) {
            return true;
        }
        // An end level with the point counts as not above, so a corner on the ray is not counted
        // twice. Horizontal edges never pass, which keeps the division below from dividing by
        // zero.
        if ((a.y > point.y) != (b.y > point.y)) {
            const double x_cross = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x_cross) {
                inside = !inside;
            }
        }
    }
    return inside;
}

double point_segment_distance_sq(Point point, Point s0, Point s1) {
    const double dx = s1.x - s0.x;
    const double dy = s1.y - s0.y;
    const double length_sq = dx * dx + dy * dy;
    double t = 0.0;
    // A segment of zero length keeps t at 0 and is measured as the point s0. For the point (5,3)
    // and segment (0,0) to (4,0), t is 1.25, clamped to 1, and the result is 10.
    if (length_sq > 0.0) {
        t = std::clamp(((point.x - s0.x) * dx + (point.y - s0.y) * dy) / length_sq, 0.0, 1.0);
    }
    const double ex = s0.x + dx * t - point.x;
    const double ey = s0.y + dy * t - point.y;
    return ex * ex + ey * ey;
}

double segment_distance_sq(Point a0, Point a1, Point b0, Point b1) {
    // Proper or touching crossing: orientations of each segment's ends about the other.
    const double d1 = cross(b0, b1, a0);
    const double d2 = cross(b0, b1, a1);
    const double d3 = cross(a0, a1, b0);
    const double d4 = cross(a0, a1, b1);
    // Only strictly opposite signs count as a crossing. Segments that merely touch, or lie on one
    // line, have a zero here and are settled by the end distances below.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return 0.0;
    }
    // Otherwise the closest pair has an end of one segment in it.
    return std::min({point_segment_distance_sq(a0, b0, b1), point_segment_distance_sq(a1, b0, b1),
                     point_segment_distance_sq(b0, a0, a1), point_segment_distance_sq(b1, a0, a1)});
}

double segment_outline_distance_sq(Point from, Point to, const Outline& outline) {
    // An empty outline leaves this at infinity.
    double nearest = std::numeric_limits<double>::infinity();
    for (const Polygon& polygon : outline) {
        // Each polygon is tested as a solid shape of its own. A segment that passes right through
        // with both ends outside is caught by the edge crossings instead.
        if (contains(polygon, from) || contains(polygon, to)) {
            return 0.0;
        }
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double d = segment_distance_sq(from, to, polygon[i], polygon[(i + 1) % n]);
            if (d < nearest) {
                nearest = d;
                // Squared distance: anything within 0.001 units counts as touching and ends the
                // search early.
                if (nearest <= 0.000001) {
                    return 0.0;
                }
            }
        }
    }
    return nearest;
}

// Both polygons must be convex, since for concave shapes a missing separating axis does not prove
// overlap.
bool convex_overlap(const Polygon& a, const Polygon& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    // Separating axis test over both polygons' edge normals; touching is not a separation.
    auto separated = [](const Polygon& edges, const Polygon& other, const Polygon& self) {
        const std::size_t n = edges.size();
        // A single point has no edges and offers no axis.
        if (n < 2) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = edges[i];
            const Point& q = edges[(i + 1) % n];
            // The normal is not scaled to unit length, as both ranges are measured along the same
            // one and only compared with each other.
            const double nx = q.y - p.y;
            const double ny = p.x - q.x;
            // Repeated corners give a zero normal, which would project everything to 0 and
            // separate nothing.
            if (nx == 0.0 && ny == 0.0) {
                continue;
            }
            double self_min = std::numeric_limits<double>::infinity();
            double self_max = -self_min;
            for (const Point& s : self) {
                const double v = nx * s.x + ny * s.y;
                self_min = std::min(self_min, v);
                self_max = std::max(self_max, v);
            }
            double other_min = std::numeric_limits<double>::infinity();
            double other_max = -other_min;
            for (const Point& o : other) {
                const double v = nx * o.x + ny * o.y;
                other_min = std::min(other_min, v);
                other_max = std::max(other_max, v);
            }
            if (other_min > self_max || other_max < self_min) {
                return true;
            }
        }
        return false;
    };
    // Edges of both shapes are needed, because the separating axis may belong to either one.
    if (separated(a, b, a) || separated(b, a, b)) {
        return false;
    }
    if (a.size() < 3 && b.size() < 3) {
        // Two segments (or points): the axis test above is not complete for them.
        const Point& a1 = a.size() > 1 ? a[1] : a[0];
        const Point& b1 = b.size() > 1 ? b[1] : b[0];
        // Segments (0,0) to (1,0) and (3,0) to (4,0) project to the same value on their shared
        // normal, so no axis parts them; their squared distance of 4 does.
        return segment_distance_sq(a[0], a1, b[0], b1) == 0.0;
    }
    return true;
}

}  // namespace Geometry
}  // namespace tolvane
