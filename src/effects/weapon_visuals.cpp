#include "effects/weapon_visuals.h"

#include "flight/flight_records.h"

namespace tolvane::WeaponVisuals {

void record_trails(std::vector<std::shared_ptr<ProjectileRecord>>& shots, bool quiet) {
    const std::size_t keep = quiet ? QUIET_TRAIL_POINTS : TRAIL_POINTS;
    for (const auto& shot : shots) {
        if (shot->owner != "W07") continue;
        auto& trail = shot->visual_trail;
        trail.push_back({shot->pos, shot->dir});
        if (trail.size() > keep)
            trail.erase(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>(trail.size() - keep));
    }
}

bool draw_spinning_disc(Canvas&, Vec2, double, double, double) {
    return false;
}

bool draw_spiral_streak(Canvas&, Vec2, double, double, double, double, Color) {
    return false;
}

// Not built yet: the looks of these painters.
bool draw_links(Canvas&, const Flight&, bool) {
    return false;
}
bool draw(Canvas&, const ProjectileRecord&, Vec2, double, Color, bool) {
    return false;
}
bool draw_blade_trail(Canvas&, const ProjectileRecord&, Vec2, double, bool) {
    return false;
}
bool draw_blade_sheen(Canvas&, const ProjectileRecord&, Vec2, double, bool) {
    return false;
}

}  // namespace tolvane::WeaponVisuals
