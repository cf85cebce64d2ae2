#pragma once
// The drones' part of a run: what the flight's steps ask of the drones beside the aircraft. Their
// catalogue and stats are the services' (services/drone_catalog.h).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"
#include "services/drone_catalog.h"

namespace tolvane {

class Canvas;
class Flight;

namespace DroneSystem {

// A drone hit's damage over time ticks this often, and a shot's chain hop loses this share.
inline constexpr std::int64_t DOT_INTERVAL = 60;
inline constexpr double CHAIN_FALLOFF = 0.72;

// The heading of a guided drone shot for this tick.
Vec2 steer(Flight& flight, ProjectileRecord& shot, Vec2 heading);
// Records a volley of `drone_id` on `side` (-1 left, +1 right) for the recoil and the muzzle
// flash; `offsets` are the shots' launch points relative to the drone.
void fired(Flight& flight, std::string_view drone_id, std::int64_t side, const std::vector<Vec2>& offsets);
// What a drone shot does when it hits `enemy`: the seeded critical, the chain hops and each hit's
// element effect.
void resolve(Flight& flight, ProjectileRecord& shot, EnemyRecord& enemy);
// The drones' damage over time, once per tick before the collision pass.
void update(Flight& flight);

// ---- Drawing (called by the flight's redraw) ----

// A drone's push-back after its volley: the recoil strength, how far the drone sits down the
// screen and how it squashes, and the attitude it copies from the aircraft.
struct DronePose {
    double strength = 0.0;
    Vec2 offset;
    Vec2 scale{1.0f, 1.0f};
    double roll = 0.0;
    double bank = 0.0;
};
// The pose of the drone on `side`; no recoil when another drone fired last there, and neither
// recoil nor attitude under reduced effects.
DronePose visual_pose(const Flight& flight, std::string_view drone_id, std::int64_t side, bool quiet);

// One port's flash on the drone's nose: where it sits on screen, its flame and its colours.
struct MuzzleFlash {
    Vec2 at;
    double strength = 0.0;
    double length = 0.0;
    double width = 0.0;
    Color primary;
    Color highlight;
};
// The flash strength by the volley's age in ticks.
inline constexpr std::array<double, 6> MUZZLE_STRENGTH{0.65, 1.0, 0.78, 0.49, 0.25, 0.1};
// The flashes of the side's last volley, one per launch point; none under reduced effects, when
// another drone fired last or when the volley is older than five ticks.
std::vector<MuzzleFlash> muzzle_frame(const Flight& flight, std::string_view drone_id, std::int64_t side,
                                      bool quiet);
// Draws the side's muzzle flashes: a soft glow, the flame, its bright core and a white spark.
void draw_muzzle(Canvas& canvas, const Flight& flight, std::string_view drone_id, std::int64_t side,
                 bool quiet);

// The drone on `side` (-1 left, +1 right) beside the aircraft, pushed back by its own recoil:
// posed with the aircraft's roll and bank when its hull has poses, else as a flat sprite; then
// its muzzle flash.
void draw_body(Canvas& canvas, const Flight& flight, std::string_view drone_id, std::int64_t side,
               bool quiet);
// A drone's shot: a soft glow for elemental shots, then its sprite turned to its heading.
void draw_bullet(Canvas& canvas, const Flight& flight, const ProjectileRecord& shot, bool quiet);
// The marks of the drones' damage over time running on `enemy`.
void draw_status(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);
// A drone's chain arc or blast ring; false for any other effect (nothing drawn).
bool draw_fx(Canvas& canvas, const Flight& flight, const EffectRecord& effect, bool quiet);

}  // namespace DroneSystem
}  // namespace tolvane
