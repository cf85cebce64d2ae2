#pragma once
// The telegraphs of ordinary enemy fire: the marks before a salvo and the muzzle flash when it leaves.

#include <cstdint>

#include "flight/flight_records.h"
#include "platform/math2d.h"

namespace tolvane {

class Canvas;
class Flight;

namespace EnemyTelegraphs {

// Not built yet: the look of this painter; until it lands it draws nothing and returns false.
// The marks of a warned enemy's coming salvo, drawn about its position.
bool draw(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);
// The flash at an enemy's barrel (an effect entry with `enemy_muzzle`).
bool muzzle(Canvas& canvas, const Flight& flight, const EffectRecord& effect, bool quiet);

}  // namespace EnemyTelegraphs
}  // namespace tolvane
