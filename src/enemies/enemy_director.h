#pragma once
// The encounter director: turns a wave's planned arrivals into the encounter the chapter calls
// for (mid-wave bosses, roles, hostile groups, entry lanes, refreshed hulls, compressed timing).

namespace tolvane {

class Flight;
struct EnemyRecord;
struct SpawnRequest;

namespace EnemyDirector {

// In a mid-boss wave that is not the final boss wave, marks every boss request as a mid-wave boss.
void assign_midwave_boss(Flight& flight);
// Sets experience and combo credit, roles, variants and hostile groups on the wave's requests.
void plan(Flight& flight);
// Scales every request's due tick by the director rules' initial spawn time scale.
void compress_initial_timing(Flight& flight);
// From the refreshed-hull chapters on, gives a request its refreshed hull art.
void refresh_material(Flight& flight, SpawnRequest& request);
// Gives each hostile group its entry lane or side.
void assign_entrances(Flight& flight);
// True for an ungrouped enemy; a grouped one once its hull rectangle (margin 3) lies wholly
// inside the arena.
bool fully_entered(const Flight& flight, const EnemyRecord& enemy);

}  // namespace EnemyDirector
}  // namespace tolvane
