#include "flight/drone_system.h"

namespace tolvane::DroneSystem {

// Not built yet: drone guidance; a guided shot keeps its heading.
Vec2 steer(Flight& /*flight*/, ProjectileRecord& /*shot*/, Vec2 heading) {
    return heading;
}

void resolve(Flight& /*flight*/, ProjectileRecord& /*shot*/, EnemyRecord& /*enemy*/) {}

void fired(Flight& /*flight*/, std::string_view /*drone*/, std::int64_t /*side*/,
           const std::vector<Vec2>& /*offsets*/) {}

}  // namespace tolvane::DroneSystem
