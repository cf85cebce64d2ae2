// The sortie: launch, HUD, pause, upgrade cards, results and the story played over flights. Not
// built yet: the flight's events arrive here and change nothing, and the pause overlay does not
// open.

#include "flight/flight.h"
#include "shell/main.h"

namespace tolvane {

void Main::_refresh_hud(const TelemetrySnapshot&) {
    // Not built yet: the HUD.
}

void Main::_show_choices(const std::vector<std::string>&) {
    // Not built yet: the upgrade-card overlay.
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

void Main::_show_prologue_message(const std::string&) {
    // Not built yet: the prologue's dialogs.
}

void Main::_save_prologue_checkpoint(std::int64_t) {
    // Not built yet: the prologue's checkpoints.
}

void Main::_show_boss_story(const std::string&, std::int64_t) {
    // Not built yet: the boss comics.
}

void Main::_clear_story() {
    // The comics are not built yet; ending one only frees the input.
    story_busy = false;
}

void Main::_start_prologue(bool) {
    // Until the prologue flight is built a fresh profile opens home, and nothing is written, so
    // it is never held in a prologue it cannot leave.
    show_home();
}

}  // namespace tolvane
