// Beams held at the aircraft and beams that stretch out and travel.

#include "flight/flight.h"

namespace tolvane {

// Not built yet: beams. A held beam stays where it was launched and ages; a travelling beam
// flies nowhere and is kept until its life ends.

void Flight::_move_beam(ProjectileRecord& beam) {
    beam.prior = beam.pos;
    ++beam.age;
}

bool Flight::_move_flying_beam(ProjectileRecord& beam) {
    beam.prior = beam.pos;
    ++beam.age;
    return true;
}

}  // namespace tolvane
