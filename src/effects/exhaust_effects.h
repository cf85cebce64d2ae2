#pragma once
// Engine exhaust plumes of posed hulls. Finds where a hull's nozzles are in its current pose and
// paints layered flame plumes from them: straight, warm plumes for the player's aircraft; plumes
// swaying in the hull's own colour for enemies; half-length and still for frozen enemies. It also
// tells the flight how far nozzles and plume tips reach above and below a hull, so health bars
// and labels clear them, and lends its nozzle table and plume mesh to the hangar's showcase.
//
// Nozzles and ports are hull fractions from the hull's centre: x right, y down on the unrotated
// picture, z above the hull surface; x and z count in widths, y in heights of the drawn size. The
// pose rotation R maps a point (px, py, pz) at size (w, h) to R (px w, -py h, pz w) = (X, Y, Z),
// seen at the offset (X, -Y). Angles are radians.
//
// The ports, palettes and nozzle lists are kept per asset from the first use on (the game data
// never changes after start-up; handed other game data, they start again); the 25 plume shapes
// are made once for the app.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/math2d.h"

namespace tolvane {

class FlightData;
class HullPoses;

namespace ExhaustEffects {

// The shape key of the straight, symmetric plume; the swaying shapes are phases 0 .. 23.
inline constexpr int STRAIGHT_PHASE = -1;
inline constexpr int SWAY_PHASES = 24;

// The player's aircraft, their nozzle centres in the 192-pixel artwork (x, y).
struct PlayerNozzles {
    std::string_view aircraft;
    std::array<Vec2, 2> art;
};
inline constexpr std::array<PlayerNozzles, 6> PLAYER_NOZZLES = {{
    {"PL01", {{{85.0f, 160.0f}, {108.0f, 160.0f}}}},
    {"PL02", {{{76.0f, 161.0f}, {116.0f, 161.0f}}}},
    {"PL03", {{{68.0f, 161.0f}, {124.5f, 161.0f}}}},
    {"PL04", {{{77.0f, 161.0f}, {115.0f, 161.0f}}}},
    {"PL05", {{{73.0f, 161.0f}, {119.0f, 161.0f}}}},
    {"PL06", {{{74.5f, 161.0f}, {117.5f, 161.0f}}}},
}};

// One plume layer: its width and length factors and its colour.
struct PlumeLayer {
    double width = 1.0;
    double length = 1.0;
    Color color;
};
// Glow, body, middle and core, drawn in this order.
using Palette = std::array<PlumeLayer, 4>;
// The enemy plume colour of an asset that names none.
inline constexpr Color ENEMY_BASE = Color::rgba8(0x86, 0xD9, 0xEE);

// A plume shape in unit plume space (the nozzle at the origin, the plume running toward +y and
// ending at y = 1): its 17-point outline and that outline's triangles.
struct PlumeMesh {
    std::vector<Vec2> outline;
    std::vector<int> triangles;
};

// The hull's nozzle ports (2D hull fractions): its own `exhaust_ports`, else the player aircraft
// table, else the defaults by id prefix.
const std::vector<Vec2>& ports(const FlightData& data, std::string_view asset_id);
// The straight plume shape, and the shape of any phase (STRAIGHT_PHASE or 0 .. 23).
const PlumeMesh& straight_mesh();
const PlumeMesh& mesh(int phase);
// The player's palette and an enemy asset's (from its `color`).
const Palette& player_palette();
const Palette& enemy_palette(const FlightData& data, std::string_view asset_id);

// The shape phase and the pulse of a plume at `age` ticks.
int shape_phase(bool friendly, bool quiet, bool frozen, std::int64_t age, std::int64_t seed_offset);
double pulse(bool quiet, bool frozen, std::int64_t age, std::int64_t seed_offset);

// The nozzle positions on screen of the hull at `at` (coinciding ones collapse into one).
std::vector<Vec2> emitter_positions(const FlightData& data, HullPoses& poses, std::string_view asset_id,
                                    Vec2 at, Vec2 size, double roll, double pitch, double yaw);

// (lowest y, highest y) that the nozzles and plume tips cover, relative to the hull's centre: the
// smallest and the largest y on screen (the tips at full pulse of the glow layer).
Vec2 vertical_extent(const FlightData& data, HullPoses& poses, std::string_view asset_id, Vec2 size,
                     double roll, double pitch = 0.0, double yaw = 0.0);

// Paints the plumes of the hull at `at`, in one call: for every nozzle the glow, body, middle
// and core layers, 17 points each; false when nothing was drawn (a hull seen nose-on).
bool draw(Canvas& canvas, const FlightData& data, HullPoses& poses, std::string_view asset_id, Vec2 at,
          Vec2 size, double roll, double pitch, double yaw, std::int64_t age, bool friendly, bool quiet,
          std::int64_t seed_offset = 0, bool frozen = false);

}  // namespace ExhaustEffects
}  // namespace tolvane
