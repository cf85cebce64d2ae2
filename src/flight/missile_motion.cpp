#include "flight/missile_motion.h"

#include "flight/flight.h"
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

// ---- Called by the volley and the launch ----

// Not built yet: the rack layout; one lane straight ahead.
std::vector<FireLane> pattern(const Json& /*weapon*/, const Json& /*effect*/, std::int64_t /*split*/,
                              double /*arena_width*/, std::int64_t /*limit*/) {
    return {FireLane{}};
}

// Not built yet: the missile's slide and ignition keys; it flies from its launch.
void begin(Flight& /*flight*/, ProjectileRecord& /*shot*/, const QueuedPlayerShot& /*request*/) {}

}  // namespace tolvane::MissileMotion

namespace tolvane {

// Not built yet: the rack's burst and rest; W03 fires one volley at its fire interval.
void Flight::_fire_missile_rack(std::int64_t rank) {
    if (run_tick < weapon_due.get("W03", 0)) return;
    constexpr Vec2 PORT{0.0f, -13.0f};
    if (_fire_player_weapon("W03", rank, _player_port(PORT), PORT))
        weapon_due["W03"] = run_tick + _secondary_fire_interval("W03");
}

// Not built yet: the bays and the missile keys of a rack lane; the missile starts where the lane
// does.
void Flight::_prepare_missile(QueuedPlayerShot& /*request*/, Vec2 /*origin*/,
                              const std::optional<Vec2>& /*port*/, const FireLane& /*lane*/,
                              std::int64_t /*slot*/) {}

}  // namespace tolvane
