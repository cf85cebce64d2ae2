#include "enemies/opening_formations.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::OpeningFormations {

void apply(Flight& /*flight*/) {}

}  // namespace tolvane::OpeningFormations
