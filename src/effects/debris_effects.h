#pragma once
// The wreck a destroyed hull leaves. At the kill `create` cuts the hull's collision outline into
// plates, turns each into an armour shard with its own drift, spin and colour, adds small sparks
// and keeps the whole picture typed on one effect record (marker `debris`); `draw_on` only moves,
// turns, shrinks and fades what was stored, so a given enemy's wreck always looks the same (it
// depends only on the outline, serial, boss flag, asset and reduced effects at the kill).
// Airborne wrecks open with a powder burst of hexagons, smoke blocks and embers; ground wrecks
// with a burst from the effect atlas.

#include <cstdint>
#include <vector>

#include "flight/flight_records.h"

namespace tolvane {

class Canvas;
class FlightData;

namespace DebrisEffects {

// The wreck tint of ground wrecks and of assets without a colour.
inline constexpr std::string_view DEFAULT_TINT = "#C69565";
// Slicing stops at this many pieces, and only pieces larger than the target area are cut.
inline constexpr std::size_t PIECE_BUDGET = 32;
inline constexpr std::size_t BOSS_PIECE_BUDGET = 48;
inline constexpr double TARGET_AREA = 48.0;
inline constexpr double BOSS_TARGET_AREA = 300.0;
inline constexpr int SPARKS = 8;
inline constexpr int BOSS_SPARKS = 24;
// How long a wreck shows, in ticks.
inline constexpr std::int64_t LIMIT = 48;
inline constexpr std::int64_t BOSS_LIMIT = 60;
// The air burst shows for this many ticks from the kill.
inline constexpr std::int64_t AIR_BURST_TICKS = 30;
inline constexpr double GOLDEN_ANGLE = 2.39996;

// The wreck of `enemy` as reduced effects stand at the kill (`quiet`): its colours from the
// asset's `color` and two-colour `debris_palette` (else the `debris_palettes` entry of the asset).
EffectRecord create(const FlightData& data, const EnemyRecord& enemy, bool quiet);

// Paints a wreck record as its age stands; records without a wreck paint nothing.
void draw_on(Canvas& canvas, const EffectRecord& effect);

// ---- Steps, open for the tests ----

using Piece = std::vector<Geometry::Point>;
// The enemy's collision polygons cut into at most `budget` pieces: the largest piece above the
// target area is halved through its vertex centre until none is left, the budget is reached or
// a cut would leave a degenerate half.
std::vector<Piece> slice(const BodyShapes& body, bool boss, std::int64_t serial);
// Where a shard of the wreck at `pos` is `age` ticks after the kill, and how far it has turned.
struct ShardPose {
    Vec2 centre;
    double angle = 0.0;
};
ShardPose shard_pose(const DebrisWreck& wreck, const DebrisShard& shard, Vec2 pos, std::int64_t age);

}  // namespace DebrisEffects
}  // namespace tolvane
