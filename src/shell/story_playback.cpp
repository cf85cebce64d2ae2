// The story played over flights. Not built yet: the comics, their globe backdrop and the flights
// of the aircraft in and out of the screen; a chapter's story goes by at once.

#include "flight/flight.h"
#include "shell/main.h"

namespace tolvane {

void Main::_show_opening_story(const Json&, bool offer_upgrade) {
    // Not built yet: the opening comic; the flight is released at once.
    flight_->release_opening(offer_upgrade);
}

void Main::_show_story_controls(bool) {
    // Not built yet: the HUD's story controls.
}

std::shared_ptr<ui::Tween> Main::_move_story_aircraft(double, double) {
    // Not built yet: the aircraft's flight out of the screen; nothing moves.
    return nullptr;
}

void Main::_open_story_world(ui::Control&) {
    // Not built yet: the globe backdrop.
}

void Main::_play_story(const Json&, std::string_view, std::function<void()> finished, std::string_view,
                       std::int64_t) {
    // Not built yet: the comic view; the comic ends at the end of the frame.
    if (finished) tree.call_at_end_of_frame(std::move(finished));
}

}  // namespace tolvane
