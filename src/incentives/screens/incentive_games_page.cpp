// The incentives screen's pages of the two weekly games: their entries, the prize wheel and the
// dice board. Until these pages are built each shows the screen's heading, header and an empty
// list.

#include "incentives/screens/incentive_view.h"

namespace tolvane {

// Not built yet: the entries of the wheel and the board.
void IncentiveView::_activities() {}

// Not built yet: the wheel, its play buttons and its tasks.
void IncentiveView::_spin() {}

// Not built yet: the board, its play buttons and its tasks.
void IncentiveView::_board() {}

}  // namespace tolvane
