#pragma once
// Guided enemies that home in on the aircraft.

namespace tolvane {

class Flight;

namespace Guidance {

// In an ordinary wave of a chapter with a guided roster, turns one to three requests into guided enemies.
void apply(Flight& flight);

}  // namespace Guidance
}  // namespace tolvane
