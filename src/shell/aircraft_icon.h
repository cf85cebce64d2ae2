#pragma once
// The image of an aircraft in the menus, wearing its halo: a thin glow in the aircraft's colour
// fitted to the size it is shown at.

#include "effects/aircraft_halo.h"
#include "platform/ui/controls.h"

namespace tolvane {

class AircraftIcon final : public ui::TextureRect {
  public:
    HaloNode node;
    void draw(Canvas& canvas) override;
};

}  // namespace tolvane
