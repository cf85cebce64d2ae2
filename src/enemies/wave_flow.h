#pragma once
// How one wave hands over to the next: when the next wave may enter (at once after an ordinary
// wave, only on an empty field before a boss), when it may overlap the tail of the current one,
// what a wave that enters during play carries over from the one before, and the pacing of fresh
// arrivals after the airfield emptied.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "flight/flight_records.h"

namespace tolvane {

class Flight;

// What a wave entered during play takes over from the wave before.
struct WaveCarryover {
    std::int64_t tick = 0;                     // the wave tick at the hand-over
    std::vector<EnemyRef> enemies;             // live enemies (hit points above 0)
    std::vector<SpawnRef> spawns;              // the pending arrivals
    std::vector<FireRef> fire;                 // the pending salvos
    OrderedMap<std::string, GroupRef> groups;  // the groups still named by those, in table order
};

namespace WaveFlow {

// The gap after which fresh arrivals come once the airfield emptied.
inline constexpr std::int64_t AIRFIELD_GAP_TICKS = 30;

// The record of the next wave of the chapter, null when there is none.
const Json& next_wave(const Flight& flight);

// True only while a clear is pending and a next wave exists: always before an ordinary wave;
// before any other only on an empty field (no enemies, no arrivals, no tail), with no wave card
// owed and the score below the next card's threshold.
bool can_enter(const Flight& flight);

// Whether the next wave may start while the current one still flies: never while a clear is
// pending, without airfield pacing, before a wave that is missing or not ordinary, for an empty
// wave or before every planned enemy spawned; then when at most 8 of the wave's enemies remain,
// or when the airfield just emptied and the rest plus the tail stay below the enemy cap.
bool can_overlap(const Flight& flight, bool airfield_emptied = false);

// The carry-over of the current wave; changes nothing.
WaveCarryover capture(const Flight& flight);

// Continues the wave clock from the captured tick: every request now planned is shifted by it,
// the captured enemies, arrivals, salvos and groups are added back, and the plan is sorted. A
// carried group whose id the new wave planned again gives way to the new wave's group.
void restore(Flight& flight, const WaveCarryover& carry);

// Distinct serials among live enemies and queued return passes that belong to earlier waves.
std::int64_t tail_count(const Flight& flight);

// The open wave is ordinary and no desert ground units still have targets.
bool uses_airfield_pacing(const Flight& flight);

// Moves every fresh arrival by one amount so the first is due at tick + 29, marks those that fall
// on that tick as paced entries and sorts the plan again.
void pace_empty_airfield(Flight& flight);

}  // namespace WaveFlow
}  // namespace tolvane
