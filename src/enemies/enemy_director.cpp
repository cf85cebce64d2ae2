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

}  // namespace tolvane::EnemyDirector
