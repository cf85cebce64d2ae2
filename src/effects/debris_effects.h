#pragma once
// The wreck a destroyed hull leaves: a burst and flying shards.

#include "flight/flight_records.h"

#include <cstdint>
#include <string_view>
namespace tolvane {

class Canvas;
class Flight;
namespace DebrisEffects {

// The wreck of `enemy`: marker `debris` at its position, 48 ticks (60 for a boss).
// Not built yet: the shards sliced from the hull outline and the burst's look.
EffectRecord create(const EnemyRecord& enemy, bool reduced_effects);

// ---- Drawing ----
// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The wreck of a destroyed hull (an effect entry with `debris`).
bool draw_on(Canvas& canvas, const EffectRecord& effect, bool quiet);

}  // namespace DebrisEffects
}  // namespace tolvane
