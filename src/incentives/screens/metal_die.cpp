/*
 * Draws a six-sided metal die on a 2D canvas for a given rotation, projecting it with perspective
 * and no depth buffer. The constructor builds the face frames, bevels and corner triangles once in
 * a cube reaching from -1 to 1, and the const methods only read them afterwards. A pose is a
 * quaternion: rest_pose makes one for a chosen face, slerp blends two, and draw turns one into a
 * matrix that it applies to the stored geometry. Bevels and corners are painted first, then the
 * plates that face the eye with their pips. Positive z points to the viewer and positive y runs
 * down the canvas.
 */
#include "incentives/screens/metal_die.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "incentives/die.h"
#include "incentives/screens/glow.h"
#include "incentives/screens/pictogram.h"
#include "platform/canvas.h"

namespace tolvane {

namespace {

using pictogram::darkened;
using pictogram::lightened;

constexpr float PI = std::numbers::pi_v<float>;
// The little tilt that shows three sides of a die at rest.
constexpr Vec3 REST_TILT{-0.35f, -0.43f, -0.13f};

// The FACET colours shade bevels and corners, the METAL pair the face plates; in both, the light
// value picks the point between dark and light.
constexpr Color FACET_DARK = Color::rgba8(0x18, 0x2B, 0x41);
constexpr Color FACET_LIGHT = Color::rgba8(0xDA, 0xEA, 0xF5);
constexpr Color FACET_HAZE = Color::rgba8(0x83, 0x99, 0xAD);
constexpr Color METAL_DARK = Color::rgba8(0x20, 0x33, 0x4A);
constexpr Color METAL_LIGHT = Color::rgba8(0x73, 0x9A, 0xB8);
constexpr Color INNER_LINE = Color::rgba8(0x18, 0x2F, 0x46);
constexpr Color GLOSS = Color::rgba8(0xDF, 0xEA, 0xFF);
constexpr Color PIP_WELL = Color::rgba8(0x0B, 0x22, 0x3A);
constexpr Color PIP_CORE = Color::rgba8(0x90, 0xDF, 0xFF);
constexpr Color PIP_SPARK = Color::rgba8(0xF0, 0xFC, 0xFF);

// Perspective about the die's centre: a point at z 0 is scaled by exactly half, nearer ones by
// more. With an eye at z 4, for instance, a point at z 1 would get 4/3 of half. v.z has to stay
// below CAMERA.z, or the divisor reaches zero or turns negative.
Vec2 project(Vec2 centre, float half, Vec3 v) {
    const float scale = half * MetalDie::CAMERA.z / (MetalDie::CAMERA.z - v.z);
    return centre + Vec2{v.x, v.y} * scale;
}

}  // namespace

// ---- Rotations ---------------------------------------------------------------------------------

DieRotation DieRotation::about(Vec3 axis, float radians) {
    // A quaternion holds half the angle: a 90 degree turn has w = cos 45° = 0.707 and an axis part
    // of length 0.707.
    const Vec3 unit = axis.normalized();
    const float s = std::sin(radians * 0.5f);
    return {std::cos(radians * 0.5f), unit.x * s, unit.y * s, unit.z * s};
}

// The rightmost factor acts first, so a point is turned about z by c, then about x by a, then
// about y by b. Changing the order would bring other faces to the front for the same table
// entries.
DieRotation DieRotation::from_euler(float a, float b, float c) {
    return about({0, 1, 0}, b) * about({1, 0, 0}, a) * about({0, 0, 1}, c);
}

DieRotation DieRotation::operator*(const DieRotation& q) const {
    return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w};
}

DieRotation DieRotation::normalized() const {
    const float l = std::sqrt(w * w + x * x + y * y + z * z);
    // A zero quaternion has no direction to keep, so it yields the default rotation instead of
    // dividing by zero.
    if (l <= 0.0f) return {};
    return {w / l, x / l, y / l, z / l};
}

// Row-major, and a pure rotation only for a unit quaternion; another length would also distort the
// die. A quarter turn about z (w = z = 0.707) gives 0, -1, 0 as its first row and 1, 0, 0 as its
// second, taking x to y.
Mat3 DieRotation::matrix() const {
    return {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),  //
             2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),  //
             2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
}

DieRotation slerp(const DieRotation& from, const DieRotation& to, float t) {
    DieRotation end = to;
    float cosine = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
    // q and -q are the same turn: take the one on the near side for the shorter arc.
    if (cosine < 0.0f) {
        end = {-to.w, -to.x, -to.y, -to.z};
        cosine = -cosine;
    }
    float a = 1.0f - t, b = t;
    // Close to a cosine of 1 the sine nears zero and the division loses precision, so the plain 1
    // - t and t weights stay; the final normalising restores unit length. For poses 90 degrees
    // apart the cosine is 0.707 and the arc 45 degrees, so t = 0.5 gives both weights 0.383 /
    // 0.707 = 0.541.
    if (cosine < 0.9995f) {
        const float angle = std::acos(std::min(cosine, 1.0f));
        const float sine = std::sin(angle);
        a = std::sin((1.0f - t) * angle) / sine;
        b = std::sin(t * angle) / sine;
    }
    return DieRotation{a * from.w + b * end.w, a * from.x + b * end.x, a * from.y + b * end.y,
                       a * from.z + b * end.z}
        .normalized();
}

// ---- The die -----------------------------------------------------------------------------------

const std::array<Vec3, 6> MetalDie::FACE_ROTATIONS = {
    {{0, 0, 0}, {0, -PI / 2, 0}, {PI / 2, 0, 0}, {-PI / 2, 0, 0}, {0, PI / 2, 0}, {0, PI, 0}}};

MetalDie::MetalDie() {
    // Each face's frame is the transpose of the turn that brings it to the front: its columns.
    for (std::size_t k = 0; k < 6; ++k) {
        const Vec3 e = FACE_ROTATIONS[k];
        // The transpose of a rotation is its inverse, so the columns are the directions that the
        // turn carries onto x, y and z. Face 2 turns by -90 degrees about y, which gives it the
        // normal +x; opposite faces add up to seven.
        const Mat3 frame = DieRotation::from_euler(e.x, e.y, e.z).matrix().transposed();
        const auto column = [&](int c) {
            // Quarter turns in float leave remainders around 1e-7 where a zero belongs; they are
            // cut so the normals lie exactly on the axes.
            const auto clean = [](float v) { return std::fabs(v) < 1e-6f ? 0.0f : v; };
            return Vec3{clean(frame.m[static_cast<std::size_t>(c)]),
                        clean(frame.m[static_cast<std::size_t>(3 + c)]),
                        clean(frame.m[static_cast<std::size_t>(6 + c)])};
        };
        faces_[k] = {column(0), column(1), column(2)};
    }
    // Twelve edge bevels: axis, then side, then end.
    for (int a = 0; a < 3; ++a) {
        const Vec3 A = AXES[static_cast<std::size_t>(a)];
        const Vec3 B = AXES[static_cast<std::size_t>((a + 1) % 3)];
        const Vec3 run = AXES[static_cast<std::size_t>((a + 2) % 3)] * INSET;
        for (const float s : {-1.0f, 1.0f}) {
            for (const float t : {-1.0f, 1.0f}) {
                const Vec3 F = A * s, G = B * t;
                // P lies on the border of one face's plate and Q on that of its neighbour, so the
                // bevel closes the gap between them. The corners go round the strip in order;
                // swapping the last two would cross the outline.
                const Vec3 P = F + G * INSET, Q = F * INSET + G;
                facets_.push_back({{P - run, P + run, Q + run, Q - run}, (F + G).normalized()});
            }
        }
    }
    // Eight corner triangles.
    for (const float x : {-1.0f, 1.0f})
        for (const float y : {-1.0f, 1.0f})
            for (const float z : {-1.0f, 1.0f})
                facets_.push_back(
                    {{{INSET * x, y, z}, {x, INSET * y, z}, {x, y, INSET * z}}, Vec3{x, y, z}.normalized()});
}

DieRotation MetalDie::rest_pose(int face) {
    // Numbers outside 1 to 6 are clamped, so 0 gives face 1 and 9 gives face 6. The face turn acts
    // first and the tilt after it, which leans every face the same way.
    const Vec3 turn = FACE_ROTATIONS[static_cast<std::size_t>(std::clamp(face, 1, 6) - 1)];
    return (DieRotation::from_euler(REST_TILT.x, REST_TILT.y, REST_TILT.z) *
            DieRotation::from_euler(turn.x, turn.y, turn.z))
        .normalized();
}

int MetalDie::front_face(const DieRotation& pose) const {
    const Mat3 m = pose.matrix();
    int best = 1;
    float best_z = m.apply(faces_[0].normal).z;
    for (int k = 2; k <= 6; ++k) {
        const float z = m.apply(faces_[static_cast<std::size_t>(k - 1)].normal).z;
        // The strict comparison keeps the lower number when two faces are equally near.
        if (z > best_z) {
            best = k;
            best_z = z;
        }
    }
    return best;
}

std::vector<int> MetalDie::shown_faces(const DieRotation& pose) const {
    const Mat3 m = pose.matrix();
    std::vector<int> shown;
    for (int k = 1; k <= 6; ++k) {
        const Vec3 normal = m.apply(faces_[static_cast<std::size_t>(k - 1)].normal);
        // On this cube a face's normal is also its centre, so CAMERA - normal is the line from the
        // face to the eye. A face seen exactly edge-on gives 0 and is left out.
        if (normal.dot(CAMERA - normal) > 0.0f) shown.push_back(k);
    }
    return shown;
}

void MetalDie::draw(Canvas& canvas, Vec2 centre, float width, const DieRotation& pose, double clock,
                    bool reduced) const {
    // Width has to be above zero, because the pip axes below divide by a length taken from it.
    const float half = width * 0.5f;
    const Mat3 m = pose.matrix();
    std::vector<Vec2> points;
    std::vector<Color> colors;

    // The bevels and corners turned to the eye, lit by their normals, hazier towards the bottom.
    for (const Facet& facet : facets_) {
        const Vec3 normal = m.apply(facet.normal);
        // Any corner serves for this test, since all of them lie in the facet's plane. Dropping
        // the sides turned away also replaces depth sorting: the remaining sides of a convex body
        // do not cover one another.
        if (normal.dot(CAMERA - m.apply(facet.corners.front())) <= 0.0f) continue;
        const float light = std::clamp(0.54f + 0.45f * normal.dot(LIGHT), 0.16f, 1.0f);
        const Color base = FACET_DARK.lerp(FACET_LIGHT, light);
        points.clear();
        colors.clear();
        for (const Vec3& corner : facet.corners) {
            const Vec3 turned = m.apply(corner);
            points.push_back(project(centre, half, turned));
            // The haze grows with the turned height: a corner at y = 1 gets 0.29, one at y = -1
            // would get -0.05 and is held at 0.
            colors.push_back(base.lerp(FACET_HAZE, std::clamp(0.17f * turned.y + 0.12f, 0.0f, 0.4f)));
        }
        canvas.draw_polygon(points, colors);
    }

    const int front = front_face(pose);
    // Reduced motion fixes the shimmer at 0.68, so the pips no longer depend on the clock.
    // Otherwise a breath of 0.5 gives 0.76.
    const float shimmer = reduced ? 0.68f : static_cast<float>(0.55 + 0.42 * Glow::breath(clock));
    for (const int k : shown_faces(pose)) {
        const FaceFrame& frame = faces_[static_cast<std::size_t>(k - 1)];
        const Vec3 X = m.apply(frame.x_axis), Y = m.apply(frame.y_axis), Z = m.apply(frame.normal);
        // Maps face coordinates to the turned die; c = 1 is the face's surface.
        const auto on_face = [&](float a, float b, float c) { return X * a + Y * b + Z * c; };
        const auto quad = [&](float extent) {
            return std::vector<Vec2>{project(centre, half, on_face(-extent, -extent, 1)),
                                     project(centre, half, on_face(extent, -extent, 1)),
                                     project(centre, half, on_face(extent, extent, 1)),
                                     project(centre, half, on_face(-extent, extent, 1))};
        };
        const float light = std::clamp(0.47f + 0.5f * Z.dot(LIGHT), 0.1f, 0.95f);
        const Color metal = METAL_DARK.lerp(METAL_LIGHT, light);

        const std::vector<Vec2> plate = quad(INSET);
        // One colour per corner in the order of quad: the edge at negative Y is lightened and the
        // opposite one darkened, so the gradient turns with the face.
        const Color plate_colors[] = {lightened(metal, 0.35f), lightened(metal, 0.17f),
                                      darkened(metal, 0.28f), darkened(metal, 0.06f)};
        canvas.draw_polygon(plate, plate_colors);
        const Color rim[] = {lightened(metal, 0.62f).with_alpha(0.78f)};
        canvas.draw_polyline(plate, rim, 1.25f, true);

        std::vector<Vec2> inner = quad(0.72f);
        const Color inner_color[] = {INNER_LINE.with_alpha(0.63f)};
        canvas.draw_polyline(inner, inner_color, 1.0f, true);
        if (k == front) {
            // The first corner is repeated as a fifth point so the path ends where it began. This
            // has to follow the polyline above, which takes the four corners alone.
            inner.push_back(inner.front());
            Glow::draw_border(canvas, inner, Die::TINT, clock + 0.7, reduced, 0.53f);
        }

        // The lower edge slants from 0.08 on the left to -0.31 on the right, and the shape stays
        // within the 0.72 outline.
        const Vec2 gloss[] = {
            project(centre, half, on_face(-0.7f, -0.69f, 1)), project(centre, half, on_face(0.7f, -0.69f, 1)),
            project(centre, half, on_face(0.7f, -0.31f, 1)), project(centre, half, on_face(-0.7f, 0.08f, 1))};
        const Color gloss_color[] = {GLOSS.with_alpha(0.1f + 0.08f * light)};
        canvas.draw_polygon(gloss, gloss_color);

        // Each pip drawn in a frame that lies flat on the face, so its discs turn with it.
        for (const Die::Pip& pip : Die::pips_of(k)) {
            const Vec3 c = on_face(0.43f * static_cast<float>(pip.x), 0.43f * static_cast<float>(pip.y), 1);
            const Vec2 S = project(centre, half, c);
            const float unit = 0.16f * half;
            // A short step along the face is projected and divided by its flat length, giving the
            // foreshortening at the pip's centre. The circles can then use plain radii in parts of
            // half and still come out as ellipses on a tilted face.
            const Vec2 x_axis = (project(centre, half, c + X * 0.16f) - S) * (1.0f / unit);
            const Vec2 y_axis = (project(centre, half, c + Y * 0.16f) - S) * (1.0f / unit);
            canvas.push_transform(Transform2D::from_axes(x_axis, y_axis, S));
            // Painted from the bottom up, so the order matters: the translucent tint is wider than
            // the well and spills over its rim, then core and spark cover the middle. A die 100
            // wide has radii of 8.5, 10.2, 6.2 and 4.15.
            canvas.draw_circle({}, 0.17f * half, PIP_WELL);
            canvas.draw_circle({}, 0.204f * half, Die::TINT.with_alpha(0.25f * shimmer));
            canvas.draw_circle({}, 0.124f * half, PIP_CORE);
            canvas.draw_circle({}, 0.083f * half, PIP_SPARK.with_alpha(0.87f + 0.13f * shimmer));
            canvas.pop_transform();
        }
    }
}

}  // namespace tolvane
