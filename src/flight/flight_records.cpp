#include "flight/flight_records.h"
#include "flight/flight_state.h"

namespace tolvane {

std::string_view to_text(CombatRole role) {
    switch (role) {
        case CombatRole::tank: return "tank";
        case CombatRole::mini: return "mini";
        case CombatRole::normal: break;
    }
    return "normal";
}

CombatRole combat_role_from(std::string_view text) {
    if (text == "tank") return CombatRole::tank;
    if (text == "mini") return CombatRole::mini;
    return CombatRole::normal;
}

std::string_view to_text(RoundSide side) {
    return side == RoundSide::player ? "player" : "enemy";
}

std::string_view to_text(HazardMode mode) {
    switch (mode) {
        case HazardMode::beam: return "beam";
        case HazardMode::bomb: return "bomb";
        case HazardMode::fire: return "fire";
        case HazardMode::poison: return "poison";
        case HazardMode::zone: break;
    }
    return "zone";
}

std::string_view to_text(FlightState state) {
    switch (state) {
        case FlightState::flying: return "flying";
        case FlightState::upgrade: return "upgrade";
        case FlightState::victory: return "victory";
        case FlightState::finished: return "finished";
        case FlightState::idle: break;
    }
    return "idle";
}

}  // namespace tolvane
