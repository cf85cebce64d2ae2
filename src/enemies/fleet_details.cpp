#include "enemies/fleet_details.h"

namespace tolvane::FleetDetails {

bool draw(Canvas&, const Flight&, const EnemyRecord&, Vec2, Vec2, bool) {
    return false;
}

}  // namespace tolvane::FleetDetails
