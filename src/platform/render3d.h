#pragma once
// A small CPU 3D layer: triangle meshes with a colour per face, rotations, an orthographic camera
// that looks straight down onto the deck, flat per-face lighting from one directional light, and
// the projected triangles sorted far to near. The result is drawn through a canvas (painter's
// order) or rasterised into an image with a depth buffer and supersampled edges (the art tools
// render hull atlases that way; menu views of hulls draw through the canvas).
//
// Axes follow the hull convention of the game: X to the right, Y up the screen, Z out of the deck
// toward the viewer. The screen point of a rotated point (X, Y, Z) is centre + (X, -Y) x scale,
// and its depth is Z (larger is nearer).

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const { return std::sqrt(dot(*this)); }
    Vec3 normalized() const {
        const float l = length();
        return l > 0.0f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
};

// A 3 x 3 matrix, row by row; `apply` multiplies a column vector.
struct Mat3 {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    static constexpr Mat3 identity() { return {}; }
    // Right-handed turns about one axis: about X takes Y toward Z, about Y takes Z toward X,
    // about Z takes X toward Y.
    static Mat3 rotation_x(float radians);
    static Mat3 rotation_y(float radians);
    static Mat3 rotation_z(float radians);
    // The attitude of a posed hull: pitch about X first, then roll about Y.
    static Mat3 pitch_then_roll(float pitch, float roll);

    constexpr Vec3 apply(Vec3 v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    // (*this) after `inner`.
    Mat3 operator*(const Mat3& inner) const;
    Mat3 transposed() const;
};

// One triangle of a mesh, corners counter-clockwise seen from outside (so the normal points out).
struct MeshFace {
    std::array<int, 3> corners{};
    Color color;
    float gloss = 0.0f;  // 0 .. 1: strength of the highlight (canopy glass, polished metal)
    float glow = 0.0f;   // 0 .. 1: how much of its own colour the face keeps in shadow (lamps, nozzles)
};

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<MeshFace> faces;

    int add_vertex(Vec3 point);
    void add_triangle(int a, int b, int c, Color color, float gloss = 0.0f, float glow = 0.0f);
    // Two triangles a-b-c and a-c-d.
    void add_quad(int a, int b, int c, int d, Color color, float gloss = 0.0f, float glow = 0.0f);
    // Adds every vertex of `other` turned by `rotation` and moved by `offset`, with its faces.
    void append(const Mesh& other, const Mat3& rotation = Mat3::identity(), Vec3 offset = {});
    // Unit normal of a face (zero for a face without area).
    Vec3 face_normal(std::size_t face) const;
    bool empty() const { return faces.empty(); }
};

// One directional light plus an ambient floor, evaluated once per face.
struct Lighting {
    Vec3 toward_light = Vec3{-0.55f, 0.45f, 0.70f}.normalized();  // from the upper left, above
    float ambient = 0.38f;
    float diffuse = 0.72f;
    float specular = 0.55f;                          // scaled by each face's gloss
    float shininess = 18.0f;                         // exponent of the highlight
    Color ambient_tint = Color{0.86f, 0.90f, 1.0f};  // a cool sky fill in the shadows

    // The lit colour of a face with this unit normal (already turned to the camera).
    Color shade(const MeshFace& face, Vec3 normal) const;
};

// Orthographic camera looking down the Z axis onto the X-Y plane.
struct OrthoCamera {
    Mat3 rotation;       // applied to the mesh before projecting
    float scale = 1.0f;  // screen pixels per mesh unit
    Vec2 center;         // screen point of the mesh origin

    Vec3 turn(Vec3 point) const { return rotation.apply(point); }
    Vec2 to_screen(Vec3 turned) const { return {center.x + turned.x * scale, center.y - turned.y * scale}; }
};

struct ScreenTriangle {
    std::array<Vec2, 3> points;
    std::array<float, 3> depth;  // Z after the rotation, larger is nearer
    Color color;

    float mean_depth() const { return (depth[0] + depth[1] + depth[2]) / 3.0f; }
};

enum class FaceCulling { back, none };

// Turns, lights and projects every face; faces whose normal points away from the viewer are
// dropped with back culling (with no culling they are lit as seen from behind). The result is
// sorted far to near by mean depth, ties kept in mesh order, ready for painter's drawing.
std::vector<ScreenTriangle> project(const Mesh& mesh, const OrthoCamera& camera, const Lighting& lighting,
                                    FaceCulling culling = FaceCulling::back);

// Draws projected triangles through the canvas (and its current transform) in their order.
void draw_triangles(Canvas& canvas, std::span<const ScreenTriangle> triangles);

// Rasterises triangles into a transparent image of width x height pixels with a depth buffer,
// so the nearest surface wins whatever the order. Each pixel takes supersample x supersample
// samples: edges come out antialiased, alpha is the covered share.
Image rasterize(std::span<const ScreenTriangle> triangles, int width, int height, int supersample = 4);

// The packaged model format: a text file of one header line "tolvane-mesh 1", then one line per
// vertex "v X Y Z" and one per face "f A B C RRGGBBAA GLOSS GLOW" (corners as vertex indices from
// 0, the colour in hex). Numbers are written with up to six significant digits, so writing the
// same mesh always gives the same bytes.
inline constexpr std::string_view MESH_HEADER = "tolvane-mesh 1";
// The farthest a vertex of a packaged model may lie from its origin on any axis, in model units
// (the hulls span a few dozen): a farther one makes the file no model, as its corners would
// leave every picture.
inline constexpr float MESH_REACH = 10'000.0f;
std::string write_mesh(const Mesh& mesh);
// The mesh of a packaged model; none when the text is not one (a wrong header, a malformed line,
// a corner that names no vertex, a number that is not finite, a vertex beyond MESH_REACH) or
// holds no face.
std::optional<Mesh> read_mesh(std::string_view text);

}  // namespace tolvane
