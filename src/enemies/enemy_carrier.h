#pragma once
// Carriers that open their hangars and launch fighters, and the launch motion of those fighters.

#include <cstdint>

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

namespace EnemyCarrier {

// From this age a launched fighter flies its own motion.
inline constexpr std::int64_t DETACH_TICKS = 84;

// Once per tick in an ordinary wave: opens the hangars of carriers in the field and launches fighters.
void advance(Flight& flight);

// The launch motion of a fighter at `age` ticks: it drifts out of its bay at 70 per second for 15
// ticks, then speeds up to its own speed while turning by up to its `launch_turn`, straightens
// again between ages 48 and 84. Sets its `pose_yaw`; returns its new position.
Vec2 move_child(EnemyRecord& fighter, std::int64_t age, double tick_length);

}  // namespace EnemyCarrier
}  // namespace tolvane
