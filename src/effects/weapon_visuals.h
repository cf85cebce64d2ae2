#pragma once
// What the weapon painters keep of the player's shots between ticks: the trails of the blades.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/math2d.h"

#include <cstdint>
#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;
class Flight;
struct ProjectileRecord;

namespace WeaponVisuals {

// Points a blade's trail keeps, and under reduced effects.
inline constexpr std::size_t TRAIL_POINTS = 12;
inline constexpr std::size_t QUIET_TRAIL_POINTS = 2;

// Appends the position and heading of every W07 shot to its trail, dropping the oldest points
// beyond 12 (beyond 2 when quiet).
void record_trails(std::vector<std::shared_ptr<ProjectileRecord>>& shots, bool quiet);

// The spinning saw disc art at `at`, turned by `spin`, sized so that its saw radius is `radius`,
// at `opacity`; false when nothing was drawn.
// Not built yet: the packaged disc art; the other weapon painters.
bool draw_spinning_disc(Canvas& canvas, Vec2 at, double radius, double spin, double opacity);
// A tapering streak along a spiral about `at`, from `start` radians sweeping `sweep`; false when
// nothing was drawn.
// Not built yet: the streak's look.
bool draw_spiral_streak(Canvas& canvas, Vec2 at, double radius, double start, double sweep, double width,
                        Color color);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The links between the discs of each saw group.
bool draw_links(Canvas& canvas, const Flight& flight, bool quiet);
// A shot's own art from the weapon pose atlas (PP07 to PP09; an evolved PP09 is the red-flag
// missile) at `size`, turned by `angle`, tinted; false for other shots or without the atlas.
bool draw(Canvas& canvas, const ProjectileRecord& shot, Vec2 size, double angle, Color tint, bool quiet);
// The trail behind a ricochet blade.
bool draw_blade_trail(Canvas& canvas, const ProjectileRecord& blade, Vec2 size, double opacity, bool quiet);
// The sheen over a ricochet blade.
bool draw_blade_sheen(Canvas& canvas, const ProjectileRecord& blade, Vec2 size, double opacity, bool quiet);

}  // namespace WeaponVisuals
}  // namespace tolvane
