#pragma once
// The ice weapon's looks: the mist that trails the ice orbs.

#include <cstdint>
#include <vector>

#include "flight/flight_records.h"

namespace tolvane {
namespace IceEffects {

// Most mist particles alive at once.
inline constexpr std::size_t MIST_CAP = 128;

// One tick of the mist: ages, moves and removes the particles, and every third run tick lets each
// ice orb among `shots` puff new ones up to the cap. Reduced effects show no mist at all.
void tick_mist(std::vector<MistParticle>& particles, const std::vector<ProjectileRef>& shots, bool quiet,
               std::int64_t stamp, double draw_scale);

}  // namespace IceEffects
}  // namespace tolvane
