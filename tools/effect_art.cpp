// Draws the effect pose atlases: every animated effect the painters ask for by id (hit sparks,
// the arc's end spark, fire pools and hull flames in four variants, the blue flames, missile
// blasts and exhaust, wreck bursts, enemy zones and the pulse shield's ring), frame by frame from
// soft procedural shapes and seeded noise, packed one atlas per id in rows as close to square as
// the 2048-pixel limit allows, as the hull atlases are. Writes
//   content/assets/effects/poses/<id>.png   the atlas of each id
//   content/data/effect_poses.json          the effect pose table
// and draws OUT.png, a sheet of every id across its life through the game's own atlas drawing,
// with full effects and (right) with reduced effects, which show only the fifth frame, and of
// every row of the weapon atlases that tool_hull_art renders.
// Output is byte-identical on every run: fixed order and seeds, PNGs without a time chunk.
//   tool_effect_art [--check] OUT.png
// --check writes no atlas and no table: it fails naming each committed one that differs from what
// it would write (the sheet is drawn all the same).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "effects/visual_assets.h"
#include "picture_tool.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/sdl/sdl_canvas.h"
#include "pose_table.h"
#include "services/runtime_diagnostics.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kAtlasLimit = 2048;

// ---- Seeded noise ------------------------------------------------------------------------------

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A number in [0, 1) fixed by the seed and two lattice coordinates.
double lattice(std::uint64_t seed, std::int64_t x, std::int64_t y) {
    const std::uint64_t h = mix(seed ^ mix(static_cast<std::uint64_t>(x) * 0x1F1F1F1Full ^
                                           mix(static_cast<std::uint64_t>(y) + 0x5151ull)));
    return static_cast<double>(h >> 11) / static_cast<double>(1ull << 53);
}

double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

// Smooth value noise in [0, 1).
double noise(std::uint64_t seed, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double u = smooth(x - fx), v = smooth(y - fy);
    const double a = lattice(seed, ix, iy), b = lattice(seed, ix + 1, iy);
    const double c = lattice(seed, ix, iy + 1), d = lattice(seed, ix + 1, iy + 1);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Three octaves, in [0, 1).
double turbulence(std::uint64_t seed, double x, double y) {
    return (noise(seed, x, y) * 0.57 + noise(seed + 1, x * 2.03, y * 2.03) * 0.29 +
            noise(seed + 2, x * 4.1, y * 4.1) * 0.14);
}

// A generator of numbers for the placement of sparks and tongues.
struct Dice {
    std::uint64_t state;
    double next() {
        state = mix(state);
        return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
    }
    double range(double a, double b) { return a + (b - a) * next(); }
};

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}
double smoothstep(double a, double b, double x) {
    return smooth(clamp01((x - a) / (b - a)));
}

struct Rgb {
    double r, g, b;
};
Rgb mixed(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// ---- One frame: premultiplied colour laid on with "over", or added for light ------------------

class Frame {
  public:
    Frame(int width, int height) : w_(width), h_(height), pixels_(static_cast<std::size_t>(width) * height) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Lays colour `c` at opacity `a` on pixel (x, y).
    void over(int x, int y, Rgb c, double a) {
        if (a <= 0.0 || x < 0 || y < 0 || x >= w_ || y >= h_) return;
        a = std::min(1.0, a);
        Px& p = pixels_[static_cast<std::size_t>(y) * w_ + x];
        p.r = c.r * a + p.r * (1.0 - a);
        p.g = c.g * a + p.g * (1.0 - a);
        p.b = c.b * a + p.b * (1.0 - a);
        p.a = a + p.a * (1.0 - a);
    }
    // Adds light: brightens and makes opaque where it is strong.
    void add(int x, int y, Rgb c, double a) {
        if (a <= 0.0 || x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Px& p = pixels_[static_cast<std::size_t>(y) * w_ + x];
        p.r = std::min(1.0, p.r + c.r * a);
        p.g = std::min(1.0, p.g + c.g * a);
        p.b = std::min(1.0, p.b + c.b * a);
        p.a = std::min(1.0, p.a + a * 0.8);
        p.a = std::max(p.a, std::max({p.r, p.g, p.b}));
    }

    // Every pixel of the frame through `shade`, which gives colour and opacity at a point
    // (pixel centre, in the frame's pixels).
    void shade(const std::function<void(double x, double y, Rgb& c, double& a)>& at, bool light = false) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Rgb c{0, 0, 0};
                double a = 0.0;
                at(x + 0.5, y + 0.5, c, a);
                light ? add(x, y, c, a) : over(x, y, c, a);
            }
    }

    // A soft round glow: opacity a at the centre falling off over radius r.
    void glow(double cx, double cy, double r, Rgb c, double a, bool light = true) {
        if (r <= 0.0 || a <= 0.0) return;
        box(
            cx, cy, r * 1.6,
            [&](double x, double y, bool) {
                const double d = std::hypot(x - cx, y - cy) / r;
                return a * std::exp(-d * d * 2.2);
            },
            c, light);
    }
    // A filled disc with a soft edge of `soft` pixels.
    void disc(double cx, double cy, double r, double soft, Rgb c, double a) {
        if (r <= 0.0 || a <= 0.0) return;
        box(
            cx, cy, r + soft,
            [&](double x, double y, bool) {
                return a * (1.0 - smoothstep(r - soft, r + soft * 0.5, std::hypot(x - cx, y - cy)));
            },
            c, false);
    }
    // A ring of radius r and half width hw.
    void ring(double cx, double cy, double r, double hw, Rgb c, double a, bool light = true) {
        if (r <= 0.0 || hw <= 0.0 || a <= 0.0) return;
        box(
            cx, cy, r + hw * 3.0,
            [&](double x, double y, bool) {
                const double d = (std::hypot(x - cx, y - cy) - r) / hw;
                return a * std::exp(-d * d);
            },
            c, light);
    }
    // A stroke from p to q of half width hw, soft at its sides and ends.
    void stroke(double px, double py, double qx, double qy, double hw, Rgb c, double a, bool light = true) {
        if (hw <= 0.0 || a <= 0.0) return;
        const double minx = std::min(px, qx) - hw * 3, maxx = std::max(px, qx) + hw * 3;
        const double miny = std::min(py, qy) - hw * 3, maxy = std::max(py, qy) + hw * 3;
        const double dx = qx - px, dy = qy - py, len2 = std::max(1e-9, dx * dx + dy * dy);
        for (int y = std::max(0, static_cast<int>(miny)); y < std::min(h_, static_cast<int>(maxy) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(minx)); x < std::min(w_, static_cast<int>(maxx) + 1);
                 ++x) {
                const double sx = x + 0.5 - px, sy = y + 0.5 - py;
                const double t = std::clamp((sx * dx + sy * dy) / len2, 0.0, 1.0);
                const double d = std::hypot(sx - dx * t, sy - dy * t) / hw;
                const double o = a * std::exp(-d * d);
                light ? add(x, y, c, o) : over(x, y, c, o);
            }
    }

    Image image() const {
        Image out(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Px& p = pixels_[static_cast<std::size_t>(y) * w_ + x];
                if (p.a <= 1.0 / 512.0) continue;
                auto byte = [](double v) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
                };
                out.set_pixel(x, y, {byte(p.r / p.a), byte(p.g / p.a), byte(p.b / p.a), byte(p.a)});
            }
        return out;
    }

  private:
    struct Px {
        double r = 0, g = 0, b = 0, a = 0;
    };
    template <typename F>
    void box(double cx, double cy, double reach, F opacity, Rgb c, bool light) {
        for (int y = std::max(0, static_cast<int>(cy - reach));
             y < std::min(h_, static_cast<int>(cy + reach) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(cx - reach));
                 x < std::min(w_, static_cast<int>(cx + reach) + 1); ++x) {
                const double o = opacity(x + 0.5, y + 0.5, light);
                light ? add(x, y, c, o) : over(x, y, c, o);
            }
    }
    int w_, h_;
    std::vector<Px> pixels_;
};

// ---- The effects --------------------------------------------------------------------------------

// What a painter is handed for one frame: `life` runs 0 .. 1 over a one-shot effect's frames
// (0 .. almost 1 for a loop, whose last frame leads back to the first), `index` is the frame.
struct Moment {
    double life;
    int index;
    int count;
    std::uint64_t seed;
};

struct EffectArt {
    std::string id;
    int width, height;  // frame size in atlas pixels
    int frames;
    int frame_ticks;
    bool loop;
    std::uint64_t seed;
    std::function<void(Frame&, const Moment&)> paint;
};

const Rgb WHITE{1, 1, 1};
const Rgb GOLD{1.0, 0.78, 0.32};
const Rgb EMBER{1.0, 0.42, 0.12};
const Rgb DEEP_RED{0.62, 0.09, 0.04};

// The rise and fall of a one-shot flash: up over the first frames, full at the fifth, then out.
double swell(double life) {
    return life < 0.3 ? 0.55 + 0.45 * life / 0.3 : 1.0 - smoothstep(0.45, 1.0, life) * 0.9;
}

// A hit spark: a white core, a gold ring that opens and six thin spokes.
void paint_impact(Frame& f, const Moment& m) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const double s = swell(m.life);
    f.glow(cx, cy, R * (0.22 + 0.18 * m.life), GOLD, 0.85 * s);
    f.glow(cx, cy, R * 0.16, WHITE, 0.9 * s);
    f.ring(cx, cy, R * (0.2 + 0.55 * m.life), R * 0.05, GOLD, 0.7 * (1.0 - m.life * 0.7));
    Dice dice{m.seed};
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3.0 + dice.range(-0.25, 0.25);
        const double inner = R * (0.18 + 0.3 * m.life),
                     outer = R * (0.5 + 0.42 * m.life) * dice.range(0.8, 1.0);
        f.stroke(cx + std::cos(a) * inner, cy + std::sin(a) * inner, cx + std::cos(a) * outer,
                 cy + std::sin(a) * outer, R * 0.035, mixed(GOLD, WHITE, 0.5), 0.9 * s);
    }
}

// The end spark of a power arc: a blue-white star whose jagged rays change every frame.
void paint_lightning(Frame& f, const Moment& m) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const Rgb blue{0.55, 0.78, 1.0};
    Dice dice{m.seed + static_cast<std::uint64_t>(m.index) * 977};
    f.glow(cx, cy, R * 0.5, blue, 0.45);
    f.glow(cx, cy, R * 0.17, WHITE, 0.95);
    for (int k = 0; k < 5; ++k) {
        double a = dice.range(0, 2 * kPi);
        double x = cx, y = cy;
        const double reach = R * dice.range(0.55, 0.92);
        for (int step = 0; step < 4; ++step) {
            const double len = reach / 4.0;
            a += dice.range(-0.7, 0.7);
            const double nx = x + std::cos(a) * len, ny = y + std::sin(a) * len;
            f.stroke(x, y, nx, ny, R * (0.05 - step * 0.008), mixed(blue, WHITE, 0.6), 0.9 - step * 0.15);
            x = nx, y = ny;
        }
    }
}

// A burning pool: a ragged disc of flame whose noise drifts around a loop.
void paint_pool(Frame& f, const Moment& m, Rgb outer, Rgb inner, Rgb core) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const double turn = 2.0 * kPi * m.life;
    const double ox = std::cos(turn) * 1.3, oy = std::sin(turn) * 1.3;
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double dx = (x - cx) / R, dy = (y - cy) / R;
        const double d = std::hypot(dx, dy);
        const double n = turbulence(m.seed, dx * 2.6 + ox, dy * 2.6 + oy);
        const double edge = 0.62 + 0.3 * n;
        const double heat = clamp01(1.0 - d / edge);
        if (heat <= 0.0) return;
        const double h = clamp01(heat * (0.7 + 0.6 * n));
        c = h < 0.5 ? mixed(outer, inner, h / 0.5) : mixed(inner, core, (h - 0.5) / 0.5);
        a = smoothstep(0.0, 0.18, heat) * (0.55 + 0.45 * h);
    });
}

// Flames licking up from a hull: a few tongues that sway around a loop.
void paint_status(Frame& f, const Moment& m, Rgb tip, Rgb body) {
    const double W = f.width(), H = f.height();
    const double turn = 2.0 * kPi * m.life;
    Dice dice{m.seed};
    struct Tongue {
        double x, height, width, phase;
    };
    std::vector<Tongue> tongues;
    for (int k = 0; k < 5; ++k)
        tongues.push_back(
            {dice.range(0.25, 0.75), dice.range(0.45, 0.8), dice.range(0.1, 0.16), dice.range(0, 2 * kPi)});
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double u = x / W, v = y / H;
        double best = 0.0;
        for (const Tongue& t : tongues) {
            const double rise = clamp01((0.82 - v) / t.height);  // 0 at the base, 1 at the tip
            if (v > 0.9 || rise >= 1.0) continue;
            const double sway = std::sin(turn + t.phase + rise * 3.0) * 0.05 * rise;
            const double half = t.width * (1.0 - rise) * (1.0 - rise * 0.3);
            const double across = std::fabs(u - t.x - sway) / std::max(1e-6, half);
            const double n =
                noise(m.seed + 7, u * 9.0 + std::cos(turn) * 1.5, v * 9.0 + std::sin(turn) * 1.5);
            best = std::max(best, clamp01(1.0 - across * (0.8 + 0.5 * n)) * (1.0 - smoothstep(0.85, 0.9, v)));
        }
        if (best <= 0.0) return;
        c = mixed(tip, body, best);
        a = smoothstep(0.0, 0.35, best);
    });
}

// One lick of blue flame over six frames: it rises, grows and dies away.
void paint_blue_flame(Frame& f, const Moment& m) {
    const double W = f.width(), H = f.height();
    const int clip = m.index / 6, step = m.index % 6;
    const double t = step / 5.0;
    const double strength = step == 0 ? 0.55 : 1.0 - smoothstep(0.6, 1.0, t) * 0.75;
    const double lean = (clip % 2 == 0 ? 1.0 : -1.0) * (0.04 + 0.02 * clip);
    const Rgb outer{0.12, 0.35, 1.0}, inner{0.45, 0.8, 1.0};
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double u = x / W - 0.5, v = y / H;
        const double height = 0.55 + 0.25 * t;
        const double rise = clamp01((0.85 - v) / height);
        if (v > 0.92 || rise >= 1.0) return;
        const double half = 0.22 * (1.0 - rise) * (1.0 + 0.4 * (1.0 - t));
        const double n = noise(static_cast<std::uint64_t>(clip) * 31 + 5, u * 7.0, v * 7.0 - t * 3.0);
        const double across = std::fabs(u - lean * rise * 3.0) / std::max(1e-6, half);
        const double heat = clamp01(1.0 - across * (0.75 + 0.5 * n)) * (1.0 - smoothstep(0.86, 0.92, v));
        if (heat <= 0.0) return;
        c = mixed(outer, inner, heat);
        a = smoothstep(0.0, 0.4, heat) * strength;
    });
}

// An expanding cloud of violet smoke with a hot heart (the evolved missile's blast).
void paint_cloud(Frame& f, const Moment& m) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const double grow = 0.45 + 0.5 * (1.0 - std::pow(1.0 - m.life, 2.5));
    const double fade = 1.0 - smoothstep(0.55, 1.0, m.life);
    const Rgb violet{0.55, 0.3, 1.0}, pink{1.0, 0.55, 0.95};
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double dx = (x - cx) / R, dy = (y - cy) / R;
        const double d = std::hypot(dx, dy) / grow;
        const double n = turbulence(m.seed, dx * 3.0 + m.life, dy * 3.0 - m.life * 0.7);
        const double body = clamp01(1.0 - d / (0.7 + 0.35 * n));
        if (body <= 0.0) return;
        c = mixed(violet, pink, clamp01(body * 1.2 + 0.2 * n));
        a = smoothstep(0.0, 0.3, body) * (0.5 + 0.4 * n) * fade;
    });
    f.glow(cx, cy, R * 0.35 * grow, WHITE, 0.7 * (1.0 - m.life));
}

// A fireball: white-gold core in an orange ball with a dark red, ragged rim.
void paint_fireball(Frame& f, const Moment& m, Rgb rim, Rgb body, double sparks) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const double grow = 0.35 + 0.6 * (1.0 - std::pow(1.0 - m.life, 3.0));
    const double heat = 1.0 - m.life;
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double dx = (x - cx) / R, dy = (y - cy) / R;
        const double d = std::hypot(dx, dy) / grow;
        const double n = turbulence(m.seed, dx * 3.2 + m.life * 0.8, dy * 3.2);
        const double k = clamp01(1.0 - d / (0.62 + 0.35 * n));
        if (k <= 0.0) return;
        const double h = clamp01(k * (0.5 + heat) + 0.2 * n);
        c = h < 0.5 ? mixed(rim, body, h / 0.5) : mixed(body, mixed(GOLD, WHITE, heat), (h - 0.5) / 0.5);
        a = smoothstep(0.0, 0.25, k) * (0.45 + 0.55 * heat);
    });
    f.glow(cx, cy, R * 0.3 * grow, mixed(GOLD, WHITE, 0.5), 0.8 * heat);
    Dice dice{m.seed + 99};
    for (int k = 0; k < static_cast<int>(sparks); ++k) {
        const double a = dice.range(0, 2 * kPi), speed = dice.range(0.45, 0.95);
        const double r0 = R * speed * (0.2 + 0.75 * m.life), r1 = r0 + R * 0.09;
        f.stroke(cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a) * r1, cy + std::sin(a) * r1,
                 R * 0.025, GOLD, 0.9 * heat);
    }
}

// A missile's exhaust pointing down: hot white at the nozzle (top), orange flame, blue-grey
// smoke at the far end; its length flickers around the loop.
void paint_exhaust(Frame& f, const Moment& m) {
    const double W = f.width(), H = f.height();
    const double turn = 2.0 * kPi * m.life;
    const double reach = 0.82 + 0.08 * std::sin(turn) + 0.04 * std::sin(turn * 2.0 + 1.0);
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double u = x / W - 0.5, v = y / H;  // v from the nozzle (0) down
        if (v > reach) return;
        const double along = v / reach;
        const double half = 0.12 + 0.3 * std::sqrt(along) * (1.0 - along * 0.5);
        const double n = noise(m.seed, u * 6.0 + std::cos(turn) * 0.8, v * 8.0 - m.life * 8.0);
        const double across = std::fabs(u) / half;
        const double k = clamp01(1.0 - across * (0.8 + 0.4 * n)) * (1.0 - smoothstep(0.7, 1.0, along));
        if (k <= 0.0) return;
        const Rgb smoke{0.55, 0.62, 0.75};
        const Rgb hot =
            along < 0.25 ? mixed(WHITE, GOLD, along / 0.25) : mixed(EMBER, smoke, (along - 0.25) / 0.75);
        c = mixed(hot, WHITE, k * (1.0 - along) * 0.4);
        a = smoothstep(0.0, 0.3, k) * (1.0 - along * 0.45);
    });
}

// A puff of grey-brown powder thrown outward, thinning as it spreads.
void paint_powder(Frame& f, const Moment& m) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const double grow = 0.4 + 0.55 * (1.0 - std::pow(1.0 - m.life, 2.0));
    const double fade = 1.0 - smoothstep(0.5, 1.0, m.life);
    const Rgb dust{0.72, 0.66, 0.58}, dark{0.38, 0.34, 0.31};
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double dx = (x - cx) / R, dy = (y - cy) / R;
        const double d = std::hypot(dx, dy) / grow;
        const double n = turbulence(m.seed, dx * 4.0, dy * 4.0 + m.life);
        const double k = clamp01(1.0 - d / (0.55 + 0.45 * n));
        if (k <= 0.0) return;
        c = mixed(dark, dust, n);
        a = smoothstep(0.0, 0.35, k) * (0.35 + 0.5 * n) * fade;
    });
}

// A bubbling green pool: murky disc with light bubbles that rise and pop around the loop.
void paint_poison(Frame& f, const Moment& m) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const double turn = 2.0 * kPi * m.life;
    const Rgb murk{0.18, 0.45, 0.12}, acid{0.55, 0.95, 0.3};
    f.shade([&](double x, double y, Rgb& c, double& a) {
        const double dx = (x - cx) / R, dy = (y - cy) / R;
        const double d = std::hypot(dx, dy);
        const double n = turbulence(m.seed, dx * 2.4 + std::cos(turn) * 0.9, dy * 2.4 + std::sin(turn) * 0.9);
        const double k = clamp01(1.0 - d / (0.68 + 0.25 * n));
        if (k <= 0.0) return;
        c = mixed(murk, acid, clamp01(n * 1.3 - 0.2));
        a = smoothstep(0.0, 0.2, k) * (0.5 + 0.3 * n);
    });
    Dice dice{m.seed + 3};
    for (int k = 0; k < 7; ++k) {
        const double a = dice.range(0, 2 * kPi), r = R * dice.range(0.05, 0.5), phase = dice.range(0, 1);
        const double age = std::fmod(m.life + phase, 1.0);
        f.ring(cx + std::cos(a) * r, cy + std::sin(a) * r, R * (0.03 + 0.07 * age), R * 0.012, acid,
               0.8 * (1.0 - age));
    }
}

// The pulse shield's ring: a thin green circle with glints running round it.
void paint_pulse_ring(Frame& f, const Moment& m) {
    const double cx = f.width() * 0.5, cy = f.height() * 0.5, R = f.width() * 0.5;
    const Rgb green{0.4, 1.0, 0.62};
    f.ring(cx, cy, R * 0.9, R * 0.025, green, 0.75);
    f.ring(cx, cy, R * 0.82, R * 0.012, mixed(green, WHITE, 0.5), 0.35);
    for (int k = 0; k < 6; ++k) {
        const double a = 2.0 * kPi * (k / 6.0 + m.life / 6.0);
        f.glow(cx + std::cos(a) * R * 0.9, cy + std::sin(a) * R * 0.9, R * 0.07, mixed(green, WHITE, 0.6),
               0.85);
    }
}

std::vector<EffectArt> effects() {
    std::vector<EffectArt> list;
    list.push_back({"impact", 64, 64, 8, 1, false, 11, paint_impact});
    list.push_back({"lightning", 64, 64, 8, 2, true, 23, paint_lightning});
    list.push_back({"fire_zone", 128, 128, 8, 4, true, 31, [](Frame& f, const Moment& m) {
                        paint_pool(f, m, {0.55, 0.12, 0.05}, EMBER, GOLD);
                    }});
    // The four variants of a burning pool and of hull flames differ by seed and a shade of colour.
    const std::array<Rgb, 4> pool_cores = {GOLD, Rgb{1.0, 0.86, 0.45}, Rgb{1.0, 0.7, 0.25},
                                           Rgb{1.0, 0.92, 0.6}};
    for (int v = 0; v < 4; ++v) {
        const std::string suffix = v == 0 ? "" : "_" + std::to_string(v);
        const Rgb core = pool_cores[v];
        list.push_back({"incendiary_zone" + suffix, 128, 128, 8, 4, true,
                        41u + static_cast<std::uint64_t>(v) * 13,
                        [core](Frame& f, const Moment& m) { paint_pool(f, m, DEEP_RED, EMBER, core); }});
    }
    for (int v = 0; v < 4; ++v) {
        const std::string suffix = v == 0 ? "" : "_" + std::to_string(v);
        const Rgb tip = pool_cores[v];
        list.push_back({"incendiary_status" + suffix, 96, 96, 8, 3, true,
                        97u + static_cast<std::uint64_t>(v) * 17,
                        [tip](Frame& f, const Moment& m) { paint_status(f, m, EMBER, tip); }});
    }
    // Four clips of 36 ticks one after another: six frames of six ticks each.
    list.push_back({"evolution_flame", 80, 96, 24, 6, true, 151, paint_blue_flame});
    list.push_back({"evolution_missile_cloud", 160, 160, 12, 4, false, 163, paint_cloud});
    list.push_back({"missile_blast", 128, 128, 10, 3, false, 173,
                    [](Frame& f, const Moment& m) { paint_fireball(f, m, DEEP_RED, EMBER, 10); }});
    list.push_back({"missile_exhaust", 48, 128, 6, 2, true, 181, paint_exhaust});
    list.push_back({"enemy_burst", 96, 96, 10, 3, false, 191, [](Frame& f, const Moment& m) {
                        paint_fireball(f, m, {0.4, 0.1, 0.05}, EMBER, 14);
                    }});
    list.push_back({"boss_burst", 160, 160, 12, 4, false, 193, [](Frame& f, const Moment& m) {
                        paint_fireball(f, m, {0.45, 0.08, 0.12}, {1.0, 0.35, 0.2}, 22);
                    }});
    list.push_back({"powder_burst", 128, 128, 10, 3, false, 197, paint_powder});
    list.push_back({"enemy_poison_zone", 128, 128, 8, 4, true, 199, paint_poison});
    list.push_back({"pulse_ring", 128, 128, 8, 3, true, 211, paint_pulse_ring});
    return list;
}

struct Packed {
    Image atlas;
    Json entry;
};

Packed pack(const EffectArt& art) {
    // Rows as close to square as the limit allows, as the hull atlases are packed.
    int cols =
        static_cast<int>(std::ceil(std::sqrt(static_cast<double>(art.frames) * art.height / art.width)));
    cols = std::clamp(cols, 1, kAtlasLimit / art.width);
    const int rows = (art.frames + cols - 1) / cols;
    Packed out;
    out.atlas = Image(cols * art.width, rows * art.height);
    Json frames = Json::array();
    for (int i = 0; i < art.frames; ++i) {
        Frame frame(art.width, art.height);
        const double life = art.loop ? static_cast<double>(i) / art.frames
                                     : (art.frames > 1 ? static_cast<double>(i) / (art.frames - 1) : 0.0);
        art.paint(frame, {life, i, art.frames, art.seed});
        const int x = (i % cols) * art.width, y = (i / cols) * art.height;
        out.atlas.compose(frame.image(), x, y);
        frames.push_back(Json{{"region", Json::array({x, y, art.width, art.height})}});
    }
    out.entry["texture"] = "assets/effects/poses/" + art.id + ".png";
    out.entry["frame_ticks"] = art.frame_ticks;
    out.entry["loop"] = art.loop;
    out.entry["frames"] = std::move(frames);
    return out;
}

// The sheet: one row per id, its life at even steps, then its reduced-effects frame at three
// ages, on the flight's dark backdrop.
// Below them, every row of every weapon atlas (pitch -20, 0, +20; roll 0 to 350 by 10) drawn
// through the weapon frame choice, and at the right the frame a quiet shot holds (all angles 0).
bool draw_sheet(const std::vector<EffectArt>& arts, const fs::path& content, const std::string& out) {
    constexpr int kCell = 64, kSteps = 10, kQuiet = 3, kLabel = 0, kShot = 24;
    static const char* const WEAPONS[] = {"PP07", "PP08", "PP09", "PP09_red_flag"};
    constexpr int kWeaponRows = 4 * 3;
    const int width = std::max((kSteps + kQuiet) * kCell + 16 + kLabel, 37 * kShot + 16);
    const int effects_height = static_cast<int>(arts.size()) * kCell;
    const int height = effects_height + 8 + kWeaponRows * kShot;
    OffscreenCanvas offscreen(width, height);
    if (!offscreen.valid()) return false;
    offscreen.begin(Color::from_hex("#0C1524"));
    Canvas& canvas = offscreen.canvas();
    ContentFiles files(content);
    Log log;
    RuntimeDiagnostics diagnostics;
    Host host;
    const VisualAssets::Sources sources{&files, &log, &diagnostics, &host};
    VisualAssets::attach(sources);
    bool all = true;
    for (std::size_t row = 0; row < arts.size(); ++row) {
        const EffectArt& art = arts[row];
        const std::int64_t life = static_cast<std::int64_t>(art.frames) * art.frame_ticks;
        const float fit = static_cast<float>(kCell - 4) / static_cast<float>(std::max(art.width, art.height));
        const Vec2 size{art.width * fit, art.height * fit};
        const float y = row * kCell + kCell * 0.5f;
        for (int step = 0; step < kSteps; ++step) {
            const std::int64_t age = life * step / kSteps;
            all &= VisualAssets::draw_effect(canvas, art.id, {kCell * (step + 0.5f), y}, size, age, false);
        }
        for (int q = 0; q < kQuiet; ++q)
            all &= VisualAssets::draw_effect(canvas, art.id, {16.0f + kCell * (kSteps + q + 0.5f), y}, size,
                                             life * q / 2, true);
        ++host.counters().frames;
    }
    for (int w = 0; w < 4; ++w) {
        for (int row = 0; row < 3; ++row) {
            const float y = effects_height + 8 + (w * 3 + row) * kShot + kShot * 0.5f;
            const Vec2 size{kShot * 0.62f, kShot * 0.62f};
            for (int column = 0; column < 36; ++column)
                all &= VisualAssets::draw_weapon(canvas, WEAPONS[w], {kShot * (column + 0.5f), y}, size,
                                                 10.0 * column, 20.0 * (row - 1), 0, 0, 0);
            if (row == 1)
                all &= VisualAssets::draw_weapon(canvas, WEAPONS[w], {16.0f + kShot * 36.5f, y}, size, 0, 0,
                                                 0, 0, 0);
            ++host.counters().frames;
        }
    }
    VisualAssets::detach(sources);
    const bool saved = save_png(offscreen.finish(), out);
    return all && saved;
}

std::string stored(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Whether the committed file holds these bytes; names it when not.
bool committed_as(const fs::path& path, const std::string& bytes) {
    if (stored(path) == bytes) return true;
    std::fprintf(stderr, "%s differs from what tool_effect_art writes\n", path.string().c_str());
    return false;
}

bool write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (const int status = start_picture_tool(argc - (check ? 1 : 0), argv + (check ? 1 : 0))) return status;
    const char* sheet = argv[check ? 2 : 1];
    const fs::path content = fs::path(TOLVANE_CONTENT_DIR);
    bool same = true;
    const std::vector<EffectArt> arts = effects();
    std::vector<std::pair<std::string, Json>> table;
    std::uintmax_t bytes = 0;
    for (const EffectArt& art : arts) {
        const Packed packed = pack(art);
        const fs::path path = content / packed.entry["texture"].get<std::string>();
        if (check) {
            const std::vector<std::uint8_t> png = encode_png(packed.atlas);
            same = committed_as(path, std::string(png.begin(), png.end())) && same;
            table.emplace_back(art.id, packed.entry);
            continue;
        }
        fs::create_directories(path.parent_path());
        if (!save_png(packed.atlas, path)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        bytes += fs::file_size(path);
        std::printf("%s: %d frames of %dx%d, atlas %dx%d\n", art.id.c_str(), art.frames, art.width,
                    art.height, packed.atlas.width(), packed.atlas.height());
        table.emplace_back(art.id, packed.entry);
    }
    if (check) {
        same = committed_as(content / "data/effect_poses.json", pose_table_text(table)) && same;
    } else if (!write_file(content / "data/effect_poses.json", pose_table_text(table))) {
        std::fprintf(stderr, "could not write the effect pose table\n");
        return 1;
    }
    if (!check) std::printf("%zu effect atlases, %ju bytes\n", arts.size(), bytes);
    if (!draw_sheet(arts, content, sheet)) {
        std::fprintf(stderr, "the sheet could not draw every effect\n");
        return 1;
    }
    if (!same) std::fprintf(stderr, "run tool_effect_art to write them again\n");
    return same ? 0 : 1;
}
