#include "effects/field_effects.h"

#include <algorithm>

namespace tolvane {
namespace FieldEffects {

double black_hole_radius(const ProjectileRecord& hole) {
    const double p = std::clamp(static_cast<double>(hole.age) / 12.0, 0.0, 1.0);
    const double rest = 1.0 - p;
    return hole.motion.radius * (0.18 + 0.82 * (1.0 - rest * rest * rest));
}

}  // namespace FieldEffects
}  // namespace tolvane
