#pragma once
// The boss fleet's turret atlas, drawn pixel by pixel: the flagship's triple-barrel turret, the
// twin-barrel turret of every other mount and the flagship's turbine disc, each inside the region
// the turret mounts read, with its pivot and barrel tips where the mounts expect them. The turrets
// are light neutral metal (the game tints them toward each hull's colour); barrels point down.
// Pure arithmetic on fixed shapes, so every run writes the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "bosses/boss_turret_mounts.h"
#include "platform/image.h"

namespace tolvane::turret_art {

inline constexpr int ATLAS_WIDTH = 1400;
inline constexpr int ATLAS_HEIGHT = 960;

struct Rgbaf {
    double r, g, b, a;
};

// Puts `c` over the pixel with coverage `cover`.
inline void paint(std::vector<Rgbaf>& px, int x, int y, Rgbaf c, double cover) {
    if (x < 0 || y < 0 || x >= ATLAS_WIDTH || y >= ATLAS_HEIGHT || cover <= 0.0) return;
    Rgbaf& d = px[static_cast<std::size_t>(y) * ATLAS_WIDTH + static_cast<std::size_t>(x)];
    const double a = std::clamp(cover, 0.0, 1.0) * c.a;
    const double out = a + d.a * (1.0 - a);
    if (out <= 0.0) return;
    d.r = (c.r * a + d.r * d.a * (1.0 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1.0 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1.0 - a)) / out;
    d.a = out;
}

// Coverage of a pixel by a shape whose signed distance (negative inside) at its centre is `d`.
inline double coverage(double d) {
    return std::clamp(0.5 - d, 0.0, 1.0);
}

inline double rounded_box(double x, double y, double cx, double cy, double hw, double hh, double r) {
    const double qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r;
}

inline Rgbaf shade(double base, double light) {
    const double v = std::clamp(base * light, 0.0, 1.0);
    return {v, v * 1.01, v * 1.04, 1.0};
}

// A rounded shape over a box, lit from the upper left.
template <typename Distance>
void fill(std::vector<Rgbaf>& px, int x0, int y0, int x1, int y1, Distance distance, double base, double cx,
          double cy, double reach) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            const double d = distance(fx, fy);
            if (d > 1.0) continue;
            const double light =
                1.1 - 0.35 * std::clamp(((fx - cx) + (fy - cy)) / (2.0 * reach) + 0.5, 0.0, 1.0);
            const double rim = d > -6.0 ? 0.78 : 1.0;  // a darker edge line
            paint(px, x, y, shade(base * rim, light), coverage(d));
        }
}

// One barrel from the housing to its tip, with a muzzle ring at the tip.
inline void barrel(std::vector<Rgbaf>& px, double x, double from_y, double tip_y, double half_width) {
    const double mid = (from_y + tip_y) * 0.5, half = (tip_y - from_y) * 0.5;
    fill(
        px, static_cast<int>(x - half_width - 2), static_cast<int>(from_y - 2),
        static_cast<int>(x + half_width + 2), static_cast<int>(tip_y + 2),
        [&](double fx, double fy) { return rounded_box(fx, fy, x, mid, half_width, half, 3.0); }, 0.74, x,
        mid, half_width * 2.0);
    // The muzzle ring ends exactly at the tip.
    const double ring = half_width * 1.35;
    fill(
        px, static_cast<int>(x - ring - 2), static_cast<int>(tip_y - 22), static_cast<int>(x + ring + 2),
        static_cast<int>(tip_y + 1),
        [&](double fx, double fy) { return rounded_box(fx, fy, x, tip_y - 10.0, ring, 10.0, 4.0); }, 0.88, x,
        tip_y - 10.0, ring * 2.0);
    // The bore: a dark slot seen at the tip.
    fill(
        px, static_cast<int>(x - half_width), static_cast<int>(tip_y - 6), static_cast<int>(x + half_width),
        static_cast<int>(tip_y),
        [&](double fx, double fy) { return rounded_box(fx, fy, x, tip_y - 3.0, half_width * 0.5, 2.0, 1.5); },
        0.18, x, tip_y, half_width);
}

// A turret: a rounded housing behind the pivot, the barrels reaching out of its front edge to
// their tips, a hatch and two vents on top.
inline void turret(std::vector<Rgbaf>& px, const Mounts::TurretArt& art, double housing_half_width,
                   double housing_half_height, double barrel_half_width) {
    const double cx = art.pivot.x, cy = art.pivot.y;
    // The housing's front edge stands 30 px ahead of the pivot.
    const double hx = cx, hy = cy + 30.0 - housing_half_height;
    for (std::int64_t i = 0; i < art.barrels; ++i) {
        const Vec2 tip = art.tips[static_cast<std::size_t>(i)];
        barrel(px, tip.x, cy - 20.0, tip.y, barrel_half_width);
    }
    // The ring the turret turns on.
    const double ring = std::max(housing_half_width, housing_half_height) * 1.04;
    fill(
        px, static_cast<int>(hx - ring - 2), static_cast<int>(hy - ring - 2), static_cast<int>(hx + ring + 2),
        static_cast<int>(hy + ring * 0.6),
        [&](double fx, double fy) { return std::hypot(fx - hx, (fy - hy) * 1.25) - ring * 0.92; }, 0.5, hx,
        hy, ring);
    fill(
        px, static_cast<int>(hx - housing_half_width - 2), static_cast<int>(hy - housing_half_height - 2),
        static_cast<int>(hx + housing_half_width + 2), static_cast<int>(hy + housing_half_height + 2),
        [&](double fx, double fy) {
            return rounded_box(fx, fy, hx, hy, housing_half_width, housing_half_height,
                               housing_half_width * 0.45);
        },
        0.86, hx, hy, housing_half_width * 2.0);
    // A hatch behind the pivot and two vents beside it.
    const double hatch_y = hy - housing_half_height * 0.35;
    fill(
        px, static_cast<int>(hx - 34), static_cast<int>(hatch_y - 34), static_cast<int>(hx + 34),
        static_cast<int>(hatch_y + 34),
        [&](double fx, double fy) { return std::hypot(fx - hx, fy - hatch_y) - 30.0; }, 0.66, hx, hatch_y,
        60.0);
    for (double side : {-1.0, 1.0}) {
        const double vx = hx + side * housing_half_width * 0.6;
        fill(
            px, static_cast<int>(vx - 16), static_cast<int>(hy - 30), static_cast<int>(vx + 16),
            static_cast<int>(hy + 30),
            [&](double fx, double fy) { return rounded_box(fx, fy, vx, hy, 10.0, 26.0, 5.0); }, 0.55, vx, hy,
            30.0);
    }
}

// The flagship's turbine: a hub inside a ring of curved blades, within the region's inscribed disc.
inline void turbine(std::vector<Rgbaf>& px) {
    const auto& t = Mounts::TURBINE;
    const double cx = t.x + t.width * 0.5, cy = t.y + t.height * 0.5;
    const double outer = std::min(t.width, t.height) * 0.48, hub = outer * 0.26;
    constexpr int BLADES = 14;
    for (int y = static_cast<int>(t.y); y < static_cast<int>(t.y + t.height); ++y)
        for (int x = static_cast<int>(t.x); x < static_cast<int>(t.x + t.width); ++x) {
            const double fx = x + 0.5 - cx, fy = y + 0.5 - cy;
            const double r = std::hypot(fx, fy);
            if (r > outer + 1.0) continue;
            const double theta = std::atan2(fy, fx);
            const double light = 1.05 - 0.3 * std::clamp((fx + fy) / (2.0 * outer) + 0.5, 0.0, 1.0);
            // The housing ring, then the blades swept with the radius, then the hub.
            paint(px, x, y, shade(0.52, light), coverage(r - outer));
            if (r < outer * 0.9) {
                const double sweep = theta + 0.9 * (r / outer);
                const double blade =
                    std::fabs(std::remainder(sweep * BLADES, 2.0 * std::numbers::pi)) / BLADES;
                const double width = (0.09 + 0.05 * (r / outer)) * r;
                paint(px, x, y, shade(0.22, 1.0), coverage(r - outer * 0.9));
                if (r > hub) paint(px, x, y, shade(0.8, light), coverage(blade * r - width));
            }
            paint(px, x, y, shade(0.9, light), coverage(r - hub));
            paint(px, x, y, shade(0.4, 1.0), coverage(std::fabs(r - hub * 0.55) - 3.0));
        }
}

inline Image draw_atlas() {
    std::vector<Rgbaf> px(static_cast<std::size_t>(ATLAS_WIDTH) * ATLAS_HEIGHT, Rgbaf{0, 0, 0, 0});
    turbine(px);
    turret(px, Mounts::TRIPLE, 120.0, 100.0, 15.0);
    turret(px, Mounts::TWIN, 94.0, 85.0, 14.0);
    Image image(ATLAS_WIDTH, ATLAS_HEIGHT);
    for (int y = 0; y < ATLAS_HEIGHT; ++y)
        for (int x = 0; x < ATLAS_WIDTH; ++x) {
            const Rgbaf& c = px[static_cast<std::size_t>(y) * ATLAS_WIDTH + static_cast<std::size_t>(x)];
            const auto byte = [](double v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
            };
            image.set_pixel(x, y, Rgba8{byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
        }
    return image;
}

// Writes the atlas under the source root's content/, or with `check` compares the committed file
// with it; 0 when written or equal, 1 otherwise.
inline int export_atlas(const std::filesystem::path& root, bool check) {
    const std::filesystem::path path = root / "content" / std::filesystem::path(std::string(Mounts::ATLAS));
    const std::vector<std::uint8_t> bytes = encode_png(draw_atlas());
    if (check) {
        std::ifstream committed(path, std::ios::binary);
        const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(committed),
                                               std::istreambuf_iterator<char>()};
        if (stored == bytes) return 0;
        std::fprintf(stderr, "%s differs from its export: run tool_hull_art --turret-atlas\n",
                     path.string().c_str());
        return 1;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", path.string().c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", std::string(Mounts::ATLAS).c_str(), bytes.size());
    return 0;
}

}  // namespace tolvane::turret_art
