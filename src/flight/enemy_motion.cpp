// Enemy motion and poses.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: enemies hold their place.

void Flight::_move_enemies() {}

}  // namespace tolvane
