// The hangar's aircraft training page. Its training controls are not built yet: the page shows
// its header and the notice of a launch that could not prepare the player's save.

#include "shell/main.h"

namespace tolvane {

void Main::_show_aircraft() {
    ui::Control& frame = _new_screen("aircraft");
    _top(frame, "机库", "");
    if (hangar_failed) {
        ui::Label& notice =
            _text(frame, hangar_notice, Rect2(20, 120, 320, 44), 14, RED, ui::HAlign::center, true);
        notice.set_name("HangarNotice");
    }
    // Not built yet: the aircraft, its training and its stats.
}

}  // namespace tolvane
