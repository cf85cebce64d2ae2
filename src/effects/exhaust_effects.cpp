#include "effects/exhaust_effects.h"

#include <limits>

namespace tolvane::ExhaustEffects {

// No hull has exhaust ports in the data yet.
Vec2 vertical_extent(std::string_view /*asset_id*/, Vec2 /*display_size*/, double /*roll*/, double /*pitch*/,
                     double /*turn*/) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {inf, -inf};
}

}  // namespace tolvane::ExhaustEffects

namespace tolvane::ExhaustEffects {

bool draw(Canvas&, std::string_view, Vec2, Vec2, double, double, double, std::int64_t, bool, bool,
          std::int64_t, bool) {
    return false;
}

}  // namespace tolvane::ExhaustEffects
