// The sortie: launch, HUD, pause, upgrade cards, results and the story played over flights. Not
// built yet: the flight's events arrive here and change nothing, and the pause overlay does not
// open.

#include "flight/flight.h"
#include "shell/main.h"

namespace tolvane {

void Main::_refresh_hud(const TelemetrySnapshot&) {
    // Not built yet: the HUD.
}

void Main::_show_result(const RunResult&) {
    // Not built yet: the results screen.
}

void Main::_show_results_again() {
    // Not built yet: the results screen.
}

void Main::_open_pause() {
    // Not built yet: the pause overlay.
}

void Main::_resume_flight() {
    // Not built yet: the pause overlay.
}

// Called by the prologue's start. Not built yet: the HUD's readouts and buttons; the HUD is a bare
// frame on the UI layer.
void Main::_build_hud() {
    ui::Control& hud = _root(*ui_layer);
    hud.set_name("FlightHud");
    flight_hud = hud.weak();
}

}  // namespace tolvane
