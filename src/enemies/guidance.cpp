#include "enemies/guidance.h"

// These planning steps keep the wave's own spawn events as the flight planned them.
namespace tolvane::Guidance {

void apply(Flight& /*flight*/) {}

}  // namespace tolvane::Guidance
