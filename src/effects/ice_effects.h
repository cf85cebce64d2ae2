#pragma once
// The ice weapon's looks: the mist that trails the ice orbs, and the shatter when a freeze ends.

#include <cstdint>
#include <vector>

#include "flight/flight_records.h"

#include <string_view>
namespace tolvane {

class Canvas;
class Flight;
namespace IceEffects {

// Most mist particles alive at once.
inline constexpr std::size_t MIST_CAP = 128;

// One tick of the mist: ages, moves and removes the particles, and every third run tick lets each
// ice orb among `shots` puff new ones up to the cap. Reduced effects show no mist at all.
void tick_mist(std::vector<MistParticle>& particles, const std::vector<ProjectileRef>& shots, bool quiet,
               std::int64_t stamp, double draw_scale);

// The shatter of the ice around `enemy`: marker `ice_shatter` over its bounds grown by 5, 26
// ticks (16 with reduced effects).
EffectRecord shatter(const EnemyRecord& enemy, bool reduced_effects);

// The puffs of the ice mist, each fading over its life.
void draw_mist(Canvas& canvas, const std::vector<MistParticle>& particles);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The ice prison round a frozen hull.
bool draw_prison(Canvas& canvas, const EnemyRecord& enemy, bool quiet);
// The shards of a shattered freeze (an effect entry with `ice_shatter`).
bool draw_shatter(Canvas& canvas, const EffectRecord& effect, bool quiet);
// An ice orb of the W06 weapon.
bool draw_orb(Canvas& canvas, const ProjectileRecord& orb, double radius, bool quiet);

}  // namespace IceEffects
}  // namespace tolvane
