// Paints the enemy beam art: the body strip, stretched over each tile of a beam (x runs along the
// beam and wraps, y runs across it), and the round end cap drawn at both ends. Both are a hot pale
// core inside a red glow that fades to nothing at the edges; the strip ripples gently along its
// length with a period that divides its width, so tiles join without a seam.
// Output is byte-identical on every run (no randomness, PNG without a time chunk).
//   tool_beam_art OUT_DIR     (the packaged files are
//   content/assets/complete/effect_poses/enemy_beam_body.png and enemy_beam_cap.png)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <utility>

#include "picture_tool.h"
#include "platform/image.h"

using namespace tolvane;

namespace {

constexpr double PI = std::numbers::pi;
constexpr int STRIP_LENGTH = 128;
constexpr int STRIP_WIDTH = 32;
constexpr int CAP_SIDE = 48;

struct Rgb {
    double r, g, b;
};

std::uint8_t byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The colour and cover at `d`, the distance from the beam's middle in shares of its half width.
Rgba8 glow(double d, double swell) {
    const Rgb edge{1.0, 0.24, 0.2};
    const Rgb core{1.0, 0.95, 0.88};
    const double heat = std::exp(-d * d * 9.0 / (swell * swell));
    const double cover = std::clamp(std::pow(std::max(0.0, 1.0 - d), 1.6) * (0.55 + 0.45 * heat), 0.0, 1.0);
    const Rgb c{edge.r + (core.r - edge.r) * heat, edge.g + (core.g - edge.g) * heat,
                edge.b + (core.b - edge.b) * heat};
    return {byte(c.r), byte(c.g), byte(c.b), byte(cover)};
}

Image strip() {
    Image art(STRIP_LENGTH, STRIP_WIDTH);
    for (int y = 0; y < STRIP_WIDTH; ++y)
        for (int x = 0; x < STRIP_LENGTH; ++x) {
            const double along = (x + 0.5) / STRIP_LENGTH;
            const double d = std::fabs((y + 0.5) / STRIP_WIDTH * 2.0 - 1.0);
            // Two ripples over the strip's length: the core swells and narrows as the beam runs.
            const double swell =
                0.42 + 0.06 * std::sin(2.0 * PI * 2.0 * along) + 0.03 * std::sin(2.0 * PI * 5.0 * along);
            art.set_pixel(x, y, glow(d, swell));
        }
    return art;
}

Image cap() {
    Image art(CAP_SIDE, CAP_SIDE);
    for (int y = 0; y < CAP_SIDE; ++y)
        for (int x = 0; x < CAP_SIDE; ++x) {
            const double dx = (x + 0.5) / CAP_SIDE * 2.0 - 1.0, dy = (y + 0.5) / CAP_SIDE * 2.0 - 1.0;
            art.set_pixel(x, y, glow(std::sqrt(dx * dx + dy * dy), 0.5));
        }
    return art;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = start_picture_tool(argc, argv, "OUT_DIR")) return status;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& [name, art] :
         {std::pair{"enemy_beam_body.png", strip()}, std::pair{"enemy_beam_cap.png", cap()}}) {
        if (!save_png(art, folder / name)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).string().c_str());
            return 1;
        }
    }
    return 0;
}
