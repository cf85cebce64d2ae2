// Renders the hull pose atlases from the hull models of tools/hulls/models.json, of
// tools/hulls/bosses.json (the chapter bosses, written by tools/hulls/boss_models.py) and of
// tools/hulls/campaign.json (the campaign designs, written by tools/hulls/campaign_models.py).
//
// Every hull is described as data: a lofted fuselage (stations of width and height along its
// length), wings and fins as thin slabs from their top-view or side-view outlines, engine pods,
// a glass canopy, lamps and panel lines laid onto the top surface. The tool builds a mesh from
// that, renders it at every roll and pitch of the hull's frame grid with the CPU 3D layer (the
// frame rotation is the game's: pitch about X, then roll about Y), traces each rendered
// silhouette into convex collision pieces, packs the frames into one atlas per hull and writes
//   content/assets/poses/<ID>.png       the pose atlas
//   content/assets/<asset path>         the level pose at the nominal size: the asset's static
//                                       image, also the atlas's neutral image
//   content/data/hull_poses.json        the pose table
//   content/data/enemy_expansion_poses.json  the pose table of the hulls the expansion file registers
// and, from the projectile models of tools/hulls/projectiles.json (the tumbling player shots),
//   content/assets/poses/weapons/<ID>.png  the weapon atlas: 3 rows (pitch -20, 0, +20 degrees)
//                                        of 36 columns (roll 0 to 350 in steps of 10)
//   content/data/weapon_poses.json      the weapon pose table
// and, for every aircraft, the home showcase's model (its hull in the units of the asset's view
// box, with the engine nozzles built around the showcase's nozzle mounts),
//   content/assets/ui/home_hulls/<ID>.mesh  in the packaged model format of the 3D layer
// Output is byte-identical on every run: fixed order, no randomness, PNGs without a time chunk.
//
//   tool_hull_art [--root DIR] [--only ID,ID] [--sheet OUT.png] [--bodies ID OUT.png]
//                 [--check | --fleet | --transform | --check-transform | --home-models |
//                  --check-home-models | --turret-atlas | --check-turret-atlas]
// --root defaults to the source tree; --only renders just those hulls and writes nothing but
// the pictures asked for; --sheet draws a contact sheet of every hull at level and at
// roll -36 and +36 on flight-like backdrops; --bodies draws one atlas with its bodies over it;
// --fleet renders the fleet bosses' hull layers alone (below, "Fleet hull layers"); --transform
// the parts of the transformed bosses and their charge alone (below, "Transformation parts"),
// --check-transform compares the committed ones with them;
// --home-models writes the home models alone and renders nothing; --check-home-models compares
// the committed ones with their export instead (1 when any differs). The boss fleet's turret
// atlas (tools/turret_atlas.h) is written on every full run; --turret-atlas writes it alone,
// --check-turret-atlas compares the committed one with its export. --check renders all that a full
// run writes and writes nothing: it fails (1) naming every committed file that differs.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/json.h"
#include "platform/render3d.h"
#include "pose_table.h"
#include "shell/home_aircraft.h"
#include "turret_atlas.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegree = kPi / 180.0f;
constexpr int kAtlasLimit = 2048;
constexpr int kSupersample = 4;

// Screen pixels per design unit on the phones the game targets (a 1080-pixel-wide screen shows
// the 360-unit frame).
constexpr float kPhonePixelRatio = 3.0f;
// A frame region shows the hull at 1 / capture scale of its width: the margin holds what a roll
// lifts out of the hull's outline and the aircraft's halo.
constexpr float kCaptureScale = 1.3f;
// Enemy sprites are drawn at twice their data size in a flight.
constexpr float kEntityDrawScale = 2.0f;

struct Palette {
    std::map<std::string, Color> colors;
    Color get(const Json& name, Color fallback = Color::white()) const {
        if (name.is_string()) {
            const auto it = colors.find(name.get<std::string>());
            if (it != colors.end()) return it->second;
            return Color::from_hex(name.get<std::string>(), fallback);
        }
        return fallback;
    }
};

// The model's frame: x of the hull width, y of its height (y down the screen, the nose up),
// z of the width above the deck. Built into design units: X = x w, Y = -y h, Z = z w.
struct Frame3 {
    float w = 1.0f, h = 1.0f;
    Vec3 at(float x, float y, float z) const { return {x * w, -y * h, z * w}; }
};

float real(const Json& value, std::string_view key, double fallback) {
    return static_cast<float>(json_real(value, key, fallback));
}
float real_at(const Json& array, std::size_t index, double fallback = 0.0) {
    return array.is_array() && index < array.size() ? static_cast<float>(json_real(array[index], fallback))
                                                    : static_cast<float>(fallback);
}

Mesh mirrored_x(const Mesh& mesh) {
    Mesh out = mesh;
    for (Vec3& v : out.vertices) v.x = -v.x;
    for (MeshFace& f : out.faces) std::swap(f.corners[1], f.corners[2]);
    return out;
}

// A lofted body: one ring per station [y, half width, top z, bottom z], rings joined by quads,
// both ends capped. `square` > 2 makes the cross-section boxier (a superellipse).
Mesh loft(const Json& stations, const Frame3& frame, int sides, float square, Color color, float gloss,
          std::optional<Color> nozzle) {
    Mesh mesh;
    std::vector<std::vector<int>> rings;
    std::vector<Vec3> centres;
    const float exponent = 2.0f / std::max(1.0f, square);
    for (const Json& s : stations) {
        const float y = real_at(s, 0), half_width = real_at(s, 1), top = real_at(s, 2),
                    bottom = real_at(s, 3);
        const float mid = (top + bottom) * 0.5f, half_height = (top - bottom) * 0.5f;
        std::vector<int> ring;
        for (int k = 0; k < sides; ++k) {
            const float theta = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
            const float c = std::cos(theta), sn = std::sin(theta);
            const float cx = std::copysign(std::pow(std::fabs(c), exponent), c);
            const float sz = std::copysign(std::pow(std::fabs(sn), exponent), sn);
            ring.push_back(mesh.add_vertex(frame.at(half_width * cx, y, mid + half_height * sz)));
        }
        rings.push_back(ring);
        centres.push_back(frame.at(0, y, mid));
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int k = 0; k < sides; ++k) {
            const int k1 = (k + 1) % sides;
            mesh.add_quad(rings[i][k], rings[i][k1], rings[i + 1][k1], rings[i + 1][k], color, gloss);
        }
    }
    if (!rings.empty()) {
        const int front = mesh.add_vertex(centres.front());
        for (int k = 0; k < sides; ++k)
            mesh.add_triangle(front, rings.front()[(k + 1) % sides], rings.front()[k], color, gloss);
        const int back = mesh.add_vertex(centres.back());
        const Color cap = nozzle.value_or(color);
        const float glow = nozzle ? 1.0f : 0.0f;
        for (int k = 0; k < sides; ++k)
            mesh.add_triangle(back, rings.back()[k], rings.back()[(k + 1) % sides], cap, 0, glow);
    }
    return mesh;
}

// A flat slab: the outline (counter-clockwise or not) as top and bottom faces `thickness` apart,
// joined by side walls. Points are plane (u, v) in design units, the slab lies in u-v with its
// thickness along the third axis.
Mesh slab(const std::vector<Vec2>& outline, float thickness, Color color, Color edge) {
    Mesh mesh;
    std::vector<Vec2> ring = outline;
    float area2 = 0.0f;
    for (std::size_t i = 0; i < ring.size(); ++i) area2 += ring[i].cross(ring[(i + 1) % ring.size()]);
    if (area2 < 0.0f) std::reverse(ring.begin(), ring.end());
    const int n = static_cast<int>(ring.size());
    if (n < 3) return mesh;
    std::vector<int> top(n), bottom(n);
    for (int i = 0; i < n; ++i) {
        top[i] = mesh.add_vertex({ring[i].x, ring[i].y, thickness * 0.5f});
        bottom[i] = mesh.add_vertex({ring[i].x, ring[i].y, -thickness * 0.5f});
    }
    const std::vector<int> tris = triangulate_polygon(ring);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        if ((ring[b] - ring[a]).cross(ring[c] - ring[a]) < 0.0f) std::swap(b, c);
        mesh.add_triangle(top[a], top[b], top[c], color);
        mesh.add_triangle(bottom[a], bottom[c], bottom[b], color);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        mesh.add_quad(bottom[i], bottom[j], top[j], top[i], edge);
    }
    return mesh;
}

std::vector<Vec2> plane_points(const Json& outline, float su, float sv) {
    std::vector<Vec2> points;
    for (const Json& p : outline) points.push_back({real_at(p, 0) * su, real_at(p, 1) * sv});
    return points;
}

// Top surface height (largest Z) of the mesh at the plan point (X, Y), or nullopt off the hull.
std::optional<float> surface_at(const Mesh& mesh, float x, float y) {
    std::optional<float> best;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const auto& c = mesh.faces[f].corners;
        const Vec3 a = mesh.vertices[c[0]], b = mesh.vertices[c[1]], d = mesh.vertices[c[2]];
        const float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        if (std::fabs(area) < 1e-9f) continue;
        const float w1 = ((x - a.x) * (d.y - a.y) - (y - a.y) * (d.x - a.x)) / area;
        const float w2 = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / area;
        const float w0 = 1.0f - w1 - w2;
        if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) continue;
        const float z = w0 * a.z + w1 * b.z + w2 * d.z;
        if (!best || z > *best) best = z;
    }
    return best;
}

// Panel lines and stripes: thin ribbons laid onto the top surface along each polyline.
void lay_lines(Mesh& mesh, const Mesh& hull, const Json& lines, const Frame3& frame, float width, Color color,
               bool mirror) {
    const float half = width * frame.w * 0.5f;
    const float lift = 0.006f * frame.w;
    for (int side = 0; side < (mirror ? 2 : 1); ++side) {
        const float flip = side == 0 ? 1.0f : -1.0f;
        for (const Json& line : lines) {
            std::vector<Vec3> samples;
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const Vec3 p0 = frame.at(real_at(line[i], 0) * flip, real_at(line[i], 1), 0);
                const Vec3 p1 = frame.at(real_at(line[i + 1], 0) * flip, real_at(line[i + 1], 1), 0);
                const float length = std::hypot(p1.x - p0.x, p1.y - p0.y);
                const int steps = std::max(1, static_cast<int>(std::ceil(length / (0.02f * frame.w))));
                for (int s = (i == 0 ? 0 : 1); s <= steps; ++s) {
                    const float t = static_cast<float>(s) / static_cast<float>(steps);
                    samples.push_back(p0 + (p1 - p0) * t);
                }
            }
            for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
                Vec3 a = samples[i], b = samples[i + 1];
                const Vec2 dir = Vec2{b.x - a.x, b.y - a.y}.normalized();
                const Vec2 across = dir.perpendicular() * half;
                auto corner = [&](const Vec3& p, float s) -> std::optional<Vec3> {
                    const float x = p.x + across.x * s, y = p.y + across.y * s;
                    const auto z = surface_at(hull, x, y);
                    if (!z) return std::nullopt;
                    return Vec3{x, y, *z + lift};
                };
                const auto a0 = corner(a, -1), a1 = corner(a, 1), b0 = corner(b, -1), b1 = corner(b, 1);
                if (!a0 || !a1 || !b0 || !b1) continue;
                const int i0 = mesh.add_vertex(*a0), i1 = mesh.add_vertex(*a1), i2 = mesh.add_vertex(*b1),
                          i3 = mesh.add_vertex(*b0);
                // Wound so the ribbon faces up (+Z).
                const Vec3 n = (*a1 - *a0).cross(*b1 - *a0);
                if (n.z >= 0.0f)
                    mesh.add_quad(i0, i1, i2, i3, color);
                else
                    mesh.add_quad(i0, i3, i2, i1, color);
            }
        }
    }
}

// A small lamp: an octahedron that keeps its colour in shadow.
Mesh lamp(Vec3 at, float radius, Color color) {
    Mesh mesh;
    const int px = mesh.add_vertex(at + Vec3{radius, 0, 0}), nx = mesh.add_vertex(at + Vec3{-radius, 0, 0});
    const int py = mesh.add_vertex(at + Vec3{0, radius, 0}), ny = mesh.add_vertex(at + Vec3{0, -radius, 0});
    const int pz = mesh.add_vertex(at + Vec3{0, 0, radius}), nz = mesh.add_vertex(at + Vec3{0, 0, -radius});
    const int ring[4] = {px, py, nx, ny};
    for (int k = 0; k < 4; ++k) {
        mesh.add_triangle(pz, ring[k], ring[(k + 1) % 4], color, 0.6f, 0.85f);
        mesh.add_triangle(nz, ring[(k + 1) % 4], ring[k], color, 0.6f, 0.85f);
    }
    return mesh;
}

Color shaded(Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

struct HullModel {
    std::string id;
    Json source;
    std::string image_path;             // the static image, below assets/
    std::array<float, 2> size{32, 32};  // nominal size in data units (the asset's suggested size)
    float screen_size = 64;             // largest on-screen size in design units
    bool faces_down = true;             // enemies fly toward the bottom of the screen
    bool expansion = false;             // registered by the expansion file: its own pose table
    Mesh mesh;
};

Mesh build_mesh(const Json& model, const Frame3& frame) {
    Palette palette;
    for (const auto& [name, hex] : json_at(model, "colors").items()) {
        palette.colors[name] = Color::from_hex(json_string(hex, "#FFFFFF"), Color::white());
    }
    Mesh mesh;
    // Lines are laid last, onto everything built before them.
    std::vector<const Json*> lines;
    for (const Json& part : json_at(model, "parts")) {
        const std::string type = json_string(part, "type", "");
        const Color color = palette.get(json_at(part, "color"));
        const bool mirror = json_bool(part, "mirror", false);
        const float x = real(part, "x", 0.0), z = real(part, "z", 0.0);
        const float y_shift = real(part, "y", 0.0);
        Mesh piece;
        if (type == "body" || type == "canopy" || type == "pod") {
            const float gloss = real(part, "gloss", type == "canopy" ? 1.0 : 0.15);
            std::optional<Color> nozzle;
            if (json_has(part, "nozzle")) nozzle = palette.get(json_at(part, "nozzle"));
            piece = loft(json_at(part, "stations"), frame, static_cast<int>(json_int(part, "sides", 12)),
                         real(part, "square", 2.0), color, gloss, nozzle);
            piece = [&] {
                Mesh moved;
                moved.append(piece, Mat3::identity(), frame.at(x, y_shift, z));
                return moved;
            }();
        } else if (type == "wing") {
            const float thickness = real(part, "thickness", 0.025) * frame.w;
            const auto outline = plane_points(json_at(part, "outline"), frame.w, -frame.h);
            Mesh flat = slab(outline, thickness, color, shaded(color, real(part, "edge", 0.7)));
            const float dihedral = real(part, "dihedral", 0.0) * kDegree;
            const float root = real(part, "root", 0.0) * frame.w;
            Mesh turned;
            turned.append(flat, Mat3::identity(), {-root, 0, 0});
            piece.append(turned, Mat3::rotation_y(-dihedral), frame.at(0, y_shift, z) + Vec3{root, 0, 0});
        } else if (type == "fin") {
            // Outline in (y, z) of the side view; the fin stands on the deck at x, canted outward.
            std::vector<Vec2> outline;
            for (const Json& p : json_at(part, "outline")) {
                outline.push_back({real_at(p, 1) * frame.w, -real_at(p, 0) * frame.h});
            }
            const float thickness = real(part, "thickness", 0.02) * frame.w;
            Mesh flat = slab(outline, thickness, color, shaded(color, 0.8f));
            const float cant = real(part, "cant", 0.0) * kDegree;
            piece.append(flat, Mat3::rotation_y(cant) * Mat3::rotation_y(-kPi / 2), frame.at(x, y_shift, z));
        } else if (type == "lamp") {
            const Json& at = json_at(part, "at");
            piece = lamp(frame.at(real_at(at, 0), real_at(at, 1), real_at(at, 2)),
                         real(part, "radius", 0.02) * frame.w, color);
        } else if (type == "lines") {
            lines.push_back(&part);
            continue;
        } else {
            std::fprintf(stderr, "unknown part type '%s'\n", type.c_str());
            continue;
        }
        // A flipped part is drawn on the other side only (one side of a mirrored pair).
        mesh.append(json_bool(part, "flip", false) ? mirrored_x(piece) : piece);
        if (mirror) mesh.append(mirrored_x(piece));
    }
    const Mesh hull = mesh;
    for (const Json* part : lines) {
        lay_lines(mesh, hull, json_at(*part, "lines"), frame, real(*part, "width", 0.012),
                  palette.get(json_at(*part, "color")), json_bool(*part, "mirror", false));
    }
    return mesh;
}

// ---------------------------------------------------------------------------------------------
// Frame grids

struct Pose {
    float roll = 0, pitch = 0;  // degrees
};

enum class Layout { aircraft, family, ordinary };

Layout layout_of(const std::string& id, const std::string& family) {
    if (id.rfind("PL", 0) == 0) return Layout::aircraft;
    if (family == "E03" || family == "E05" || family == "E09") return Layout::family;
    return Layout::ordinary;
}

std::vector<Pose> grid_poses(Layout layout) {
    std::vector<Pose> poses;
    if (layout == Layout::aircraft) {
        for (int r = -2; r <= 2; ++r)
            for (int c = -6; c <= 6; ++c) poses.push_back({6.0f * c, 6.0f * r});
    } else if (layout == Layout::family) {
        for (int s = 0; s < 36; ++s) poses.push_back({10.0f * s, 0});
    } else {
        for (int c = -6; c <= 6; ++c) poses.push_back({6.0f * c, 0});
    }
    return poses;
}

// ---------------------------------------------------------------------------------------------
// Rendering and post-processing

struct Rendered {
    Image image;
    std::vector<float> coverage;  // the hull's own alpha, before the outline
};

// A dark rim one output pixel wide around the silhouette, under the hull: it keeps the hull's
// edge readable over bright shots and pale backdrops.
void add_rim(Image& image, Color rim) {
    const int w = image.width(), h = image.height();
    std::vector<float> alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y) * w + x] = image.pixel(x, y).a / 255.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float grown = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const float weight = (dx == 0 || dy == 0) ? 1.0f : 0.7f;
                    grown = std::max(grown, alpha[static_cast<std::size_t>(sy) * w + sx] * weight);
                }
            const float under = grown * rim.a;
            const Rgba8 top = image.pixel(x, y);
            const float ta = top.a / 255.0f;
            const float out_a = ta + under * (1.0f - ta);
            if (out_a <= 0.0f) continue;
            auto mix = [&](float tc, float rc) {
                const float v = (tc * ta + rc * under * (1.0f - ta)) / out_a;
                return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
            };
            image.set_pixel(x, y,
                            {mix(top.r, rim.r * 255.0f), mix(top.g, rim.g * 255.0f),
                             mix(top.b, rim.b * 255.0f), static_cast<std::uint8_t>(out_a * 255.0f + 0.5f)});
        }
    }
}

Rendered render_pose(const HullModel& hull, const Pose& pose, int width, int height, float pixels_per_unit,
                     Color rim) {
    OrthoCamera camera;
    const Mat3 facing = hull.faces_down ? Mat3::rotation_z(kPi) : Mat3::identity();
    camera.rotation = Mat3::pitch_then_roll(pose.pitch * kDegree, pose.roll * kDegree) * facing;
    camera.scale = pixels_per_unit;
    camera.center = {width * 0.5f, height * 0.5f};
    const auto triangles = project(hull.mesh, camera, Lighting{});
    Rendered out;
    out.image = rasterize(triangles, width, height, kSupersample);
    out.coverage.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.coverage[static_cast<std::size_t>(y) * width + x] = out.image.pixel(x, y).a / 255.0f;
    add_rim(out.image, rim);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Silhouette to collision pieces

using Loop = std::vector<Geometry::Point>;

// The outer boundary loops of the covered pixels (coverage of at least one half), traced along
// pixel edges; each loop runs clockwise on the screen.
std::vector<Loop> trace_loops(const std::vector<float>& coverage, int w, int h) {
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && coverage[static_cast<std::size_t>(y) * w + x] >= 0.5f;
    };
    // Directed boundary edges keyed by their start corner; the inside lies to the right.
    std::multimap<std::pair<int, int>, std::pair<int, int>> edges;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            if (!inside(x, y - 1)) edges.insert({{x, y}, {x + 1, y}});
            if (!inside(x + 1, y)) edges.insert({{x + 1, y}, {x + 1, y + 1}});
            if (!inside(x, y + 1)) edges.insert({{x + 1, y + 1}, {x, y + 1}});
            if (!inside(x - 1, y)) edges.insert({{x, y + 1}, {x, y}});
        }
    std::vector<Loop> loops;
    while (!edges.empty()) {
        auto it = edges.begin();
        const auto start = it->first;
        auto at = it->second;
        auto dir = std::make_pair(at.first - start.first, at.second - start.second);
        edges.erase(it);
        Loop loop{{static_cast<double>(start.first), static_cast<double>(start.second)}};
        while (at != start) {
            loop.push_back({static_cast<double>(at.first), static_cast<double>(at.second)});
            auto range = edges.equal_range(at);
            if (range.first == range.second) break;
            // Where two boundary edges leave one corner (pixels touching diagonally), take the
            // right turn, which keeps the two pixels in separate loops.
            auto pick = range.first;
            for (auto e = range.first; e != range.second; ++e) {
                const auto d = std::make_pair(e->second.first - at.first, e->second.second - at.second);
                const int turn = dir.first * d.second - dir.second * d.first;  // > 0: right turn, y down
                if (turn > 0) pick = e;
            }
            const auto next = pick->second;
            dir = {next.first - at.first, next.second - at.second};
            edges.erase(pick);
            at = next;
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

void simplify_range(const Loop& loop, std::size_t first, std::size_t last, double tolerance,
                    std::vector<bool>& keep) {
    if (last <= first + 1) return;
    double worst = -1.0;
    std::size_t worst_at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = Geometry::point_segment_distance_sq(loop[i], loop[first], loop[last % loop.size()]);
        if (d > worst) {
            worst = d;
            worst_at = i;
        }
    }
    if (worst > tolerance * tolerance) {
        keep[worst_at] = true;
        simplify_range(loop, first, worst_at, tolerance, keep);
        simplify_range(loop, worst_at, last, tolerance, keep);
    }
}

// Douglas-Peucker on a closed loop, split at its two mutually farthest corners.
Loop simplify(const Loop& loop, double tolerance) {
    const std::size_t n = loop.size();
    if (n < 4) return loop;
    std::size_t far_a = 0, far_b = 0;
    double best = -1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = loop[i].x - loop[0].x, dy = loop[i].y - loop[0].y;
        if (dx * dx + dy * dy > best) {
            best = dx * dx + dy * dy;
            far_a = i;
        }
    }
    best = -1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = loop[i].x - loop[far_a].x, dy = loop[i].y - loop[far_a].y;
        if (dx * dx + dy * dy > best) {
            best = dx * dx + dy * dy;
            far_b = i;
        }
    }
    Loop rotated(loop.begin() + static_cast<long>(far_a), loop.end());
    rotated.insert(rotated.end(), loop.begin(), loop.begin() + static_cast<long>(far_a));
    const std::size_t split = (far_b + n - far_a) % n;
    std::vector<bool> keep(n, false);
    keep[0] = keep[split] = true;
    simplify_range(rotated, 0, split, tolerance, keep);
    simplify_range(rotated, split, n, tolerance, keep);
    Loop out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(rotated[i]);
    return out;
}

// The convex pieces of a frame's silhouette, as fractions of the nominal hull around its centre.
Json body_of(const Rendered& frame, int width, int height, float nominal_w_px, float nominal_h_px) {
    const auto loops = trace_loops(frame.coverage, width, height);
    // The hull is one piece; stray specks (lamp glints off the body) are dropped.
    const Loop* largest = nullptr;
    double largest_area = 0.0;
    for (const Loop& loop : loops) {
        const double a = Geometry::area(loop);
        if (a > largest_area) {
            largest_area = a;
            largest = &loop;
        }
    }
    Json body = Json::array();
    if (!largest) return body;
    const Loop outline = simplify(*largest, std::max(1.0, nominal_w_px * 0.012));
    for (const Geometry::Polygon& piece : Geometry::convex_pieces(outline)) {
        Json polygon = Json::array();
        for (const Geometry::Point& p : piece) {
            auto fraction = [](double v) { return std::round(v * 10000.0) / 10000.0; };
            polygon.push_back(Json::array({fraction((p.x - width * 0.5) / nominal_w_px),
                                           fraction((p.y - height * 0.5) / nominal_h_px)}));
        }
        body.push_back(polygon);
    }
    return body;
}

// ---------------------------------------------------------------------------------------------

struct Output {
    Json atlas;   // the PoseAtlas record
    Image level;  // the level pose cropped to the nominal size
    Image atlas_image;
    std::vector<PixelRect> regions;
};

Output render_hull(const HullModel& hull) {
    const std::string family = json_string(hull.source, "pose_family", hull.id);
    const Layout layout = layout_of(hull.id, family);
    std::vector<Pose> poses = grid_poses(layout);
    const bool banks = layout == Layout::ordinary && json_bool(hull.source, "bank_poses", true);
    std::vector<Pose> all = poses;
    if (banks) {
        all.push_back({-45, 0});
        all.push_back({45, 0});
    }

    // Frame size: the largest on-screen size times the phone's pixel ratio, within what fits
    // the atlas limit for this many frames.
    const float aspect = hull.size[1] / hull.size[0];
    const int count = static_cast<int>(all.size());
    int region_w = static_cast<int>(
        std::ceil(hull.screen_size * kPhonePixelRatio * kCaptureScale / std::max(1.0f, aspect)));
    auto fits = [&](int rw) {
        const int rh = static_cast<int>(std::ceil(rw * aspect));
        const int cols = std::max(1, kAtlasLimit / rw);
        const int rows = (count + cols - 1) / cols;
        return rows * rh <= kAtlasLimit;
    };
    while (region_w > 16 && !fits(region_w)) --region_w;
    region_w += region_w % 2;
    while (!fits(region_w)) region_w -= 2;
    const int region_h = static_cast<int>(std::ceil(region_w * aspect / 2.0f)) * 2;
    const float nominal_w_px = region_w / kCaptureScale, nominal_h_px = region_h / kCaptureScale;
    const float pixels_per_unit = nominal_w_px / hull.size[0];

    // Pack in rows as close to square as the limit allows.
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) * region_h / region_w)));
    cols = std::clamp(cols, 1, kAtlasLimit / region_w);
    const int rows = (count + cols - 1) / cols;
    Output out;
    out.atlas_image = Image(cols * region_w, rows * region_h);

    const Color rim =
        Color::from_hex(json_string(json_at(hull.source, "colors"), "rim", "#0A1018"), Color::black())
            .with_alpha(0.85f);
    Json frames = Json::array();
    Json bank_frames = Json::array();
    for (int i = 0; i < count; ++i) {
        const Pose& pose = all[i];
        const Rendered frame = render_pose(hull, pose, region_w, region_h, pixels_per_unit, rim);
        const PixelRect region{(i % cols) * region_w, (i / cols) * region_h, region_w, region_h};
        out.atlas_image.compose(frame.image, region.x, region.y);
        out.regions.push_back(region);
        Json record;
        record["roll"] = pose.roll;
        record["pitch"] = pose.pitch;
        record["region"] = Json::array({region.x, region.y, region.w, region.h});
        record["body"] = body_of(frame, region_w, region_h, nominal_w_px, nominal_h_px);
        (i < static_cast<int>(poses.size()) ? frames : bank_frames).push_back(std::move(record));
        if (pose.roll == 0 && pose.pitch == 0) {
            // Every hardpoint must sit on the hull as drawn (the muzzles and exhausts start there).
            for (const auto& [port, point] : json_at(hull.source, "hardpoints").items()) {
                const float turn = hull.faces_down ? -1.0f : 1.0f;
                const int px =
                    static_cast<int>(std::floor(region_w * 0.5f + turn * real_at(point, 0) * nominal_w_px));
                const int py =
                    static_cast<int>(std::floor(region_h * 0.5f + turn * real_at(point, 1) * nominal_h_px));
                const bool inside = px >= 0 && py >= 0 && px < region_w && py < region_h &&
                                    frame.coverage[static_cast<std::size_t>(py) * region_w + px] >= 0.5f;
                if (!inside) {
                    // Name the nearest point of the hull two pixels in, in model fractions.
                    double best = 1e30;
                    float bx = 0, by = 0;
                    for (int y = 2; y < region_h - 2; ++y)
                        for (int x = 2; x < region_w - 2; ++x) {
                            bool solid = true;
                            for (int d = -2; d <= 2 && solid; ++d)
                                solid =
                                    frame.coverage[static_cast<std::size_t>(y + d) * region_w + x] >= 0.5f &&
                                    frame.coverage[static_cast<std::size_t>(y) * region_w + x + d] >= 0.5f;
                            const double d2 = (x - px) * (x - px) + (y - py) * (y - py);
                            if (solid && d2 < best) best = d2, bx = x + 0.5f, by = y + 0.5f;
                        }
                    std::fprintf(stderr, "%s: hardpoint %s lies off the hull; nearest on it [%.3f, %.3f]\n",
                                 hull.id.c_str(), port.c_str(), turn * (bx - region_w * 0.5f) / nominal_w_px,
                                 turn * (by - region_h * 0.5f) / nominal_h_px);
                }
            }
            const int side_w = static_cast<int>(std::lround(nominal_w_px));
            const int side_h = static_cast<int>(std::lround(nominal_h_px));
            out.level =
                frame.image.copy_rect({(region_w - side_w) / 2, (region_h - side_h) / 2, side_w, side_h});
        }
    }
    out.atlas["texture"] = "assets/poses/" + hull.id + ".png";
    out.atlas["capture_scale"] = kCaptureScale;
    out.atlas["poses"] = std::move(frames);
    if (banks) out.atlas["bank_poses"] = std::move(bank_frames);
    if (family != hull.id) out.atlas["pose_family"] = family;
    out.atlas["neutral"] = "assets/" + hull.image_path;
    return out;
}

// A projectile on the weapon grid: frame index = row x 36 + column, row 0 at pitch -20 degrees,
// column c at roll 10 c. No collision bodies and no static image: the shots collide as rounds
// and keep their drawn sprites as the fallback.
Output render_weapon(const HullModel& shot) {
    std::vector<Pose> poses;
    for (int row = -1; row <= 1; ++row)
        for (int column = 0; column < 36; ++column) poses.push_back({10.0f * column, 20.0f * row});
    const float aspect = shot.size[1] / shot.size[0];
    const int count = static_cast<int>(poses.size());
    int region_w = static_cast<int>(
        std::ceil(shot.screen_size * kPhonePixelRatio * kCaptureScale / std::max(1.0f, aspect)));
    auto fits = [&](int rw) {
        const int rh = static_cast<int>(std::ceil(rw * aspect));
        const int cols = std::max(1, kAtlasLimit / rw);
        return ((count + cols - 1) / cols) * rh <= kAtlasLimit;
    };
    while (region_w > 16 && !fits(region_w)) --region_w;
    region_w += region_w % 2;
    while (!fits(region_w)) region_w -= 2;
    const int region_h = static_cast<int>(std::ceil(region_w * aspect / 2.0f)) * 2;
    const float pixels_per_unit = region_w / kCaptureScale / shot.size[0];
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) * region_h / region_w)));
    cols = std::clamp(cols, 1, kAtlasLimit / region_w);
    const int rows = (count + cols - 1) / cols;
    Output out;
    out.atlas_image = Image(cols * region_w, rows * region_h);
    const Color rim =
        Color::from_hex(json_string(json_at(shot.source, "colors"), "rim", "#0A1018"), Color::black())
            .with_alpha(0.85f);
    Json frames = Json::array();
    for (int i = 0; i < count; ++i) {
        const Rendered frame = render_pose(shot, poses[i], region_w, region_h, pixels_per_unit, rim);
        const PixelRect region{(i % cols) * region_w, (i / cols) * region_h, region_w, region_h};
        out.atlas_image.compose(frame.image, region.x, region.y);
        out.regions.push_back(region);
        Json record;
        record["roll"] = poses[i].roll;
        record["pitch"] = poses[i].pitch;
        record["region"] = Json::array({region.x, region.y, region.w, region.h});
        frames.push_back(std::move(record));
    }
    out.atlas["texture"] = "assets/poses/weapons/" + shot.id + ".png";
    out.atlas["axis"] = "roll+pitch";
    out.atlas["capture_scale"] = kCaptureScale;
    out.atlas["frames"] = std::move(frames);
    return out;
}

// A box-filtered copy at 1 / factor of the size (premultiplied, so edges stay clean).
Image shrink(const Image& image, int factor) {
    Image out(image.width() / factor, image.height() / factor);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const Rgba8 p = image.pixel(x * factor + i, y * factor + j);
                    const float pa = p.a / 255.0f;
                    r += p.r * pa, g += p.g * pa, b += p.b * pa, a += pa;
                }
            if (a <= 0.0f) continue;
            out.set_pixel(x, y,
                          {static_cast<std::uint8_t>(r / a + 0.5f), static_cast<std::uint8_t>(g / a + 0.5f),
                           static_cast<std::uint8_t>(b / a + 0.5f),
                           static_cast<std::uint8_t>(a / (factor * factor) * 255.0f + 0.5f)});
        }
    return out;
}

void blend_onto(Image& sheet, const Image& frame, int ox, int oy) {
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const Rgba8 s = frame.pixel(x, y);
            if (s.a == 0) continue;
            const Rgba8 d = sheet.pixel(ox + x, oy + y);
            const float a = s.a / 255.0f;
            auto mix = [&](std::uint8_t sc, std::uint8_t dc) {
                return static_cast<std::uint8_t>(sc * a + dc * (1.0f - a) + 0.5f);
            };
            sheet.set_pixel(ox + x, oy + y, {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255});
        }
}

// Contact sheet, one row per hull: level, roll -36 and +36 shrunk to fit a 180-pixel cell on a
// dark backdrop, then the same three at the design size the flight shows them (a third of the
// atlas's phone resolution) on a dark and on a pale backdrop.
Image contact_sheet(const std::vector<HullModel>& hulls, const std::vector<Output>& outputs) {
    const int big = 180;
    int small = 0;
    for (const Output& out : outputs) small = std::max(small, out.regions[0].w / 3 + 8);
    const int rows = static_cast<int>(hulls.size());
    Image sheet(big * 3 + small * 6, big * rows);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const bool pale = x >= big * 3 + small * 3;
            const int band = (y / 8 + x / 8) % 2;
            sheet.set_pixel(x, y,
                            pale ? Rgba8{static_cast<std::uint8_t>(150 + band * 6), 170, 190, 255}
                                 : Rgba8{12, static_cast<std::uint8_t>(20 + band * 3), 36, 255});
        }
    for (int h = 0; h < rows; ++h) {
        const std::size_t frames = outputs[h].atlas["poses"].size();
        // Frame slots of level, roll -36 (-40 for the full-turn families) and +36.
        const std::array<int, 3> slots = frames == 65   ? std::array<int, 3>{32, 26, 38}
                                         : frames == 36 ? std::array<int, 3>{0, 32, 4}
                                                        : std::array<int, 3>{6, 0, 12};
        for (int k = 0; k < 3; ++k) {
            const PixelRect region = outputs[h].regions[slots[k]];
            const Image frame = outputs[h].atlas_image.copy_rect(region);
            const int factor = std::max(1, (region.w + big - 1) / big);
            const Image fitted = shrink(frame, factor);
            blend_onto(sheet, fitted, k * big + (big - fitted.width()) / 2,
                       h * big + (big - fitted.height()) / 2);
            const Image shown = shrink(frame, 3);
            for (int backdrop = 0; backdrop < 2; ++backdrop) {
                const int ox = big * 3 + (backdrop * 3 + k) * small + (small - shown.width()) / 2;
                blend_onto(sheet, shown, ox, h * big + (big - shown.height()) / 2);
            }
        }
    }
    return sheet;
}

void draw_line(Image& image, Vec2 a, Vec2 b, Rgba8 colour) {
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)))) + 1;
    for (int s = 0; s <= steps; ++s) {
        const Vec2 p = a + (b - a) * (static_cast<float>(s) / steps);
        image.set_pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), colour);
    }
}

Image bodies_sheet(const Output& output, const HullModel& hull) {
    Image sheet = output.atlas_image;
    const float cs = kCaptureScale;
    auto draw_frame = [&](const Json& frame) {
        const Json& region = frame["region"];
        const float rx = region[0].get<float>(), ry = region[1].get<float>();
        const float rw = region[2].get<float>(), rh = region[3].get<float>();
        const float nw = rw / cs, nh = rh / cs;
        for (const Json& polygon : frame["body"]) {
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Json& p = polygon[i];
                const Json& q = polygon[(i + 1) % polygon.size()];
                const Vec2 a{rx + rw * 0.5f + p[0].get<float>() * nw,
                             ry + rh * 0.5f + p[1].get<float>() * nh};
                const Vec2 b{rx + rw * 0.5f + q[0].get<float>() * nw,
                             ry + rh * 0.5f + q[1].get<float>() * nh};
                draw_line(sheet, a, b, {255, 60, 200, 255});
            }
        }
    };
    for (const Json& frame : output.atlas["poses"]) draw_frame(frame);
    if (output.atlas.contains("bank_poses"))
        for (const Json& frame : output.atlas["bank_poses"]) draw_frame(frame);
    (void)hull;
    return sheet;
}

bool write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

std::string stored_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where a full run delivers its files: written, or with `check` compared with the committed ones,
// each differing one named and `same` cleared.
struct Delivery {
    bool check = false;
    bool same = true;

    bool text(const fs::path& path, const std::string& bytes) {
        if (!check) return write_file(path, bytes);
        if (stored_bytes(path) != bytes) differs(path);
        return true;
    }
    bool png(const fs::path& path, const Image& image) {
        if (!check) {
            fs::create_directories(path.parent_path());
            return save_png(image, path);
        }
        const std::vector<std::uint8_t> bytes = encode_png(image);
        return text(path, std::string(bytes.begin(), bytes.end()));
    }
    // A file the run removes: in a check it must not be there.
    void remove(const fs::path& path) {
        if (!check) {
            fs::remove(path);
        } else if (fs::exists(path)) {
            differs(path);
        }
    }
    void differs(const fs::path& path) {
        std::fprintf(stderr, "%s differs from its export: run tool_hull_art\n", path.string().c_str());
        same = false;
    }
};

// ---------------------------------------------------------------------------------------------
// Fleet hull layers
//
// The chapter bosses of the fleet are flat hull pictures with module pictures laid over them,
// each covering the whole art square of 256 units (tools/hulls/fleet.json, written by
// tools/hulls/boss_models.py). A model fraction f lies at kFleetArt f art units from the centre.
// The flight draws the square at the model's `side` in design pixels; the pictures carry
// kFleetPixels picture pixels per design pixel, the density of the boss pose atlases. Written:
//   content/assets/boss_fleet/<ID>/hull.png, module_<k>.png   the layers
//   content/assets/boss_fleet/<ID>/banks.png, banks_flash.png the ten bank pictures and their
//                                                               white silhouettes (banked hulls)
//   content/assets/boss_fleet/B20/opening.png, opening_flash.png  the flagship's opening sequence
//   tools/hulls/fleet_layers.json   the outlines traced from them (art units) and the regions,
//                                   which the content generator joins with the designs

constexpr float kFleetArt = 200.0f;
constexpr float kFleetSquare = 256.0f;
constexpr float kFleetPixels = 2.0f;
constexpr int kBankColumns = 4;

double art_round(double v) {
    return std::round(v * 100.0) / 100.0 + 0.0;
}

// The outline pieces of a rendered square picture, in art units of a square of `units` across the
// whole picture: every traced piece of at least 1 % of the largest (a layer may hold two parts).
Json traced_outline(const Rendered& frame, int px, float units) {
    const auto loops = trace_loops(frame.coverage, px, px);
    double largest = 0.0;
    for (const Loop& loop : loops) largest = std::max(largest, Geometry::area(loop));
    Json outline = Json::array();
    const double scale = units / px;
    for (const Loop& loop : loops) {
        if (Geometry::area(loop) < 0.01 * largest || Geometry::area(loop) < 4.0) continue;
        const Loop simple = simplify(loop, std::max(1.0, px * 0.006));
        for (const Geometry::Polygon& piece : Geometry::convex_pieces(simple)) {
            Json polygon = Json::array();
            for (const Geometry::Point& p : piece)
                polygon.push_back(
                    Json::array({art_round((p.x - px * 0.5) * scale), art_round((p.y - px * 0.5) * scale)}));
            outline.push_back(std::move(polygon));
        }
    }
    return outline;
}

Image white_silhouette(const Image& image) {
    Image mask(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t a = image.pixel(x, y).a;
            if (a > 0) mask.set_pixel(x, y, {255, 255, 255, a});
        }
    return mask;
}

HullModel fleet_layer(const std::string& id, const Json& colors, const Json& parts) {
    HullModel layer;
    layer.id = id;
    layer.source = Json::object();
    layer.source["colors"] = colors;
    layer.source["parts"] = parts;
    layer.faces_down = true;
    layer.mesh = build_mesh(layer.source, Frame3{1.0f, 1.0f});
    return layer;
}

Color fleet_rim(const Json& colors) {
    return Color::from_hex(json_string(colors, "rim", "#0A1018"), Color::black()).with_alpha(0.85f);
}

struct FleetFiles {
    std::vector<std::pair<fs::path, Image>> pictures;
    Json layers = Json::object();
    std::uintmax_t bytes = 0;
};

// Renders one boss's layers: the hull, each module, and the bank pictures of a banked hull.
void render_fleet_boss(const std::string& id, const Json& source, FleetFiles& out) {
    const Json& design = json_at(source, "design");
    const Json& colors = json_at(source, "colors");
    const int px = static_cast<int>(std::lround(real(design, "side", 256.0) * kFleetPixels / 2.0)) * 2;
    const float ppu = px * kFleetArt / kFleetSquare;
    const Color rim = fleet_rim(colors);
    const std::string folder = "assets/boss_fleet/" + id + "/";
    Json record = Json::object();

    const Rendered hull = render_pose(fleet_layer(id, colors, json_at(source, "hull")), {}, px, px, ppu, rim);
    out.pictures.emplace_back(folder + "hull.png", hull.image);
    record["body"] = folder + "hull.png";
    record["shapes"] = traced_outline(hull, px, kFleetSquare);
    Json modules = Json::array();
    int k = 0;
    for (const Json& parts : json_at(source, "modules")) {
        const Rendered layer = render_pose(fleet_layer(id, colors, parts), {}, px, px, ppu, rim);
        const std::string path = folder + "module_" + std::to_string(k++) + ".png";
        out.pictures.emplace_back(path, layer.image);
        modules.push_back(Json{{"texture", path}, {"shapes", traced_outline(layer, px, kFleetSquare)}});
    }
    record["modules"] = std::move(modules);

    if (json_bool(design, "banks", false)) {
        // Banks -5 .. -1 and 1 .. 5, 9 degrees of roll each, the hull layer alone (the modules are
        // laid over it in the flight).
        const HullModel layer = fleet_layer(id, colors, json_at(source, "hull"));
        const int rows = (10 + kBankColumns - 1) / kBankColumns;
        Image atlas(kBankColumns * px, rows * px);
        Json frames = Json::array();
        int i = 0;
        for (int bank = -5; bank <= 5; ++bank) {
            if (bank == 0) continue;
            const Rendered frame = render_pose(layer, {9.0f * bank, 0.0f}, px, px, ppu, rim);
            const PixelRect region{(i % kBankColumns) * px, (i / kBankColumns) * px, px, px};
            atlas.compose(frame.image, region.x, region.y);
            frames.push_back(Json{{"bank", bank},
                                  {"region", Json::array({region.x, region.y, region.w, region.h})},
                                  {"body", traced_outline(frame, px, kFleetSquare)}});
            ++i;
        }
        out.pictures.emplace_back(folder + "banks_flash.png", white_silhouette(atlas));
        out.pictures.emplace_back(folder + "banks.png", std::move(atlas));
        record["bank_texture"] = folder + "banks.png";
        record["bank_flash"] = folder + "banks_flash.png";
        record["bank_frames"] = std::move(frames);
    }
    out.layers[id] = std::move(record);
}

// The flagship's opening sequence: its frames in one row, drawn as its pose atlas draws it (the
// hull's frame across 1 / capture scale of the picture).
void render_flagship_opening(const Json& source, FleetFiles& out) {
    const float capture = real(source, "capture_scale", 1.3);
    const int px =
        static_cast<int>(std::lround(real(source, "side", 238.0) * capture * kFleetPixels / 2.0)) * 2;
    const float ppu = px / capture;
    const Json& frames = json_at(source, "open_frames");
    Image atlas(static_cast<int>(frames.size()) * px, px);
    Json regions = Json::array();
    Json shapes = Json::array();
    int i = 0;
    for (const Json& frame : frames) {
        const Json& colors = json_at(frame, "colors");
        const Rendered drawn = render_pose(fleet_layer("B20", colors, json_at(frame, "parts")), {}, px, px,
                                           ppu, fleet_rim(colors));
        atlas.compose(drawn.image, i * px, 0);
        regions.push_back(Json::array({i * px, 0, px, px}));
        shapes.push_back(traced_outline(drawn, px, kFleetSquare));
        ++i;
    }
    out.pictures.emplace_back("assets/boss_fleet/B20/opening_flash.png", white_silhouette(atlas));
    out.pictures.emplace_back("assets/boss_fleet/B20/opening.png", std::move(atlas));
    out.layers["B20"] = Json{{"open_texture", "assets/boss_fleet/B20/opening.png"},
                             {"open_flash", "assets/boss_fleet/B20/opening_flash.png"},
                             {"open_regions", std::move(regions)},
                             {"open_shapes", std::move(shapes)}};
}

// Whether a hull of the pose models is a fleet boss drawn from layers (in either phase): the
// designs of tools/hulls/fleet.json name it. The flagship keeps its pose pictures.
bool fleet_layered(const fs::path& root, const std::string& id) {
    static const std::set<std::string> layered = [&] {
        std::set<std::string> ids;
        std::ifstream file(root / "tools/hulls/fleet.json");
        std::stringstream text;
        text << file.rdbuf();
        if (const std::optional<Json> fleet = parse_json(text.str()); fleet && fleet->is_object())
            for (const auto& [key, source] : fleet->items())
                if (json_has(source, "design")) ids.insert(key);
        return ids;
    }();
    const std::string base = id.ends_with("_P2") ? id.substr(0, id.size() - 3) : id;
    return layered.count(base) > 0;
}

// Renders every fleet layer; writes the pictures and the traced outlines unless `only` names
// hulls (then it renders those alone and writes nothing). Returns false on a failed write.
bool render_fleet(const fs::path& root, const std::set<std::string>& only, Delivery& delivery) {
    std::ifstream file(root / "tools/hulls/fleet.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::optional<Json> fleet = parse_json(text.str());
    if (!fleet || !fleet->is_object()) {
        std::fprintf(stderr,
                     "tools/hulls/fleet.json is missing or invalid: run tools/hulls/boss_models.py\n");
        return false;
    }
    FleetFiles out;
    for (const auto& [id, source] : fleet->items()) {
        if (id.rfind("_", 0) == 0 || (!only.empty() && only.count(id) == 0)) continue;
        if (json_has(source, "open_frames"))
            render_flagship_opening(source, out);
        else
            render_fleet_boss(id, source, out);
    }
    if (!only.empty()) return true;
    if (delivery.check) {
        // The boss folders hold the pictures and nothing else.
        std::size_t committed = 0;
        for (const auto& [id, record] : out.layers.items()) {
            const fs::path folder = root / "content/assets/boss_fleet" / id;
            if (fs::is_directory(folder))
                for (const auto& entry : fs::recursive_directory_iterator(folder))
                    if (entry.is_regular_file()) ++committed;
        }
        if (committed != out.pictures.size()) delivery.differs(root / "content/assets/boss_fleet");
    } else {
        for (const auto& [id, record] : out.layers.items())
            fs::remove_all(root / "content/assets/boss_fleet" / id);
    }
    for (const auto& [relative, image] : out.pictures) {
        const fs::path path = root / "content" / relative;
        if (!delivery.png(path, image)) {
            std::fprintf(stderr, "could not write %s\n", path.string().c_str());
            return false;
        }
        if (!delivery.check) out.bytes += fs::file_size(path);
    }
    std::string lines = "{\n";
    std::size_t n = 0;
    for (const auto& [id, record] : out.layers.items())
        lines += "  " + Json(id).dump() + ": " + record.dump() + (++n < out.layers.size() ? ",\n" : "\n");
    lines += "}\n";
    if (!delivery.text(root / "tools/hulls/fleet_layers.json", lines)) return false;
    if (!delivery.check)
        std::printf("fleet layers: %zu pictures, %ju bytes\n", out.pictures.size(), out.bytes);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Transformation parts
//
// The parts that unfold from a returning boss's hull in its second phase (tools/hulls/transform.json,
// written by tools/hulls/boss_models.py): each part a model drawn into a square of `span` art units
// centred on its own origin, at kTransformPixels picture pixels per art unit, and its lamps alone
// as its emission picture; and the ion charge that glows at the struts, 24 cells of 96 pixels, 8 a
// row, white (the game tints it). Written:
//   content/assets/boss_fleet/transform/<ID>/<part>.png, <part>_glow.png   the parts
//   content/assets/boss_fleet/transform/charge.png                        the charge atlas
//   tools/hulls/transform_layers.json   the pictures' paths (under the transform folder), their
//                                       pixels per art unit and pivots, for the content generator

constexpr float kTransformPixels = 2.0f;
constexpr int kChargeCell = 96;
constexpr int kChargeColumns = 8;
constexpr int kChargeCells = 24;

// One cell of the charge: a hot core, a ring that spreads as the cells go on and six rays that
// turn, all fading toward the cell's edge.
void draw_charge_cell(Image& atlas, int cell) {
    const double t = static_cast<double>(cell) / (kChargeCells - 1);
    const int x0 = (cell % kChargeColumns) * kChargeCell;
    const int y0 = (cell / kChargeColumns) * kChargeCell;
    const double half = kChargeCell * 0.5;
    const double core_size = 0.2 + 0.06 * std::sin(t * kPi * 6.0);
    const double ring_at = 0.3 + 0.55 * std::fmod(t * 3.0, 1.0);
    const double turn = t * kPi * 1.5;
    for (int y = 0; y < kChargeCell; ++y)
        for (int x = 0; x < kChargeCell; ++x) {
            const double dx = (x + 0.5 - half) / half;
            const double dy = (y + 0.5 - half) / half;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= 1.0) continue;
            const double core = std::exp(-(r * r) / (core_size * core_size));
            const double ring = std::exp(-std::pow((r - ring_at) / 0.07, 2.0)) * (1.0 - ring_at * 0.6);
            const double angle = std::atan2(dy, dx) - turn;
            const double rays = std::pow(std::fabs(std::cos(3.0 * angle)), 24.0) * (1.0 - r);
            const double fade = 1.0 - std::pow(r, 3.0);
            const double alpha = std::clamp((core + 0.55 * ring + 0.6 * rays) * fade, 0.0, 1.0);
            if (alpha <= 0.0) continue;
            const auto a = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
            const auto warm = static_cast<std::uint8_t>(std::lround(225.0 + 30.0 * core));
            atlas.set_pixel(x0 + x, y0 + y, {warm, 255, 255, a});
        }
}

Image charge_atlas() {
    Image atlas(kChargeColumns * kChargeCell,
                (kChargeCells + kChargeColumns - 1) / kChargeColumns * kChargeCell);
    for (int cell = 0; cell < kChargeCells; ++cell) draw_charge_cell(atlas, cell);
    return atlas;
}

// Renders every transformation part and the charge atlas; writes them and their table unless
// `only` names bosses (then it renders those alone and writes nothing), or with `check` compares
// the committed pictures and table with them. False on a failed write or a difference.
bool render_transform(const fs::path& root, const std::set<std::string>& only, bool check = false) {
    std::ifstream file(root / "tools/hulls/transform.json");
    std::stringstream text;
    text << file.rdbuf();
    const std::optional<Json> designs = parse_json(text.str());
    if (!designs || !designs->is_object()) {
        std::fprintf(stderr,
                     "tools/hulls/transform.json is missing or invalid: run tools/hulls/boss_models.py\n");
        return false;
    }
    const std::string folder = "assets/boss_fleet/transform/";
    std::vector<std::pair<std::string, Image>> pictures;  // path under the folder
    Json layers = Json::object();
    for (const auto& [id, design] : designs->items()) {
        if (id.rfind("_", 0) == 0 || (!only.empty() && only.count(id) == 0)) continue;
        const Json& colors = json_at(design, "colors");
        Json record = Json::object();
        for (const auto& [name, part] : json_at(design, "parts").items()) {
            const double span = real(part, "span", 96.0);
            const int px = static_cast<int>(std::lround(span * kTransformPixels / 2.0)) * 2;
            const float ppu = static_cast<float>(px * kFleetArt / span);
            const Rendered body = render_pose(fleet_layer(id, colors, json_at(part, "parts")), {}, px, px,
                                              ppu, fleet_rim(colors));
            const Rendered glow = render_pose(fleet_layer(id, colors, json_at(part, "lamps")), {}, px, px,
                                              ppu, Color::transparent());
            const std::string texture = id + "/" + name + ".png";
            const std::string emission = id + "/" + name + "_glow.png";
            pictures.emplace_back(texture, body.image);
            pictures.emplace_back(emission, glow.image);
            record[name] = Json{{"texture", texture},
                                {"emission", emission},
                                {"pixels_per_unit", kTransformPixels},
                                {"pivot_px", Json::array({px / 2, px / 2})}};
        }
        layers[id] = std::move(record);
    }
    if (!only.empty()) return true;
    pictures.emplace_back("charge.png", charge_atlas());
    std::string lines = "{\n  \"charge\": \"charge.png\",\n";
    std::size_t n = 0;
    for (const auto& [id, record] : layers.items())
        lines += "  " + Json(id).dump() + ": " + record.dump() + (++n < layers.size() ? ",\n" : "\n");
    lines += "}\n";
    const auto stored = [](const fs::path& path) {
        std::ifstream committed(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(committed), std::istreambuf_iterator<char>()};
    };
    if (check) {
        std::size_t committed = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root / "content" / folder))
            if (entry.is_regular_file()) ++committed;
        bool same =
            committed == pictures.size() && stored(root / "tools/hulls/transform_layers.json") == lines;
        for (const auto& [relative, image] : pictures) {
            const std::vector<std::uint8_t> bytes = encode_png(image);
            same = same &&
                   stored(root / "content" / folder / relative) == std::string(bytes.begin(), bytes.end());
        }
        if (!same)
            std::fprintf(
                stderr, "the transformation parts differ from their export: run tool_hull_art --transform\n");
        return same;
    }
    fs::remove_all(root / "content" / folder);
    std::uintmax_t bytes = 0;
    for (const auto& [relative, image] : pictures) {
        const fs::path path = root / "content" / folder / relative;
        fs::create_directories(path.parent_path());
        if (!save_png(image, path)) {
            std::fprintf(stderr, "could not write %s\n", path.string().c_str());
            return false;
        }
        bytes += fs::file_size(path);
    }
    if (!write_file(root / "tools/hulls/transform_layers.json", lines)) return false;
    std::printf("transformation parts: %zu pictures, %ju bytes\n", pictures.size(), bytes);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Home models

// A home nozzle: a short engine can sunk into the hull toward the nose and down, its glowing
// opening centred on the mount and turned up toward the camera and back toward the tail, so the
// showcase sees into it from above.
constexpr float kNozzleOpening = 2.0f;  // radius of the glowing opening, model units
constexpr float kNozzleLip = 2.7f;      // radius of the can and its lip
constexpr float kNozzleDepth = 6.0f;    // length of the can into the hull
constexpr float kNozzleTilt = 50.0f;    // degrees the opening faces up from straight back
constexpr int kNozzleSides = 14;

// Adds a triangle wound so that its normal points away from `inside`.
void add_facing_out(Mesh& mesh, int a, int b, int c, Vec3 inside, Color color, float gloss, float glow) {
    const Vec3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
    const Vec3 centre = (pa + pb + pc) * (1.0f / 3.0f);
    if ((pb - pa).cross(pc - pa).dot(centre - inside) < 0.0f) std::swap(b, c);
    mesh.add_triangle(a, b, c, color, gloss, glow);
}

Mesh home_nozzle(Vec3 mount, Color housing, Color opening) {
    const float tilt = kNozzleTilt * kDegree;
    const Vec3 axis{0.0f, std::cos(tilt), -std::sin(tilt)};  // into the hull
    const Vec3 across{1.0f, 0.0f, 0.0f};
    const Vec3 up{0.0f, std::sin(tilt), std::cos(tilt)};  // in the opening's plane
    auto ring = [&](Mesh& mesh, Vec3 centre, float radius) {
        std::vector<int> out;
        for (int k = 0; k < kNozzleSides; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(kNozzleSides);
            out.push_back(
                mesh.add_vertex(centre + across * (radius * std::cos(a)) + up * (radius * std::sin(a))));
        }
        return out;
    };
    Mesh mesh;
    const Vec3 far = mount + axis * kNozzleDepth;
    const std::vector<int> lip = ring(mesh, mount, kNozzleLip);
    const std::vector<int> bottom = ring(mesh, far, kNozzleLip);
    // The opening stands a hair proud of the lip, toward the viewer.
    const Vec3 face = mount - axis * 0.05f;
    const std::vector<int> inner = ring(mesh, face, kNozzleOpening);
    const int centre = mesh.add_vertex(face);
    const int far_centre = mesh.add_vertex(far);
    const Color rim = shaded(housing, 1.6f);
    for (int k = 0; k < kNozzleSides; ++k) {
        const int n = (k + 1) % kNozzleSides;
        auto on_axis = [&](int a, int b, int c) {
            const Vec3 mid = (mesh.vertices[a] + mesh.vertices[b] + mesh.vertices[c]) * (1.0f / 3.0f);
            return mount + axis * (mid - mount).dot(axis);
        };
        // The can's wall and its closed far end.
        add_facing_out(mesh, lip[k], lip[n], bottom[n], on_axis(lip[k], lip[n], bottom[n]), housing, 0.3f,
                       0.0f);
        add_facing_out(mesh, lip[k], bottom[n], bottom[k], on_axis(lip[k], bottom[n], bottom[k]), housing,
                       0.3f, 0.0f);
        add_facing_out(mesh, far_centre, bottom[k], bottom[n], far - axis, housing, 0.0f, 0.0f);
        // The lip between the can's rim and the opening, then the opening itself.
        add_facing_out(mesh, lip[k], lip[n], inner[n], mount + axis, rim, 0.4f, 0.0f);
        add_facing_out(mesh, lip[k], inner[n], inner[k], mount + axis, rim, 0.4f, 0.0f);
        add_facing_out(mesh, centre, inner[k], inner[n], face + axis, opening, 0.0f, 1.0f);
    }
    return mesh;
}

// The home model of an aircraft: its hull in view-box units, origin at the hull's centre, y
// toward the nose, z toward the camera, with a nozzle around each mount.
Mesh home_model(const Json& source, const Json& asset, const NozzleMount& mounts) {
    const Json& box = json_at(asset, "view_box");
    const Frame3 frame{real_at(box, 2, 64.0), real_at(box, 3, 64.0)};
    // Parts that would hide a nozzle from the camera above move out of its way
    // (`home_part_shifts`: part type -> [x, y, z] added to the part's own offsets).
    Json shown = source;
    const Json& shifts = json_at(source, "home_part_shifts");
    for (Json& part : shown["parts"]) {
        const Json& shift = json_at(shifts, json_string(part, "type", ""));
        if (!shift.is_array()) continue;
        part["x"] = real(part, "x", 0.0) + real_at(shift, 0);
        part["y"] = real(part, "y", 0.0) + real_at(shift, 1);
        part["z"] = real(part, "z", 0.0) + real_at(shift, 2);
    }
    Mesh mesh = build_mesh(shown, frame);
    Palette palette;
    for (const auto& [name, hex] : json_at(source, "colors").items())
        palette.colors[name] = Color::from_hex(json_string(hex, "#FFFFFF"), Color::white());
    const Color housing = palette.get(Json("dark"), Color::rgba8(0x33, 0x40, 0x4E));
    const Color opening = palette.get(Json("glow"), Color::white());
    for (const Vec3& mount : {mounts.left, mounts.right}) mesh.append(home_nozzle(mount, housing, opening));
    return mesh;
}

int main(int argc, char** argv) {
    fs::path root = fs::path(TOLVANE_CONTENT_DIR).parent_path();
    std::set<std::string> only;
    std::optional<fs::path> sheet_path;
    std::optional<std::pair<std::string, fs::path>> bodies_path;
    bool home_only = false;
    bool fleet_only = false;
    Delivery delivery;
    bool transform_only = false;
    bool check_transform = false;
    bool check_home = false;
    bool stale_home = false;
    std::optional<bool> turret_atlas_check;  // set: only the turret atlas, written or compared
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string id; std::getline(list, id, ',');) only.insert(id);
        } else if (arg == "--sheet" && i + 1 < argc) {
            sheet_path = argv[++i];
        } else if (arg == "--bodies" && i + 2 < argc) {
            bodies_path = std::make_pair(std::string(argv[i + 1]), fs::path(argv[i + 2]));
            i += 2;
        } else if (arg == "--check") {
            delivery.check = check_home = true;
        } else if (arg == "--fleet") {
            fleet_only = true;
        } else if (arg == "--transform") {
            transform_only = true;
        } else if (arg == "--check-transform") {
            transform_only = check_transform = true;
        } else if (arg == "--home-models") {
            home_only = true;
        } else if (arg == "--check-home-models") {
            home_only = check_home = true;
        } else if (arg == "--turret-atlas") {
            turret_atlas_check = false;
        } else if (arg == "--check-turret-atlas") {
            turret_atlas_check = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--root DIR] [--only ID,ID] [--sheet OUT.png] [--bodies ID OUT.png] "
                         "[--check | --fleet | --transform | --check-transform | --home-models | "
                         "--check-home-models | "
                         "--turret-atlas | "
                         "--check-turret-atlas]\n",
                         argv[0]);
            return 2;
        }
    }

    if (turret_atlas_check) return turret_art::export_atlas(root, *turret_atlas_check);
    if (transform_only) return render_transform(root, only, check_transform) ? 0 : 1;

    // The hand-written models, then the chapter bosses that tools/hulls/boss_models.py writes and
    // the campaign designs of tools/hulls/campaign_models.py.
    Json models = Json::object();
    for (const char* relative :
         {"tools/hulls/models.json", "tools/hulls/bosses.json", "tools/hulls/campaign.json"}) {
        std::ifstream models_file(root / relative);
        std::stringstream models_text;
        models_text << models_file.rdbuf();
        Json part;
        try {
            part = Json::parse(models_text.str(), nullptr, true, true);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", relative, error.what());
            return 1;
        }
        if (!part.is_object()) {
            std::fprintf(stderr, "%s is no object\n", relative);
            return 1;
        }
        for (auto& [id, model] : part.items()) {
            if (id.rfind("_", 0) != 0) models[id] = std::move(model);
        }
    }

    // The asset records give each hull its static image path and its nominal size. Hulls that the
    // expansion file registers get their poses in the expansion pose table.
    auto read_table = [&](const std::string& relative) -> std::optional<Json> {
        std::ifstream file(root / relative);
        std::stringstream text;
        text << file.rdbuf();
        return parse_json(text.str());
    };
    const auto flight = read_table("content/data/flight.json");
    const auto reinforcements = read_table("content/data/enemy_reinforcements.json");
    const auto expansion = read_table("content/data/enemy_expansion.json");
    if (!flight || !reinforcements || !expansion) {
        std::fprintf(stderr, "content/data/ is missing or invalid: run the content generator first\n");
        return 1;
    }
    auto asset_of = [&](const std::string& id) -> std::pair<const Json*, bool> {
        for (const Json* table : {&*flight, &*reinforcements}) {
            const Json& asset = json_at(json_at(*table, "assets"), id);
            if (asset.is_object()) return {&asset, false};
        }
        const Json& asset = json_at(json_at(*expansion, "assets"), id);
        return {asset.is_object() ? &asset : nullptr, true};
    };

    std::vector<HullModel> hulls;
    for (const auto& [id, source] : models.items()) {
        if (id.rfind("_", 0) == 0) continue;  // "_comment" and the like
        const auto [found, expansion_hull] = asset_of(id);
        static const Json none;
        const Json& asset = found ? *found : none;
        const Json& size = json_at(asset, "suggested_size_LU");
        if (!asset.is_object() || !size.is_array() || size.size() != 2 ||
            json_string(asset, "path", "").empty()) {
            std::fprintf(stderr, "%s: no asset record with a path and a suggested size\n", id.c_str());
            return 1;
        }
        HullModel hull;
        hull.id = id;
        hull.source = source;
        hull.image_path = json_string(asset, "path", "");
        hull.size = {real_at(size, 0, 32), real_at(size, 1, 32)};
        hull.faces_down = id.rfind("PL", 0) != 0;
        hull.expansion = expansion_hull;
        // Enemies are drawn at twice their data size; the player's aircraft at about 50 units.
        hull.screen_size =
            real(source, "screen_size", std::max(hull.size[0], hull.size[1]) * kEntityDrawScale);
        const Frame3 frame{hull.size[0], hull.size[1]};
        hull.mesh = build_mesh(source, frame);
        hulls.push_back(std::move(hull));
        const NozzleMount* mounts = HomeAircraft::nozzle_mount(id);
        if (mounts && (only.empty() || home_only)) {
            const fs::path path = root / "content" / HomeAircraft::model_path(id);
            const std::string text = write_mesh(home_model(source, asset, *mounts));
            if (check_home) {
                std::ifstream committed(path, std::ios::binary);
                std::stringstream bytes;
                bytes << committed.rdbuf();
                if (bytes.str() != text) {
                    std::fprintf(stderr, "%s differs from its export: run tool_hull_art --home-models\n",
                                 path.string().c_str());
                    stale_home = true;
                }
            } else if (!write_file(path, text)) {
                std::fprintf(stderr, "could not write the home model of %s\n", id.c_str());
                return 1;
            }
        }
    }
    if (home_only) return stale_home ? 1 : 0;
    if (stale_home) delivery.same = false;

    // The fleet bosses' hull layers; --fleet renders them alone.
    if (!render_fleet(root, only, delivery)) return 1;
    if (fleet_only) return 0;
    if (!render_transform(root, only, delivery.check)) {
        if (!delivery.check) return 1;
        delivery.same = false;
    }

    std::vector<std::pair<std::string, Json>> table, expansion_table;
    std::vector<Output> outputs;
    std::vector<HullModel> shown;
    for (const HullModel& hull : hulls) {
        const bool selected = only.empty() || only.count(hull.id) > 0;
        if (!selected) continue;
        Output out = render_hull(hull);
        // A fleet boss is drawn from its hull layers: it keeps its static image (the catalogue's
        // and the fallbacks' picture) but no pose atlas.
        const bool layered = fleet_layered(root, hull.id);
        if (only.empty()) {
            const fs::path atlas_path = root / ("content/" + out.atlas["texture"].get<std::string>());
            const fs::path level_path = root / ("content/" + out.atlas["neutral"].get<std::string>());
            if (layered) delivery.remove(atlas_path);
            if ((!layered && !delivery.png(atlas_path, out.atlas_image)) ||
                !delivery.png(level_path, out.level)) {
                std::fprintf(stderr, "could not write the images of %s\n", hull.id.c_str());
                return 1;
            }
        }
        std::printf("%s: %zu frames of %dx%d, atlas %dx%d\n", hull.id.c_str(), out.regions.size(),
                    out.regions[0].w, out.regions[0].h, out.atlas_image.width(), out.atlas_image.height());
        if (bodies_path && bodies_path->first == hull.id)
            save_png(bodies_sheet(out, hull), bodies_path->second);
        if (!layered) (hull.expansion ? expansion_table : table).emplace_back(hull.id, out.atlas);
        if (selected) {
            outputs.push_back(std::move(out));
            shown.push_back(hull);
        }
    }
    if (only.empty() && (!delivery.text(root / "content/data/hull_poses.json", pose_table_text(table)) ||
                         !delivery.text(root / "content/data/enemy_expansion_poses.json",
                                        pose_table_text(expansion_table)))) {
        std::fprintf(stderr, "could not write the pose tables of content/data/\n");
        return 1;
    }
    if (sheet_path) save_png(contact_sheet(shown, outputs), *sheet_path);
    if (only.empty() && turret_art::export_atlas(root, delivery.check) != 0) {
        if (!delivery.check) return 1;
        delivery.same = false;
    }

    // The tumbling player shots: their own models, sized by the model (the shots' drawn size).
    const auto projectiles = read_table("tools/hulls/projectiles.json");
    if (!projectiles || !projectiles->is_object()) {
        std::fprintf(stderr, "tools/hulls/projectiles.json is missing or invalid\n");
        return 1;
    }
    std::vector<std::pair<std::string, Json>> weapon_table;
    for (const auto& [id, source] : projectiles->items()) {
        if (id.rfind("_", 0) == 0) continue;
        if (!only.empty() && only.count(id) == 0) continue;
        HullModel shot;
        shot.id = id;
        shot.source = source;
        const Json& size = json_at(source, "size");
        shot.size = {real_at(size, 0, 20), real_at(size, 1, 20)};
        shot.faces_down = false;
        shot.screen_size = real(source, "screen_size", std::max(shot.size[0], shot.size[1]));
        shot.mesh = build_mesh(source, Frame3{shot.size[0], shot.size[1]});
        Output out = render_weapon(shot);
        if (only.empty()) {
            const fs::path atlas_path = root / ("content/" + out.atlas["texture"].get<std::string>());
            if (!delivery.png(atlas_path, out.atlas_image)) {
                std::fprintf(stderr, "could not write the atlas of %s\n", id.c_str());
                return 1;
            }
        }
        std::printf("%s: %zu frames of %dx%d, atlas %dx%d\n", id.c_str(), out.regions.size(),
                    out.regions[0].w, out.regions[0].h, out.atlas_image.width(), out.atlas_image.height());
        weapon_table.emplace_back(id, out.atlas);
    }
    if (only.empty() &&
        !delivery.text(root / "content/data/weapon_poses.json", pose_table_text(weapon_table))) {
        std::fprintf(stderr, "could not write the weapon pose table\n");
        return 1;
    }
    return delivery.same ? 0 : 1;
}
