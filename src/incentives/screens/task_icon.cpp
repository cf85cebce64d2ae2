#include "incentives/screens/task_icon.h"

namespace tolvane {

// Not built yet: the seven pictograms.
TaskIcon::TaskIcon() {
    mouse_filter = ui::MouseFilter::ignore;
}

}  // namespace tolvane
