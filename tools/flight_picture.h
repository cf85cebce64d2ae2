// The flight drawn off-screen as the game draws it, saved as a PNG: shared by the picture tools
// that fly or stage a flight.

#pragma once

#include <string>

#include "flight/flight.h"
#include "halves_picture.h"
#include "platform/image.h"
#include "platform/sdl/sdl_canvas.h"

namespace tolvane {

// What shows behind the flight where the starfield leaves the screen empty.
inline const Color FLIGHT_PICTURE_SPACE = GALLERY_SPACE;

// Draws the flight with full or reduced effects (its own setting is kept) and writes it to
// `path`, naming the file on standard output; false when it cannot be drawn or written.
inline bool save_flight_picture(Flight& flight, bool quiet, const std::string& path) {
    OffscreenCanvas offscreen(static_cast<int>(flight.arena.x), static_cast<int>(flight.arena.y));
    if (!offscreen.valid()) return false;
    offscreen.begin(FLIGHT_PICTURE_SPACE);
    const bool was = flight.reduced_effects;
    flight.reduced_effects = quiet;
    flight.redraw(offscreen.canvas());
    flight.reduced_effects = was;
    return save_picture(offscreen, path);
}

}  // namespace tolvane
