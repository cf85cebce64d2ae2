#include "flight/missile_motion.h"

#include "flight/flight_records.h"

namespace tolvane::MissileMotion {

// Not built yet: the missile rack. A missile is in flight from its launch, flies at its own pace
// and keeps its heading.

bool deploying(const ProjectileRecord& missile) {
    return !missile.missile_stage.empty() && missile.missile_stage != "flight";
}

void deploy(Flight& /*flight*/, ProjectileRecord& missile) {
    missile.missile_stage = "flight";
}

double acceleration(const ProjectileRecord& /*missile*/) {
    return 1.0;
}

Vec2 steer(Flight& /*flight*/, ProjectileRecord& /*missile*/, Vec2 heading) {
    return heading;
}

void record_flight(ProjectileRecord& /*missile*/) {}

}  // namespace tolvane::MissileMotion
