#pragma once
// The game's long-term records inside the incentive book: the enemy catalogue of every model the
// pilot has met, the medal tracks and the reward records they create.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace tolvane {

// The record under the profile's `incentives` key.
using IncentiveBook = Json;
// The answer of every incentive action: `ok`, `message` and the action's own keys.
using IncentiveResult = Json;

namespace Merits {

// Recounts the clears and the known models and creates the medal and series awards now reached,
// their payouts measured by the reward cap of the open stage.
void refresh(IncentiveBook& book, const Json& profile, std::int64_t reward_cap);

// Adds each sighted enemy model the book does not know yet (a copy of its sighting); for a known
// model only a non-empty `asset` of the sighting replaces the stored one.
void add_discoveries(Json& book, const Json& sightings);

// The catalogue model of an enemy: empty without an id; a boss's own id; "E21" for the mini-boss
// role; "tank_" + the id for the tank role; else the id.
std::string model_id(std::string_view enemy_id, bool boss, std::string_view combat_role);
// The medal category of a kill of a catalogue model: for a boss `miniboss` when its definition's
// `tier` is mini or miniboss, else `boss`; for any other enemy the model's catalogue group:
// `ground` for a ground unit, `heavy` for a tank variant, `boss` for the mini-boss model, `elite`
// for an elite tier, else `regular`. (The layer below the flight sees the enemy by these keys.)
// Not built yet: the catalogue's own series table, which will name every model's group.
std::string kill_kind(bool boss, std::string_view tier, bool ground, std::string_view model);
// The medal track of a weapon or drone id: "weapon_" + the id for the weapons with a medal track
// (W01 and W03 to W12), else empty.
std::string weapon_track(std::string_view weapon);
// A sighting of an enemy in a chapter: `chapter`, `asset` (the enemy's asset, else its id) and
// no `kills` yet.
Json sighting(std::string_view asset, std::int64_t chapter_index);

}  // namespace Merits
}  // namespace tolvane
