#include "enemies/guidance.h"

#include "flight/flight.h"

namespace tolvane::Guidance {

// This planning step keeps the wave's own spawn events as the flight planned them.
void apply(Flight& /*flight*/) {}

bool active(const EnemyRecord& enemy) {
    return !enemy.guidance_mode.empty();
}

// Not built yet: homing, charging and the terminal dive; a guided enemy flies straight down.
Vec2 position(Flight& /*flight*/, EnemyRecord& enemy) {
    return enemy.pos + Vec2{0.0f, static_cast<float>(enemy.speed * Flight::TICK)};
}

bool outside(const Flight& flight, const EnemyRecord& enemy) {
    if (!active(enemy)) return false;
    return !flight._enemy_rect(enemy).intersects(Rect2{{0.0f, 0.0f}, flight.arena});
}

}  // namespace tolvane::Guidance
