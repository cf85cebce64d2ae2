// Enemy motion and poses.

#include "flight/flight.h"

namespace tolvane {

// Enemies hold their place until their motion rules fly them.

void Flight::_move_enemies() {}

}  // namespace tolvane
