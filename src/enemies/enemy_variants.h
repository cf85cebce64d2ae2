#pragma once
// Resistance variants of the ordinary hulls: which requests fly one, and the profile a variant
// flies with (a resistance raised, the effective hit points kept).

#include "enemies/enemy_director.h"

#include <cstdint>
#include <string_view>
#include "flight/flight_records.h"
namespace tolvane {

class Canvas;

class Flight;
struct SpawnRequest;

namespace EnemyVariants {

// Gives every request the variant the chapter's type roster names for its hull and role (mini
// bosses none).
void assign(Flight& flight);
// The variant's profile laid over `base`, or `base` itself when the request flies no variant the
// chapter's resistance catalogue holds.
EnemySpec apply(const Flight& flight, const SpawnRequest& request, const EnemySpec& base);
// The largest ratio of a resistance table, at least 0.
double largest_resistance(const Json& resistances);

// ---- Drawing ----
// The resistance inlay of a variant hull: its asset's `resistance_inlay` polygon on the posed hull,
// in the resistance colour; nothing with fewer than three points. True when drawn.
bool mark(Canvas& canvas, const Flight& flight, const EnemyRecord& enemy, bool quiet);
// A hit the variant resisted (an effect entry with `resistance_hit`): a spreading arc and three
// rising strokes, fading over the effect's life; nothing when quiet. True when drawn.
bool hit(Canvas& canvas, const Flight& flight, const EffectRecord& effect, bool quiet);

}  // namespace EnemyVariants
}  // namespace tolvane
