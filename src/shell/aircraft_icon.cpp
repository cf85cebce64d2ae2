/*
 * Draws the aircraft's picture through its halo node, refitting region, centre, scale and halo to
 * the shown rectangle on every draw; without a valid texture it draws nothing.
 */
#include "shell/aircraft_icon.h"

#include "platform/canvas.h"

namespace tolvane {

void AircraftIcon::draw(Canvas& canvas) {
    const TextureRegion& shown = texture();
    if (!shown.valid()) return;
    const Rect2 area = image_rect();
    node.image = shown;
    node.centre = area.center();
    node.scale = {area.size.x / shown.size().x, area.size.y / shown.size().y};
    node.material.halo_only = false;
    AircraftHalo::fit(node.material, shown.size(), area.size);
    node.show();
    AircraftHalo::draw(canvas, node);
}

}  // namespace tolvane
