/*
 * Carries triangle meshes from model text to pixels. A mesh is built by hand or read from text,
 * then project() turns its vertices, lights its faces and sorts the resulting screen triangles by
 * depth. Those go either to a canvas, which relies on that order, or to rasterize(), which settles
 * visibility per sample with its own depth buffer. Faces refer to vertices by index, so the vertex
 * list must keep its order once faces exist.
 */
#include "platform/render3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>

#include "platform/canvas.h"

namespace tolvane {

Mat3 Mat3::rotation_x(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {{1, 0, 0, 0, c, -s, 0, s, c}};
}

Mat3 Mat3::rotation_y(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {{c, 0, s, 0, 1, 0, -s, 0, c}};
}

Mat3 Mat3::rotation_z(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {{c, -s, 0, s, c, 0, 0, 0, 1}};
}

// The right-hand factor acts on the vector first, so the pitch stands on the right; swapping the
// factors would roll before pitching.
Mat3 Mat3::pitch_then_roll(float pitch, float roll) {
    return rotation_y(roll) * rotation_x(pitch);
}

Mat3 Mat3::operator*(const Mat3& inner) const {
    Mat3 out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += m[row * 3 + k] * inner.m[k * 3 + col];
            out.m[row * 3 + col] = sum;
        }
    }
    return out;
}

// For a pure rotation the transpose is also the inverse, so it undoes the turn.
Mat3 Mat3::transposed() const {
    return {{m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}};
}

// The index returned is what faces store as a corner.
int Mesh::add_vertex(Vec3 point) {
    vertices.push_back(point);
    return static_cast<int>(vertices.size()) - 1;
}

void Mesh::add_triangle(int a, int b, int c, Color color, float gloss, float glow) {
    faces.push_back({{a, b, c}, color, gloss, glow});
}

// The corners must run around the outline in order. Both triangles share the diagonal a-c and keep
// the same winding, so their normals point to the same side.
void Mesh::add_quad(int a, int b, int c, int d, Color color, float gloss, float glow) {
    add_triangle(a, b, c, color, gloss, glow);
    add_triangle(a, c, d, color, gloss, glow);
}

void Mesh::append(const Mesh& other, const Mat3& rotation, Vec3 offset) {
    // Read before the vertices are added: corner 0 of `other` becomes corner `base` here. With 8
    // vertices already present, its corners 0, 1, 2 turn into 8, 9, 10.
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : other.vertices) vertices.push_back(rotation.apply(v) + offset);
    for (MeshFace face : other.faces) {
        for (int& corner : face.corners) corner += base;
        faces.push_back(face);
    }
}

Vec3 Mesh::face_normal(std::size_t face) const {
    const auto& corners = faces[face].corners;
    const Vec3 a = vertices[corners[0]], b = vertices[corners[1]], c = vertices[corners[2]];
    // Counter-clockwise corners give an outward normal; reversing two of them flips it.
    return (b - a).cross(c - a).normalized();
}

Color Lighting::shade(const MeshFace& face, Vec3 normal) const {
    const float lambert = std::max(0.0f, normal.dot(toward_light));
    // The halfway vector between the light and a viewer at +Z, which matches the orthographic
    // camera looking straight down; that is why the normal must already be turned to the camera.
    const Vec3 half = (toward_light + Vec3{0, 0, 1}).normalized();
    const float highlight =
        face.gloss > 0.0f ? specular * face.gloss * std::pow(std::max(0.0f, normal.dot(half)), shininess)
                          : 0.0f;
    auto channel = [&](float base, float tint) {
        // The highlight is added without the base colour, so it stays white on a coloured face,
        // while the tint affects the ambient part alone.
        const float lit = base * (ambient * tint + diffuse * lambert) + highlight;
        // Glow blends from the lit value toward the plain colour, and the larger of the two wins,
        // so it can brighten a face but never darken it. With base 0.8 and lit 0.3, glow 0.5 gives
        // 0.55 and glow 1 gives 0.8; where lit is 0.9 it stays 0.9.
        const float kept = base * face.glow + lit * (1.0f - face.glow);
        return std::clamp(std::max(lit, kept), 0.0f, 1.0f);
    };
    return {channel(face.color.r, ambient_tint.r), channel(face.color.g, ambient_tint.g),
            channel(face.color.b, ambient_tint.b), face.color.a};
}

std::vector<ScreenTriangle> project(const Mesh& mesh, const OrthoCamera& camera, const Lighting& lighting,
                                    FaceCulling culling) {
    // Vertices are turned once up front because faces share them.
    std::vector<Vec3> turned(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) turned[i] = camera.turn(mesh.vertices[i]);

    std::vector<ScreenTriangle> out;
    out.reserve(mesh.faces.size());
    for (const MeshFace& face : mesh.faces) {
        const Vec3 a = turned[face.corners[0]], b = turned[face.corners[1]], c = turned[face.corners[2]];
        Vec3 normal = (b - a).cross(c - a).normalized();
        // A face without area has no direction to light, so it is dropped under either culling
        // mode.
        if (normal == Vec3{}) continue;
        if (normal.z <= 0.0f) {
            if (culling == FaceCulling::back) continue;
            // The normal now faces the viewer, so the back of the face is lit as a front would be.
            // The corners keep their order, which rasterize() accepts in either winding.
            normal = -normal;
        }
        ScreenTriangle tri;
        tri.points = {camera.to_screen(a), camera.to_screen(b), camera.to_screen(c)};
        tri.depth = {a.z, b.z, c.z};
        tri.color = lighting.shade(face, normal);
        out.push_back(tri);
    }
    // Smaller Z is farther away and comes first. A stable sort keeps faces of equal mean depth
    // from changing places between calls.
    std::stable_sort(out.begin(), out.end(), [](const ScreenTriangle& l, const ScreenTriangle& r) {
        return l.mean_depth() < r.mean_depth();
    });
    return out;
}

void draw_triangles(Canvas& canvas, std::span<const ScreenTriangle> triangles) {
    std::vector<Vertex> vertices;
    vertices.reserve(triangles.size() * 3);
    for (const ScreenTriangle& tri : triangles) {
        for (const Vec2& p : tri.points) vertices.push_back({p, tri.color, {}});
    }
    // All triangles go out in one call with their order kept, since later ones must cover earlier
    // ones.
    if (!vertices.empty()) canvas.draw_triangles(vertices, {});
}

Image rasterize(std::span<const ScreenTriangle> triangles, int width, int height, int supersample) {
    Image image(width, height);
    if (image.empty()) return image;
    const int ss = std::max(1, supersample);
    const int sw = width * ss, sh = height * ss;
    const std::size_t samples = static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh);
    // Starting at minus infinity lets the first surface at a sample win, whatever its finite
    // depth.
    std::vector<float> depth(samples, -std::numeric_limits<float>::infinity());
    std::vector<Color> colour(samples, Color::transparent());
    std::vector<std::uint8_t> covered(samples, 0);

    for (const ScreenTriangle& tri : triangles) {
        // Work in sample units; sample (i, j) sits at its centre.
        std::array<Vec2, 3> p;
        for (int k = 0; k < 3; ++k) p[k] = tri.points[k] * static_cast<float>(ss);
        // Twice the signed area; its sign tells the winding, and dividing by it below cancels that
        // sign in the weights.
        const float area = (p[1] - p[0]).cross(p[2] - p[0]);
        // A triangle whose corners or area are no finite numbers (a corner far out of any
        // picture) covers nothing that could be sampled.
        if (!std::isfinite(area) || std::fabs(area) < 1e-9f) continue;
        const float min_x = std::min({p[0].x, p[1].x, p[2].x}), max_x = std::max({p[0].x, p[1].x, p[2].x});
        const float min_y = std::min({p[0].y, p[1].y, p[2].y}), max_y = std::max({p[0].y, p[1].y, p[2].y});
        // The box in samples, held to the picture before it becomes a whole number.
        const auto sample = [](float at, int size) {
            // Converting a float outside the int range is undefined, hence the clamp first. The
            // bounds -1 and size lie just outside the picture, so a box wholly to the left gives
            // x1 = -1 and one wholly to the right gives x0 = sw, and the loops run zero times.
            return static_cast<int>(std::clamp(at, -1.0f, static_cast<float>(size)));
        };
        const int x0 = std::max(0, sample(std::floor(min_x - 0.5f), sw));
        const int x1 = std::min(sw - 1, sample(std::ceil(max_x - 0.5f), sw));
        const int y0 = std::max(0, sample(std::floor(min_y - 0.5f), sh));
        const int y1 = std::min(sh - 1, sample(std::ceil(max_y - 0.5f), sh));
        const float inv_area = 1.0f / area;
        const Vec2 e0 = p[2] - p[1], e1 = p[0] - p[2];
        for (int y = y0; y <= y1; ++y) {
            // Along the row each weight is linear in x: keep to the span where none is negative
            // (widened by a sample, the test below still decides each one), so a long thin
            // triangle costs its own samples rather than its whole bounding box.
            const float sy = static_cast<float>(y) + 0.5f;
            // The cross products of the weight test below, multiplied out into slope and offset
            // for this row. The third pair follows from the weights adding up to 1.
            const float a0 = -e0.y * inv_area, b0 = (e0.x * (sy - p[1].y) + e0.y * p[1].x) * inv_area;
            const float a1 = -e1.y * inv_area, b1 = (e1.x * (sy - p[2].y) + e1.y * p[2].x) * inv_area;
            const float a2 = -a0 - a1, b2 = 1.0f - b0 - b1;
            float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
            bool empty = false;
            // A rising weight bounds the span from the left, a falling one from the right, and a
            // constant one can only rule out the row. With a = 0.25 and b = -1 the weight is zero
            // at sample 3.5, so lo becomes 2.5 and the row starts at 2; the exact test then
            // rejects 2 and 3.
            for (const auto& [a, b] : {std::pair{a0, b0}, std::pair{a1, b1}, std::pair{a2, b2}}) {
                // The weight at sample x is a * (x + 0.5) + b.
                if (a > 0.0f)
                    lo = std::max(lo, -b / a - 0.5f - 1.0f);
                else if (a < 0.0f)
                    hi = std::min(hi, -b / a - 0.5f + 1.0f);
                else if (b < -1e-6f)
                    empty = true;
            }
            if (empty || !(lo <= hi)) continue;
            // Past the check above lo and hi both lie within x0..x1, so these conversions cannot
            // overflow.
            const int row_x0 = std::max(x0, static_cast<int>(std::floor(lo)));
            const int row_x1 = std::min(x1, static_cast<int>(std::ceil(hi)));
            for (int x = row_x0; x <= row_x1; ++x) {
                const Vec2 s{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // Barycentric weights, signed so that they are all >= 0 inside for either winding.
                const float w0 = (p[2] - p[1]).cross(s - p[1]) * inv_area;
                const float w1 = (p[0] - p[2]).cross(s - p[2]) * inv_area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                // Depth is linear across the screen under an orthographic projection, so plain
                // weights suffice without a perspective divide.
                const float z = w0 * tri.depth[0] + w1 * tri.depth[1] + w2 * tri.depth[2];
                const std::size_t at = static_cast<std::size_t>(y) * sw + x;
                // On equal depth the later triangle overwrites the earlier one, the same outcome
                // as painter's order.
                if (z < depth[at]) continue;
                depth[at] = z;
                colour[at] = tri.color;
                covered[at] = 1;
            }
        }
    }

    auto to_byte = [](float v) {
        // Adding 0.5 rounds to nearest; 1.0 gives 255.5, which truncates to 255.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    const float per_pixel = static_cast<float>(ss * ss);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < ss; ++j) {
                for (int i = 0; i < ss; ++i) {
                    const std::size_t at = static_cast<std::size_t>(y * ss + j) * sw + (x * ss + i);
                    if (!covered[at]) continue;
                    const Color& c = colour[at];
                    // Colours are summed weighted by alpha and divided by the alpha sum, so
                    // uncovered samples do not darken an edge. With 4 of 16 samples opaque red, r
                    // and a are both 4: the pixel is full red with alpha 0.25, stored as 64.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            if (a <= 0.0f) continue;
            image.set_pixel(x, y, {to_byte(r / a), to_byte(g / a), to_byte(b / a), to_byte(a / per_pixel)});
        }
    }
    return image;
}

namespace {

// At most a sign, six digits, a point and an exponent, which fits the buffer with room to spare.
std::string number_text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

int channel(float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

bool finite_all(std::initializer_list<float> values) {
    for (const float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

// Does not check the mesh: one with no faces or with a bad corner index is written all the same,
// and read_mesh() then refuses it.
std::string write_mesh(const Mesh& mesh) {
    std::string out(MESH_HEADER);
    out += '\n';
    for (const Vec3& v : mesh.vertices)
        out += "v " + number_text(v.x) + " " + number_text(v.y) + " " + number_text(v.z) + "\n";
    for (const MeshFace& f : mesh.faces) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "%02X%02X%02X%02X", channel(f.color.r), channel(f.color.g),
                      channel(f.color.b), channel(f.color.a));
        out += "f " + std::to_string(f.corners[0]) + " " + std::to_string(f.corners[1]) + " " +
               std::to_string(f.corners[2]) + " " + colour + " " + number_text(f.gloss) + " " +
               number_text(f.glow) + "\n";
    }
    return out;
}

std::optional<Mesh> read_mesh(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    // The match is exact, so trailing spaces or a carriage return make the text no mesh.
    if (!std::getline(in, line) || line != MESH_HEADER) return std::nullopt;
    Mesh mesh;
    std::vector<std::array<int, 3>> corners;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "v") {
            Vec3 v;
            if (!(fields >> v.x >> v.y >> v.z) || !finite_all({v.x, v.y, v.z}) ||
                std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}) > MESH_REACH)
                return std::nullopt;
            mesh.vertices.push_back(v);
        } else if (kind == "f") {
            MeshFace face;
            std::string colour;
            if (!(fields >> face.corners[0] >> face.corners[1] >> face.corners[2] >> colour >> face.gloss >>
                  face.glow) ||
                colour.size() != 8 || !finite_all({face.gloss, face.glow}))
                return std::nullopt;
            // Two hex digits cannot give a negative channel, so a negative red after the call
            // means the fallback came back and the colour was malformed.
            const Color none(-1.0f, -1.0f, -1.0f, -1.0f);
            face.color = Color::from_hex(colour, none);
            if (face.color.r < 0.0f) return std::nullopt;
            mesh.faces.push_back(face);
        } else {
            return std::nullopt;
        }
        // Anything left after the expected fields rejects the text, as in "v 1 2 3 4"; trailing
        // blanks pass.
        std::string rest;
        if (fields >> rest) return std::nullopt;
    }
    // Corners are checked once all lines are read, so a face line may come before the vertices it
    // names.
    const int count = static_cast<int>(mesh.vertices.size());
    for (const MeshFace& face : mesh.faces)
        for (const int corner : face.corners)
            if (corner < 0 || corner >= count) return std::nullopt;
    if (mesh.faces.empty()) return std::nullopt;
    return mesh;
}

}  // namespace tolvane
