// The hangar's aircraft training page: opening it remembers whether it came from the workshop,
// so that back returns there; the page itself is built by the training view.

#include "shell/main.h"
#include "shell/training_view.h"

namespace tolvane {

void Main::_show_aircraft(float scroll_offset) {
    // A rebuild of the page keeps where it was entered from.
    if (page_ != "aircraft") aircraft_workshop_return = page_ == "workshop";
    ui::Control& frame = _new_screen("aircraft");
    TrainingView::render(*this, frame, scroll_offset);
}

}  // namespace tolvane
