#pragma once
// The looks of some player weapons: the projectiles drawn from the weapon pose atlas as tumbling
// sprites (PP07, PP08, PP09), the short position history of the ricochet blades (W07) with the
// blade's flow ribbon and moving sheen, the saw discs of a lasso gathered into their groups for
// the link lightning, and two primitives the saws and the ice orb are drawn with: a textured
// spinning disc and a tapered spiral streak. Everything takes `quiet` (reduced effects), which
// freezes motion and drops decoration.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class Canvas;

namespace WeaponVisuals {

// Points a blade's trail keeps, and under reduced effects.
inline constexpr std::size_t TRAIL_POINTS = 12;
inline constexpr std::size_t QUIET_TRAIL_POINTS = 2;

// Appends the position and heading of every W07 shot to its trail, dropping the oldest points
// beyond 12 (beyond 2 when quiet). Called once per fixed step after the player's shots moved.
void record_trails(std::vector<std::shared_ptr<ProjectileRecord>>& shots, bool quiet);

// A shot's own art from the weapon pose atlas (PP07 to PP09; an evolved PP09 is the red-flag
// missile) at `size`, turned by `yaw`, tinted; false for other shots (without looking at the
// atlas) or when the atlas lacks the art, and the caller draws the plain sprite.
bool draw(Canvas& canvas, const ProjectileRecord& shot, Vec2 size, double yaw, bool quiet,
          Color tint = Color::white());

// The blade flow ribbon behind a ricochet blade, from its trail.
void draw_blade_trail(Canvas& canvas, const ProjectileRecord& shot, std::int64_t tick, bool quiet,
                      double opacity);
// A streak of light sweeping along the blade every 20 ticks (`size` is the blade's drawn size).
void draw_blade_sheen(Canvas& canvas, const ProjectileRecord& shot, Vec2 size, std::int64_t tick, bool quiet,
                      double opacity);

// The link lightning of every lasso among the player's shots: saws holding the same group record
// form one lasso, sorted by their angle in it; lassos in the order they first appear.
void draw_links(Canvas& canvas, const std::vector<ProjectileRef>& shots, std::int64_t tick, bool quiet);

// A square image drawn as a disc of `radius` about `centre`, turned by `angle`: the art's own
// disc has its centre at `art_centre` and its radius `art_radius`, as fractions of the image
// side. False (nothing drawn) without an image.
bool draw_spinning_disc(Canvas& canvas, const TextureRef& image, Vec2 centre, double radius, double angle,
                        Vec2 art_centre, double art_radius, double opacity = 1.0);
// A crescent arm about `centre` from `angle` sweeping `sweep` radians, `width` pixels at its
// thickest, that thickens and brightens toward its outer end and vanishes at both tips.
void draw_spiral_streak(Canvas& canvas, Vec2 centre, double radius, double angle, double sweep, double width,
                        Color colour);

}  // namespace WeaponVisuals
}  // namespace tolvane
