// Paints the ice orb art: a square image holding one faceted ice disc whose circle sits at the
// orb painter's art centre and art radius, clear outside it. The facets, the frosted rim, the
// cracks and the off-centre glare are all turned with the disc, so its spin shows in flight.
// Output is byte-identical on every run (no randomness, PNG without a time chunk).
//   tool_ice_orb_art OUT.png      (the packaged file is
//   content/assets/complete/effect_poses/ice_orb_spin.png)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "effects/ice_effects.h"
#include "picture_tool.h"
#include "platform/image.h"

using namespace tolvane;

namespace {

constexpr int SIDE = 512;
constexpr double PI = std::numbers::pi;

double smoothstep(double a, double b, double x) {
    const double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Facet brightness offsets of the nine wedges, fixed so the art repeats exactly.
constexpr double FACETS[] = {0.10, -0.06, 0.04, -0.11, 0.07, -0.02, 0.12, -0.08, 0.01};
// Crack angles (radians) and lengths (fractions of the radius) from the centre.
constexpr double CRACKS[][2] = {{0.35, 0.82}, {1.9, 0.64}, {3.05, 0.9}, {4.3, 0.58}, {5.4, 0.76}};

// The disc's colour at polar (d = distance / radius, a = angle) and its coverage.
Rgb ice(double d, double a) {
    const Rgb deep{0.16, 0.52, 0.86}, pale{0.80, 0.95, 1.0}, frost{0.93, 0.99, 1.0};
    Rgb c = mix(pale, deep, smoothstep(0.05, 1.0, d));
    const double wedge = std::fmod(a + 2.0 * PI, 2.0 * PI) / (2.0 * PI) * 9.0;
    const double shade = FACETS[static_cast<int>(wedge) % 9] * smoothstep(0.2, 0.5, d);
    c = mix(c, shade > 0 ? frost : deep, std::fabs(shade) * 2.2);
    // An inner ring where the facets meet the core, and the frosted rim.
    c = mix(c, frost, 0.35 * std::exp(-std::pow((d - 0.42) / 0.035, 2.0)));
    c = mix(c, frost, 0.55 * smoothstep(0.86, 0.99, d));
    for (const auto& crack : CRACKS) {
        if (d > crack[1]) continue;
        const double off = std::fabs(std::remainder(a - crack[0] - 0.18 * d, 2.0 * PI)) * d;
        c = mix(c, frost, 0.8 * (1.0 - smoothstep(0.004, 0.014, off)));
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv)) return status;
    const double cx = IceEffects::ORB_ART_CENTER.x * SIDE, cy = IceEffects::ORB_ART_CENTER.y * SIDE;
    const double radius = IceEffects::ORB_ART_RADIUS * SIDE;
    Image art(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double distance = std::sqrt(dx * dx + dy * dy);
            const double cover = std::clamp(radius - distance + 0.5, 0.0, 1.0);
            if (cover <= 0.0) continue;
            Rgb c = ice(distance / radius, std::atan2(dy, dx));
            // The glare, up and to the left of the centre.
            const double gx = dx / radius + 0.34, gy = dy / radius + 0.38;
            c = mix(c, Rgb{1.0, 1.0, 1.0}, 0.6 * std::exp(-(gx * gx * 9.0 + gy * gy * 26.0)));
            auto byte = [](double v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
            };
            art.set_pixel(x, y, Rgba8{byte(c.r), byte(c.g), byte(c.b), byte(cover)});
        }
    if (!save_png(art, argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
