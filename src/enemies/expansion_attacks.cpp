#include "enemies/expansion_attacks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flight/flight.h"

namespace tolvane::ExpansionAttacks {

// No enemy of this kind takes part in a flight yet, so each tick has nothing to advance.
void advance(Flight& /*flight*/) {}

void resize(Flight& /*flight*/, Vec2 /*scale*/) {}

// Not built yet: expansion hulls have no attack plan to hold.
void delay(Flight& /*flight*/, EnemyRecord& /*enemy*/) {}

// Not built yet: an expansion hull fires its attack at the table's cadence.
Json cadence(Flight& /*flight*/, const EnemyRecord& /*enemy*/, const Json& attack) {
    return attack;
}

// Not built yet: the expansion hulls' attack plans.
void cycle(Flight& /*flight*/, EnemyRecord& /*enemy*/, const AttackProfile& /*profile*/) {}

// Not built yet: expansion shots; a queued one never leaves and is dropped after its retries.
bool emit(Flight& /*flight*/, EnemyRecord& /*owner*/, const Json& /*shot*/) {
    return false;
}

bool move_path(Flight& flight, ProjectileRecord& bullet, double pace) {
    ExpansionPath& path = *bullet.expansion_path;
    if (path.kind == "arc" && path.arrival) return false;
    const Vec2 chord = path.target - path.origin;
    const double length = std::max(1.0, static_cast<double>(chord.length()));
    const double before = path.travel;
    path.travel = std::min(1.0, path.travel + pace / 60.0 / length);
    const Vec2 normal = chord.length_squared() > 0.0f ? Vec2{-chord.y, chord.x}.normalized() : Vec2{};
    const Vec2 point = path.origin + chord * static_cast<float>(path.travel) +
                       normal * static_cast<float>(path.bend * std::sin(path.travel * std::numbers::pi));
    bullet.prior = bullet.pos;
    const Vec2 step = point - bullet.pos;
    bullet.pos = point;
    bullet.line = point;
    ++bullet.age;
    if (step.length_squared() > 0.000001f) bullet.dir = step.normalized();
    if (before < 1.0 && path.travel >= 1.0 && !path.arrival) path.arrival = flight.run_tick;
    return true;
}

// ---- Declared for EnemySpecialAttacks ----
// Not built yet: the hardpoints, the turret tip and the beam lengths of the step's axis; until
// they land the line runs from the hull's centre to the step's target.
std::pair<Vec2, Vec2> axis_for(const Flight& /*flight*/, const EnemyRecord& enemy,
                               const ExpansionShot& shot) {
    return {enemy.pos, shot.target};
}
// ---- end of the block declared for EnemySpecialAttacks ----

// Not built yet: the looks of these painters.
bool draw_parts(Canvas&, const Flight&, const EnemyRecord&, Vec2, double, bool) {
    return false;
}
bool draw_payload(Canvas&, const Flight&, const ProjectileRecord&, bool) {
    return false;
}
bool draw_warning(Canvas&, const Flight&, const EnemyRecord&, bool) {
    return false;
}

}  // namespace tolvane::ExpansionAttacks
