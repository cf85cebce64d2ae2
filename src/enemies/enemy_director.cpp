#include "enemies/enemy_director.h"

#include <cmath>

#include "flight/flight.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::EnemyDirector {

// These planning steps keep the wave's own spawn events as the flight planned them.

void assign_midwave_boss(Flight& /*flight*/) {}

void plan(Flight& /*flight*/) {}

void compress_initial_timing(Flight& /*flight*/) {}

void refresh_material(Flight& /*flight*/, SpawnRequest& /*request*/) {}

void assign_entrances(Flight& /*flight*/) {}

// Not built yet: no planner makes hostile groups, so none moves.
void advance(Flight& /*flight*/) {}

// Not built yet: paced arrivals keep the start the plan gave them, above the top edge.
void align_paced_entries(Flight& /*flight*/, const std::vector<EnemyRef>& /*arrivals*/) {}

Vec2 position(Flight& flight, EnemyRecord& enemy) {
    const auto found = flight.hostile_groups.find(enemy.group_id);
    if (found == flight.hostile_groups.end() || !found->second) return enemy.pos;
    const Vec2 slot = found->second->anchor + enemy.group_offset.value_or(Vec2{});
    if (!enemy.regroup) return slot;
    const Vec2 to_slot = slot - enemy.pos;
    const double distance = to_slot.length();
    const double step = 1.25 * enemy.speed * Flight::TICK;
    if (distance <= step) {
        enemy.regroup = false;
        return slot;
    }
    const Vec2 moved = enemy.pos + to_slot * static_cast<float>(step / distance);
    if ((slot - moved).length() <= 0.1f) enemy.regroup = false;
    return moved;
}

// Not built yet: no arrival has a stat profile of its own; each flies on its wave's and its
// definition's numbers.
std::optional<EnemySpec> spec(const Flight& /*flight*/, const SpawnRequest& /*request*/) {
    return std::nullopt;
}

// Not built yet: every hull shows at its data size.
double visual_scale(std::string_view /*enemy_id*/, CombatRole /*role*/) {
    return 1.0;
}

namespace {

double neutral_span(Flight& flight, std::string_view asset) {
    const Vec2 size =
        flight.data().sprite_size(asset, {32.0f, 32.0f}) * static_cast<float>(Flight::ENTITY_DRAW_SCALE);
    return FlightData::body_width(flight._enemy_body(asset, size, 0.0, 0.0, 0.0));
}

}  // namespace

double visual_fit(Flight& flight, std::string_view old_asset, std::string_view new_hull) {
    const double fresh = neutral_span(flight, new_hull);
    if (fresh == 0.0) return 1.0;
    return neutral_span(flight, old_asset) / fresh;
}

bool fully_entered(const Flight& flight, const EnemyRecord& enemy) {
    if (enemy.group_id.empty()) return true;
    const Rect2 hull = flight._enemy_rect(enemy, 3.0);
    return hull.position.x >= 0.0f && hull.position.y >= 0.0f && hull.end().x <= flight.arena.x &&
           hull.end().y <= flight.arena.y;
}

}  // namespace tolvane::EnemyDirector
