#pragma once
// Carriers that open their hangars and launch fighters, and the launch motion of those fighters.

#include <cstdint>

#include "flight/flight_records.h"

#include <cstdint>

#include "platform/math2d.h"

#include <string_view>
namespace tolvane {

class Canvas;

class Flight;
struct EnemyRecord;

namespace EnemyCarrier {

// From this age a launched fighter flies its own motion.
inline constexpr std::int64_t DETACH_TICKS = 84;
// Ticks a fighter drifts out of its bay before it may fire, and before it takes its own motion.
inline constexpr std::int64_t EGRESS_TICKS = 15;
// How long a fighter's blocked salvo keeps trying for a clear origin: from its centre, and when
// it fires from barrel ports.
inline constexpr std::int64_t FIRE_RETRY_TICKS = 26;
inline constexpr std::int64_t BARREL_RETRY_TICKS = 60;

// Once per tick in an ordinary wave: opens the hangars of carriers in the field and launches fighters.
void advance(Flight& flight);

// The launch motion of a fighter at `age` ticks: it drifts out of its bay at 70 per second for 15
// ticks, then speeds up to its own speed while turning by up to its `launch_turn`, straightens
// again between ages 48 and 84. Sets its `pose_yaw`; returns its new position.
Vec2 move_child(EnemyRecord& fighter, std::int64_t age, double tick_length);
// True for the carrier hull and for an enemy whose definition has hangars.
bool is_carrier(const EnemyRecord& enemy);

// The first clear launch point for a fighter's round: the muzzle moved sideways by 0, 5.5, -5.5,
// 9.5, -9.5 (only 0 for a fixed muzzle), skipping points within 4 of a side edge; a point is clear
// when no enemy round lies within 14.2 of it, and no other fighter's round will come that close
// before either leaves the arena. An infinite point when none is clear.
Vec2 shot_origin(const Flight& flight, const EnemyRecord& fighter, Vec2 muzzle, Vec2 heading, double speed,
                 bool fixed_muzzle);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The open hangars of a carrier.
bool draw_hangars(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, Vec2 at, double scale,
                  bool quiet);

}  // namespace EnemyCarrier
}  // namespace tolvane
