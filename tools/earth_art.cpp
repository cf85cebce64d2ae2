// Draws the earth behind the story comics and its two cloud images into one folder (the packaged
// one is content/assets/story):
//   tool_earth_art DIR           writes every file
//   tool_earth_art --check DIR   writes nothing; exits 1 naming each file that differs from
//                                what the tool draws now
// Output is byte-identical on every run.
//
// earth-rotating.glb: a root "Earth" tilted a little to the side and away from the viewer, holding
// "EarthSpin" (the globe of radius 1: oceans, shelves, plains, forests, deserts, highlands and ice, one
// material each, with continents from a fixed noise field) and "Atmosphere", a shell of radius 1.035 whose
// faces look inward, so only its far half is drawn and it shows as a rim of blue air around the
// globe (only the band of it that passes the globe's outline as the backdrop's camera sees it).
// The backdrop turns "EarthSpin" about its own vertical axis.
//
// fog-drift.png and fog-patch.png: soft white wisps on transparency, a long streak and a rounder
// patch, made of overlapping round puffs.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/gltf.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/scene3d.h"
#include "platform/simplex_noise.h"
#include "story/comic_backdrop.h"

using namespace tolvane;

namespace {

constexpr double PI = std::numbers::pi;
constexpr int LONGITUDES = 112;
constexpr int LATITUDES = 56;
constexpr float AIR_RADIUS = 1.035f;
// Shell faces whose direction is this close to square with the line of sight pass the outline.
constexpr float LIMB_BAND = 0.32f;

enum Ground { deep_ocean, shelf, plains, forest, desert, highland, ice, ground_count };

const std::array<SceneMaterial, ground_count> GROUNDS = {{
    {"DeepOcean", Color::rgba8(0x12, 0x3E, 0x78), 0.55f, 0.0f},
    {"Shelf", Color::rgba8(0x23, 0x6E, 0xA8), 0.6f, 0.0f},
    {"Plains", Color::rgba8(0x5C, 0x9A, 0x4A), 1.0f, 0.0f},
    {"Forest", Color::rgba8(0x2F, 0x6E, 0x3A), 1.0f, 0.0f},
    {"Desert", Color::rgba8(0xC8, 0xAA, 0x6E), 1.0f, 0.0f},
    {"Highland", Color::rgba8(0x86, 0x74, 0x58), 1.0f, 0.0f},
    {"Ice", Color::rgba8(0xE9, 0xF2, 0xF8), 0.8f, 0.0f},
}};

Vec3 on_sphere(double latitude, double longitude, float radius) {
    return Vec3{static_cast<float>(std::sin(longitude) * std::cos(latitude)),
                static_cast<float>(std::sin(latitude)),
                static_cast<float>(std::cos(longitude) * std::cos(latitude))} *
           radius;
}

// What covers the ground in a direction from the centre.
Ground ground_at(Vec3 p) {
    static const SimplexNoise continents(4417, 1.35, 5);
    static const SimplexNoise climate(91, 2.4, 3);
    const double height = continents.noise(p.x, p.y, p.z);
    const double latitude = std::asin(std::clamp(static_cast<double>(p.y), -1.0, 1.0)) * 180.0 / PI;
    const double polar = std::abs(latitude);
    const double sea = 0.06;
    if (polar > 79.0 || (height > sea && polar > 67.0)) return ice;
    if (height <= sea) return height > sea - 0.09 ? shelf : deep_ocean;
    if (height > sea + 0.34) return highland;
    const double dry = climate.noise(p.x, p.y, p.z);
    if (polar < 32.0 && dry > 0.12) return desert;
    return dry < -0.1 || polar > 48.0 ? forest : plains;
}

SceneSurface& surface_of(SceneMesh& mesh, int material) {
    for (SceneSurface& surface : mesh.surfaces)
        if (surface.material == material) return surface;
    mesh.surfaces.push_back({});
    mesh.surfaces.back().material = material;
    return mesh.surfaces.back();
}

void add_triangle(SceneSurface& surface, Vec3 a, Vec3 b, Vec3 c) {
    const auto base = static_cast<std::uint32_t>(surface.positions.size());
    surface.positions.insert(surface.positions.end(), {a, b, c});
    surface.indices.insert(surface.indices.end(), {base, base + 1, base + 2});
}

// A latitude-longitude sphere; `inward` faces look toward the centre. `material` picks each
// triangle's surface from its centre's direction.
template <typename Pick>
SceneMesh sphere(std::string name, int longitudes, int latitudes, float radius, bool inward, Pick material) {
    SceneMesh mesh;
    mesh.name = std::move(name);
    for (int i = 0; i < latitudes; ++i) {
        const double lat0 = -PI / 2 + PI * i / latitudes;
        const double lat1 = -PI / 2 + PI * (i + 1) / latitudes;
        for (int j = 0; j < longitudes; ++j) {
            const double lon0 = 2 * PI * j / longitudes;
            const double lon1 = 2 * PI * (j + 1) / longitudes;
            // Counter-clockwise from outside: a, b along the parallel, then c, d one row up.
            const Vec3 a = on_sphere(lat0, lon0, radius), b = on_sphere(lat0, lon1, radius);
            const Vec3 c = on_sphere(lat1, lon1, radius), d = on_sphere(lat1, lon0, radius);
            const auto emit = [&](Vec3 p, Vec3 q, Vec3 r) {
                if ((q - p).cross(r - p).length() < 1e-9f) return;  // the pole's collapsed corner
                const int picked = material((p + q + r).normalized());
                if (picked < 0) return;  // no face there
                SceneSurface& surface = surface_of(mesh, picked);
                if (inward) {
                    add_triangle(surface, p, r, q);
                } else {
                    add_triangle(surface, p, q, r);
                }
            };
            emit(a, b, c);
            emit(a, c, d);
        }
    }
    std::sort(mesh.surfaces.begin(), mesh.surfaces.end(),
              [](const SceneSurface& x, const SceneSurface& y) { return x.material < y.material; });
    return mesh;
}

Scene3D earth_scene() {
    Scene3D scene;
    for (const SceneMaterial& ground : GROUNDS) scene.materials.push_back(ground);
    scene.materials.push_back({"Air", Color::rgba8(0x6F, 0xC4, 0xFF), 1.0f, 0.0f});
    const int air = static_cast<int>(scene.materials.size()) - 1;
    scene.meshes.push_back(sphere("Globe", LONGITUDES, LATITUDES, 1.0f, false,
                                  [](Vec3 p) { return static_cast<int>(ground_at(p)); }));
    SceneNode root;
    root.name = "Earth";
    // The north pole leans a little to the right and away from the camera, which looks down from
    // above the globe: the raised earth shows its middle latitudes rather than its ice.
    root.rotation = (Quat::about({0.0f, 0.0f, 1.0f}, static_cast<float>(-14.0 * PI / 180.0)) *
                     Quat::about({1.0f, 0.0f, 0.0f}, static_cast<float>(-30.0 * PI / 180.0)))
                        .normalized();
    // The shell shows only where it passes the globe's outline as the backdrop's camera sees it:
    // its far side within 75 degrees of the line of sight lies behind the globe. So the shell
    // keeps the band around that outline (the atmosphere does not turn), a third of its faces,
    // and the earth's picture is not drawn twice over.
    const Vec3 sight = root.rotation.matrix().transposed().apply(ComicBackdrop::CAMERA_AT.normalized());
    scene.meshes.push_back(
        sphere("AtmosphereShell", LONGITUDES / 2, LATITUDES / 2, AIR_RADIUS, true,
               [air, sight](Vec3 p) { return std::abs(p.dot(sight)) < LIMB_BAND ? air : -1; }));
    root.children = {1, 2};
    SceneNode spin;
    spin.name = "EarthSpin";
    spin.mesh = 0;
    SceneNode shell;
    shell.name = "Atmosphere";
    shell.mesh = 1;
    scene.nodes = {root, spin, shell};
    scene.roots = {0};
    return scene;
}

// A wisp image: white puffs along a line, each a soft round falloff, summed and capped.
std::vector<std::uint8_t> fog_image(int width, int height, int puffs, double spread, std::uint64_t seed) {
    SeededRandom random(seed);
    struct Puff {
        double x, y, radius, weight;
    };
    std::vector<Puff> shapes;
    for (int i = 0; i < puffs; ++i) {
        const double t = puffs > 1 ? static_cast<double>(i) / (puffs - 1) : 0.5;
        const double x = width * (0.18 + 0.64 * t) + random.real(-0.05, 0.05) * width;
        const double y = height * 0.5 + random.real(-spread, spread) * height;
        const double radius = std::min(width, height) * random.real(0.2, 0.34);
        shapes.push_back({x, y, radius, random.real(0.55, 1.0)});
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double density = 0.0;
            for (const Puff& puff : shapes) {
                const double dx = (x + 0.5 - puff.x) / puff.radius, dy = (y + 0.5 - puff.y) / puff.radius;
                const double d2 = dx * dx + dy * dy;
                if (d2 < 1.0) density += puff.weight * (1.0 - d2) * (1.0 - d2);
            }
            const double alpha = std::min(1.0, density) * 0.92;
            image.set_pixel(x, y,
                            Rgba8{255, 255, 255, static_cast<std::uint8_t>(std::lround(alpha * 255.0))});
        }
    }
    return encode_png(image);
}

std::vector<std::uint8_t> read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 && argv[1][0] != '-') && !check) {
        std::fprintf(stderr, "usage: %s [--check] DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    if (SDL_Init(0) != 0) return 1;
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"earth-rotating.glb", write_glb(earth_scene())},
        {"fog-drift.png", fog_image(256, 96, 7, 0.12, 31)},
        {"fog-patch.png", fog_image(192, 128, 5, 0.16, 57)},
    };
    int failures = 0;
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path path = folder / name;
        if (bytes.empty()) {
            std::fprintf(stderr, "cannot draw %s\n", name.c_str());
            ++failures;
            continue;
        }
        if (check) {
            if (read_all(path) != bytes) {
                std::fprintf(stderr, "%s differs from what the earth art tool draws\n",
                             path.string().c_str());
                ++failures;
            }
            continue;
        }
        std::filesystem::create_directories(folder);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
