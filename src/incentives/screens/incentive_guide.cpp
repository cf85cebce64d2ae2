#include "incentives/screens/incentive_guide.h"

namespace tolvane {

// Not built yet: the breathing frame.
IncentiveGuide::IncentiveGuide() {
    mouse_filter = ui::MouseFilter::ignore;
}

}  // namespace tolvane
