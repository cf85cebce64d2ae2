#include "enemies/enemy_depth.h"

#include <algorithm>

#include "flight/flight.h"

namespace tolvane {
namespace EnemyDepth {

std::vector<const EnemyRecord*> ordered(const Flight& flight) {
    std::vector<const EnemyRecord*> order;
    order.reserve(flight.enemies.size());
    for (const EnemyRef& enemy : flight.enemies) order.push_back(enemy.get());
    auto footprint = [&](const EnemyRecord* enemy) {
        const Vec2 size =
            flight._enemy_sprite_size(enemy->asset.empty() ? enemy->id : enemy->asset, enemy->visual_scale);
        return static_cast<double>(size.x) * size.y;
    };
    std::stable_sort(order.begin(), order.end(), [&](const EnemyRecord* a, const EnemyRecord* b) {
        const double fa = footprint(a), fb = footprint(b);
        if (fa != fb) return fa > fb;
        return a->serial < b->serial;
    });
    return order;
}

bool shadow(Canvas&, const Flight&, std::string_view, Vec2, Vec2, double, double, double, bool) {
    return false;
}

}  // namespace EnemyDepth
}  // namespace tolvane
