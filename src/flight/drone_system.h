#pragma once
// The drones' part of a run: what the flight's steps ask of the drones beside the aircraft. Their
// catalogue and stats are the services' (services/drone_catalog.h).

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

// The drone on `side` (-1 left, +1 right) beside the aircraft, pushed back by its own recoil:
// posed with the aircraft's roll and bank when its hull has poses, else as a flat sprite.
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
