#include "effects/energy_effects.h"

namespace tolvane::EnergyEffects {

bool draw_power_arc(Canvas&, Vec2, Vec2, std::int64_t, std::int64_t, bool, Color, Color, double, std::int64_t,
                    bool, bool) {
    return false;
}
bool draw_evolved_beam(Canvas&, Vec2, Vec2, double, Color, double, bool) {
    return false;
}
bool draw_laser_impact(Canvas&, Vec2, double, bool) {
    return false;
}
bool draw_lightning(Canvas&, Vec2, Vec2, Color, Color, std::int64_t, bool) {
    return false;
}
bool draw_thunder(Canvas&, Vec2, double, Color, Color, std::int64_t, double, bool) {
    return false;
}
bool draw_laser(Canvas&, Vec2, Vec2, double, Color, Color, bool) {
    return false;
}

}  // namespace tolvane::EnergyEffects
