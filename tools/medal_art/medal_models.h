#pragma once
// The 3D medals and the date glyph atlas of the medal preview. Every medal is a thick disc with
// a trimmed rim, a raised star emblem on its front and a satin plate on its back, on which the
// preview engraves the date the medal was earned. The parts carry the names the preview looks
// for ("MedalAssembly", "EngravingPlate", "EngravingAnchor") and materials named after its
// refinish table, so one neutral model turns bronze, silver or gold in the preview. The disc is
// modelled squashed to 1 / 1.22 of its height, as the preview stretches the assembly back.
// The turn "turn_360" spins the whole medal once about its upright axis: front at the start,
// back at half.
//
// The glyph atlas holds "0123456789.:" in a grid of 64-pixel cells, four to a row, each glyph
// bright on black in the 32 x 44 box at (16, 10) of its cell.
//
// Everything is drawn from fixed numbers: the same sources give the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "incentives/merits.h"
#include "incentives/screens/medal_preview.h"
#include "platform/gltf.h"
#include "platform/image.h"
#include "platform/scene3d.h"

namespace tolvane::medal_art {

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float SQUASH = 1.0f / MedalPreview::ASSEMBLY_STRETCH;
inline constexpr float FRONT_Z = 0.09f;
inline constexpr float BACK_Z = -0.09f;
inline constexpr float PLATE_DEPTH = 0.022f;
inline constexpr float BACK_RECESS = 0.02f;
inline constexpr float PLATE_CENTRE_Y = -0.08f;  // after the stretch
inline constexpr float TURN_LENGTH = 4.0f;       // seconds as modelled; the preview plays it in 6

// The materials, by name from the refinish table, with neutral colours of their own.
struct MaterialSpec {
    std::string_view name;
    Color albedo;
    float roughness;
    float metallic;
};
inline constexpr std::array<MaterialSpec, 7> MATERIALS = {{
    {"trim_rim", Color::rgba8(0xD8, 0xD2, 0xC4), 0.3f, 1.0f},
    {"metal_face", Color::rgba8(0xB4, 0xAE, 0xA2), 0.35f, 1.0f},
    {"metal_back", Color::rgba8(0x9C, 0x98, 0x90), 0.4f, 1.0f},
    {"armor_panel_ceramic", Color::rgba8(0xE4, 0xDE, 0xD0), 0.3f, 1.0f},
    {"gunmetal", Color::rgba8(0x4A, 0x50, 0x5A), 0.35f, 1.0f},
    {"inset_navy", Color::rgba8(0x1E, 0x2E, 0x52), 0.3f, 1.0f},
    {"engraving_satin_plate", Color::rgba8(0xC9, 0xA8, 0x7A), 0.4f, 1.0f},
}};
enum Material : int { TRIM = 0, FACE, BACK, CERAMIC, GUNMETAL, NAVY, PLATE };

// One mesh being built, a surface per material; every triangle has corners of its own.
struct MeshBuilder {
    SceneMesh mesh;
    std::map<int, std::size_t> surfaces;

    void tri(int material, Vec3 a, Vec3 b, Vec3 c) {
        auto found = surfaces.find(material);
        if (found == surfaces.end()) {
            found = surfaces.emplace(material, mesh.surfaces.size()).first;
            mesh.surfaces.push_back({});
            mesh.surfaces.back().material = material;
        }
        SceneSurface& s = mesh.surfaces[found->second];
        for (Vec3 p : {a, b, c}) {
            s.indices.push_back(static_cast<std::uint32_t>(s.positions.size()));
            s.positions.push_back(p);
        }
    }
    // Corners counter-clockwise seen from outside.
    void quad(int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        tri(material, a, b, c);
        tri(material, a, c, d);
    }
    // A flat face of an outline (counter-clockwise in x-y) at z, fanned from its centre, facing
    // +z or -z.
    void cap(int material, const std::vector<Vec2>& outline, float z, bool front) {
        Vec2 centre;
        for (Vec2 p : outline) centre = {centre.x + p.x / outline.size(), centre.y + p.y / outline.size()};
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            if (front)
                tri(material, {centre.x, centre.y, z}, {a.x, a.y, z}, {b.x, b.y, z});
            else
                tri(material, {centre.x, centre.y, z}, {b.x, b.y, z}, {a.x, a.y, z});
        }
    }
    // The walls of an outline from z0 up to z1, facing out.
    void wall(int material, const std::vector<Vec2>& outline, float z0, float z1) {
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            quad(material, {a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1});
        }
    }
    // The ring between two outlines of the same count at z, facing +z (or -z).
    void ring(int material, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, float z,
              bool front = true) {
        for (std::size_t i = 0; i < outer.size(); ++i) {
            const std::size_t j = (i + 1) % outer.size();
            const Vec3 a{inner[i].x, inner[i].y, z}, b{outer[i].x, outer[i].y, z},
                c{outer[j].x, outer[j].y, z}, d{inner[j].x, inner[j].y, z};
            if (front)
                quad(material, a, b, c, d);
            else
                quad(material, d, c, b, a);
        }
    }
    // The walls of a recess of an outline from z0 to z1, facing in.
    void recess(int material, const std::vector<Vec2>& outline, float z0, float z1) {
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[(i + 1) % outline.size()], b = outline[i];
            quad(material, {a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1});
        }
    }
};

inline std::vector<Vec2> ellipse(float rx, float ry, int segments, Vec2 centre = {}) {
    std::vector<Vec2> out;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * PI * i / segments;
        out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return out;
}

inline std::vector<Vec2> star(int points, float outer, float inner, float squash) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = PI * 0.5f + PI * i / points;
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back({r * std::cos(a), r * std::sin(a) * squash});
    }
    return out;
}

// A rectangle with rounded corners, counter-clockwise.
inline std::vector<Vec2> rounded_rect(float w, float h, float radius, Vec2 centre, int per_corner = 5) {
    std::vector<Vec2> out;
    const std::array<Vec2, 4> corners = {
        Vec2{w / 2 - radius, h / 2 - radius}, Vec2{-w / 2 + radius, h / 2 - radius},
        Vec2{-w / 2 + radius, -h / 2 + radius}, Vec2{w / 2 - radius, -h / 2 + radius}};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= per_corner; ++k) {
            const float a = PI * 0.5f * c + PI * 0.5f * k / per_corner;
            out.push_back({centre.x + corners[c].x + radius * std::cos(a),
                           centre.y + corners[c].y + radius * std::sin(a)});
        }
    }
    return out;
}

// The emblem's shape for a track and grade: more points for higher grades, the weapon tracks
// a narrower star, the crowning medals ten points.
struct Emblem {
    int points;
    float inner;
};
inline Emblem emblem_of(std::string_view track, int grade) {
    if (track == "final" || track == "monthly") return {10, 0.5f};
    const bool weapon = track.starts_with("weapon_");
    return {5 + grade, weapon ? 0.4f : 0.48f};
}

inline Scene3D medal_model(std::string_view track, int grade) {
    Scene3D scene;
    for (const MaterialSpec& m : MATERIALS)
        scene.materials.push_back({std::string(m.name), m.albedo, m.roughness, m.metallic});

    // The body: rim ring and face in front, the back, the edge; then the emblem and the bail.
    MeshBuilder body;
    const int segments = 56;
    const auto outer = ellipse(1.0f, SQUASH, segments);
    const auto rim_in = ellipse(0.84f, 0.84f * SQUASH, segments);
    body.wall(TRIM, outer, BACK_Z, FRONT_Z);
    body.ring(TRIM, outer, rim_in, FRONT_Z);
    // The face and the back lie a little below the rim on each side.
    const float face_z = FRONT_Z - 0.025f;
    const float back_z = BACK_Z + BACK_RECESS;
    body.recess(TRIM, rim_in, face_z, FRONT_Z);
    body.cap(FACE, rim_in, face_z, true);
    body.ring(TRIM, outer, rim_in, BACK_Z, false);
    body.recess(TRIM, rim_in, BACK_Z, back_z);
    body.cap(BACK, rim_in, back_z, false);
    const Emblem emblem = emblem_of(track, grade);
    const auto star_outline = star(emblem.points, 0.7f, 0.7f * emblem.inner, SQUASH);
    const float star_top = face_z + 0.06f;
    body.wall(GUNMETAL, star_outline, face_z, star_top);
    body.cap(CERAMIC, star_outline, star_top, true);
    const auto boss = ellipse(0.2f, 0.2f * SQUASH, 28);
    body.wall(GUNMETAL, boss, star_top, star_top + 0.02f);
    body.cap(NAVY, boss, star_top + 0.02f, true);
    // The bail on top that the ribbon runs through.
    const auto bail = rounded_rect(0.34f, 0.2f * SQUASH, 0.05f, {0.0f, SQUASH + 0.06f * SQUASH});
    body.wall(TRIM, bail, -0.04f, 0.04f);
    body.cap(TRIM, bail, 0.04f, true);
    body.cap(TRIM, bail, -0.04f, false);
    body.mesh.name = "MedalBody";

    // The plate on the back, where the date is engraved.
    MeshBuilder plate;
    const auto plate_outline = rounded_rect(1.16f, 0.46f * SQUASH, 0.06f, {0.0f, PLATE_CENTRE_Y * SQUASH});
    plate.wall(PLATE, plate_outline, BACK_Z - PLATE_DEPTH, BACK_Z + BACK_RECESS);
    plate.cap(PLATE, plate_outline, BACK_Z - PLATE_DEPTH, false);
    plate.mesh.name = "EngravingPlate";

    scene.meshes = {body.mesh, plate.mesh};
    // 0 Medal (turns) > 1 MedalAssembly (stretched) > 2 body, 3 plate; 4 EngravingAnchor.
    scene.nodes.resize(5);
    scene.nodes[0].name = "Medal";
    scene.nodes[0].children = {1, 4};
    scene.nodes[1].name = "MedalAssembly";
    scene.nodes[1].children = {2, 3};
    scene.nodes[2].name = "MedalBody";
    scene.nodes[2].mesh = 0;
    scene.nodes[3].name = "EngravingPlate";
    scene.nodes[3].mesh = 1;
    scene.nodes[4].name = "EngravingAnchor";
    // Its horizontal plane faces the back, its far edge up: the engraving reads upright there.
    scene.nodes[4].translation = {0.0f, PLATE_CENTRE_Y, BACK_Z - PLATE_DEPTH};
    scene.nodes[4].rotation = (Quat::about({0, 0, 1}, PI) * Quat::about({1, 0, 0}, -PI * 0.5f)).normalized();
    scene.roots = {0};

    SceneAnimation turn;
    turn.name = std::string(MedalPreview::TURN);
    SceneTrack spin;
    spin.node = 0;
    spin.path = TrackPath::rotation;
    for (int k = 0; k <= 4; ++k) {
        spin.times.push_back(TURN_LENGTH * k / 4.0f);
        const Quat q = Quat::about({0, 1, 0}, PI * 0.5f * k);
        spin.values.push_back({q.x, q.y, q.z, q.w});
    }
    turn.tracks.push_back(spin);
    scene.animations.push_back(turn);
    return scene;
}

// ---- the glyph atlas

// Strokes of each glyph on a 32 x 44 box: segments from (x0, y0) to (x1, y1), and dots.
struct Stroke {
    float x0, y0, x1, y1;
};
inline std::vector<Stroke> glyph_strokes(char c) {
    // Seven segments: top, upper right, lower right, bottom, lower left, upper left, middle.
    const float l = 7, r = 25, t = 6, m = 22, b = 38;
    const std::array<Stroke, 7> seg = {
        {{l, t, r, t}, {r, t, r, m}, {r, m, r, b}, {l, b, r, b}, {l, m, l, b}, {l, t, l, m}, {l, m, r, m}}};
    static const std::map<char, std::string_view> on = {
        {'0', "012345"}, {'1', "12"},     {'2', "01643"}, {'3', "01623"},   {'4', "5612"},
        {'5', "05623"},  {'6', "056423"}, {'7', "012"},   {'8', "0123456"}, {'9', "012356"}};
    std::vector<Stroke> out;
    if (auto found = on.find(c); found != on.end()) {
        for (char s : found->second) out.push_back(seg[s - '0']);
    } else if (c == '.') {
        out.push_back({16, 37, 16, 37});
    } else if (c == ':') {
        out.push_back({16, 14, 16, 14});
        out.push_back({16, 31, 16, 31});
    }
    return out;
}

inline float distance_to(const Stroke& s, float x, float y) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

inline Image date_digits_atlas() {
    constexpr int cell = MedalPreview::CELL;
    Image atlas(cell * MedalPreview::CELLS_PER_ROW, cell * 3);
    for (int y = 0; y < atlas.height(); ++y)
        for (int x = 0; x < atlas.width(); ++x) atlas.set_pixel(x, y, {0, 0, 0, 255});
    const std::string_view glyphs = MedalPreview::GLYPHS;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto strokes = glyph_strokes(glyphs[i]);
        const int ox = static_cast<int>(i % MedalPreview::CELLS_PER_ROW) * cell + MedalPreview::GLYPH_X;
        const int oy = static_cast<int>(i / MedalPreview::CELLS_PER_ROW) * cell + MedalPreview::GLYPH_Y;
        for (int y = 0; y < MedalPreview::GLYPH_HEIGHT; ++y) {
            for (int x = 0; x < MedalPreview::GLYPH_WIDTH; ++x) {
                // Four by four samples a pixel; strokes 5 units wide with round ends.
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        const float px = x + (sx + 0.5f) / 4.0f, py = y + (sy + 0.5f) / 4.0f;
                        for (const Stroke& s : strokes) {
                            if (distance_to(s, px, py) <= 2.6f) {
                                ++hits;
                                break;
                            }
                        }
                    }
                const auto v = static_cast<std::uint8_t>(hits * 255 / 16);
                atlas.set_pixel(ox + x, oy + y, {v, v, v, 255});
            }
        }
    }
    return atlas;
}

// Every packaged model: file name (in the medal folder) and scene.
inline std::vector<std::pair<std::string, Scene3D>> all_models() {
    std::vector<std::pair<std::string, Scene3D>> out;
    for (const Merits::Track& track : Merits::TRACKS) {
        for (std::size_t tier = 0; tier < track.tiers; ++tier) {
            const std::string stem = MedalPreview::asset_stem(track.key, static_cast<std::int64_t>(tier));
            const int grade = track.key == "final" ? 2 : static_cast<int>(tier);
            out.emplace_back(std::filesystem::path(stem).filename().string() + ".glb",
                             medal_model(track.key, grade));
        }
    }
    const std::string monthly = MedalPreview::asset_stem("monthly", 0);
    out.emplace_back(std::filesystem::path(monthly).filename().string() + ".glb", medal_model("monthly", 2));
    return out;
}

// The bytes of every file of this half of the medal art, by file name.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> model_files() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    for (const auto& [name, scene] : all_models()) out.emplace_back(name, write_glb(scene));
    out.emplace_back(std::string(MedalPreview::DATE_ATLAS), encode_png(date_digits_atlas()));
    return out;
}

}  // namespace tolvane::medal_art
