#include "effects/pickup_visuals.h"

#include "flight/flight.h"

namespace tolvane::PickupVisuals {

void collected(Flight& flight, const PickupRecord& pickup) {
    if (flight.fx.size() >= Flight::FX_LIMIT) return;
    auto flash = std::make_shared<EffectRecord>();
    flash->id = "FX_PICKUP";
    flash->pos = pickup.pos;
    flash->limit = 18;
    flash->extra["pickup_icon"] = pickup.id;
    flight.fx.push_back(std::move(flash));
}

// Not built yet: the looks of these painters.
bool draw(Canvas&, const Flight&, const PickupRecord&, bool) {
    return false;
}
bool draw_collection(Canvas&, const Flight&, const EffectRecord&, bool) {
    return false;
}

}  // namespace tolvane::PickupVisuals
