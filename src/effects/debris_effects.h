#pragma once
// The wreck a destroyed hull leaves: a burst and flying shards.

#include "flight/flight_records.h"

namespace tolvane {
namespace DebrisEffects {

// The wreck of `enemy`: marker `debris` at its position, 48 ticks (60 for a boss).
// Not built yet: the shards sliced from the hull outline and the burst's look.
EffectRecord create(const EnemyRecord& enemy, bool reduced_effects);

}  // namespace DebrisEffects
}  // namespace tolvane
