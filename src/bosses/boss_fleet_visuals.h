#pragma once
// The modular hulls of the boss fleet: which bosses have one, and their poses.

namespace tolvane {

class Flight;
struct EnemyRecord;

namespace BossFleetVisuals {

// True when the boss-fleet data hold a hull model for the enemy's asset.
bool has_model(const EnemyRecord& enemy);
// Poses the modular hull of a boss with a model; false for any other enemy.
bool update(Flight& flight, EnemyRecord& enemy, double roll);

}  // namespace BossFleetVisuals
}  // namespace tolvane
