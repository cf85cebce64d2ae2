#pragma once
// The looks of fire, missiles and electricity in a flight: burning pools, flames on burning hulls
// (orange, and the blue flames of the evolved fire weapon), the flame ray and its impact sparks,
// the missile in flight and its explosion, the electric status and the small skeleton shown on
// hulls burnt by the evolved ray or struck by evolved electricity.
//
// Three functions are gameplay rules as well as looks: `fire_pool_radius` is the hit radius of a
// fire zone, `burn_strength` how strongly a burning hull is tinted and flamed, and `fire_variant`
// picks one of the four fire animations. The painters keep no state: every animation is a
// function of the age the caller hands in and of `quiet` (reduced effects).

#include <cstdint>
#include <vector>

#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class FlightData;
struct EnemyRecord;
struct ProjectileRecord;

namespace CombatEffects {

// The pool art is drawn this much larger than the burning area.
inline constexpr double FIRE_POOL_FRAME_RATIO = 192.0 / 164.0;
// Overall opacity of every fire picture.
inline constexpr double FIRE_OPACITY = 0.8;
// Flames fade out over the last ticks of a burn.
inline constexpr std::int64_t BURN_FADE_TICKS = 24;
// How long the evolved electric status shows, and its fade-out over its last ticks.
inline constexpr std::int64_t EVOLVED_ELECTRIC_TICKS = 45;
inline constexpr std::int64_t EVOLVED_ELECTRIC_FADE_TICKS = 12;
inline constexpr std::int64_t FIRE_VARIANTS = 4;
// A fire pool grows to its full size over this many ticks.
inline constexpr std::int64_t FIRE_SPREAD_TICKS = 30;
// A blue flame changes variant every half clip; one clip of the atlas lasts two halves.
inline constexpr std::int64_t BLUE_FLAME_HALF_TICKS = 18;
inline constexpr std::int64_t BLUE_FLAME_CLIP_TICKS = 2 * BLUE_FLAME_HALF_TICKS;
// Blue flames on a hull: their size factors (width, height) and how far lower they sit, as a
// share of the flame size.
inline constexpr Vec2 BLUE_FLAME_HULL_SCALE{5.0f / 6.0f, 9.0f / 8.0f};
inline constexpr double BLUE_FLAME_HULL_OFFSET = 0.08;

// ---- Gameplay rules ----

// The flame animation (0 to 3) of a fire keyed by `key`: the key modulo 4, never negative.
int fire_variant(std::int64_t key);
// The radius of a fire pool `age` ticks after it formed: it spreads from a fifth of `radius` to
// all of it over its first FIRE_SPREAD_TICKS. Both the drawn and the hit radius.
double fire_pool_radius(double radius, std::int64_t age);
// How strongly an enemy burns at run tick `tick`, 0 to 1: full until the last BURN_FADE_TICKS
// before its burn's `until`, then falling linearly; 0 for an enemy that never burned.
double burn_strength(const EnemyRecord& enemy, std::int64_t tick);

// ---- Painters ----

// A burning pool of hit radius `radius` at `at`, `age` ticks into its `life`. False when neither
// the pool art nor its plain fallback art could be drawn.
bool incendiary_pool(Canvas& canvas, Vec2 at, double radius, std::int64_t age, std::int64_t life, bool quiet,
                     int variant = 0, bool evolved = false);
// Flames on a hull of `width` at `at`; false when the flame art is missing.
bool hull_flames(Canvas& canvas, Vec2 at, double width, std::int64_t age, bool quiet, double alpha,
                 int variant = 0, bool evolved = false);
// One straight segment of the flame ray, `age` ticks into its `life`.
void ray_flames(Canvas& canvas, const FlightData& data, Vec2 start, Vec2 end, double width, std::int64_t age,
                bool quiet, std::int64_t life = 33, bool evolved = false);
// The ray's impact sparks at `progress` (0 to 1) of their life.
void ray_impact(Canvas& canvas, Vec2 center, double progress, bool quiet, bool evolved = false);
// A missile's explosion (also the bombs of enemy special attacks).
void missile_blast(Canvas& canvas, const FlightData& data, Vec2 center, double radius, std::int64_t age,
                   std::int64_t life, bool quiet, bool evolved = false);
// The fire core and the shock ring of a plain explosion.
struct BlastLayers {
    double core = 0.0;
    double shock = 0.0;
};
BlastLayers missile_blast_layers(double radius, std::int64_t age, std::int64_t life);
// A missile's plume and trail behind its sprite of size `dim` (width x height).
void missile_flight(Canvas& canvas, const FlightData& data, const ProjectileRecord& shot, Vec2 dim,
                    bool quiet);
// The electric status on a hull of radius `extent`.
void electric_attachment(Canvas& canvas, const FlightData& data, Vec2 center, double extent, std::int64_t age,
                         bool quiet, bool evolved = false, bool show_skeleton = true);
// The swaying skeleton on a hull burnt by the evolved ray.
void burning_skeleton(Canvas& canvas, Vec2 center, double width, std::int64_t age, bool quiet, double alpha);

// ---- Steps, open for the tests ----

// One layer of the blue flames: the atlas clip of `variant` at `clip_age` with `opacity`.
struct FlameLayer {
    int variant = 0;
    std::int64_t clip_age = 0;
    double opacity = 0.0;
};
// The layers the blue flames paint at `age`, bottom first: one flame, or the outgoing variant
// under the incoming one while they cross-fade (their opacities stack to `opacity`).
std::vector<FlameLayer> blue_flame_layers(std::int64_t age, bool quiet, double opacity, int variant);
// The number of flame tongues along a ray segment of `length` pixels.
int ray_tongues(double length, bool quiet);

}  // namespace CombatEffects
}  // namespace tolvane
