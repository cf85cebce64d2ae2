/*
 * Draws blinking lamps, turning rotor blades and sliding bomb racks over a hull. draw() is the
 * entry point: it looks the hull up in the lamp table, and a hull without an entry there gets
 * nothing, rotors and racks included. Positions are held as fractions of the hull's size and go
 * through _point(), which applies the record's roll and yaw, so the parts follow the hull as it
 * banks. Nothing is stored between frames: each phase is computed from the tick and the enemy
 * record.
 */
#include "enemies/fleet_details.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/json.h"
#include "platform/render3d.h"
#include "services/flight_data.h"
#include "services/hull_poses.h"

namespace tolvane::FleetDetails {

namespace {

std::string asset_of(const EnemyRecord& enemy) {
    return enemy.asset.empty() ? enemy.id : enemy.asset;
}

// C++ keeps the sign of the dividend in %, so -80 % 72 is -8; adding the divisor and reducing
// again gives 64. The divisor must be positive.
std::int64_t positive_mod(std::int64_t value, std::int64_t divisor) {
    return ((value % divisor) + divisor) % divisor;
}

}  // namespace

// The span covers only the first `count` points, which keeps the zero filler of two-lamp hulls
// from being drawn as a lamp at the hull's centre. It points into the constant table, so it stays
// valid.
std::span<const Vec2> lamps_of(std::string_view asset) {
    for (const HullLamps& hull : LAMPS) {
        if (hull.asset == asset) return {hull.points.data(), hull.count};
    }
    return {};
}

Vec2 _point(HullPoses& poses, const EnemyRecord& enemy, Vec2 fraction, Vec2 centre, Vec2 size) {
    const Vec2 local{fraction.x * size.x, fraction.y * size.y};
    return centre + poses.project_port(asset_of(enemy), local, size, enemy.pose_roll.value_or(0.0), 0.0,
                                       enemy.pose_yaw.value_or(0.0));
}

// A running bomb warning is tested before the drop, so a hull that is warned again after an
// earlier drop opens its racks instead of keeping them shut.
double rack_opening(const EnemyRecord& enemy, std::int64_t tick) {
    if (enemy.special_warning && enemy.special_warning->mode == "bomb")
        return smooth_step(0.0, 14.0, static_cast<double>(tick - enemy.special_warning->begins));
    if (enemy.bomb_dropped_at)
        return 1.0 - smooth_step(8.0, 25.0, static_cast<double>(tick - *enemy.bomb_dropped_at));
    return 0.0;
}

void _rotor(Canvas& canvas, HullPoses& poses, const EnemyRecord& enemy, Color color, Vec2 centre, Vec2 size,
            double angle, double radius, int blades) {
    const Vec3 upright =
        poses.basis(asset_of(enemy), enemy.pose_roll.value_or(0.0), 0.0).apply(Vec3{0, 0, 1});
    if (upright.z < 0.18f) return;
    const Color fill = Color(color.r * 0.38f, color.g * 0.38f, color.b * 0.38f, 0.86f);
    const Color rim = color.lerp(Color::white(), 0.72f).with_alpha(0.78f);
    const float rim_width = std::max(0.85f, 0.009f * size.x);
    const double share = 2.0 * std::numbers::pi / blades;
    constexpr int STEPS = 6;
    for (int j = 0; j < blades; ++j) {
        // Each blade fills 0.61 of its share of the circle: with 3 blades a share is 120 degrees,
        // the blade about 73 and the gap about 47.
        const double first = angle + share * j;
        std::vector<Vec2> outer, inner;
        for (int k = 0; k < STEPS; ++k) {
            const double a = first + 0.61 * share * k / (STEPS - 1);
            const Vec2 along{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
            outer.push_back(_point(poses, enemy, along * static_cast<float>(radius + 0.018), centre, size));
            inner.push_back(_point(poses, enemy, along * static_cast<float>(radius - 0.014), centre, size));
        }
        std::vector<Vec2> blade = outer;
        // The inner edge is appended backwards so that the outline runs once around the blade; in
        // forward order it would cross itself.
        blade.insert(blade.end(), inner.rbegin(), inner.rend());
        const std::vector<Color> fills(blade.size(), fill);
        canvas.draw_polygon(blade, fills);
        const std::vector<Color> rims(outer.size(), rim);
        canvas.draw_polyline(outer, rims, rim_width);
    }
}

void _bomb_racks(Canvas& canvas, HullPoses& poses, const EnemyRecord& enemy, Vec2 centre, Vec2 size,
                 double opening) {
    const Color frame = Color::from_hex("#47323E");
    const Color edge = Color::from_hex("#FEBE72");
    for (const float s : {-1.0f, 1.0f}) {
        // The racks slide outward as they open; both bars slant the same way.
        const Vec2 rack{s * static_cast<float>(0.26 + 0.031 * opening), 0.085f};
        const Vec2 back = _point(poses, enemy, rack + Vec2{-0.017f, -0.04f}, centre, size);
        const Vec2 front = _point(poses, enemy, rack + Vec2{0.017f, 0.047f}, centre, size);
        canvas.draw_line(back, front, frame, 0.056f * size.x);
        canvas.draw_line(back, front, edge, 0.017f * size.x);
        if (opening > 0.1)
            canvas.draw_circle(front, 0.012f * size.x,
                               Color(1.0f, 0.56f, 0.25f, static_cast<float>(opening)));
    }
}

void draw(Canvas& canvas, HullPoses& poses, const FlightData& data, const EnemyRecord& enemy, Vec2 centre,
          Vec2 size, std::int64_t tick, bool quiet) {
    const std::string asset = asset_of(enemy);
    const std::span<const Vec2> lamps = lamps_of(asset);
    if (lamps.empty()) return;
    const Color color =
        Color::from_hex(json_string(data.entry("assets", asset), "color", "#FFFFFF"), Color::white());
    // Hulls of one wave blink out of step.
    const std::int64_t stamp = tick + positive_mod(enemy.serial, 9) * 9;
    // The lamp radius follows the hull's width only between 62.5 and about 154 pixels; outside
    // that range it stays at 0.75 or 1.85.
    const float r = std::clamp(0.012f * size.x, 0.75f, 1.85f);
    const Color core = color.lerp(Color::white(), 0.68f);
    for (std::size_t k = 0; k < lamps.size(); ++k) {
        // Each further lamp runs 17 ticks ahead of the one before it, so the flash passes from
        // lamp to lamp.
        const double cycle =
            static_cast<double>(positive_mod(stamp + 17 * static_cast<std::int64_t>(k), 72)) / 72.0;
        // A flash at the start of every 72-tick cycle that fades within a quarter of it.
        const double pulse = quiet ? 0.38 : 0.28 + 0.72 * (1.0 - smooth_step(0.1, 0.26, cycle));
        const Vec2 at = _point(poses, enemy, lamps[k], centre, size);
        canvas.draw_circle(at, 2.1f * r, color.with_alpha(static_cast<float>(0.2 * pulse)));
        canvas.draw_circle(at, r, core.with_alpha(static_cast<float>(pulse)));
    }
    const double time = quiet ? 0.0 : static_cast<double>(stamp);
    if (asset == "E24") _rotor(canvas, poses, enemy, color, centre, size, 0.054 * time, 0.126, 3);
    if (asset == "E26") _rotor(canvas, poses, enemy, color, centre, size, 0.02 * time, 0.345, 4);
    // The racks take the plain tick because it is compared with ticks stored in the record; the
    // per-hull offset in `stamp` would shift their opening.
    if (asset == "E25") _bomb_racks(canvas, poses, enemy, centre, size, rack_opening(enemy, tick));
}

}  // namespace tolvane::FleetDetails
