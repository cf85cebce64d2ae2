// The workshop. Not built yet beyond its page and header.

#include "shell/main.h"

namespace tolvane {

void Main::_show_workshop() {
    ui::Control& frame = _new_screen("workshop");
    _backdrop();
    _top(frame, "整备", "");
    // Not built yet: the workshop's tabs, lists and supply box.
}

void Main::_return_to_workshop() {
    // The workshop with its defaults.
    _show_workshop();
}

}  // namespace tolvane
