// The workshop. Not built yet.

#include "shell/main.h"

namespace tolvane {

void Main::_show_workshop() {
    // Not built yet: the workshop screen.
}

void Main::_return_to_workshop() {
    // Not built yet: the workshop screen.
}

}  // namespace tolvane
