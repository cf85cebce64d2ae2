#pragma once
// The depth order of the enemies on screen and the drop shadow under a hull.

#include <span>
#include <string_view>
#include <vector>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace EnemyDepth {

// The two black copies of a posed hull that make its drop shadow: the lower one larger and
// fainter, the upper one the hull's size.
struct ShadowLayer {
    Vec2 offset;
    double scale;
    float alpha;
};
inline constexpr ShadowLayer SHADOW_LOWER{{4.0f, 6.0f}, 1.06, 0.12f};
inline constexpr ShadowLayer SHADOW_UPPER{{3.0f, 4.5f}, 1.0, 0.34f};

// The area of the enemy's nominal bounds (its body bounds when it has none).
double footprint(const EnemyRecord& enemy);

// A new list of the enemies in drawing order: larger footprint first, footprints equal within
// floating tolerance by ascending serial, so small hulls lie over large ones.
std::vector<const EnemyRecord*> ordered(std::span<const EnemyRef> enemies);

// ---- Drawing ----
// The drop shadow of a hull posed at roll, pitch and yaw, drawn at `at` with `size`, offset down
// and to the right.
void shadow(Canvas& canvas, const Flight& flight, std::string_view asset_id, Vec2 at, Vec2 size, double roll,
            double pitch, double yaw, bool quiet);

}  // namespace EnemyDepth
}  // namespace tolvane
