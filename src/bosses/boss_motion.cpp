/*
 * Works out where a fleet boss stands from its age: an eased glide from its start to a middle
 * point, then a loop around that point. patrol finds the boss's table row, cuts the amplitude to
 * the room the hull leaves in the player area, and scales by it the unit offset that _offset gives
 * for the shape.
 */
#include "bosses/boss_motion.h"

#include <algorithm>
#include <cmath>

#include "bosses/boss_fleet_visuals.h"
#include "effects/paint_math.h"
#include "flight/flight.h"

namespace tolvane {

using PaintMath::lerp;
using PaintMath::smoothstep;

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

double posmod(double value, double by) {
    const double rest = std::fmod(value, by);
    return rest < 0.0 ? rest + by : rest;
}

std::span<const Motion::Corner> corners_of(std::string_view shape) {
    for (const Motion::Waypoints& entry : Motion::WAYPOINTS)
        if (entry.shape == shape) return entry.corners;
    return {};
}

}  // namespace

const Motion::Patrol* Motion::patrol_of(std::string_view boss) {
    for (const Patrol& entry : PATROLS)
        if (entry.boss == boss) return &entry;
    return nullptr;
}

// Splits the period into equal legs; each holds for its first HOLD_FRACTION and then eases to the
// next point. A square of period 364 has legs of 91 units, so it rests for 13.65 units at each
// corner. Shapes without a corner list and other than the S take four quarter turns.
Vec2 Motion::_offset(std::string_view shape, double t, double period) {
    const std::span<const Corner> corners = corners_of(shape);
    const bool s_curve = shape == "s_curve";
    const double legs = !corners.empty() ? static_cast<double>(corners.size()) : s_curve ? 2.0 : 4.0;
    const double phi = posmod(t, period) * legs / period;
    const double leg = std::floor(phi);
    const double g = smoothstep(HOLD_FRACTION, 1.0, phi - leg);
    const auto leg_index = static_cast<std::size_t>(leg);
    if (!corners.empty()) {
        const Corner from = corners[leg_index % corners.size()];
        const Corner to = corners[(leg_index + 1) % corners.size()];
        return {static_cast<float>(lerp(from.x, to.x, g)), static_cast<float>(lerp(from.y, to.y, g))};
    }
    if (s_curve) {
        // Down an S and back up it.
        const double y = leg_index == 0 ? lerp(-1.0, 1.0, g) : lerp(-1.0, 1.0, 1.0 - g);
        return {static_cast<float>(std::sin(std::numbers::pi * y)), static_cast<float>(y)};
    }
    // A clockwise loop on screen from the top, in eased quarters.
    const double angle = TAU * (leg + g) / legs;
    return Vec2{0.0f, -1.0f}.rotated(static_cast<float>(angle));
}

Vec2 Motion::patrol(const Flight& flight, const EnemyRecord& enemy, std::int64_t age) {
    const Patrol* entry = patrol_of(BossFleetVisuals::id_for(enemy));
    const Rect2 area = flight.player_area;
    const Vec2 margin{14.0f, 10.0f};
    Vec2 half = enemy.nominal_bounds.size * 0.5f + margin;
    // With an attack rotation the unturned bounds no longer tell the width and height, so the
    // extent counts on both axes.
    if (enemy.fleet_pose && enemy.fleet_pose->attack_rotation) {
        const auto extent = static_cast<float>(enemy.nominal_extent);
        half = Vec2{extent, extent} + margin;
    }
    const double room_x = std::max(0.0, area.size.x * 0.5 - half.x);
    const double top = area.position.y + half.y;
    // Bottom is held at or below top, so room_y cannot turn negative for a hull taller than its
    // share of the area.
    const double bottom = std::max(top, area.position.y + 0.57 * area.size.y - half.y);
    const double room_y = (bottom - top) * 0.5;

    double travel_x = 0.0, travel_y = 0.0;
    if (entry) {
        travel_x = std::min(entry->amplitude.x * flight.arena.x / 360.0, room_x);
        travel_y = std::min(entry->amplitude.y * flight.arena.y / 640.0, room_y);
        if (entry->shape == "circle") travel_x = travel_y = std::min(travel_x, travel_y);
    }
    const double middle_y = std::clamp(flight._boss_target_y(enemy.move), top + travel_y, bottom - travel_y);
    const Vec2 middle{area.center().x, static_cast<float>(middle_y)};

    const auto glide = static_cast<double>(enemy.move.duration);
    const auto a = static_cast<double>(age);
    if (a < glide)
        return enemy.start +
               (middle - enemy.start) * static_cast<float>(smoothstep(0.0, std::max(1.0, glide), a));
    if (!entry) return middle;
    const double t = (a - glide) * LOOP_SPEED;
    const Vec2 offset = _offset(entry->shape, t, entry->period);
    // A loop starts at full offset, such as (-1, 0) for "horizontal", so without this factor the
    // boss would jump there when the glide ends. 42 units at 0.7 per tick take 60 ticks.
    const double grow = smoothstep(0.0, 42.0, t);
    return middle + Vec2{static_cast<float>(offset.x * travel_x * grow),
                         static_cast<float>(offset.y * travel_y * grow)};
}

}  // namespace tolvane
