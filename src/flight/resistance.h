#pragma once
// The damage-resistance rule and the enemy classes it distinguishes.

#include "flight/flight_records.h"

namespace tolvane {
namespace Resistance {

// Bosses and mini-bosses are anchored: they hold their place against pushes, pulls and the
// non-boss display scale.
bool anchored(const EnemyRecord& enemy);

}  // namespace Resistance
}  // namespace tolvane
