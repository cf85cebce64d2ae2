#pragma once
// The standard small enemy round ("short round"): its look and the clearances its size gives.

#include <array>
#include <cstdint>
#include <string_view>

#include "flight/flight_records.h"
#include "platform/canvas.h"
#include "platform/math2d.h"
#include "platform/texture.h"

namespace tolvane {

class Canvas;
class Flight;

struct EnemyRecord;

namespace EnemyRoundVisuals {

// The short round is drawn this much larger than its base art.
inline constexpr double SIZE_SCALE = 1.5;
// The radius of the round's glow.
inline constexpr double HALO_RADIUS = 4.65 * SIZE_SCALE;
// The radius a short round claims for spacing.
inline constexpr double CLEAR_RADIUS = 6.2 * SIZE_SCALE;
// How far a round must have left its barrel before the next round may leave the same barrel:
// clear of two glows.
inline constexpr double LAUNCH_CLEARANCE = 2.0 * HALO_RADIUS + 0.25;
// Where the art lands about the round's position, its x axis along the round's direction.
inline constexpr Rect2 DRAW_RECT{-9.6f, -6.6f, 19.2f, 13.2f};
// The art: two frames side by side, the glowing one and the quiet one for reduced effects.
inline constexpr std::string_view ATLAS = "assets/projectiles/enemy_short_round.svg";
inline constexpr Rect2 GLOW_REGION{0.0f, 0.0f, 64.0f, 44.0f};
inline constexpr Rect2 QUIET_REGION{64.0f, 0.0f, 64.0f, 44.0f};

// True when the enemy fires short rounds: it is neither a boss nor a mini-boss, nor a ground unit.
bool uses_short_round(const EnemyRecord& enemy);

// The direction a short round is drawn along: its `dir`, or for a swaying round that moved since
// its prior position its direction of travel.
Vec2 drawn_direction(const ProjectileRecord& round);

// The art of the short rounds, or null when it is missing.
TextureRef atlas(const Flight& flight);

// One short round as a textured quad: corners (in order round the art) and their texture
// coordinates in the atlas of `atlas_size` pixels, white; DRAW_RECT about the round's position
// with its x axis along the drawn direction, the glow frame or under reduced effects the quiet
// one. The flight sends the quads of all its short rounds in one geometry call.
std::array<Vertex, 4> quad(const ProjectileRecord& round, Vec2 atlas_size, bool quiet);

// ---- Drawing ----
// A short round of an ordinary enemy: the glow frame (the quiet frame under reduced effects)
// into DRAW_RECT about its position, turned along its drawn direction. False when the art is
// missing, so the caller may draw the round's sprite instead.
bool draw(Canvas& canvas, const Flight& flight, const ProjectileRecord& round, bool quiet);

}  // namespace EnemyRoundVisuals
}  // namespace tolvane
