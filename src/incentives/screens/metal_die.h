#pragma once
// The metal die of the dice board: a chamfered cube drawn in perspective from a rotation, with
// lit bevels, metal face plates and glowing pips. Die space has x to the right, y downward and z
// towards the viewer; the cube has half-size 1. The die keeps no time of its own.

#include <array>
#include <vector>

#include "platform/math2d.h"
#include "platform/render3d.h"

namespace tolvane {

class Canvas;

// A unit quaternion turning die space.
struct DieRotation {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

    static DieRotation about(Vec3 axis, float radians);
    // The rotation Ry(b) Rx(a) Rz(c): first about z, then x, then y.
    static DieRotation from_euler(float a, float b, float c);
    // (*this) after `inner`.
    DieRotation operator*(const DieRotation& inner) const;
    DieRotation normalized() const;
    Mat3 matrix() const;
    Vec3 apply(Vec3 v) const { return matrix().apply(v); }
};

// The spherical interpolation from `from` to `to` at t, along the shorter arc.
DieRotation slerp(const DieRotation& from, const DieRotation& to, float t);

class MetalDie {
  public:
    static constexpr Vec3 CAMERA{0.0f, 0.0f, 6.0f};
    // From the upper left, towards the viewer; used as it is, not normalised.
    static constexpr Vec3 LIGHT{-0.48f, -0.68f, 0.56f};
    // The half-extent of each face plate, where the bevels start.
    static constexpr float INSET = 0.83f;
    static constexpr std::array<Vec3, 3> AXES = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The Euler angles (about x, y, z) that bring faces 1 to 6 to the front.
    static const std::array<Vec3, 6> FACE_ROTATIONS;

    // A face's own axes and outward normal in die space.
    struct FaceFrame {
        Vec3 x_axis;
        Vec3 y_axis;
        Vec3 normal;
    };
    // A flat bevel or corner of the cube between the plates.
    struct Facet {
        std::vector<Vec3> corners;
        Vec3 normal;
    };

    MetalDie();

    // The face turned to the viewer (clamped into 1..6), then the whole die tilted a little so
    // that three sides show.
    static DieRotation rest_pose(int face);

    // Draws the die `width` wide centred on `centre` in `pose`; `clock` (seconds) breathes the
    // pips and runs the front face's border light, `reduced` holds them still.
    void draw(Canvas& canvas, Vec2 centre, float width, const DieRotation& pose, double clock,
              bool reduced) const;

    const std::array<FaceFrame, 6>& faces() const { return faces_; }
    const std::vector<Facet>& facets() const { return facets_; }

    // The face whose turned normal points most towards the viewer (the lowest number on a tie).
    int front_face(const DieRotation& pose) const;
    // The faces drawn in a pose, in drawing order: those turned towards the eye.
    std::vector<int> shown_faces(const DieRotation& pose) const;

  private:
    std::array<FaceFrame, 6> faces_{};
    std::vector<Facet> facets_;
};

}  // namespace tolvane
