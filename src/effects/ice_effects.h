#pragma once
// The ice weapon's looks: the mist that trails the ice orbs, the spinning orb, the ice block round
// a frozen hull and the shatter when a freeze ends. The mist texture and the orb art are made or
// loaded once; nothing else lives between calls.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"
#include "platform/texture.h"
namespace tolvane {

class Canvas;
class Flight;
namespace IceEffects {

// Most mist particles alive at once.
inline constexpr std::size_t MIST_CAP = 128;
inline constexpr Color BLUE = Color::rgba8(0x77, 0xCF, 0xFF);
inline constexpr Color WHITE = Color::rgba8(0xEA, 0xFB, 0xFF);
// The packaged orb art, a square image whose ice disc is centred at ORB_ART_CENTER with radius
// ORB_ART_RADIUS, both fractions of the image side.
inline constexpr std::string_view ORB_ART = "assets/complete/effect_poses/ice_orb_spin.png";
inline constexpr Vec2 ORB_ART_CENTER{615.0f / 1254.0f, 628.0f / 1254.0f};
inline constexpr double ORB_ART_RADIUS = 494.0 / 1254.0;

// One tick of the mist: ages, moves and removes the particles, and every third run tick lets each
// ice orb among `shots` puff new ones up to the cap. Reduced effects show no mist at all.
void tick_mist(std::vector<MistParticle>& particles, const std::vector<ProjectileRef>& shots, bool quiet,
               std::int64_t stamp, double draw_scale);

// The shatter of the ice around `enemy`: marker `ice_shatter` over its bounds grown by 5, 26
// ticks (16 with reduced effects); it is drawn as it was made, quiet or not.
EffectRecord shatter(const EnemyRecord& enemy, bool reduced_effects);

// The puffs of the ice mist, each swelling and fading over its life: two quads of the mist
// texture per particle.
void draw_mist(Canvas& canvas, const std::vector<MistParticle>& particles);
// The soft, slightly lumpy 48 x 48 white puff the mist is drawn with, made on first use.
const TextureRef& mist_texture();

// An ice orb of the W06 weapon as a disc of `radius`: the spinning orb art with two spiral
// streaks and three ice chips flying off it; quiet, only the still art. False when the art is
// missing (reported once), and the caller draws its own orb.
bool draw_orb(Canvas& canvas, const ProjectileRecord& orb, double radius, bool quiet);

// The ice block round a hull: its bounds grown by 5 with the corners cut off, clockwise from the
// left end of the top edge.
std::array<Vec2, 8> prison_shape(const Rect2& bounds);
// The ice block round a frozen hull (in the hull's own drawing frame) at run tick `stamp`: lit and
// shaded facets, the outline, cracks in its last 10 ticks (always when quiet) and glints.
void draw_prison(Canvas& canvas, const EnemyRecord& enemy, std::int64_t stamp, bool quiet);
// The shards of a shattered freeze (an effect entry with `ice_shatter`), flying out and falling.
void draw_shatter(Canvas& canvas, const EffectRecord& effect);

}  // namespace IceEffects
}  // namespace tolvane
