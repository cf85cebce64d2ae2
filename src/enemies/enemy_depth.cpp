/*
 * Sorts the enemies so that small hulls are drawn over large ones, and draws a hull's shadow as
 * two black poses of that hull. The sorted list points into the caller's records, so it is valid
 * only while those records live.
 */
#include "enemies/enemy_depth.h"

#include <algorithm>
#include <cmath>

#include "flight/flight.h"
#include "services/hull_poses.h"

namespace tolvane::EnemyDepth {

double footprint(const EnemyRecord& enemy) {
    const Rect2& bounds = enemy.nominal_bounds.size.x != 0.0f || enemy.nominal_bounds.size.y != 0.0f
                              ? enemy.nominal_bounds
                              : enemy.body_bounds;
    return static_cast<double>(bounds.size.x) * static_cast<double>(bounds.size.y);
}

std::vector<const EnemyRecord*> ordered(std::span<const EnemyRef> enemies) {
    struct Entry {
        const EnemyRecord* enemy;
        double footprint;
    };
    std::vector<Entry> entries;
    entries.reserve(enemies.size());
    for (const EnemyRef& enemy : enemies) {
        if (enemy) entries.push_back({enemy.get(), footprint(*enemy)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The tolerance grows with the areas but never falls below 1e-9: two areas near 10000
        // count as equal within 0.00001, and the serial then decides.
        const double tolerance = 1e-9 * std::max({1.0, std::fabs(a.footprint), std::fabs(b.footprint)});
        if (std::fabs(a.footprint - b.footprint) > tolerance) return a.footprint > b.footprint;
        return a.enemy->serial < b.enemy->serial;
    });
    std::vector<const EnemyRecord*> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries) order.push_back(entry.enemy);
    return order;
}

void shadow(Canvas& canvas, const Flight& flight, std::string_view asset_id, Vec2 at, Vec2 size, double roll,
            double pitch, double yaw, bool /*quiet*/) {
    HullPoses& poses = flight.hull_poses();
    // The lower layer goes first, so the darker upper one lies over it.
    for (const ShadowLayer& layer : {SHADOW_LOWER, SHADOW_UPPER}) {
        poses.draw(canvas, asset_id, at + layer.offset, size * static_cast<float>(layer.scale), roll, pitch,
                   yaw, Color{0.0f, 0.0f, 0.0f, layer.alpha});
    }
}

}  // namespace tolvane::EnemyDepth
