#pragma once
// What the diagnostic log reads from the running flight once a second: the battle snapshot of
// every sample (run identity, clocks, the player, counts, the enemies' columns and span), the
// details of the enemies, the spawn plan and the hostile groups that it adds at every fifth
// sample and at wave changes, the `wave` record and the wave key that tells a new wave or run.
// It only reads the flight; nothing here changes a run.

#include <string>
#include <vector>

#include "platform/json.h"

namespace tolvane {

class Flight;
struct EnemyRecord;
struct HostileGroup;
struct SpawnRequest;

namespace BattleSnapshot {

inline constexpr std::size_t DETAIL_ACTORS = 128;
inline constexpr std::size_t DETAIL_PENDING = 256;
inline constexpr std::size_t DETAIL_GROUPS = 128;

// Seed, chapter id and zero-based wave index joined by ":".
std::string wave_key(const Flight& flight);

// The x positions of the live enemies, in list order.
std::vector<double> enemy_xs(const Flight& flight);

// The `battle` record of a sample; with `details`, the first enemies, spawn requests and groups.
Json snapshot(const Flight& flight, bool details);

// The `wave` event: chapter, wave number, seed, arena, the wave's total and what remains of it,
// its encounter kind and the pending spawn requests.
Json wave_record(const Flight& flight);

Json enemy_detail(const EnemyRecord& enemy);
Json spawn_detail(const SpawnRequest& request);
Json group_detail(const std::string& id, const HostileGroup& group);

}  // namespace BattleSnapshot
}  // namespace tolvane
