#include "effects/weapon_visuals.h"

#include <cmath>
#include <string_view>

#include "effects/visual_assets.h"
#include "flight/flight_records.h"
#include "platform/json.h"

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
// The shots drawn from the weapon pose atlas tumble as they fly: roll and pitch (degrees) grow
// with the shot's age; all still under reduced effects.
bool draw(Canvas& canvas, const ProjectileRecord& shot, Vec2 size, double angle, Color tint, bool quiet) {
    struct Tumble {
        std::string_view id;
        double roll_per_tick;
        double pitch_rate;  // of the sine swing of +-20 degrees
    };
    static constexpr Tumble TUMBLES[] = {{"PP07", 8.0, 0.08}, {"PP08", 5.0, 0.12}, {"PP09", 1.0, 0.05}};
    const Tumble* tumble = nullptr;
    for (const Tumble& t : TUMBLES)
        if (t.id == shot.id) tumble = &t;
    if (!tumble) return false;
    const double a = quiet ? 0.0 : static_cast<double>(shot.age);
    const double roll = tumble->roll_per_tick * a;
    const double pitch = quiet ? 0.0 : 20.0 * std::sin(tumble->pitch_rate * a);
    const bool evolved = shot.data && json_bool(*shot.data, "evolved", false);
    const std::string_view atlas = shot.id == "PP09" && evolved ? std::string_view("PP09_red_flag") : shot.id;
    return VisualAssets::draw_weapon(canvas, atlas, shot.pos, size, roll, pitch, 0.0, 0.0, angle, tint);
}
bool draw_blade_trail(Canvas&, const ProjectileRecord&, Vec2, double, bool) {
    return false;
}
bool draw_blade_sheen(Canvas&, const ProjectileRecord&, Vec2, double, bool) {
    return false;
}

}  // namespace tolvane::WeaponVisuals
