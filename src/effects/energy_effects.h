#pragma once
// The energy painters of the weapons: the violet laser with its rings, windings, lamp and end star,
// its impact star, the plain zig-zag lightning, the seeded power arc of the electric gun (its chain
// lines and the drones' arcs, gold once evolved), the thunder strike from above, the straight
// evolved beam and the electron disc of electric status; and the ribbon mesh that the laser, the
// power arc and the blade flow are drawn with.
//
// Nothing here keeps state: every picture is a function of an age in ticks, a seed and `quiet`
// (reduced effects), so the same inputs always draw the same picture. Angles grow clockwise on
// screen and the normal of a direction (x, y) is (y, -x).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math2d.h"

namespace tolvane {

class Canvas;

namespace EnergyEffects {

inline constexpr Color LASER_SHADOW = Color::rgba8(0x62, 0x27, 0xBC);    // outer fringe, star halo
inline constexpr Color LASER_VIOLET = Color::rgba8(0xA5, 0x53, 0xFF);    // body, ring shadows, lamp
inline constexpr Color LASER_LILAC = Color::rgba8(0xE9, 0xBB, 0xFF);     // inner band, rings, star
inline constexpr Color LASER_WHITE = Color::rgba8(0xFF, 0xF9, 0xFF);     // core, lamp and star centre
inline constexpr Color ELECTRIC_DEPTH = Color::rgba8(0x54, 0x1B, 0x9C);  // dark edge of violet arcs
// The gold segments of the evolved power arc.
inline constexpr Color GOLD_DEPTH = Color::rgba8(0xBD, 0x50, 0x1D);
inline constexpr Color GOLD_SIDE = Color::rgba8(0xFF, 0xC3, 0x45);
inline constexpr Color GOLD_CORE = Color::rgba8(0xFF, 0xD7, 0x67);
inline constexpr Color GOLD_HOT = Color::rgba8(0xFF, 0xFF, 0xEA);

// Bands across a ribbon, as multiples of the local half width.
inline constexpr std::array<double, 4> LASER_WINDING_BANDS = {-1.0, -0.32, 0.32, 1.0};
inline constexpr std::array<double, 8> ARC_BANDS = {-3.0, -1.0, -0.65, -0.5, 0.5, 0.65, 1.0, 3.0};

// The strength that fades a bolt or arc by its age: opacity 1 - clamp(age / life, 0, 1). Any
// other strength is the opacity itself, clamped to 0..1.
inline constexpr double FADE_BY_AGE = -1.0;

// ---- The laser ----

// How a laser breathes and fades at `age` of its `life`.
struct LaserLook {
    double pulse = 0.5;    // 0..1 over a 54-tick breath; 0.5 when quiet
    double fade = 0.0;     // 6 ticks in, 6 ticks out
    double width = 0.0;    // the half width, breathing by 6 % either way
    double opacity = 0.0;  // fade x (0.88 + 0.12 pulse)
    double head_radius = 10.0;
};
LaserLook laser_visual(std::int64_t age, std::int64_t life, double half_width, bool quiet);

// The bands of a laser body and its ornaments for a half width.
struct LaserProfile {
    int shells = 2;
    double core = 0.46;
    std::vector<double> bands;  // symmetric about 0, 11 to 17 of them
    int rings = 2;
    int windings = 1;
    int star_rays() const { return 2 + shells; }
};
LaserProfile laser_profile(double half_width);

// The violet beam from `start` to `end`; nothing when it is shorter than 0.1 pixels, its half
// width is 0 or less, or it is faded out.
void draw_laser(Canvas& canvas, Vec2 start, Vec2 end, double half_width, std::int64_t age, std::int64_t life,
                bool quiet);
// The laser's hit star at `point`, `progress` 0 to 1 through its life.
void draw_laser_impact(Canvas& canvas, Vec2 point, double progress, bool quiet);

// ---- The ribbon mesh ----

// Turns a polyline into one coloured triangle list: vertex (i, b) lies at points[i] +
// offsets[i] x bands[b] with colour colors[i x bands + b]. Draws nothing when the sizes disagree
// or there are fewer than two points or bands.
void draw_ribbon(Canvas& canvas, std::span<const Vec2> points, std::span<const Vec2> offsets,
                 std::span<const double> bands, std::span<const Color> colors);

// ---- Lightning ----

// The six points of a plain bolt: jags of min(5, 0.15 x length) across it that change every 3
// ticks (fixed, at the full amplitude, when quiet); the last point is exactly `end`.
std::vector<Vec2> lightning_path(Vec2 start, Vec2 end, std::int64_t age, bool quiet);
void draw_lightning(Canvas& canvas, Vec2 start, Vec2 end, std::int64_t age, std::int64_t life, bool quiet,
                    Color tint, Color highlight, double strength = FADE_BY_AGE);

// ---- The power arc ----

struct ArcProfile {
    double half_width = 3.0;
    double opacity = 0.5;
};
// Half as bright and half as wide in the middle of the arc (`t` 0.5) as at its ends.
ArcProfile arc_profile(double t);
// The arc's points: its shape is fixed by the seed, only a flicker changes every 3 ticks.
std::vector<Vec2> power_arc_path(Vec2 start, Vec2 end, std::int64_t seed, std::int64_t age, bool quiet);
void draw_power_arc(Canvas& canvas, Vec2 start, Vec2 end, std::int64_t age, std::int64_t life, bool quiet,
                    Color tint, Color highlight, double strength = FADE_BY_AGE, std::int64_t seed = 0,
                    bool violet = true, bool gold = false);

// ---- Beams, thunder and the electron ----

void draw_evolved_beam(Canvas& canvas, Vec2 start, Vec2 end, double width, Color tint, double intensity,
                       bool quiet);

// Where the three bolts of a strike come from: 112 pixels above the impact.
std::array<Vec2, 3> thunder_sources(Vec2 impact);
// One bolt from a source down to the impact; it re-forms every 3 ticks (never when quiet).
std::vector<Vec2> thunder_path(Vec2 start, Vec2 end, std::int64_t seed, std::int64_t age, bool quiet);
void draw_thunder(Canvas& canvas, Vec2 impact, std::int64_t age, std::int64_t life, bool quiet, Color tint,
                  Color highlight, std::int64_t seed = 0);

// The small disc that marks electric status.
void draw_electron(Canvas& canvas, Vec2 centre, std::int64_t age, bool quiet, Color tint, Color highlight);

// ---- Internals, open to the tests ----

// A ring around the laser: where along the beam (0 source, 1 end), its radius and strength.
struct LaserRing {
    double position = 0.0;
    double radius = 0.0;
    double strength = 0.0;
};
std::vector<LaserRing> _laser_ring_layout(double length, double width, const LaserProfile& profile,
                                          std::int64_t age, bool quiet);
void _laser_rings(Canvas& canvas, Vec2 start, Vec2 end, std::span<const LaserRing> rings, double phase,
                  double opacity, bool front);
void _laser_windings(Canvas& canvas, Vec2 start, Vec2 end, double width, double opacity, double phase,
                     int count);
void _laser_star(Canvas& canvas, Vec2 point, double radius, double opacity, double phase, bool quiet,
                 int rays);

// The bolt stack lightning and thunder share: four lines over the same points.
void _draw_bolt_path(Canvas& canvas, std::span<const Vec2> points, Color tint, Color highlight,
                     double opacity);

// The densified points of a power arc, each with its progress (distance along / total): every
// segment's start and midpoint, the end at 1, and one point at exactly 0.5 unless one lies there.
struct ArcVertices {
    std::vector<Vec2> points;
    std::vector<double> progress;
};
ArcVertices _arc_vertices(std::span<const Vec2> path);

// Which of the evolved arc's floor(max(4, total / 26)) equal parts are gold at `age`.
std::vector<bool> _gold_parts(std::int64_t seed, std::int64_t age, bool quiet, double total);

// A number in [0, 1) from a seed and a salt, by integer arithmetic only.
double _spark_noise(std::int64_t seed, std::int64_t salt);

}  // namespace EnergyEffects
}  // namespace tolvane
