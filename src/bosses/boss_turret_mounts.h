#pragma once
// The gun turrets on the decks of the fleet bosses' hulls: where each mount sits, how many barrels
// it has, where a barrel's muzzle lies for a heading, which heading puts a barrel's line through a
// point, and how the drawn turret follows its last shot (it holds the firing angle, recoils and
// swings back to its idle sway). Every turret is one region of one shared atlas: a twin-barrel
// turret everywhere, and on the flagship B20 three triple-barrel turrets and a spinning turbine.
//
// Geometry is given on the hull's square of SIDE art units centred on the hull, x right, y down;
// a mount's pivot goes to the screen through the hull's banked and yawed deck. Angles are radians
// from straight down, growing toward the left edge: the heading of angle a is (-sin a, cos a).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class FlightData;
class HullPoses;
struct EnemyRecord;

namespace Mounts {

inline constexpr std::string_view ATLAS = "assets/boss_fleet/layers/boss_weapon_atlas.png";
inline constexpr double SIDE = 256.0;
// Ticks after a shot by which the turret is back from its recoil, and the kick's length in pixels.
inline constexpr double RECOIL_TICKS = 13.0;
inline constexpr double RECOIL_PIXELS = 3.0;
// The turret holds its firing angle this long after a shot and is back at idle by IDLE_TICKS.
inline constexpr double HOLD_TICKS = 5.0;
inline constexpr double IDLE_TICKS = 32.0;
// The flagship's turbine turns once in this many ticks.
inline constexpr std::int64_t TURBINE_TURN_TICKS = 168;
// Height of the flagship's deck above its roll axis, in art units.
inline constexpr double FLAGSHIP_DECK_HEIGHT = SIDE * 0.095;

// One turret picture of the atlas, in atlas pixels; its barrels point down from the pivot.
struct TurretArt {
    double x, y, width, height;  // region
    Vec2 pivot;                  // the turning point
    std::array<Vec2, 3> tips;    // the muzzles, `barrels` of them
    std::int64_t barrels;
};

inline constexpr TurretArt TRIPLE{153, 28, 465, 506, {386, 326}, {{{327, 423}, {386, 423}, {447, 423}}}, 3};
inline constexpr TurretArt TWIN{981, 122, 389, 398, {1175, 323}, {{{1145, 422}, {1206, 422}, {}}}, 2};
// The flagship's turbine disc (region only).
inline constexpr TurretArt TURBINE{545, 498, 447, 448, {}, {}, 0};

// A mount: the turret pivot in art units and the drawn width of its art region in art units.
struct MountPlace {
    double x, y, size;
};

// The mounts of a boss id in slot order; empty for an id without turrets.
std::span<const MountPlace> layout(std::string_view boss_id);
// The art of a mount: TRIPLE for mounts 0 to 2 of the flagship, TWIN for every other.
const TurretArt& art(std::string_view boss_id, std::int64_t slot);

// The hull's scale, pixels per art unit: the model's side x the boss's visual scale / SIDE.
double hull_scale(const EnemyRecord& boss);
// Pixels per atlas pixel of a mount's art at a hull scale.
double art_scale(const MountPlace& mount, const TurretArt& art, double hull_scale);

std::int64_t count(const EnemyRecord& boss);
std::int64_t barrel_count(const EnemyRecord& boss, std::int64_t slot);

// `poses` lets the flagship's deck roll with its rendered hull frame; without it the pose's roll
// stands in.
Vec2 pivot(const EnemyRecord& boss, std::int64_t slot, HullPoses* poses = nullptr);
Vec2 muzzle(const EnemyRecord& boss, std::int64_t slot, std::int64_t barrel, Vec2 heading,
            HullPoses* poses = nullptr);
Vec2 target_heading(const EnemyRecord& boss, std::int64_t slot, std::int64_t barrel, Vec2 target,
                    HullPoses* poses = nullptr);

void mark_fired(EnemyRecord& boss, std::int64_t slot, Vec2 heading, std::int64_t run_tick);
bool fired_on_tick(const EnemyRecord& boss, std::int64_t slot, std::int64_t run_tick);

// The drawn turret's angle and its recoil in pixels at a run tick.
double turret_angle(const EnemyRecord& boss, std::int64_t slot, std::int64_t run_tick, bool quiet);
double recoil(const EnemyRecord& boss, std::int64_t slot, std::int64_t run_tick, bool quiet);
// The flagship turbine's spin angle.
double turbine_angle(std::int64_t run_tick, bool quiet);

Vec2 shown_muzzle(const EnemyRecord& boss, std::int64_t mount, std::int64_t barrel, std::int64_t run_tick,
                  bool quiet, HullPoses* poses = nullptr);

// Draws the turrets (and the flagship's turbine) of a boss at `at`, the metal tinted toward the
// model's tint and multiplied by `tint`; the atlas is read through `data`. Leaves the canvas's
// transform as it found it.
void draw(Canvas& canvas, FlightData& data, const EnemyRecord& boss, Vec2 at, std::int64_t run_tick,
          Color tint, bool quiet, HullPoses* poses = nullptr);

}  // namespace Mounts
}  // namespace tolvane
