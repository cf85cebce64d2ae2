// The incentives screen's pages of the collections: the enemy catalogue and its detail, the
// medals and the bag. Until these pages are built each shows the screen's heading, its header
// (none on the bag) and an empty list.

#include "incentives/screens/incentive_view.h"

namespace tolvane {

// Not built yet: the group tabs and the catalogued models.
void IncentiveView::_catalog() {}

// Not built yet: one catalogued model and its record button.
void IncentiveView::_catalog_detail() {}

// Not built yet: the stamps of the open tab.
void IncentiveView::_medals() {}

// Not built yet: the bag's contents.
void IncentiveView::_bag() {}

// Not built yet: the career and weapon tabs; the list starts this much lower under them.
float IncentiveView::_medal_tabs(ui::Control&) {
    return 42.0f;
}

}  // namespace tolvane
