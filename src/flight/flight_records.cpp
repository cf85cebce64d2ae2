#include "flight/flight_records.h"

#include <algorithm>

#include "flight/flight_state.h"

namespace tolvane {

std::string_view to_text(CombatRole role) {
    switch (role) {
        case CombatRole::tank:
            return "tank";
        case CombatRole::mini:
            return "mini";
        case CombatRole::elite:
            return "elite";
        case CombatRole::normal:
            break;
    }
    return "normal";
}

CombatRole combat_role_from(std::string_view text) {
    if (text == "tank") return CombatRole::tank;
    if (text == "mini") return CombatRole::mini;
    if (text == "elite") return CombatRole::elite;
    return CombatRole::normal;
}

std::string_view to_text(MotionKind kind) {
    switch (kind) {
        case MotionKind::boss_slide:
            return "BOSS_SLIDE";
        case MotionKind::sweep:
            return "SWEEP";
        case MotionKind::sine:
            return "SINE";
        case MotionKind::hold_slip:
            return "HOLD_SLIP";
        case MotionKind::turn_once:
            return "TURN_ONCE";
        case MotionKind::orbit:
            return "ORBIT";
        case MotionKind::rail:
            break;
    }
    return "RAIL";
}

MotionKind motion_kind_from(std::string_view name) {
    if (name == "BOSS_SLIDE") return MotionKind::boss_slide;
    if (name == "SWEEP") return MotionKind::sweep;
    if (name == "SINE") return MotionKind::sine;
    if (name == "HOLD_SLIP") return MotionKind::hold_slip;
    if (name == "TURN_ONCE") return MotionKind::turn_once;
    if (name == "ORBIT") return MotionKind::orbit;
    return MotionKind::rail;
}

MotionSpec MotionSpec::read(std::string_view name, const Json& record) {
    MotionSpec spec;
    spec.kind = motion_kind_from(name);
    spec.duration = json_int(record, "duration", 0);
    spec.target_y = json_real(record, "target_y", 0.0);
    if (json_at(record, "target_y_ratio").is_number())
        spec.target_y_ratio = json_real(record, "target_y_ratio", 0.0);
    if (json_at(record, "min_target_y").is_number())
        spec.min_target_y = json_real(record, "min_target_y", 0.0);
    spec.amplitude = json_real(record, "amplitude", 0.0);
    spec.period = json_int(record, "period", 0);
    spec.speed_factor = std::clamp<std::int64_t>(json_int(record, "speed_factor", 1000), 0, 1000000);
    spec.hold = json_int(record, "hold", 0);
    spec.angle = json_real(record, "angle", 0.0);
    spec.offset = json_real(record, "offset", 0.0);
    return spec;
}

std::string_view to_text(RoundSide side) {
    return side == RoundSide::player ? "player" : "enemy";
}

std::string_view to_text(HazardMode mode) {
    switch (mode) {
        case HazardMode::beam:
            return "beam";
        case HazardMode::bomb:
            return "bomb";
        case HazardMode::fire:
            return "fire";
        case HazardMode::poison:
            return "poison";
        case HazardMode::zone:
            break;
    }
    return "zone";
}

std::string_view to_text(FlightState state) {
    switch (state) {
        case FlightState::flying:
            return "flying";
        case FlightState::upgrade:
            return "upgrade";
        case FlightState::victory:
            return "victory";
        case FlightState::finished:
            return "finished";
        case FlightState::idle:
            break;
    }
    return "idle";
}

}  // namespace tolvane
