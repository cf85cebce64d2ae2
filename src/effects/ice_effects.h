#pragma once
// The ice of frozen hulls: the shatter when a freeze ends.

#include "flight/flight_records.h"

namespace tolvane {
namespace IceEffects {

// The shatter of the ice around `enemy`: marker `ice_shatter` over its bounds grown by 5, 26
// ticks (16 with reduced effects).
EffectRecord shatter(const EnemyRecord& enemy, bool reduced_effects);

}  // namespace IceEffects
}  // namespace tolvane
