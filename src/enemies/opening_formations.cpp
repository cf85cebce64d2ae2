#include "enemies/opening_formations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flight/flight.h"

namespace tolvane::OpeningFormations {

// This planning step keeps the wave's own spawn events as the flight planned them.
void apply(Flight& /*flight*/) {}

Vec2 start(Flight& flight, const SpawnRequest& request) {
    if (request.serial || request.group_id.empty()) return request.pos;
    const auto found = flight.hostile_groups.find(request.group_id);
    if (found == flight.hostile_groups.end() || !found->second || !found->second->opening_layout)
        return request.pos;
    // Not built yet: the entrance reset and the delayed copy of a group that already moved.
    return found->second->anchor + request.group_offset.value_or(Vec2{});
}

// Not built yet: no formation flies a route with fire stops.
std::optional<CrossingAim> active_crossing(const Flight& /*flight*/, const EnemyRecord& /*enemy*/) {
    return std::nullopt;
}

double crossing_bank(Vec2 movement) {
    const double x = movement.x, y = movement.y;
    if (std::fabs(x) > std::max(0.03, std::fabs(y)))
        return x > 0.0 ? std::numbers::pi / 4.0 : -std::numbers::pi / 4.0;
    return 0.0;
}

// Not built yet: an opening group keeps its place; its routes, beats and passes come later.
void advance(Flight& /*flight*/, HostileGroup& /*group*/) {}

// Not built yet: a returning member comes back where its return request puts it.
void place_return(Flight& /*flight*/, EnemyRecord& /*enemy*/) {}

// Not built yet: a leaving member's return keeps the group it had.
void queue_return(Flight& /*flight*/, EnemyRecord& /*enemy*/, SpawnRequest& /*request*/) {}

}  // namespace tolvane::OpeningFormations
